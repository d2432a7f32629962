#pragma once
// The notice bar: one or a few lines across the window for short errors (top) and for the
// explanation of the control under the mouse (bottom). Its height follows its text.

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;

namespace brisavent {

class TRectangle;

// What a notice tells: a fault (the bar's own colour, set with SetColor), a warning, a plain
// information or that something succeeded. Each kind has its own text colour.
enum class TNoticeKind { Error, Warning, Info, Success };

class TFrm_ShortMessage : public QWidget {
public:
    static constexpr int FontSize = 13;
    static constexpr int Margin = 8;

    explicit TFrm_ShortMessage(QWidget* Parent = nullptr);

    // 0 hides the bar; any other number shows that message with its parameters.
    void ShowErrorMessage(int MsgNr, const QStringList& Params = {});
    // Shows a text that is no catalogue message (such as a failure's own description).
    void ShowMessageText(const QString& Text);
    // The same for a notice of another kind than an error.
    void ShowNotice(TNoticeKind Kind, int MsgNr, const QStringList& Params = {});
    void ShowNoticeText(TNoticeKind Kind, const QString& Text);
    TNoticeKind Kind() const { return v_Kind; }
    // The text colour of a kind on this bar.
    std::uint32_t KindColor(TNoticeKind Kind) const;
    // Shows the hover text of Sender; null empties the bar.
    void HoverControls(QObject* Sender);
    // Shows the current text again, so that the height follows a new width.
    void ResizeMessage();
    // Empties the text; the height stays.
    void ClearMessage();
    void SetColor(std::uint32_t MsgColor, std::uint32_t Background);

    QString Text() const;
    // Lines that Text needs at the label's width, as the bar counts them.
    int LineCount() const { return v_Lines; }

    // Lines a text needs at a width: a line breaks at the last blank that fits (the blank is
    // dropped) and a word wider than the line is cut at a character. With no width yet the text
    // counts as one line; when not even one character fits, the rest counts as one line.
    static int CountLines(const QString& Text, const std::function<qreal(const QString&)>& Width, qreal Available);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Display(const QString& Text);
    void ApplyKind(TNoticeKind Kind);

    TRectangle* Rect_Background;
    QLabel* Lbl_Message;
    QString v_Text;
    std::uint32_t v_MsgColor = 0xFFFFFFFF;
    std::uint32_t v_Background = 0xFF006FAD;
    TNoticeKind v_Kind = TNoticeKind::Error;
    int v_Lines = 1;
    int v_Width = -1; // the bar width v_Lines was counted at; -1 when it must be counted again
};

} // namespace brisavent
