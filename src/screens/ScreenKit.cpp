/*
 * Provides the small helpers the screens share. Hover texts are kept as a dynamic property on any
 * QObject; THoverRouter reads them back by walking up from the control under the mouse to the
 * nearest owner that has one. RouteScreen watches only the widgets that exist when it is called,
 * so a screen calls it after building its controls. Tool tips are cut into lines and HTML-escaped.
 * CutTexts compares each caption's needed width with the width the control got.
 */
#include "ScreenKit.h"

#include "MsgManager.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace brisavent {

namespace {
// The property that SetHoverText writes and HoverText reads, so a control of any class can carry
// an explanation without being subclassed.
constexpr const char* kHoverProperty = "brisaventHover";
}

QFont DesignFont(int PixelSize)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(PixelSize);
    return f;
}

void SetHoverText(QObject* Control, const QString& Text)
{
    if (Control)
        Control->setProperty(kHoverProperty, Text);
}

QString HoverText(const QObject* Control)
{
    // A null control, or one without the property, gives an empty string, which the router reads
    // as "no text of its own".
    return Control ? Control->property(kHoverProperty).toString() : QString();
}

void SetHoverMessage(QObject* Control, int MsgNr)
{
    SetHoverText(Control, TBaseMsg::GetUnicodeString(MsgNr));
}

QString PlainToolTip(const QString& Text, int MaxChars)
{
    if (Text.isEmpty())
        return {};
    QStringList lines;
    QString rest = Text;
    while (rest.size() > MaxChars) {
        // The last blank within the line, kept at its end; else a cut inside the word.
        qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), MaxChars - 1);
        // A blank at index 0 counts as no blank; the line is then cut at MaxChars.
        cut = cut > 0 ? cut + 1 : MaxChars;
        lines << rest.left(cut);
        rest = rest.mid(cut);
    }
    lines << rest;
    // Escaping comes after cutting, so a cut can never split an entity such as &amp; and the
    // MaxChars count applies to the visible characters.
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    // Marked up by the program itself, so the tool tip never guesses from the user's text; blanks
    // are kept as typed.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

void SetPlainToolTip(QWidget* Control, const QString& Text)
{
    if (Control)
        Control->setToolTip(PlainToolTip(Text));
}

namespace {
// A command button whose size keeps room around whatever caption it shows.
class TCommandButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // Only the width grows by kButtonRoom (24 pixels); the height stays Qt's.
    QSize sizeHint() const override { return QPushButton::sizeHint() + QSize(kButtonRoom, 0); }
    QSize minimumSizeHint() const override { return QPushButton::minimumSizeHint() + QSize(kButtonRoom, 0); }
};
} // namespace

QPushButton* MakeButton(const QString& Text, const char* Name, QWidget* Parent)
{
    auto* b = new TCommandButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setProperty("brisaventCommandButton", true);
    b->setFont(DesignFont(14));
    b->setMinimumHeight(30);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void SetTabChain(const std::vector<QWidget*>& Controls)
{
    QWidget* previous = nullptr;
    for (QWidget* control : Controls) {
        // A null entry does not break the chain: A, null, B links A directly to B.
        if (!control)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

std::vector<QWidget*> TabStopsOf(const QLayout* Layout)
{
    std::vector<QWidget*> stops;
    for (int i = 0; Layout && i < Layout->count(); ++i) {
        QLayoutItem* item = Layout->itemAt(i);
        // A widget that takes Tab focus is a stop. A widget that does not take it adds nothing,
        // even if it holds focusable children.
        if (QWidget* w = item->widget(); w && (w->focusPolicy() & Qt::TabFocus))
            stops.push_back(w);
        else if (const QLayout* nested = item->layout()) {
            const std::vector<QWidget*> inner = TabStopsOf(nested);
            stops.insert(stops.end(), inner.begin(), inner.end());
        }
    }
    return stops;
}

QString FocusRingStyle()
{
    // name() gives #RRGGBB, so the alpha byte of kFocusRingColor is dropped.
    const QString ring = QColor::fromRgba(kFocusRingColor).name();
    // Each rule keeps the control's size: the ring takes the place of the usual frame and padding.
    return QStringLiteral("QPushButton:focus, QToolButton:focus { border: 2px solid %1; border-radius: 3px; "
                          "background: #F7F9FC; padding: 3px 8px; }"
                          "QLineEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QComboBox:focus { "
                          "border: 2px solid %1; border-radius: 2px; padding: 0px 2px; background: white; }"
                          "QCheckBox:focus, QRadioButton:focus, QSlider:focus { border: 1px solid %1; border-radius: 2px; }"
                          "QListWidget:focus, QListView:focus, QTreeView:focus, QTableView:focus, QTableWidget:focus { "
                          "border: 2px solid %1; }")
        .arg(ring);
}

TRectangle::TRectangle(QWidget* Parent, QColor Fill, QColor Border)
    : QWidget(Parent), v_Fill(std::move(Fill)), v_Border(std::move(Border))
{
}

void TRectangle::SetFill(const QColor& Fill)
{
    v_Fill = Fill;
    update();
}

void TRectangle::SetBorder(const QColor& Border)
{
    v_Border = Border;
    update();
}

void TRectangle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), v_Fill);
    // The default transparent border draws nothing. The rectangle shrinks by one pixel because
    // drawRect with a one-pixel pen covers width+1 pixels.
    if (v_Border.alpha() > 0) {
        p.setPen(v_Border);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void THoverRouter::RouteScreen(QWidget* Screen, CB_Hover Handler)
{
    if (!Handler)
        return;
    // The router is parented to Screen, so it is destroyed with it.
    auto* router = new THoverRouter(Screen);
    router->SetHandler(std::move(Handler));
    router->Watch(Screen, true);
}

void THoverRouter::Watch(QWidget* Control, bool Deep)
{
    if (!Control)
        return;
    Control->setMouseTracking(true);
    Control->installEventFilter(this);
    // findChildren already returns all descendants, so each child is watched without going deeper
    // again.
    if (Deep)
        for (QWidget* child : Control->findChildren<QWidget*>())
            Watch(child, false);
}

bool THoverRouter::eventFilter(QObject* Watched, QEvent* Event)
{
    // Leave sends null so the bar clears. When the mouse passes into a child, the child's Enter
    // follows and sets the text again.
    if (v_Handler && Event->type() == QEvent::Leave) {
        // Entering the next control (or moving over the owner) explains again.
        v_Handler(nullptr);
    } else if (v_Handler && (Event->type() == QEvent::Enter || Event->type() == QEvent::MouseMove)) {
        // A control without a text of its own explains through the nearest owner that has one.
        QObject* target = Watched;
        while (target && HoverText(target).isEmpty())
            target = target->parent();
        v_Handler(target ? target : Watched);
    }
    // Returning false lets every event still reach the watched control.
    return false;
}

QStringList CutTexts(const QWidget& Parent)
{
    QStringList cut;
    for (const QWidget* w : Parent.findChildren<QWidget*>()) {
        // Controls of the program's own classes draw (and wrap) their texts themselves.
        const QByteArray kind = w->metaObject()->className();
        // The exact class name is compared, so subclasses such as the command buttons made by
        // MakeButton are skipped.
        if (!w->isVisible() || w->width() <= 0
            || (kind != "QPushButton" && kind != "QRadioButton" && kind != "QCheckBox" && kind != "QLabel"))
            continue;
        QString text;
        int needed = 0;
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            text = b->text();
            needed = b->sizeHint().width();
        } else if (const auto* l = qobject_cast<const QLabel*>(w);
                   l && !l->wordWrap() && !Qt::mightBeRichText(l->text()) && l->pixmap().isNull()) {
            text = l->text();
            // The label's own layout is rebuilt: text advance plus margins on both sides and a
            // non-negative indent. Compared with width(), this flags a caption Qt would clip.
            needed = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin() + std::max(l->indent(), 0)
                     + l->contentsMargins().left() + l->contentsMargins().right();
        }
        if (!text.isEmpty() && needed > w->width())
            cut << w->objectName() + QStringLiteral(": ") + text;
    }
    return cut;
}

} // namespace brisavent
