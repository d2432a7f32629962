#include "Frame_ShortMessage.h"

#include "FormTranslation.h"
#include "MsgManager.h"
#include "ScreenKit.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace brisavent {

namespace {

// The length of the longest beginning of t that fits, breaking after a blank where one fits.
qsizetype FittingLength(const QString& t, const std::function<qreal(const QString&)>& width, qreal available)
{
    qsizetype n = t.size();
    while (n > 1 && width(t.left(n)) > available) {
        qsizetype blank = n;
        while (blank > 1 && t.at(blank - 1) != QLatin1Char(' '))
            --blank;
        n = blank;
        if (n > 1)
            --n;
    }
    if (n <= 1) {
        n = t.size();
        while (n > 0 && width(t.left(n)) > available)
            --n;
    }
    return n;
}

} // namespace

int TFrm_ShortMessage::CountLines(const QString& Text, const std::function<qreal(const QString&)>& Width, qreal Available)
{
    if (Available <= 0)
        return 1;
    QString rest = Text;
    int lines = 0;
    while (!rest.isEmpty()) {
        const qsizetype n = FittingLength(rest, Width, Available);
        ++lines;
        if (n == 0)
            break;
        rest = rest.mid(n + 1);
    }
    return std::max(lines, 1);
}

TFrm_ShortMessage::TFrm_ShortMessage(QWidget* Parent)
    : QWidget(Parent), Rect_Background(new TRectangle(this, Argb(0xFF006FAD), Qt::white)), Lbl_Message(new QLabel(Rect_Background))
{
    Rect_Background->setObjectName(QStringLiteral("Rect_Background"));
    Lbl_Message->setObjectName(QStringLiteral("Lbl_Message"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Rect_Background);
    auto* inner = new QVBoxLayout(Rect_Background);
    inner->setContentsMargins(Margin, 0, Margin, 0);
    inner->addWidget(Lbl_Message);
    Lbl_Message->setFont(DesignFont(FontSize));
    // Messages carry names and file names as their parameters: never read as markup. They come
    // in the current language already, so translating the window leaves them alone.
    Lbl_Message->setTextFormat(Qt::PlainText);
    SetUserData(Lbl_Message);
    Lbl_Message->setWordWrap(true);
    Lbl_Message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetColor(0xFFFFFFFF, 0xFF006FAD);
    setFixedHeight(FontSize + Margin);
}

void TFrm_ShortMessage::SetColor(std::uint32_t MsgColor, std::uint32_t Background)
{
    Rect_Background->SetFill(Argb(Background));
    v_Background = Background;
    v_MsgColor = MsgColor;
    ApplyKind(v_Kind);
}

std::uint32_t TFrm_ShortMessage::KindColor(TNoticeKind Kind) const
{
    // Dark enough on the white bar to read (contrast above 4.5 : 1); the bar's own colour for
    // errors and for a bar of another background (the hover bar).
    if (Kind == TNoticeKind::Error || v_Background != 0xFFFFFFFF)
        return v_MsgColor;
    switch (Kind) {
    case TNoticeKind::Success: return 0xFF1B6E2A;
    case TNoticeKind::Warning: return 0xFF8A4B00;
    default: return 0xFF1F3A5F;
    }
}

void TFrm_ShortMessage::ApplyKind(TNoticeKind Kind)
{
    v_Kind = Kind;
    QPalette lp = Lbl_Message->palette();
    lp.setColor(QPalette::WindowText, Argb(KindColor(Kind)));
    Lbl_Message->setPalette(lp);
}

void TFrm_ShortMessage::ShowErrorMessage(int MsgNr, const QStringList& Params)
{
    ShowNotice(TNoticeKind::Error, MsgNr, Params);
}

void TFrm_ShortMessage::ShowMessageText(const QString& Text)
{
    ShowNoticeText(TNoticeKind::Error, Text);
}

void TFrm_ShortMessage::ShowNotice(TNoticeKind Kind, int MsgNr, const QStringList& Params)
{
    if (MsgNr == 0) {
        hide();
        return;
    }
    ShowNoticeText(Kind, TBaseMsg::GetUnicodeString(MsgNr, Params.isEmpty() ? nullptr : &Params));
}

void TFrm_ShortMessage::ShowNoticeText(TNoticeKind Kind, const QString& Text)
{
    ApplyKind(Kind);
    Display(Text);
    show();
}

void TFrm_ShortMessage::HoverControls(QObject* Sender)
{
    // Null: the mouse left the control, and its explanation goes.
    Display(Sender ? HoverText(Sender) : QString());
}

void TFrm_ShortMessage::ResizeMessage()
{
    Display(v_Text);
}

void TFrm_ShortMessage::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // A new width may need another number of lines.
    if (Event->oldSize().width() != width() && !v_Text.isEmpty())
        Display(v_Text);
}

void TFrm_ShortMessage::ClearMessage()
{
    v_Text.clear();
    v_Width = -1;
    Lbl_Message->clear();
}

QString TFrm_ShortMessage::Text() const
{
    return v_Text;
}

void TFrm_ShortMessage::Display(const QString& Text)
{
    // A bar that was never laid out (hidden from the start) will be as wide as its parent.
    const bool laidOut = testAttribute(Qt::WA_Resized) || isVisible();
    const int barWidth = laidOut || !parentWidget() ? width() : parentWidget()->width();
    // Every mouse move shows the hover text again: the same text at the same width is left as is.
    if (Text == v_Text && barWidth == v_Width)
        return;
    v_Text = Text;
    v_Width = barWidth;
    const QFontMetricsF metrics(Lbl_Message->font());
    const qreal available = barWidth - 2 * Margin;
    v_Lines = CountLines(Text, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); }, available);
    setFixedHeight(FontSize * v_Lines + Margin);
    Lbl_Message->setText(Text);
}

} // namespace brisavent
