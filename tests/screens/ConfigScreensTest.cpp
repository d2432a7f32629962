// The Configuration step in the main window over real records and the sample catalogue: the
// tree of buildings, storeys and rooms, its menus and questions, the building, storey and room
// panels with their checks, units and keyboard, and the hand-over to the Product step.

#include "ConfigScreenProbe.h"
#include "model/RoomFixture.h"
#include "model/SampleCatalogue.h"

#include "ClBuilding.h"
#include "ClDevice.h"
#include "ClFloor.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClWall.h"
#include "Acoustic.h"
#include "Conversions.h"
#include "Frame_Config.h"
#include "Frame_EditBuilding.h"
#include "Frame_EditFloor.h"
#include "Frame_EditRoom.h"
#include "Frame_ExplainRoomType.h"
#include "Frame_Message.h"
#include "Frame_ShortMessage.h"
#include "MainUI.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "RecordLists.h"
#include "Translation.h"
#include "Units.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <set>

using namespace brisavent;
using namespace brisavent::test;
using Kind = TFrm_TreeInst::TKind;

namespace {

// Each test runs a real main window over real records, in English, with the sample catalogue
// loaded. The user's client Acme and its project Tower are made, and only the client is opened;
// tests open the project through Open.
class ConfigScreenTest : public RecordsTestBase {
protected:
    void SetUp() override
    {
        RecordsTestBase::SetUp();
        v_SavedConfig = qgetenv("XDG_CONFIG_HOME");
        // Preferences the window writes land in the test's folder; the old value is put back in
        // TearDown.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(u"config"_qs)));
        TPreferences::SetLanguage(u"en"_qs);
        LoadSampleCatalogue(u"2026-06-15"_qs);
        v_Window = std::make_unique<TFrm_Brisavent>();
        v_Window->StartUp(false);
        v_Window->show();
        v_Window->activateWindow();
        // Focus and keyboard tests need the window to be active, not only shown.
        EXPECT_TRUE(QTest::qWaitForWindowActive(v_Window.get()));
        v_Window->SetCurrentUser(v_User);
        v_Acme = NewClient(*v_User, u"Acme"_qs);
        v_Tower = NewProject(*v_Acme, u"Tower"_qs);
        v_Window->OpenClient(v_Acme);
    }
    void TearDown() override
    {
        // The window is destroyed first, while the catalogue and units it uses are still in place.
        v_Window.reset();
        for (TBaseUnit* unit : TBaseUnit::All())
            unit->SetCurrentIndex(0);
        TProductCatalogue::Clear();
        TBaseMsg::SetLoadFunction(nullptr);
        qputenv("XDG_CONFIG_HOME", v_SavedConfig);
        RecordsTestBase::TearDown();
    }

    // Opens the project: an empty one gets its default tree and the room panel.
    void Open() { v_Window->OpenProject(v_Tower); }
    // Null until the configuration screen has been shown once.
    TFrm_Config* Config() const { return ConfigScreen(v_Window.get()); }
    TFrm_EditRoom* RoomPanel() const { return Config()->RoomPanel(); }
    Cls_SimProject* Sim() const { return v_Window->CurrentSimProject(); }
    // The default tree's objects.
    Cls_Building* FirstBuilding() const { return Sim()->GetAvailableBuildings(false).front().get(); }
    Cls_Floor* FirstFloor() const { return FirstBuilding()->GetFloor(); }
    Cls_Room* FirstRoom() const { return FirstFloor()->GetRoom(); }
    // Leaves the default room panel without a change, and shows the tree again after changes made
    // to the records directly.
    void CloseRoomPanel() { RoomPanel()->Btn_BackClick(); }
    // Entering the step again rebuilds the tree from the records, so changes made straight to the
    // records show.
    void Redisplay() { v_Window->EnterStep(TFrm_Brisavent::Item_Config); }

    QStringList Tree() const { return TreeText(*Config()); }
    TFrm_TreeInst* Row(const QString& Name) const { return TreeRow(*Config(), Name); }
    // Runs a command of a row's menu, in the Configuration step.
    void Command(const QString& Name, int Command)
    {
        // Commands work only in the Configuration step. After a Continue the window is at the
        // Product step, so it is entered first.
        if (v_Window->SelectedStep() != TFrm_Brisavent::Item_Config)
            Redisplay();
        Config()->RunCommand(Row(Name), Command);
    }

    static void Type(QLineEdit* Edit, const QString& Text) { TypeInto(Edit, Text); }
    void Continue() { RoomPanel()->Btn_ContinueClick(); }
    // Empty while no short error is shown, so an accepted input compares against an empty string.
    QString Error() const { return v_Window->ShortError()->isHidden() ? QString() : v_Window->ShortError()->Text(); }
    static QString Msg(int Nr, const QStringList& Params = {}) { return TBaseMsg::GetUnicodeString(Nr, Params); }
    static bool IsRed(const QWidget* W)
    {
        // A failed field is marked with opaque red text.
        return W->palette().color(QPalette::WindowText) == QColor::fromRgba(0xFFFF0000);
    }
    void Answer(bool Yes)
    {
        // Answers the open question by clicking its Yes or No button.
        v_Window->MessagePanel()->findChild<QPushButton*>(QLatin1String(Yes ? "Btn_Yes" : "Btn_No"))->click();
    }
    static Cls_Room* AddRoom(Cls_Floor& Floor, const QString& Name)
    {
        // Saved straight to the records, bypassing the panel, with the room-type kind and data 0.
        return Cls_Room::SaveRoom(Floor, nullptr, Name, TRoomDefs(), AK_RoomType, 0);
    }
    // The number of stored records of a table, whatever project they belong to.
    static int Stored(int TID) { return int(TRepObject::GetRecords(TID).size()); }

    QByteArray v_SavedConfig;
    std::unique_ptr<TFrm_Brisavent> v_Window;
    Cls_Client* v_Acme = nullptr;
    Cls_Project* v_Tower = nullptr;
};

} // namespace

TEST_F(ConfigScreenTest, AnEmptyProjectGetsItsDefaultTreeAndTheRoomPanel)
{
    Open();
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Config);
    // Message 38 with "client > project" filled in.
    EXPECT_EQ(Config()->Title()->text(), Msg(38, {u"Acme > Tower"_qs}));
    EXPECT_EQ(Tree(), QStringList({"Building_1", "  Storey_1", "    Room_1"}));
    ASSERT_EQ(Config()->OpenPanel(), RoomPanel());
    EXPECT_EQ(RoomPanel()->Room(), FirstRoom());
    EXPECT_EQ(RoomPanel()->NameEdit()->text(), u"Room_1");
    EXPECT_EQ(Config()->Selection(), FirstRoom());
    EXPECT_TRUE(Row(u"Room_1"_qs)->IsSelected());
    // The panel holds the tree and the commands until it is closed.
    EXPECT_FALSE(Config()->Tree()->isEnabled());
    EXPECT_FALSE(Config()->NewBuildingButton()->isEnabled());
    // The room was made from the room defaults, with no room type yet.
    const TRoomDefs defaults;
    EXPECT_EQ(FirstRoom()->GetWidth(), defaults.Width);
    EXPECT_EQ(FirstRoom()->GetComfortHeight(), defaults.ZoneHeight);
    EXPECT_EQ(FirstRoom()->GetAcousticType(), 0);
    EXPECT_EQ(FirstRoom()->GetAcousticData(), -1);
    // The project's counts follow the tree; the default tree alone is nothing to save.
    EXPECT_EQ(v_Tower->GetBuildings(), 1);
    EXPECT_EQ(v_Tower->GetRooms(), 1);
    EXPECT_FALSE(v_Window->HasOpenProject());

    // The panel fits beside the tree in the work area of a 1024 wide, 720 high window (a title
    // band of 40, a step column of 140 and an explanation bar of 21 around it).
    EXPECT_LE(8 + TFrm_Config::TreeWidth + 16 + RoomPanel()->minimumSizeHint().width() + 4 + 8, 1024 - 140);
    // Worked sums: the width is 8 + tree width + 16 + panel + 4 + 8, which must stay within 884
    // (1024 - 140). The height is 8 + title + 8 + panel + 8, which must stay within 659 (720 - 40
    // - 21).
    EXPECT_LE(8 + Config()->Title()->sizeHint().height() + 8 + RoomPanel()->minimumSizeHint().height() + 8, 720 - 40 - 21);

    CloseRoomPanel();
    EXPECT_TRUE(Config()->Tree()->isEnabled());
    EXPECT_TRUE(Config()->ContinueButton()->isEnabled());
    EXPECT_EQ(FirstFloor()->GetRoomCount(), 1) << "Back keeps the default room";
}

TEST_F(ConfigScreenTest, TheDefaultRoomNeverTakesUnusableDefaults)
{
    TRoomDefs bad;
    // Unusable preferences: a zero width, a negative distance, and a comfort zone higher than the
    // room (2.5 above 2). The checks below expect the program's own defaults instead.
    bad.Width = 0;
    bad.DistLeft = -2;
    bad.Height = 2;
    bad.ZoneHeight = 2.5;
    TPreferences::SetRoomDefs(bad);
    Open();
    const TRoomDefs program;
    Cls_Room* room = FirstRoom();
    EXPECT_EQ(room->GetWidth(), program.Width);
    EXPECT_EQ(room->GetComfortDistanceLeft(), program.DistLeft);
    EXPECT_EQ(room->GetHeight(), program.Height);
    EXPECT_EQ(room->GetComfortHeight(), program.ZoneHeight);
    // A new room offered in the panel gets the same safe values.
    CloseRoomPanel();
    Row(u"Storey_1"_qs)->findChild<QPushButton*>(u"Btn_AddRoom"_qs)->click();
    EXPECT_EQ(RoomPanel()->Data().Width, program.Width);
    EXPECT_EQ(RoomPanel()->Data().ZoneHeight, program.ZoneHeight);
    // The preferences are set back so that they do not reach the rooms of later tests.
    TPreferences::SetRoomDefs(TRoomDefs());
}

TEST_F(ConfigScreenTest, NewNamesTakeTheNextFreeNumberAndBackGivesItBack)
{
    Open();
    CloseRoomPanel();
    // With Room_3 and Room_7 present, the next name is Room_8. The number goes past the highest
    // one, not into the gap at Room_2.
    for (const char* name : {"Room_3", "Room_7", "Office"})
        AddRoom(*FirstFloor(), QLatin1String(name));
    // A collapsed building's storeys keep their numbers too.
    Cls_Building* annex = Cls_Building::SaveBuilding(*Sim(), nullptr, u"Annex"_qs);
    // The collapsed annex's Storey_4 still counts, so a new storey below is named Storey_5.
    Cls_Floor::SaveFloor(*annex, nullptr, u"Storey_4"_qs);
    annex->SetIsExpanded(false);
    Redisplay();

    QPushButton* addRoom = Row(u"Storey_1"_qs)->findChild<QPushButton*>(u"Btn_AddRoom"_qs);
    addRoom->click();
    EXPECT_EQ(RoomPanel()->NameEdit()->text(), u"Room_8");
    // A room offered in the panel has no record until Continue saves it.
    EXPECT_EQ(RoomPanel()->Room(), nullptr);
    RoomPanel()->Btn_BackClick();
    addRoom->click();
    EXPECT_EQ(RoomPanel()->NameEdit()->text(), u"Room_8") << "cancelling keeps 8 free";
    // Without a room type, Continue is refused.
    RoomPanel()->RoomTypes()->setCurrentIndex(0);
    Continue();
    ASSERT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Product);
    EXPECT_EQ(v_Window->CurrentSimRoom()->GetName(), u"Room_8");

    v_Window->EnterStep(TFrm_Brisavent::Item_Config);
    Row(u"Storey_1"_qs)->findChild<QPushButton*>(u"Btn_AddRoom"_qs)->click();
    // Once Room_8 is saved, the next free name is Room_9.
    EXPECT_EQ(RoomPanel()->NameEdit()->text(), u"Room_9");
    RoomPanel()->Btn_BackClick();
    Row(u"Building_1"_qs)->findChild<QPushButton*>(u"Btn_AddFloor"_qs)->click();
    EXPECT_EQ(Config()->FloorPanel()->NameEdit()->text(), u"Storey_5");
    Config()->FloorPanel()->Btn_BackClick();
    Config()->Btn_NewBuildingClick();
    // Building_2 is next, because Building_1 exists and Annex has no number.
    EXPECT_EQ(Config()->BuildingPanel()->NameEdit()->text(), u"Building_2");
}

TEST_F(ConfigScreenTest, BuildingAndStoreyPanelsCheckTheTrimmedName)
{
    Open();
    CloseRoomPanel();
    Cls_Floor::SaveFloor(*FirstBuilding(), nullptr, u"Ground"_qs);
    Redisplay();

    // A new building confirmed with the name offered is saved under it and selected.
    Config()->Btn_NewBuildingClick();
    TFrm_EditBuilding* building = Config()->BuildingPanel();
    // Return in the name field confirms the panel with the name it offers.
    QTest::keyClick(building->NameEdit(), Qt::Key_Return);
    EXPECT_EQ(Config()->OpenPanel(), nullptr);
    // The first four rows are Building_1 with its storey, room and Ground; the new building
    // follows them.
    EXPECT_EQ(Tree().mid(4), QStringList({"Building_2"}));
    EXPECT_TRUE(Row(u"Building_2"_qs)->IsSelected());
    EXPECT_EQ(Config()->CurrentBuilding()->GetName(), u"Building_2");

    struct Case {
        const char* Typed;
        int MsgNr; // 0: accepted
    };
    // Renaming the first building.
    for (const Case& c : {Case{"   ", 36}, Case{" building_2 ", 680}, Case{"  Building_1 ", 0}, Case{" Main hall ", 0}}) {
        Command(FirstBuilding()->GetName(), TFrm_CommandMenu::Cmd_Edit);
        Type(building->NameEdit(), QLatin1String(c.Typed));
        building->Btn_ContinueClick();
        EXPECT_EQ(Error(), c.MsgNr ? Msg(c.MsgNr) : QString()) << c.Typed;
        EXPECT_EQ(IsRed(building->NameLabel()), c.MsgNr != 0) << c.Typed;
        if (c.MsgNr) {
            EXPECT_EQ(Config()->OpenPanel(), building);
            // Back closes the refused panel and clears the red mark.
            building->Btn_BackClick();
            EXPECT_FALSE(IsRed(building->NameLabel()));
        }
    }
    EXPECT_EQ(FirstBuilding()->GetName(), u"Main hall");

    // A storey renamed to another storey's name in other letters is refused; its own name is not.
    TFrm_EditFloor* floor = Config()->FloorPanel();
    // Empty gives 121. "GROUND" clashes with the storey Ground, giving 37. The storey's own name
    // in other letters is accepted and stored as typed.
    for (const Case& c : {Case{"", 121}, Case{"GROUND", 37}, Case{"storey_1", 0}}) {
        Command(u"Storey_1"_qs, TFrm_CommandMenu::Cmd_Edit);
        Type(floor->NameEdit(), QLatin1String(c.Typed));
        floor->Btn_ContinueClick();
        EXPECT_EQ(Error(), c.MsgNr ? Msg(c.MsgNr) : QString()) << c.Typed;
        if (c.MsgNr)
            floor->Btn_BackClick();
    }
    EXPECT_EQ(Tree().mid(0, 4), QStringList({"Main hall", "  storey_1", "    Room_1", "  Ground"}));
}

TEST_F(ConfigScreenTest, EscapeLeavesAnEditorUnchanged)
{
    Open();
    Type(RoomPanel()->NameEdit(), u"Lab"_qs);
    Type(RoomPanel()->Edit(TRoomField::Width), u"9"_qs);
    // Escape in any field of the panel closes it without saving, so the name and the default width
    // of 6 stay.
    QTest::keyClick(RoomPanel()->Edit(TRoomField::Width), Qt::Key_Escape);
    EXPECT_EQ(Config()->OpenPanel(), nullptr);
    EXPECT_EQ(FirstRoom()->GetName(), u"Room_1");
    EXPECT_EQ(FirstRoom()->GetWidth(), 6);

    Command(u"Building_1"_qs, TFrm_CommandMenu::Cmd_Edit);
    Type(Config()->BuildingPanel()->NameEdit(), u"Hall"_qs);
    QTest::keyClick(Config()->BuildingPanel()->NameEdit(), Qt::Key_Escape);
    EXPECT_EQ(Config()->OpenPanel(), nullptr);
    EXPECT_EQ(FirstBuilding()->GetName(), u"Building_1");
}

TEST_F(ConfigScreenTest, EnterMovesThroughTheRoomFieldsInTheirOrder)
{
    Open();
    TFrm_EditRoom* panel = RoomPanel();
    // Supply and exhaust is chosen so that the exhaust airflow field is shown and part of the
    // chain.
    panel->SupplyAndExhaust()->click();
    const std::vector<QWidget*> expected{
        panel->Edit(TRoomField::SupplyAirflow), panel->Edit(TRoomField::ExhaustAirflow), panel->Edit(TRoomField::NoiseRate),
        panel->Edit(TRoomField::RoomSummerTemp), panel->Edit(TRoomField::JetSummerTemp), panel->Edit(TRoomField::RoomWinterTemp),
        panel->Edit(TRoomField::JetWinterTemp), panel->Edit(TRoomField::Width), panel->Edit(TRoomField::Depth),
        panel->Edit(TRoomField::Height), panel->Edit(TRoomField::DistLeft), panel->Edit(TRoomField::DistRight),
        panel->Edit(TRoomField::DistFront), panel->Edit(TRoomField::DistBack), panel->Edit(TRoomField::ZoneHeight),
        panel->RoomTypes(), panel->NameEdit()};
    panel->NameEdit()->setFocus();
    for (QWidget* next : expected) {
        // Enter moves from the name through the fields in this order, and from the room types back
        // to the name.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Enter committed each field: a typed value is shown again in its unit's resolution.
    Type(panel->Edit(TRoomField::Width), u"7.456"_qs);
    QTest::keyClick(panel->Edit(TRoomField::Width), Qt::Key_Return);
    // The field is shown again in the unit's resolution, while the data keep the unrounded 7.456.
    EXPECT_EQ(panel->Edit(TRoomField::Width)->text(), TLength::DimValueAsString(7.456));
    EXPECT_DOUBLE_EQ(panel->Data().Width, 7.456);
    EXPECT_EQ(QApplication::focusWidget(), panel->Edit(TRoomField::Depth));
}

TEST_F(ConfigScreenTest, TabReachesEveryControlOfTheScreenAndItsPanels)
{
    Open();
    // The room panel, then the tree with all its commands.
    for (bool panelOpen : {true, false}) {
        if (!panelOpen)
            CloseRoomPanel();
        QWidget* scope = panelOpen ? static_cast<QWidget*>(RoomPanel()) : Config();
        std::set<QWidget*> reached;
        QWidget* start = panelOpen ? static_cast<QWidget*>(RoomPanel()->NameEdit()) : Config()->NewBuildingButton();
        start->setFocus();
        // Tabbing stops when a widget is reached a second time, or after 200 presses.
        for (int i = 0; i < 200 && reached.insert(QApplication::focusWidget()).second; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        int controls = 0;
        for (QWidget* w : scope->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w);
            // Only visible, enabled controls of the main window count; popups have another window.
            if (!control || !w->isVisibleTo(scope) || !w->isEnabled() || w->window() != v_Window.get())
                continue;
            // A radio button of a group is reached with the arrow keys once its group is.
            if (auto* radio = qobject_cast<QRadioButton*>(w); radio && !radio->isChecked())
                continue;
            ++controls;
            EXPECT_TRUE(reached.contains(w)) << panelOpen << " " << w->objectName().toStdString();
        }
        // Makes sure the pass looked at real controls, so that an empty scope cannot pass.
        EXPECT_GT(controls, 10) << panelOpen;
    }
}

TEST_F(ConfigScreenTest, ComfortDistancesMayAddUpToTheRoomSizeButNoMore)
{
    Open();
    TFrm_EditRoom* panel = RoomPanel();
    panel->RoomTypes()->setCurrentIndex(0);
    struct Case {
        const char* Left;
        const char* Right;
        int MsgNr;
    };
    // Worked cases against the default width of 6: 2.5 + 3.51 = 6.01 is refused with 677, a
    // negative left distance gets its own message, and 2.5 + 3.5 = 6 exactly is accepted. The
    // accepted case comes last because it leaves the step.
    for (const Case& c : {Case{"2.5", "3.51", 677}, Case{"-0.01", "1", msg::NegativeComfortDistance}, Case{"2.5", "3.5", 0}}) {
        Command(u"Room_1"_qs, TFrm_CommandMenu::Cmd_Edit);
        Type(panel->Edit(TRoomField::DistLeft), QLatin1String(c.Left));
        Type(panel->Edit(TRoomField::DistRight), QLatin1String(c.Right));
        panel->RoomTypes()->setCurrentIndex(0);
        Continue();
        EXPECT_EQ(Error(), c.MsgNr ? Msg(c.MsgNr) : QString()) << c.Left << " " << c.Right;
        if (c.MsgNr == 677) {
            // The refusal marks the width and both distances, but not the depth, and moves the
            // focus to the width.
            for (TRoomField f : {TRoomField::Width, TRoomField::DistLeft, TRoomField::DistRight})
                EXPECT_TRUE(IsRed(panel->Label(f)));
            EXPECT_FALSE(IsRed(panel->Label(TRoomField::Depth)));
            EXPECT_EQ(QApplication::focusWidget(), panel->Edit(TRoomField::Width));
        }
        if (c.MsgNr)
            panel->Btn_BackClick();
    }
    EXPECT_EQ(FirstRoom()->GetComfortDistanceLeft(), 2.5);
    EXPECT_EQ(FirstRoom()->GetComfortDistanceRight(), 3.5);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Product);
}

TEST_F(ConfigScreenTest, AcousticDataIsCheckedAsItIsGiven)
{
    Open();
    TFrm_EditRoom* panel = RoomPanel();
    // No room type chosen yet.
    Continue();
    // Message 669: no room type is chosen. Its option is marked and the focus goes to the room
    // types.
    EXPECT_EQ(Error(), Msg(669));
    EXPECT_TRUE(IsRed(panel->RoomTypeOption()));
    EXPECT_EQ(QApplication::focusWidget(), panel->RoomTypes());

    // Absorption is refused at 1, at 0 and as text, and accepted at 0.99. Reverberation is refused
    // at 0, at 0.05 and empty, and accepted at 0.6.
    const std::tuple<int, const char*, int> cases[] = {
        {AK_Absorption, "1", 651}, {AK_Absorption, "0", 651}, {AK_Absorption, "x", 651},
        {AK_Reverberation, "0", msg::ReverberationTooShort}, {AK_Reverberation, "0.05", msg::ReverberationTooShort},
        {AK_Reverberation, "", msg::ReverberationTooShort}, {AK_Reverberation, "0.6", 0}, {AK_Absorption, "0.99", 0}};
    for (const auto& [kind, typed, msgNr] : cases) {
        Command(u"Room_1"_qs, TFrm_CommandMenu::Cmd_Edit);
        QRadioButton* option = kind == AK_Absorption ? panel->AbsorptionOption() : panel->ReverberationOption();
        option->click();
        // Only the chosen option's field is open.
        EXPECT_EQ(panel->AbsorptionEdit()->isEnabled(), kind == AK_Absorption);
        EXPECT_EQ(panel->ReverberationEdit()->isEnabled(), kind == AK_Reverberation);
        // Choosing another acoustic option closes the room-type list.
        EXPECT_FALSE(panel->RoomTypes()->isEnabled());
        Type(kind == AK_Absorption ? panel->AbsorptionEdit() : panel->ReverberationEdit(), QLatin1String(typed));
        Continue();
        // The reverberation message carries the 0.1 s minimum, written with two decimals and "s".
        const QStringList params =
            msgNr == msg::ReverberationTooShort ? QStringList{TConversions::Number2String(0.1, 2) + u"s"_qs} : QStringList{};
        EXPECT_EQ(Error(), msgNr ? Msg(msgNr, params) : QString()) << typed;
        EXPECT_EQ(IsRed(option), msgNr != 0) << typed;
        if (msgNr)
            panel->Btn_BackClick();
        else {
            EXPECT_EQ(FirstRoom()->GetAcousticType(), kind);
            EXPECT_DOUBLE_EQ(FirstRoom()->GetAcousticData(), QString::fromLatin1(typed).toDouble());
        }
    }
    // The stored time shows again with its option; another option empties it.
    Command(u"Room_1"_qs, TFrm_CommandMenu::Cmd_Edit);
    // The last accepted case was absorption, so the panel reopens on that option.
    EXPECT_TRUE(panel->AbsorptionOption()->isChecked());
    panel->RoomTypeOption()->click();
    EXPECT_TRUE(panel->AbsorptionEdit()->text().isEmpty());
}

TEST_F(ConfigScreenTest, TheReverberationCheckFollowsTheRoomTypeAndSize)
{
    Open();
    TFrm_EditRoom* panel = RoomPanel();
    EXPECT_TRUE(panel->CheckText()->text().isEmpty());
    // The office is the room type stored as 0, captioned with message 17.
    const int office = panel->RoomTypes()->findData(0);
    ASSERT_GE(office, 0);
    EXPECT_EQ(panel->RoomTypes()->itemText(office), Msg(17));
    panel->RoomTypes()->setCurrentIndex(office);
    bool out = false;
    // The check is worked out from the default 6 x 4 x 2.4 room, and its out flag tells whether
    // the result is out of range.
    EXPECT_EQ(panel->CheckText()->text(), TAcoustic::CheckRoomType(6, 4, 2.4, 0, out));
    EXPECT_FALSE(out);
    const QColor grey = panel->CheckText()->palette().color(QPalette::WindowText);
    EXPECT_NE(grey, QColor::fromRgba(TFrm_EditRoom::ColorOutOfRange));
    // A thin, tall office reverberates too short: the check turns red once the size is read.
    Type(panel->Edit(TRoomField::Width), u"0.5"_qs);
    Type(panel->Edit(TRoomField::Depth), u"0.5"_qs);
    Type(panel->Edit(TRoomField::Height), u"10"_qs);
    // The focus leaves the height field so that its value is read and the check redone.
    panel->NameEdit()->setFocus();
    EXPECT_EQ(panel->CheckText()->text(), TAcoustic::CheckRoomType(0.5, 0.5, 10, 0, out));
    EXPECT_TRUE(out);
    EXPECT_EQ(panel->CheckText()->palette().color(QPalette::WindowText), QColor::fromRgba(TFrm_EditRoom::ColorOutOfRange));
    // With an absorption factor there is no check.
    panel->AbsorptionOption()->click();
    EXPECT_TRUE(panel->CheckText()->text().isEmpty());
}

TEST_F(ConfigScreenTest, ChecksStopAtTheFirstFailureInTheirOrder)
{
    Open();
    TFrm_EditRoom* panel = RoomPanel();
    panel->RoomTypes()->setCurrentIndex(0);
    Cls_Room* office = AddRoom(*FirstFloor(), u"Office"_qs);
    struct Case {
        TRoomField Field;
        const char* Typed;
        int MsgNr;
    };
    // Each case breaks one field of an otherwise valid room and expects that field's message.
    const Case cases[] = {
        {TRoomField::Name, "  ", 658},
        {TRoomField::Name, "OFFICE", 122},
        {TRoomField::SupplyAirflow, "0", 662},
        {TRoomField::RoomWinterTemp, "9", 670},
        {TRoomField::JetSummerTemp, "46", 665},
        {TRoomField::Height, "0", 663},
        {TRoomField::ZoneHeight, "0", 664},
        {TRoomField::ZoneHeight, "3", 676},
        {TRoomField::SupplyAirflow, "abc", msg::NotANumber},
        {TRoomField::SupplyAirflow, "100000", msg::AirflowTooLarge},
        {TRoomField::Height, "31", msg::RoomTooLarge},
        {TRoomField::NoiseRate, "", msg::NotANumber},
        {TRoomField::NoiseRate, "0", msg::NoiseRateRange},
        {TRoomField::NoiseRate, "71", msg::NoiseRateRange},
        {TRoomField::NoiseRate, "abc", msg::NotANumber},
    };
    for (const Case& c : cases) {
        Command(u"Room_1"_qs, TFrm_CommandMenu::Cmd_Edit);
        panel->RoomTypes()->setCurrentIndex(0);
        Type(c.Field == TRoomField::Name ? panel->NameEdit() : panel->Edit(c.Field), QLatin1String(c.Typed));
        Continue();
        // The temperature limits in the message, as the check tells them.
        TRoomDefs limits;
        // A set of limits that fails the same check, so that CheckValues returns the same
        // parameters the message shows, and the expected text carries the same limits.
        limits.RoomWinterTemp = c.MsgNr == 670 ? -100 : 20;
        limits.JetSummerTemp = c.MsgNr == 665 ? -100 : 20;
        limits.Height = c.MsgNr == msg::RoomTooLarge ? 1000 : limits.Height;
        limits.SupplyAirflow = c.MsgNr == msg::AirflowTooLarge ? 1e9 : limits.SupplyAirflow;
        limits.Width = panel->Data().Width;
        limits.Depth = panel->Data().Depth;
        if (c.MsgNr == msg::AirflowTooLarge)
            limits.Height = panel->Data().Height;
        // The noise-rate message takes its parameters from its own check.
        const QStringList params = c.MsgNr == msg::NoiseRateRange ? TRoomDataCheck::CheckNoiseRate(0).Params
                                                                  : TRoomDataCheck::CheckValues(limits, false).Params;
        EXPECT_EQ(Error(), Msg(c.MsgNr, params)) << c.Typed;
        EXPECT_TRUE(IsRed(panel->Label(c.Field))) << c.Typed;
        // A refused Continue leaves the panel open and saves nothing.
        EXPECT_EQ(Config()->OpenPanel(), panel) << "nothing saved: " << c.Typed;
        panel->Btn_BackClick();
    }
    EXPECT_EQ(FirstRoom()->GetName(), u"Room_1");
    // "OFFICE" clashes with the room Office, which stays as it was.
    EXPECT_EQ(office->GetName(), u"Office");
    // Renaming to its own name in other letters is no clash.
    Command(u"Room_1"_qs, TFrm_CommandMenu::Cmd_Edit);
    panel->RoomTypes()->setCurrentIndex(0);
    Type(panel->NameEdit(), u"ROOM_1"_qs);
    Type(panel->Edit(TRoomField::NoiseRate), u"34.6"_qs);
    Continue();
    EXPECT_EQ(Error(), QString());
    EXPECT_EQ(FirstRoom()->GetName(), u"ROOM_1");
    // The noise rate 34.6 is stored rounded to 35.
    EXPECT_EQ(FirstRoom()->GetMaxNoiseRate(), 35) << "a whole number";
}

// A supply warmer than the room in summer is told once with its field marked, and kept when
// Continue is pressed again with the same values.
TEST_F(ConfigScreenTest, ASupplyOnTheWrongSideOfItsSeasonIsWarnedOfOnce)
{
    Open();
    TFrm_EditRoom* panel = RoomPanel();
    Command(u"Room_1"_qs, TFrm_CommandMenu::Cmd_Edit);
    panel->RoomTypes()->setCurrentIndex(0);
    // The new room is at 26 °C in summer.
    Type(panel->Edit(TRoomField::JetSummerTemp), u"28"_qs);
    // A supply at 28 °C is warmer than the room's 26 °C in summer, so the first Continue only
    // warns. The second one, with the same values, saves.
    Continue();
    EXPECT_EQ(Error(), Msg(msg::SummerSupplyWarm, {}));
    EXPECT_TRUE(IsRed(panel->Label(TRoomField::JetSummerTemp)));
    EXPECT_EQ(Config()->OpenPanel(), panel) << "not saved yet";
    Continue();
    EXPECT_EQ(FirstRoom()->GetJetSummerTemp(), 28);
}

TEST_F(ConfigScreenTest, SupplyOnlyRemovesTheExhaustSettingsAndDevices)
{
    Open();
    CloseRoomPanel();
    Cls_Room* room = FirstRoom();
    room->SetSupplyAndExhaust(true);
    room->Update();
    Choose(*room, GK_Supply, 1, 1, 1);
    Choose(*room, GK_Exhaust, 43, 1, 2);
    Build(*room, GK_Supply);
    Build(*room, GK_Exhaust);
    // Counts stored devices by their diffuser flag: false for the other devices, true for
    // diffusers.
    const auto devices = [&](bool Diffusers) {
        int count = 0;
        for (const auto& d : records::TypedList<Cls_Device>(TRepObject::GetRecords(Cls_Device::TID)))
            count += d->GetIsDiffuser() == Diffusers;
        return count;
    };
    // Before any change there are two devices that are not diffusers, and an exhaust setting
    // exists.
    ASSERT_EQ(devices(false), 2);
    ASSERT_NE(room->GetSelSetting(GK_Exhaust), nullptr);

    // Saved with exhaust: nothing goes.
    Command(u"Room_1"_qs, TFrm_CommandMenu::Cmd_Edit);
    TFrm_EditRoom* panel = RoomPanel();
    EXPECT_TRUE(panel->SupplyAndExhaust()->isChecked());
    EXPECT_FALSE(panel->Edit(TRoomField::ExhaustAirflow)->isHidden());
    panel->RoomTypes()->setCurrentIndex(0);
    Continue();
    // Saving with exhaust kept leaves the devices alone.
    EXPECT_EQ(devices(false), 2);

    v_Window->EnterStep(TFrm_Brisavent::Item_Config);
    Command(u"Room_1"_qs, TFrm_CommandMenu::Cmd_Edit);
    panel->SupplyOnly()->click();
    EXPECT_TRUE(panel->Edit(TRoomField::ExhaustAirflow)->isHidden());
    Continue();
    // Supply only removes the exhaust setting with its devices; the diffuser stays.
    EXPECT_FALSE(room->GetSupplyAndExhaust());
    EXPECT_EQ(room->GetSelSetting(GK_Exhaust), nullptr);
    for (const auto& s : records::TypedList<Cls_SelSetting>(room->GetAllSelSetting()))
        EXPECT_NE(s->GetGrillKind(), GK_Exhaust);
    EXPECT_EQ(devices(false), 0);
    EXPECT_EQ(devices(true), 1) << "the supply devices stay";
}

TEST_F(ConfigScreenTest, DeletingAsksWithTheNameAndTakesEverythingBelow)
{
    Open();
    CloseRoomPanel();
    // The name holds markup, which the question must show as plain text.
    Cls_Building* annex = Cls_Building::SaveBuilding(*Sim(), nullptr, u"Annex <b>&</b>"_qs);
    for (const char* storey : {"Ground", "First"})
        AddRoom(*Cls_Floor::SaveFloor(*annex, nullptr, QLatin1String(storey)), u"Lab"_qs);
    Redisplay();
    ASSERT_EQ(Stored(Cls_Floor::TID), 3);
    ASSERT_EQ(Stored(Cls_Room::TID), 3);

    for (bool yes : {false, true}) {
        Config()->OpenMenu(Row(u"Annex <b>&</b>"_qs));
        // Entry 3 of the building menu asks to delete the building.
        Config()->Menu(TFrm_TreeInst::K_Building)->Choose(3);
        EXPECT_EQ(v_Window->MessagePanel()->Text(), Msg(500, {u"Annex <b>&</b>"_qs}));
        EXPECT_EQ(v_Window->MessagePanel()->findChild<QLabel*>(u"Lbl_Message"_qs)->textFormat(), Qt::PlainText);
        // The question holds the screen.
        EXPECT_FALSE(Config()->Tree()->isEnabled());
        EXPECT_FALSE(v_Window->CommandsEnabled());
        Answer(yes);
        EXPECT_TRUE(Config()->Tree()->isEnabled());
        // No keeps everything. Yes removes the annex with both its storeys and their rooms,
        // leaving the default building, storey and room.
        EXPECT_EQ(Stored(Cls_Building::TID), yes ? 1 : 2) << yes;
        EXPECT_EQ(Stored(Cls_Floor::TID), yes ? 1 : 3) << yes;
        EXPECT_EQ(Stored(Cls_Room::TID), yes ? 1 : 3) << yes;
    }
    EXPECT_EQ(Tree(), QStringList({"Building_1", "  Storey_1", "    Room_1"}));
    EXPECT_EQ(v_Tower->GetFloors(), 1);

    // Deleting the current room: the shell no longer has a room to go on with.
    Row(u"Room_1"_qs)->NameButton()->click();
    // Continue makes Room_1 the window's current room before the test comes back to delete it.
    Config()->Btn_ContinueClick();
    v_Window->EnterStep(TFrm_Brisavent::Item_Config);
    Command(u"Room_1"_qs, 3);
    EXPECT_EQ(v_Window->MessagePanel()->Text(), Msg(504, {u"Room_1"_qs}));
    Answer(true);
    // With the current room deleted, the Product step and Continue are disabled.
    EXPECT_EQ(Config()->CurrentRoom(), nullptr);
    EXPECT_EQ(v_Window->CurrentSimRoom(), nullptr);
    EXPECT_FALSE(v_Window->IsStepEnabled(TFrm_Brisavent::Item_Product));
    EXPECT_FALSE(Config()->ContinueButton()->isEnabled());
}

TEST_F(ConfigScreenTest, CopiesTakeTheNextCopyNameAndBecomeSelected)
{
    Open();
    CloseRoomPanel();
    Command(u"Building_1"_qs, TFrm_CommandMenu::Cmd_Copy);
    Command(u"Room_1"_qs, TFrm_CommandMenu::Cmd_Copy);
    Command(u"Room_1"_qs, TFrm_CommandMenu::Cmd_Copy);
    // The copied building is Building_1_1, and its storey and room keep their names. Copies of a
    // room take _1, then _2, and the last copy is selected.
    EXPECT_EQ(Tree(), QStringList({"Building_1", "  Storey_1", "    Room_1", "    Room_1_1", "    Room_1_2", "Building_1_1",
                                   "  Storey_1", "    Room_1"}));
    EXPECT_TRUE(Row(u"Room_1_2"_qs)->IsSelected());
    EXPECT_TRUE(Config()->ContinueButton()->isEnabled());
    Cls_Building::SaveBuilding(*Sim(), nullptr, u"Annex"_qs);
    Redisplay();
    EXPECT_EQ(Tree().last(), u"Annex");
    Config()->SortOnName()->click();
    // Sorting by name puts Annex first.
    EXPECT_EQ(Tree().first(), u"Annex");
    EXPECT_TRUE(Row(u"Room_1_2"_qs)->IsSelected()) << "another order keeps the selection";
}

TEST_F(ConfigScreenTest, CollapsingHidesTheSubTreeWhileTheProjectIsOpen)
{
    Open();
    CloseRoomPanel();
    Row(u"Building_1"_qs)->findChild<QToolButton*>(u"Btn_Collapse"_qs)->click();
    EXPECT_EQ(Tree(), QStringList({"Building_1"}));
    EXPECT_FALSE(FirstBuilding()->GetIsExpanded());
    // Leaving the step and coming back keeps it; the record stores nothing of it.
    v_Window->EnterStep(TFrm_Brisavent::Item_Units);
    v_Window->EnterStep(TFrm_Brisavent::Item_Config);
    EXPECT_EQ(Tree(), QStringList({"Building_1"}));
    // A building read fresh from its record is expanded, so collapsing lives only in the open
    // project's objects.
    EXPECT_TRUE(Cls_Building(FirstBuilding()->GetID()).GetIsExpanded());
    Row(u"Building_1"_qs)->findChild<QToolButton*>(u"Btn_Expand"_qs)->click();
    EXPECT_EQ(Tree().size(), 3);

    // More information about one room at a time.
    AddRoom(*FirstFloor(), u"Lab"_qs);
    Redisplay();
    auto* first = static_cast<TFrm_RoomInst*>(Row(u"Room_1"_qs));
    auto* lab = static_cast<TFrm_RoomInst*>(Row(u"Lab"_qs));
    first->MoreButton()->click();
    // Opening the lab's details closes those of the first room: only one room shows more at a
    // time.
    lab->MoreButton()->click();
    EXPECT_FALSE(FirstRoom()->GetIsExpanded());
    EXPECT_EQ(first->height(), TFrm_TreeInst::RoomHeight);
    EXPECT_GT(lab->height(), TFrm_TreeInst::RoomHeight);
    EXPECT_EQ(lab->Detail("Txt_ExhaustAirflow")->text(), Msg(678));
    // The width of 6 is shown with its unit.
    EXPECT_EQ(lab->Detail("Txt_Width")->text(), TLength::DimValueAsUnitString(6, false, QLatin1Char(' ')));
}

TEST_F(ConfigScreenTest, AUnitChangeRedrawsTheOpenPanelAndStoresTheInternalUnits)
{
    Open();
    TFrm_EditRoom* panel = RoomPanel();
    panel->RoomTypes()->setCurrentIndex(0);
    // Typed in metres and not yet read when the units change.
    Type(panel->Edit(TRoomField::Depth), u"5"_qs);
    v_Window->EnterStep(TFrm_Brisavent::Item_Units);
    TLength::SetCurrentIndex(1);
    TTemperature::SetCurrentIndex(1);
    v_Window->UnitChange();
    v_Window->EnterStep(TFrm_Brisavent::Item_Config);
    ASSERT_EQ(Config()->OpenPanel(), panel);
    EXPECT_EQ(panel->Label(TRoomField::Width)->text(), Msg(673) + u" ("_qs + Msg(429) + u")"_qs);
    EXPECT_EQ(panel->Label(TRoomField::RoomSummerTemp)->text(), Msg(671) + u" ("_qs + Msg(687) + u")"_qs);
    EXPECT_EQ(panel->Edit(TRoomField::Width)->text(), TLength::DimValueAsString(6));
    EXPECT_EQ(panel->Edit(TRoomField::Depth)->text(), TLength::DimValueAsString(5));
    // 26 °C shows as 26 x 1.8 + 32 = 78.8.
    EXPECT_EQ(panel->Edit(TRoomField::RoomSummerTemp)->text(), TConversions::Number2String(78.8, 1)); // 26 °C
    // The tree's room shows feet too.
    EXPECT_TRUE(static_cast<TFrm_RoomInst*>(Row(u"Room_1"_qs))->findChild<QLabel*>(u"Lbl_Size"_qs)->text().endsWith(Msg(429)));

    Type(panel->Edit(TRoomField::Height), u"10"_qs);
    Continue();
    EXPECT_EQ(Error(), QString());
    Cls_Room* room = FirstRoom();
    EXPECT_EQ(room->GetWidth(), 6) << "a value only shown in feet is not rounded";
    EXPECT_EQ(room->GetDepth(), 5);
    // Height is typed as 10 in the new unit and stored as 3.048 m, while width and depth keep 6
    // and 5.
    EXPECT_DOUBLE_EQ(room->GetHeight(), 3.048);
    EXPECT_EQ(room->GetRoomSummerTemp(), 26);
}

TEST_F(ConfigScreenTest, TheExplanationHoldsThePanelUntilItIsClosed)
{
    Open();
    TFrm_EditRoom* panel = RoomPanel();
    panel->Btn_ExplainClick();
    TFrm_ExplainRoomType* note = panel->Explanation();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    // The open note disables the panel.
    EXPECT_FALSE(panel->NameEdit()->isEnabled());
    EXPECT_TRUE(note->Text()->text().startsWith(u"The data used are the average reverberation time"));
    EXPECT_GE(note->Text()->height(), note->Text()->heightForWidth(note->Text()->width())) << "the whole text shows";
    QTest::keyClick(note->findChild<QPushButton*>(u"Btn_Close"_qs), Qt::Key_Escape);
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(panel->NameEdit()->isEnabled());
    EXPECT_EQ(Config()->OpenPanel(), panel) << "Escape closed the note only";
}

TEST_F(ConfigScreenTest, TypedNamesShowAsTypedAndCaptionsTranslate)
{
    // The client's name holds markup, which the title must show as typed.
    v_Acme = NewClient(*v_User, u"<i>Fraser</i> & Sons"_qs);
    v_Tower = NewProject(*v_Acme, u"Tower"_qs);
    v_Window->OpenClient(v_Acme);
    Open();
    CloseRoomPanel();
    // A building named like a command word, to show that record names stay as typed.
    Cls_Building::SaveBuilding(*Sim(), nullptr, u"Delete"_qs);
    const int french = TTranslation::NameToIndex(u"FR"_qs);
    TPreferences::SetLanguage(u"FR"_qs);
    v_Window->TranslateMain();
    v_Window->EnterStep(TFrm_Brisavent::Item_Config);
    EXPECT_EQ(Config()->Title()->textFormat(), Qt::PlainText);
    // The French message 38 with the client and project filled in.
    EXPECT_EQ(Config()->Title()->text(), TMessageCatalogue::GetUnicodeString(38, nullptr, french).replace(u"$1"_qs, u"<i>Fraser</i> & Sons > Tower"_qs));
    TFrm_TreeInst* row = Row(u"Delete"_qs);
    EXPECT_EQ(row->NameButton()->text(), u"Delete") << "a record's name is never translated";
    EXPECT_EQ(Config()->NewBuildingButton()->text(), TTranslation::TermFor(u"New Building"_qs, 1, french));
    EXPECT_EQ(row->findChild<QPushButton*>(u"Btn_AddFloor"_qs)->text(), TTranslation::TermFor(u"Add Storey"_qs, 1, french));
    Command(u"Room_1"_qs, TFrm_CommandMenu::Cmd_Edit);
    EXPECT_EQ(RoomPanel()->SupplyOnly()->text(), TTranslation::TermFor(u"Supply only"_qs, 1, french));
    EXPECT_EQ(RoomPanel()->Label(TRoomField::Width)->text(),
              TMessageCatalogue::GetUnicodeString(673, nullptr, french) + u" ("_qs + TLength::CurrentDimAsString() + u")"_qs);
    EXPECT_EQ(RoomPanel()->RoomTypes()->itemText(RoomPanel()->RoomTypes()->findData(0)),
              TMessageCatalogue::GetUnicodeString(17, nullptr, french));
    // The language is set back for later tests.
    TPreferences::SetLanguage(u"en"_qs);
}

TEST_F(ConfigScreenTest, ContinueGoesOnWithTheSelectedRoomOnly)
{
    Open();
    CloseRoomPanel();
    Row(u"Storey_1"_qs)->NameButton()->click();
    // Selecting a storey disables Continue but keeps its room as the current one.
    EXPECT_FALSE(Config()->ContinueButton()->isEnabled());
    EXPECT_EQ(Config()->CurrentRoom(), FirstRoom()) << "the storey's room stays current";
    EXPECT_FALSE(v_Window->IsStepEnabled(TFrm_Brisavent::Item_Product));
    QString floor, building;
    v_Window->CurrentSimProject()->FindRoomParentNames(FirstRoom(), floor, building);
    EXPECT_EQ(std::pair(floor, building), std::pair(u"Storey_1"_qs, u"Building_1"_qs));

    // A double click on a room opens it.
    QTest::mouseDClick(Row(u"Room_1"_qs)->NameButton(), Qt::LeftButton);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Product);
    EXPECT_EQ(v_Window->CurrentSimRoom(), FirstRoom());
    Cls_Floor* f = nullptr;
    Cls_Building* b = nullptr;
    v_Window->CurrentSimProject()->FindRoomParents(FirstRoom(), f, b);
    EXPECT_EQ(std::pair(f, b), std::pair(FirstFloor(), FirstBuilding()));
}

TEST_F(ConfigScreenTest, AnotherProjectClosesWhatWasOpenOnTheFirst)
{
    Open();
    Type(RoomPanel()->NameEdit(), u"Half typed"_qs);
    Cls_Project* depot = NewProject(*v_Acme, u"Depot"_qs);
    // Opening another project drops the half-typed name along with the first project's tree.
    v_Window->OpenProject(depot);
    // The new content starts with its own defaults; nothing of the first is kept.
    EXPECT_EQ(Config()->Title()->text(), Msg(38, {u"Acme > Depot"_qs}));
    EXPECT_EQ(RoomPanel()->NameEdit()->text(), u"Room_1");
    EXPECT_EQ(RoomPanel()->Room(), FirstRoom());
    v_Window->ReInitialize();
    // ReInitialize empties the tree and closes any open panel.
    EXPECT_EQ(Config()->Rows().size(), 0u);
    EXPECT_EQ(Config()->OpenPanel(), nullptr);
}
