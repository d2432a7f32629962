#pragma once
// Small helpers every screen uses: the design font, hover texts, and routing mouse moves over a
// control to the explanation bar.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QWidget>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QPushButton;


namespace brisavent {

// The design font ("Arial" on the desktop this was drawn for; Liberation Sans here) in pixels.
QFont DesignFont(int PixelSize);

// ARGB as used throughout the program.
inline QColor Argb(std::uint32_t Color)
{
    return QColor::fromRgba(Color);
}

// The hover text of a control (its explanation in the current language).
void SetHoverText(QObject* Control, const QString& Text);
QString HoverText(const QObject* Control);
// The hover text from catalogue message MsgNr.
void SetHoverMessage(QObject* Control, int MsgNr);

// A tool tip that shows Text exactly as written (a name typed by a user or read from a file is
// never read as markup), broken into lines of at most MaxChars characters so that even a very long
// name stays narrower than the screen. A line breaks after the last blank that fits, or inside a
// word longer than a line.
QString PlainToolTip(const QString& Text, int MaxChars = 60);
void SetPlainToolTip(QWidget* Control, const QString& Text);

// A command button with room around its caption in every language: its size follows the caption
// it shows, translated or not. It carries the property "brisaventCommandButton".
QPushButton* MakeButton(const QString& Text, const char* Name, QWidget* Parent);
// The room a command button keeps on both sides of its caption together.
constexpr int kButtonRoom = 24;

// A filled rectangle with an optional border, the background of bars, panels and cards.
class TRectangle : public QWidget {
public:
    explicit TRectangle(QWidget* Parent = nullptr, QColor Fill = Qt::white, QColor Border = Qt::transparent);
    void SetFill(const QColor& Fill);
    void SetBorder(const QColor& Border);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QColor v_Fill;
    QColor v_Border;
};

// Widgets kept for reuse: those in use, in the order taken, and those put away for later. A
// screen that shows a changing number of tiles or rows makes each one once.
template <class W>
class TWidgetPool {
public:
    // A widget put away, else a new one from Make(); it is in use from now on.
    template <class TMake>
    W* Take(TMake&& Make)
    {
        W* widget;
        if (!v_Free.empty()) {
            widget = v_Free.back();
            v_Free.pop_back();
        } else {
            widget = Make();
        }
        v_Used.push_back(widget);
        return widget;
    }
    // Every widget in use is hidden, handed to Reset and put away.
    template <class TReset>
    void ReleaseAll(TReset&& Reset)
    {
        for (W* widget : v_Used) {
            widget->hide();
            Reset(widget);
            v_Free.push_back(widget);
        }
        v_Used.clear();
    }
    void ReleaseAll()
    {
        ReleaseAll([](W*) {});
    }
    const std::vector<W*>& Used() const { return v_Used; }
    const std::vector<W*>& Free() const { return v_Free; }

private:
    std::vector<W*> v_Used, v_Free;
};

// Tab moves through Controls in this order (null entries are skipped).
void SetTabChain(const std::vector<QWidget*>& Controls);
// The controls of Layout that Tab stops at, in the layout's order (nested layouts in place).
std::vector<QWidget*> TabStopsOf(const QLayout* Layout);

// The style sheet of the main window that rings the control with the keyboard focus in a colour
// that stands out on white and on the light grey of the screens, so that a keyboard user sees
// where Tab went.
QString FocusRingStyle();
constexpr std::uint32_t kFocusRingColor = 0xFFE07B00;

// The visible push buttons, radio buttons, check boxes and one-line labels under Parent (of Qt's
// own classes: the program's own controls draw and wrap their texts themselves) whose text needs
// more room than they have - a text cut off, mostly in a longer translation - as "name: text".
QStringList CutTexts(const QWidget& Parent);

// Called with the control under the mouse.
using CB_Hover = std::function<void(QObject* Sender)>;

// A screen that shows values in the user's display units and redraws them when those change.
class TUnitAware {
public:
    virtual ~TUnitAware() = default;
    virtual void UnitChanged() = 0;
};

// Routes mouse entries and moves over the given widgets (and what they own) to a hover handler.
// When the mouse leaves a watched widget the handler receives null: the explanation goes with it.
class THoverRouter : public QObject {
public:
    explicit THoverRouter(QObject* Parent = nullptr) : QObject(Parent) {}
    void SetHandler(CB_Hover Handler) { v_Handler = std::move(Handler); }
    // Watches Control; Deep also watches every widget it owns now.
    void Watch(QWidget* Control, bool Deep = false);
    // With a handler: a router owned by Screen that watches Screen and every widget it holds.
    static void RouteScreen(QWidget* Screen, CB_Hover Handler);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    CB_Hover v_Handler;
};

} // namespace brisavent
