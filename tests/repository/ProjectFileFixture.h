#pragma once
// The local project file of a test of its own (its data folder in the test's folder), and
// project files crafted with a room that holds whatever value a test gives it.

#include "repository/RepositoryFixture.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"

#include <functional>
#include <optional>

namespace brisavent::test {

class ProjectFileTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        v_OldDataDir = qgetenv("BRISAVENT_DATA_DIR");
        qputenv("BRISAVENT_DATA_DIR", Path(QStringLiteral("data")).toUtf8());
    }
    void TearDown() override
    {
        THandleProjects::CloseSimProject();
        qputenv("BRISAVENT_DATA_DIR", v_OldDataDir);
        RepositoryTest::TearDown();
    }

    // The bytes of a new project file whose one room, "Hall 7" (storey "F" of building "B"), with
    // its supply selection, Spoil changed after it was made. The project stays open.
    static std::optional<QByteArray> CraftedProject(const std::function<void(Cls_Room&)>& Spoil)
    {
        THandleProjects::OpenSimProject(nullptr);
        Cls_SimProject project;
        project.SetName(QStringLiteral("Crafted"));
        project.Insert();
        Cls_Building* building = Cls_Building::SaveBuilding(project, nullptr, QStringLiteral("B"));
        Cls_Floor* floor = Cls_Floor::SaveFloor(*building, nullptr, QStringLiteral("F"));
        Cls_Room* room = Cls_Room::SaveRoom(*floor, nullptr, QStringLiteral("Hall 7"), TRoomDefs(), 0, -1);
        if (!room->FindSelSetting(GK_Supply))
            return std::nullopt;
        Spoil(*room);
        room->Update();
        room->FindSelSetting(GK_Supply)->Update();
        return THandleProjects::SaveSimProject(true);
    }

    QByteArray v_OldDataDir;
};

} // namespace brisavent::test
