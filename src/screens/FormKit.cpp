// Helpers of the forms: colours, links, icons, error labels, cards and rows.
#include "FormKit.h"
#include "MessageIds.h"

#include "ClClient.h"
#include "ClImage.h"
#include "ClProject.h"
#include "DateTimeNumber.h"
#include "FormTranslation.h"
#include "Frame_NoData.h"
#include "FileDBAccess.h"
#include "Frame_ShortMessage.h"
#include "MetaData.h"
#include "MetaException.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "ScreenKit.h"
#include "MessageNumbers.h"

#include <QColor>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <cmath>
#include <map>

namespace brisavent {

namespace {

// The error state is kept as a property on the label, so LabelInError does not have to judge it
// from the colour.
constexpr const char* kInErrorProperty = "brisaventInError";

// Marks a line edit that already has ShowFieldError's textChanged handler, so repeated errors on
// one field do not add more connections.
constexpr const char* kMendWatchProperty = "brisaventMendWatch";

} // namespace

// The %1 is filled with the focus ring colour as #RRGGBB; name() leaves out the alpha part of the
// ARGB value.
QString LinkStyle()
{
    // The focus ring takes the place of a frame that is there unseen, so that the link keeps its
    // size and its text when Tab reaches it (the window's ring for buttons adds padding).
    return QStringLiteral("QPushButton { color: #006FAD; border: 2px solid transparent; border-radius: 2px; padding: 0px 1px; "
                          "background: transparent; text-align: left; text-decoration: underline; }"
                          "QPushButton:focus { border-color: %1; }")
        .arg(QColor::fromRgba(kFocusRingColor).name());
}

// The icons of the screens, drawn rather than loaded so that they scale and need no files.
QIcon DrawnIcon(char Kind, std::uint32_t Color)
{
    // All coordinates below are pixels of this 24 by 24 canvas; the transparent fill leaves every
    // undrawn pixel clear.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A 2-pixel pen in Color strokes every shape except the delete cross.
    p.setPen(QPen(Argb(Color), 2));
    switch (Kind) {
    case 'm': // menu: three dots
        // The brush makes the dots solid: three 3 by 3 dots at y 5, 11 and 17, centred on x 11.5.
        p.setBrush(Argb(Color));
        for (int y : {5, 11, 17})
            p.drawEllipse(QRectF(10, y, 3, 3));
        break;
    case 's': // search: a magnifying glass
        p.drawEllipse(QRectF(3, 3, 12, 12));
        // The glass has its centre at 9,9 and a radius of 6, so its rim on the diagonal is near
        // 13.2; the handle starts just outside it and runs to the corner at 21,21.
        p.drawLine(QPointF(13.5, 13.5), QPointF(21, 21));
        break;
    case 'c': // collapse: a chevron pointing down
        p.drawPolyline(QPolygonF({QPointF(7, 9), QPointF(12, 15), QPointF(17, 9)}));
        break;
    case 'e': // expand: a chevron pointing right
        p.drawPolyline(QPolygonF({QPointF(9, 7), QPointF(15, 12), QPointF(9, 17)}));
        break;
    case 'i': // information: an i in a circle
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 10.5), QPointF(12, 17));
        // The brush is set only after the ring is drawn, so the circle stays hollow while the dot
        // above the stem is filled.
        p.setBrush(Argb(Color));
        p.drawEllipse(QRectF(11, 6, 2, 2));
        break;
    case 'u': // upload: an arrow up onto a tray
        p.drawLine(QPointF(12, 3), QPointF(12, 16));
        p.drawLine(QPointF(7, 8), QPointF(12, 3));
        p.drawLine(QPointF(17, 8), QPointF(12, 3));
        p.drawPolyline(QPolygonF({QPointF(4, 15), QPointF(4, 20), QPointF(20, 20), QPointF(20, 15)}));
        break;
    // Any Kind not listed above lands here, and the cross is always drawn in kErrorColor, whatever
    // Color was given.
    default: // delete: a cross
        p.setPen(QPen(Argb(kErrorColor), 2));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
    return QIcon(pm);
}

// For example "  ab " gives "ab*", "ab*" stays "ab*", and a text of only spaces gives an empty
// pattern with no star.
QString LookupPattern(const QString& Typed)
{
    QString pattern = Typed.trimmed();
    if (!pattern.isEmpty() && !pattern.endsWith(QLatin1Char('*')))
        pattern += QLatin1Char('*');
    return pattern;
}

// Both roles are set, so the same call colours a label (WindowText) and a button (ButtonText).
void SetTextColor(QWidget* Control, std::uint32_t Color)
{
    QPalette p = Control->palette();
    p.setColor(QPalette::WindowText, Argb(Color));
    p.setColor(QPalette::ButtonText, Argb(Color));
    Control->setPalette(p);
}

void SetLabelError(QLabel* Label, bool InError)
{
    // A null label is allowed, so callers can report a field that has no caption.
    if (!Label)
        return;
    SetTextColor(Label, InError ? kErrorColor : kTextColor);
    Label->setProperty(kInErrorProperty, InError);
}

bool LabelInError(const QLabel* Label)
{
    // False for a null label and for a label that was never marked.
    return Label && Label->property(kInErrorProperty).toBool();
}

void ClearErrorBar(TFrm_ShortMessage* Bar)
{
    if (Bar)
        Bar->ShowErrorMessage(0);
}

void ShowFieldError(TFrm_ShortMessage* Bar, int MsgNr, QLabel* Label, QLineEdit* Edit)
{
    // Bar and Label may be null, but Edit is used without a check and must exist.
    if (Bar)
        Bar->ShowErrorMessage(MsgNr);
    SetLabelError(Label, true);
    Edit->setFocus();
    // Later calls on the same edit keep the handler from the first call, with that call's bar,
    // label and message number.
    if (Edit->property(kMendWatchProperty).toBool())
        return;
    // Once the field is mended its message goes, unless the bar says something else by then.
    Edit->setProperty(kMendWatchProperty, true);
    // QPointer turns into null if the bar or the label is destroyed before the text changes, and
    // the handler checks for that.
    const QPointer<TFrm_ShortMessage> bar(Bar);
    const QPointer<QLabel> label(Label);
    // Edit is the context object, so the connection goes away when the edit is destroyed.
    QObject::connect(Edit, &QLineEdit::textChanged, Edit, [bar, label, MsgNr](const QString& text) {
        // Nothing happens while the text is only spaces, or once the label has already been
        // cleared by other code.
        if (!label || !LabelInError(label) || text.trimmed().isEmpty())
            return;
        SetLabelError(label, false);
        // The bar is cleared only while it is visible and still shows this message; a newer
        // message stays up.
        if (bar && !bar->isHidden() && bar->Text() == TBaseMsg::GetUnicodeString(MsgNr))
            bar->ShowErrorMessage(0);
    });
}

QWidget* MakeCard(QWidget* Parent, const char* Name, const QString& Title, QGridLayout*& Grid)
{
    auto* card = new QWidget(Parent);
    card->setObjectName(QLatin1String(Name));
    // A plain QWidget paints the stylesheet background and border only with this attribute; the
    // #name selector keeps that style off the card's children.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QWidget#%1 { background: white; border: 1px solid #d0d8e4; }").arg(card->objectName()));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 10, 14, 10);
    QLabel* title = MakeLabel(Title, nullptr, card, 17);
    SetTextColor(title, kSelectColor);
    layout->addWidget(title);
    Grid = new QGridLayout;
    Grid->setHorizontalSpacing(10);
    Grid->setVerticalSpacing(5);
    // The caption column is at least 130 pixels wide in every card, so captions line up from card
    // to card.
    Grid->setColumnMinimumWidth(0, 130);
    layout->addLayout(Grid);
    return card;
}

QWidget* MakeScrollPage(QWidget* Screen, const char* Name)
{
    const QString name = QLatin1String(Name);
    Screen->setObjectName(name);
    Screen->setAttribute(Qt::WA_StyledBackground);
    // The rule covers the screen and its Lay_ content widget, so the area behind short content has
    // the same background.
    Screen->setStyleSheet(QStringLiteral("QWidget#%1, QWidget#Lay_%1 { background: #F0F4F9; }").arg(name));
    auto* scroll = new QScrollArea(Screen);
    scroll->setObjectName(QStringLiteral("Scroll_") + name);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content widget stretches to the viewport, so scroll bars appear only when its minimum
    // size does not fit.
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("Lay_") + name);
    content->setAttribute(Qt::WA_StyledBackground);
    scroll->setWidget(content);
    // With no margins, the scroll area fills the whole screen.
    auto* layout = new QVBoxLayout(Screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return content;
}

QWidget* MakeColumn(QWidget* Parent)
{
    auto* column = new QWidget(Parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    return column;
}

QLabel* MakeSubHeading(const QString& Text, QWidget* Parent)
{
    QLabel* l = MakeLabel(Text, nullptr, Parent, 13);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* MakeLabel(const QString& Text, const char* Name, QWidget* Parent, int PixelSize)
{
    auto* l = new QLabel(Text, Parent);
    // Labels show names and descriptions that users typed: never read them as markup.
    l->setTextFormat(Qt::PlainText);
    if (Name)
        l->setObjectName(QLatin1String(Name));
    l->setFont(DesignFont(PixelSize));
    SetTextColor(l, kTextColor);
    return l;
}

QHBoxLayout* MakeBackContinue(QWidget* Parent, QPushButton*& Back, QPushButton*& Continue)
{
    // The captions are English; TranslateForm replaces them, as it does other button texts, when
    // the screen is translated.
    Back = MakeButton(QStringLiteral("Back"), "Btn_Back", Parent);
    Continue = MakeButton(QStringLiteral("Continue"), "Btn_Continue", Parent);
    auto* buttons = new QHBoxLayout;
    // The stretch comes first, so both buttons are pushed to the right end of the row.
    buttons->addStretch();
    buttons->addWidget(Back);
    buttons->addWidget(Continue);
    return buttons;
}

QLabel* AddRow(QGridLayout* Grid, const QString& Caption, const char* LabelName, QWidget* Control, QWidget* Parent)
{
    // Each call appends a row below the ones the grid already has.
    const int row = Grid->rowCount();
    QLabel* caption = MakeLabel(Caption, LabelName, Parent);
    caption->setBuddy(Control);
    // A caption sits level with a one-line control and at the top of a taller one.
    Grid->addWidget(caption, row, 0, Control->sizeHint().height() > 40 ? Qt::AlignTop : Qt::AlignVCenter);
    Grid->addWidget(Control, row, 1);
    return caption;
}

QLineEdit* AddField(QGridLayout* Grid, const QString& Caption, const char* LabelName, const char* EditName, QWidget* Parent,
                    QLabel** Label)
{
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(EditName));
    edit->setFont(DesignFont(13));
    QLabel* caption = AddRow(Grid, Caption, LabelName, edit, Parent);
    // Label is optional; the caption is returned through it only when a pointer is given.
    if (Label)
        *Label = caption;
    return edit;
}

} // namespace brisavent
