#pragma once
// Helpers of the forms: control colours, links and drawn icons, field labels that show an error,
// cards, scrolling pages, rows of a caption and a control, Back and Continue.

#include <QIcon>
#include <QString>

#include <cstdint>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace brisavent {

class TFrm_ShortMessage;

// Control colours.
constexpr std::uint32_t kTextColor = 0xFF4A4A4A;
constexpr std::uint32_t kSelectColor = 0xFF006FAD;
constexpr std::uint32_t kErrorColor = 0xFFFF0000;

// The style of a flat button that reads as a link.
QString LinkStyle();
// The icons of the screens, drawn rather than loaded so that they scale and need no files: 'm'
// menu, 's' search, 'c' collapse, 'e' expand, 'i' information, 'u' upload, anything else delete.
QIcon DrawnIcon(char Kind, std::uint32_t Color = kSelectColor);

// The search pattern of a typed text: trimmed, with a star appended unless it ends with one; empty
// when nothing was typed.
QString LookupPattern(const QString& Typed);

// A field label in error is red, otherwise in the text colour.
void SetLabelError(QLabel* Label, bool InError);
bool LabelInError(const QLabel* Label);
// A required field left empty: message MsgNr in the error bar, its label red, the focus in it.
// As soon as the field holds a text again, the label and the bar are cleared.
void ShowFieldError(TFrm_ShortMessage* Bar, int MsgNr, QLabel* Label, QLineEdit* Edit);
// Hides the error bar after an action that worked (null: no bar).
void ClearErrorBar(TFrm_ShortMessage* Bar);
void SetTextColor(QWidget* Control, std::uint32_t Color);

// A white card with a blue title (a term) above a grid of fields, returned in Grid.
QWidget* MakeCard(QWidget* Parent, const char* Name, const QString& Title, QGridLayout*& Grid);

// A screen of cards that scrolls when the window is too small for it: Screen (named Name, on the
// screens' light background) gets a scroll area whose content widget is returned, for the
// caller to lay out.
QWidget* MakeScrollPage(QWidget* Screen, const char* Name);
// A column of cards, 10 pixels apart.
QWidget* MakeColumn(QWidget* Parent);
// A bold heading inside a card.
QLabel* MakeSubHeading(const QString& Text, QWidget* Parent);

// A label with a design text and font.
QLabel* MakeLabel(const QString& Text, const char* Name, QWidget* Parent, int PixelSize = 13);
// "Back" and "Continue" (Btn_Back, Btn_Continue) at the right of a new row.
QHBoxLayout* MakeBackContinue(QWidget* Parent, QPushButton*& Back, QPushButton*& Continue);

// A caption label (named LabelName when given) and Control in the next row of Grid; returns the label.
QLabel* AddRow(QGridLayout* Grid, const QString& Caption, const char* LabelName, QWidget* Control, QWidget* Parent);
// The same with a new line edit named EditName as the control.
QLineEdit* AddField(QGridLayout* Grid, const QString& Caption, const char* LabelName, const char* EditName,
                    QWidget* Parent, QLabel** Label = nullptr);

} // namespace brisavent
