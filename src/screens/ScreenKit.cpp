#include "ScreenKit.h"

#include "MsgManager.h"

#include <QEvent>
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
