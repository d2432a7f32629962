#pragma once
// The main window over real records with a user logged in, and a room of an open project, as the
// shell's tests and the product screens' tests use them.

#include "model/RecordsFixture.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClRoom.h"
#include "ClSimProject.h"
#include "MainUI.h"
#include "MsgManager.h"
#include "PreferenceStores.h"

#include <QWidget>

namespace brisavent::test {

class ShellTestBase : public RecordsTestBase {
protected:
    void SetUp() override
    {
        RecordsTestBase::SetUp();
        v_SavedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(u"config"_qs)));
        TPreferences::SetLanguage(u"en"_qs);
        v_Window = std::make_unique<TFrm_Brisavent>();
        v_Window->StartUp(false);
        v_Window->show();
        // Logging in reads the user's clients afresh, so records are made after it.
        v_Window->SetCurrentUser(v_User);
    }
    void TearDown() override
    {
        v_Window.reset();
        TBaseMsg::SetLoadFunction(nullptr);
        TPreferences::SetLanguage(u"en"_qs);
        qputenv("XDG_CONFIG_HOME", v_SavedConfig);
        RecordsTestBase::TearDown();
    }

    QString Screen() const { return v_Window->CurrentScreen() ? v_Window->CurrentScreen()->objectName() : QString(); }
    bool Enabled(TFrm_Brisavent::TStep Step) const { return v_Window->IsStepEnabled(Step); }

    // A stored room 5 x 4 x 3 m named Name, on a new storey of a new building of the open project.
    Cls_Room* NewRoom(const QString& Building, const QString& Floor, const QString& Name)
    {
        Cls_SimProject* sim = v_Window->CurrentSimProject();
        Cls_Building* building = Cls_Building::SaveBuilding(*sim, nullptr, Building);
        v_Floor = Cls_Floor::SaveFloor(*building, nullptr, Floor);
        auto room = std::make_unique<Cls_Room>();
        room->SetName(Name);
        room->SetWidth(5);
        room->SetDepth(4);
        room->SetHeight(3);
        room->SetComfortHeight(1.8);
        room->SetFloor(v_Floor);
        room->Insert();
        Cls_Room* result = room.get();
        v_Floor->AddRoom(std::move(room));
        return result;
    }

    QByteArray v_SavedConfig;
    std::unique_ptr<TFrm_Brisavent> v_Window;
    Cls_Floor* v_Floor = nullptr;
};

} // namespace brisavent::test
