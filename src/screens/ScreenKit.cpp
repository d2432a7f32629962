#include "ScreenKit.h"

#include "MsgManager.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace brisavent {

namespace {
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
    return Control ? Control->property(kHoverProperty).toString() : QString();
}

void SetHoverMessage(QObject* Control, int MsgNr)
{
    SetHoverText(Control, TBaseMsg::GetUnicodeString(MsgNr));
}

void SetTabChain(const std::vector<QWidget*>& Controls)
{
    QWidget* previous = nullptr;
    for (QWidget* control : Controls) {
        if (!control)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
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
    if (v_Border.alpha() > 0) {
        p.setPen(v_Border);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void THoverRouter::RouteScreen(QWidget* Screen, CB_Hover Handler)
{
    if (!Handler)
        return;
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
    if (Deep)
        for (QWidget* child : Control->findChildren<QWidget*>())
            Watch(child, false);
}

bool THoverRouter::eventFilter(QObject* Watched, QEvent* Event)
{
    if (v_Handler && (Event->type() == QEvent::Enter || Event->type() == QEvent::MouseMove)) {
        // A control without a text of its own explains through the nearest owner that has one.
        QObject* target = Watched;
        while (target && HoverText(target).isEmpty())
            target = target->parent();
        v_Handler(target ? target : Watched);
    }
    return false;
}

} // namespace brisavent
