#pragma once
// Translation of whole screens: every caption, hint, title and list item of a widget tree is looked
// up in the term table and replaced by its text in the target language.

class QObject;
class QWidget;

namespace brisavent {

// Translates TopObj and everything it owns, from language OldLanguageIndex to NewLanguageIndex.
// Reached in creation order: labels, buttons, group boxes, tab titles, hover texts, place-holder
// texts, window titles, actions, combo and list items, read-only text lines and file-dialog
// filters. What the user typed (edit texts, editable lists) is never touched, nor anything marked
// with SetUserData, nor an owned screen that keeps its own language (see FormToTranslate).
void TranslateForm(QObject* TopObj, int OldLanguageIndex, int NewLanguageIndex);

// Brings a screen into LanguageIndex from the language it is shown in now (English for a screen
// never translated), and remembers the new language on the screen.
void FormToTranslate(QObject* TopObj, int LanguageIndex);

// The language a screen is shown in: 1 (English) for a screen never translated.
int FormLanguage(const QObject* TopObj);

// Marks a widget whose texts are user data (names of the user's records, typed texts): translation
// skips it and everything it owns.
void SetUserData(QObject* Obj, bool IsUserData = true);

} // namespace brisavent
