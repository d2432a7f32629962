#pragma once
// The road of a user through the main window, step by step as the user drives it: pictures of
// the window, children found by name, the configuration tree's menus, panels and rooms, and
// waiting (bounded) for what the window does in the background.

#include "ClRoom.h"
#include "ConfigScreenProbe.h"
#include "Frame_Config.h"
#include "Frame_EditBuilding.h"
#include "Frame_EditFloor.h"
#include "Frame_EditRoom.h"
#include "MainUI.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace brisavent::test {

// Saves a picture of Widget under Name when pictures are asked for.
inline void Picture(QWidget* Widget, const char* Name)
{
    const QString folder = qEnvironmentVariable("BRISAVENT_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QApplication::processEvents();
    EXPECT_TRUE(Widget->grab().save(QDir(folder).filePath(QLatin1String(Name) + QStringLiteral(".png"))));
}

template <class W>
W* Child(QWidget* Parent, const char* Name)
{
    W* child = Parent->findChild<W*>(QLatin1String(Name));
    EXPECT_NE(child, nullptr) << Name;
    return child;
}

inline void Type(QLineEdit* Edit, const QString& Text)
{
    TypeInto(Edit, Text);
}

// Starts the window on its local server at 1280 x 800, shown and active.
inline void StartWindow(TFrm_Brisavent& Window)
{
    Window.StartUp(true);
    Window.resize(1280, 800);
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
}

class ConfigRoad {
public:
    explicit ConfigRoad(TFrm_Brisavent& Window) : v_Window(Window) {}

    TFrm_Config* Config() const { return ConfigScreen(&v_Window); }
    TFrm_TreeInst* Row(const QString& Name) const { return TreeRow(*Config(), Name); }
    // Opens a row's menu with its button and chooses an item.
    void Menu(const QString& Row, const char* Item)
    {
        TFrm_TreeInst* row = this->Row(Row);
        row->MenuButton()->click();
        TFrm_CommandMenu* menu = Config()->Menu(row->Kind());
        ASSERT_TRUE(menu && menu->isVisible());
        for (int i = 0; i < menu->List()->count(); ++i)
            if (menu->List()->item(i)->data(Qt::UserRole).toString() == QLatin1String(Item))
                QTest::mouseClick(menu->List()->viewport(), Qt::LeftButton, {},
                                  menu->List()->visualItemRect(menu->List()->item(i)).center());
    }
    // Names the object in the open building or storey panel and confirms with Enter.
    void Name(const QString& Text)
    {
        auto* panel = static_cast<TFrm_EditTreeName*>(Config()->OpenPanel());
        ASSERT_NE(panel, nullptr);
        Type(panel->NameEdit(), Text);
        QTest::keyClick(panel->NameEdit(), Qt::Key_Return);
        EXPECT_EQ(Config()->OpenPanel(), nullptr);
    }
    void AddChild(const QString& Row, const char* Button) { Child<QPushButton>(this->Row(Row), Button)->click(); }
    // Fills the open room panel and continues; the room is saved and the Product step entered.
    void Room(const QString& Name, const char* Width, const char* Depth, int RoomType)
    {
        TFrm_EditRoom* panel = Config()->RoomPanel();
        ASSERT_EQ(Config()->OpenPanel(), panel);
        Type(panel->NameEdit(), Name);
        Type(panel->Edit(TRoomField::Width), QLatin1String(Width));
        Type(panel->Edit(TRoomField::Depth), QLatin1String(Depth));
        panel->RoomTypes()->setCurrentIndex(panel->RoomTypes()->findData(RoomType));
        Child<QPushButton>(panel, "Btn_ContinueRoom")->click();
        EXPECT_EQ(v_Window.SelectedStep(), TFrm_Brisavent::Item_Product) << Name.toStdString();
        ASSERT_NE(v_Window.CurrentSimRoom(), nullptr);
        EXPECT_EQ(v_Window.CurrentSimRoom()->GetName(), Name);
    }
    void BackToConfiguration()
    {
        QListWidget* steps = v_Window.StepList();
        QTest::mouseClick(steps->viewport(), Qt::LeftButton, {},
                          steps->visualItemRect(steps->item(TFrm_Brisavent::Item_Config)).center());
        ASSERT_EQ(v_Window.SelectedStep(), TFrm_Brisavent::Item_Config);
    }

private:
    TFrm_Brisavent& v_Window;
};

// Lets the window work until Done or TimeoutMs pass; Done's last answer.
inline bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 30000)
{
    QDeadlineTimer deadline(TimeoutMs);
    while (!Done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Done();
}

// A mouse drag on a picture from From to To in four moves. QTest's moves carry no buttons, so the
// moves are sent as events with the left button held; the screens follow their own press.
inline void Drag(QWidget* Picture, QPointF From, QPointF To)
{
    QTest::mousePress(Picture, Qt::LeftButton, {}, From.toPoint());
    for (int i = 1; i <= 4; ++i) {
        const QPointF at = From + (To - From) * (i / 4.0);
        QMouseEvent move(QEvent::MouseMove, at, Picture->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(Picture, &move);
    }
    QTest::mouseRelease(Picture, Qt::LeftButton, {}, To.toPoint());
}

} // namespace brisavent::test
