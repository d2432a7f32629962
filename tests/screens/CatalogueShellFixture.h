#pragma once
// The main window with the sample catalogue loaded, the metric units, a client's open project
// and a room "Office 1.04" on "North > Level 1" to work on, as the tests of the Product,
// Positioning and Simulation steps use them; and the window photographed for docs/screenshots.

#include "ShellFixture.h"
#include "model/SampleCatalogue.h"

#include "Units.h"

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QTest>

#include <array>

namespace brisavent::test {

// Keeps the window from growing back to its minimum while it is photographed at another size.
class TKeepSize : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* Event) override { return Event->type() == QEvent::Resize; }
};

class CatalogueShellTest : public ShellTestBase {
protected:
    void SetUp() override
    {
        ShellTestBase::SetUp();
        for (size_t i = 0; i < v_Units.size(); ++i)
            v_Units[i] = TBaseUnit::All()[i]->GetCurrentIndex();
        for (TBaseUnit* unit : TBaseUnit::All())
            unit->SetCurrentIndex(0); // m, mm, m/s, °C, K, l/s, Pa, m³, m²
        LoadSampleCatalogue(u"2026-06-15"_qs);
        Cls_Client* client = NewClient(*v_User, u"Fraser & Sons"_qs);
        Cls_Project* project = NewProject(*client, u"Tower Block"_qs);
        v_Window->OpenClient(client);
        v_Window->OpenProject(project);
        v_Room = NewRoom(u"North"_qs, u"Level 1"_qs, u"Office 1.04"_qs);
        v_Room->SetMaxNoiseRate(35);
    }
    void TearDown() override
    {
        ShellTestBase::TearDown();
        TProductCatalogue::Clear();
        for (size_t i = 0; i < v_Units.size(); ++i)
            TBaseUnit::All()[i]->SetCurrentIndex(v_Units[i]);
    }
    // The window takes the focus as in a window the user works in.
    void Activate()
    {
        v_Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(v_Window.get()));
    }
    // The window at 1280 x 720 into docs/screenshots when BRISAVENT_SCREENSHOTS names that folder.
    void Shot(const QString& Name)
    {
        const QString folder = qEnvironmentVariable("BRISAVENT_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        TKeepSize keep;
        v_Window->installEventFilter(&keep);
        v_Window->setMinimumSize(0, 0);
        v_Window->resize(1280, 720);
        QApplication::processEvents();
        v_Window->layout()->activate();
        QApplication::processEvents();
        EXPECT_TRUE(v_Window->grab().save(QDir(folder).filePath(Name + u".png"_qs)));
        v_Window->removeEventFilter(&keep);
    }

    std::array<int, 9> v_Units{};
    Cls_Room* v_Room = nullptr;
};

} // namespace brisavent::test
