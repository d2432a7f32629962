/*
 * Builds a fixed-width message panel with a column of icons on the left, a white framed text box
 * on the right, and a row of answer buttons under the box. ShowMessage resets the icons and
 * buttons, shows one icon, rebuilds the answer row for the requested buttons, colours and sets the
 * text, and then fixes the panel's height from the wrapped text. All four buttons lead to two
 * handlers, which pass true or false to the answer stored by the last ShowMessage. HideMessage
 * only hides the panel, so that answer stays stored until the next ShowMessage replaces it.
 */
#include "Frame_Message.h"

#include "ScreenKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace brisavent {

namespace {

// Pixel margins used both by the layouts and by the height computed in ShowMessage; the two must
// agree or the text box will be clipped or padded.
constexpr int kRectMarginLeft = 8;
constexpr int kRectMarginTop = 8;
constexpr int kRectMarginRight = 8;
constexpr int kRectMarginBottom = 4;
constexpr int kLabelMargin = 2;
// Zero, but it is still added to the height whenever an answer row is shown, so the layout and the
// computed height stay tied together.
constexpr int kAnswerMarginBottom = 0;

// A 16x16 label showing one of the parent style's standard message icons; the fixed size keeps the
// icon column from widening.
QLabel* Icon(QWidget* parent, const char* name, QStyle::StandardPixmap which)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setPixmap(parent->style()->standardIcon(which).pixmap(16, 16));
    l->setFixedSize(16, 16);
    return l;
}

// Answer buttons share one fixed 100x30 size and the design font, so every row of answers looks
// the same.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(100, 30);
    b->setFont(DesignFont(14));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(16, 16));
    return b;
}

} // namespace

TFrm_Message::TFrm_Message(QWidget* Parent)
    : QWidget(Parent),
      Lay_Icon(new QWidget(this)),
      Img_Info(Icon(Lay_Icon, "Img_Info", QStyle::SP_MessageBoxInformation)),
      Img_Warning(Icon(Lay_Icon, "Img_Warning", QStyle::SP_MessageBoxWarning)),
      Img_Error(Icon(Lay_Icon, "Img_Error", QStyle::SP_MessageBoxCritical)),
      Img_Question(Icon(Lay_Icon, "Img_Question", QStyle::SP_MessageBoxQuestion)),
      Rect_Message(new QWidget(this)),
      Lbl_Message(new QLabel(Rect_Message)),
      Lay_Answers(new QWidget(this)),
      Btn_OK(Button(Lay_Answers, "Btn_OK", QStringLiteral("OK"), QStyle::SP_DialogOkButton)),
      Btn_Cancel(Button(Lay_Answers, "Btn_Cancel", QStringLiteral("   Cancel"), QStyle::SP_DialogCancelButton)),
      Btn_Yes(Button(Lay_Answers, "Btn_Yes", QStringLiteral("Yes"), QStyle::SP_DialogYesButton)),
      Btn_No(Button(Lay_Answers, "Btn_No", QStringLiteral("No"), QStyle::SP_DialogNoButton))
{
    setObjectName(QStringLiteral("FMsgs"));
    setFixedWidth(DesignWidth);
    Lay_Icon->setObjectName(QStringLiteral("Lay_Icon"));
    Rect_Message->setObjectName(QStringLiteral("Rect_Message"));
    Lbl_Message->setObjectName(QStringLiteral("Lbl_Message"));
    Lay_Answers->setObjectName(QStringLiteral("Lay_Answers"));

    // The 22-pixel icon column is subtracted again when ShowMessage computes the label's wrapping
    // width.
    Lay_Icon->setFixedWidth(22);
    auto* icons = new QVBoxLayout(Lay_Icon);
    // The top margin equals kRectMarginTop, so the visible icon lines up with the top of the text
    // box.
    icons->setContentsMargins(3, kRectMarginTop, 3, 0);
    // All four icons are stacked here; ShowMessage hides every one but the icon for the message
    // type.
    for (QLabel* i : {Img_Info, Img_Warning, Img_Error, Img_Question})
        icons->addWidget(i);
    icons->addStretch();

    Rect_Message->setStyleSheet(QStringLiteral("QWidget#Rect_Message { background: white; border: 1px solid #a0a0a0; }"));
    // A plain QWidget paints a style-sheet background only with this attribute set, so without it
    // the white box and its border would not appear.
    Rect_Message->setAttribute(Qt::WA_StyledBackground);
    auto* box = new QVBoxLayout(Rect_Message);
    box->setContentsMargins(kLabelMargin, kLabelMargin, kLabelMargin, kLabelMargin);
    box->addWidget(Lbl_Message);
    Lbl_Message->setFont(DesignFont(14));
    // Questions name the user's records ("Are you sure to delete the client ..."): plain text.
    Lbl_Message->setTextFormat(Qt::PlainText);
    Lbl_Message->setWordWrap(true);
    // Messages carry names users typed: never read them as markup.
    Lbl_Message->setTextFormat(Qt::PlainText);
    Lbl_Message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Lbl_Message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* grid = new QHBoxLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(Lay_Icon);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(kRectMarginLeft, kRectMarginTop, kRectMarginRight, kAnswerMarginBottom);
    // The gap between the text box and the answer row is kRectMarginBottom, the same value
    // ShowMessage adds to the height.
    right->setSpacing(kRectMarginBottom);
    right->addWidget(Rect_Message);
    right->addWidget(Lay_Answers);
    grid->addLayout(right);

    Lay_Answers->setFixedHeight(AnswerRowHeight);
    auto* row = new QHBoxLayout(Lay_Answers);
    // The left inset is 30 - 8 = 22 pixels, because the right column already carries
    // kRectMarginLeft.
    row->setContentsMargins(30 - kRectMarginLeft, 0, 0, 0);
    // OK and Yes share the positive handler and Cancel and No share the negative one, so callers
    // only ever see true or false.
    connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_PositiveClick(); });
    connect(Btn_Yes, &QPushButton::clicked, this, [this] { Btn_PositiveClick(); });
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { Btn_NegativeClick(); });
    connect(Btn_No, &QPushButton::clicked, this, [this] { Btn_NegativeClick(); });
    // Every button starts hidden; only ShowMessage places and shows them.
    SetupUnit();
}

void TFrm_Message::SetupUnit()
{
    for (QPushButton* b : {Btn_OK, Btn_Cancel, Btn_Yes, Btn_No})
        b->hide();
}

void TFrm_Message::ShowMessage(const QString& MsgText, int MsgType, std::uint32_t MsgColor, int MsgButtons, CB_Answer Answer)
{
    for (QLabel* i : {Img_Info, Img_Warning, Img_Error, Img_Question})
        i->hide();
    // Hides the buttons, and the answer is then replaced, so an earlier caller's callback can no
    // longer be reached from this panel.
    SetupUnit();
    v_Answer = std::move(Answer);

    // Any type other than Information, Warning or Error, including Question and values outside the
    // enum, shows the question icon.
    switch (MsgType) {
    case Information: Img_Info->show(); break;
    case Warning: Img_Warning->show(); break;
    case Error: Img_Error->show(); break;
    default: Img_Question->show(); break;
    }

    // The visible buttons sit in the row's layout in a fixed order; stretches place them.
    auto* row = static_cast<QHBoxLayout*>(Lay_Answers->layout());
    // takeAt removes only layout items; deleting a widget item leaves the button itself alive and
    // owned by Lay_Answers.
    while (row->count() > 0)
        delete row->takeAt(0); // only layout items; the buttons stay owned by Lay_Answers
    // Centred rows put a stretch on both sides; other rows put stretches only between buttons, so
    // YesNo becomes Yes, a stretch, then No, pushed to both ends of the row.
    auto place = [row](std::initializer_list<QPushButton*> buttons, bool centred) {
        if (centred)
            row->addStretch();
        bool first = true;
        for (QPushButton* b : buttons) {
            if (!first)
                row->addStretch();
            row->addWidget(b);
            b->show();
            first = false;
        }
        if (centred)
            row->addStretch();
    };
    switch (MsgButtons) {
    case NoButtons: break;
    case OkOnly: place({Btn_OK}, true); break;
    case CancelOnly: place({Btn_Cancel}, true); break;
    case YesNo: place({Btn_Yes, Btn_No}, false); break;
    // OkCancel and any unlisted button value get OK and Cancel.
    default: place({Btn_OK, Btn_Cancel}, false); break;
    }
    // With NoButtons the row is hidden and its height is left out below.
    Lay_Answers->setVisible(MsgButtons != NoButtons);

    QPalette p = Lbl_Message->palette();
    p.setColor(QPalette::WindowText, Argb(MsgColor));
    Lbl_Message->setPalette(p);
    Lbl_Message->setText(MsgText);

    // The label takes the height of its wrapped text; the box and the panel follow it.
    const int labelWidth = DesignWidth - 22 - kRectMarginLeft - kRectMarginRight - 2 * kLabelMargin;
    // The label's wrapping width is 340 - 22 - 8 - 8 - 2*2 = 298. If that wraps to 40 pixels, the
    // box is 44, the panel is 44 + 8 + 4 = 56, and with buttons 56 + 40 + 0 = 96.
    const int labelHeight = Lbl_Message->heightForWidth(labelWidth);
    const int rectHeight = kLabelMargin + labelHeight + kLabelMargin;
    Rect_Message->setFixedHeight(rectHeight);
    int height = rectHeight + kRectMarginTop + kRectMarginBottom;
    if (MsgButtons != NoButtons)
        height += AnswerRowHeight + kAnswerMarginBottom;
    setFixedHeight(height);
    show();
}

void TFrm_Message::HideMessage()
{
    hide();
}

void TFrm_Message::Btn_PositiveClick()
{
    // A click does nothing when no answer callback was given.
    if (v_Answer)
        v_Answer(true);
}

void TFrm_Message::Btn_NegativeClick()
{
    if (v_Answer)
        v_Answer(false);
}

QString TFrm_Message::Text() const
{
    return Lbl_Message->text();
}

bool TFrm_Message::AnswerRowVisible() const
{
    // isHidden reports the row's own hidden flag, so the result holds even while the whole panel
    // is hidden.
    return !Lay_Answers->isHidden();
}

} // namespace brisavent
