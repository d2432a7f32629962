#pragma once
// Whole-text translation through the five-language term table compiled into the program.

#include <QString>

namespace brisavent {

class TTranslation {
public:
    TTranslation() = delete;

    static constexpr int LanguageCount = 5;

    // Index 1..5 of the language code, ignoring case; 1 (English) when no code matches.
    static int NameToIndex(const QString& LanguageName);
    // The code of a language index ("EN".."RO"); "EN" outside 1..5.
    static QString IndexToName(int LanguageIndex);
    // The desktop's user-interface language as an upper-case two-letter code ("SP" read as "ES").
    static QString CurrentLanguage();
    // The text of UITerm's row in language NewLanguageIndex, looked up in column OldLanguageIndex.
    // An unknown text comes back unchanged; an empty target cell gives the English text.
    static QString TermFor(const QString& UITerm, int OldLanguageIndex, int NewLanguageIndex);

    // Rows of the table, row 0 holding the language codes; for tests and tools.
    static int RowCount();
    static QString Cell(int Row, int LanguageIndex);
};

} // namespace brisavent
