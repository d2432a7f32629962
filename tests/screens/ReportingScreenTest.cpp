// The Reporting step on a project of the sample catalogue: what the options do to the report,
// which boxes it offers, and the PDF button.

#include "Frame_Reporting.h"
#include "Frame_ShortMessage.h"

#include "ScreenChecks.h"
#include "model/RoomFixture.h"
#include "model/SampleCatalogue.h"

#include "ComfortMessages.h"
#include "MsgManager.h"
#include "ReportMessages.h"
#include "RoomLayout.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace brisavent;

namespace {

// Walks the report's paragraph tree depth first from the top paragraph and matches a paragraph's
// text exactly; a report without markup has no headings, and the short-circuit at the end keeps
// the top paragraph from being read then.
bool HasHeading(const TReporting& Report, const QString& Text)
{
    // Held in a std::function so the lambda can call itself on each child through the captured
    // reference.
    std::function<bool(const TMarkupParagraph&)> find = [&](const TMarkupParagraph& P) {
        if (P.GetParaText() == Text)
            return true;
        for (const auto& child : P.GetChildren())
            if (find(*child))
                return true;
        return false;
    };
    return Report.GetMarkup() && find(*Report.GetMarkup()->GetTopParagraph());
}

// Each test gets a new reporting frame over the RoomFixture's project, with the sample catalogue
// loaded and message texts looked up in the current language.
class ReportingScreen : public test::RoomFixture {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        // Set here and cleared in TearDown, so the lookup through the message catalogue lasts only
        // while this fixture runs.
        TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
        test::LoadSampleCatalogue(QStringLiteral("2026-06-01"));
        v_Frame = std::make_unique<TFrm_Reporting>();
        // Parented to v_Bar, so Qt deletes it along with that member; tests read the frame's
        // messages back through its Text().
        v_Errors = new TFrm_ShortMessage(&v_Bar);
        // Each "Save Project" click appends its local flag, so the size of v_Saved counts the
        // saves handed to the shell.
        v_Frame->SetupUnit({}, v_Errors, [this](bool Locally) { v_Saved.push_back(Locally); });
        v_Frame->resize(TFrm_Reporting::kWidth, TFrm_Reporting::kHeight);
        v_Frame->show();
    }
    void TearDown() override
    {
        // The frame goes first, while the objects it was shown in Show still exist and before the
        // message lookup is cleared.
        v_Frame.reset();
        TBaseMsg::SetLoadFunction({});
        RoomFixture::TearDown();
    }

    Cls_Room& LaidRoom(const QString& Name, const char* Range, int Quantity, int Mounting)
    {
        return test::LaySampleRoom(*v_Floor, Name, Range, Quantity, Mounting);
    }
    void Show(Cls_Room& Room)
    {
        // v_Building stays null unless a test picks one, which is what leaves the building and
        // storey choices disabled.
        v_Frame->SetClientAndProject(v_User, v_Client, v_Project, v_Sim.get(), v_Building, v_Floor, &Room);
    }
    template <class W>
    W* Find(const char* Name) const
    {
        // A missing widget fails the test with its name; the pointer returned is then null.
        W* w = v_Frame->findChild<W*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }

    std::unique_ptr<TFrm_Reporting> v_Frame;
    QWidget v_Bar;
    TFrm_ShortMessage* v_Errors = nullptr;
    Cls_Building* v_Building = nullptr;
    std::vector<bool> v_Saved;
};

TEST_F(ReportingScreen, RoomLeavesOutTheSummaryAndProjectBringsItBack)
{
    v_Building = v_Sim->GetAvailableBuildings(false).front().get();
    Cls_Room& room = LaidRoom(QStringLiteral("Office"), "TWR", 4, 1);
    Show(room);
    auto* summary = Find<QCheckBox>("Chk_AddOverview");
    const QString overview = TBaseMsg::GetUnicodeString(514);
    EXPECT_TRUE(Find<QRadioButton>("RB_CurrRoom")->isChecked());
    EXPECT_FALSE(summary->isEnabled());
    EXPECT_TRUE(summary->isChecked());
    ASSERT_TRUE(v_Frame->Report()->HasReport());
    EXPECT_FALSE(HasHeading(*v_Frame->Report(), overview));
    // A mouse click is a press and a release; the count must rise by exactly one, so only the
    // choice rebuilds the report.
    const int builds = v_Frame->RebuildCount();
    QTest::mouseClick(Find<QRadioButton>("RB_Project"), Qt::LeftButton);
    EXPECT_EQ(v_Frame->RebuildCount(), builds + 1) << "one rebuild for the choice, none for the button let go";
    EXPECT_TRUE(summary->isEnabled());
    EXPECT_TRUE(HasHeading(*v_Frame->Report(), overview));
    // Unticking a chapter rebuilds without it.
    QTest::mouseClick(Find<QCheckBox>("Chk_AddSelection"), Qt::LeftButton);
    // The heading made from message 610 with the room's name disappears once its box is unticked.
    EXPECT_FALSE(HasHeading(*v_Frame->Report(), TBaseMsg::GetUnicodeString(610, {QStringLiteral("Office")})));
}

TEST_F(ReportingScreen, TheComfortBoxAddsTheComfortChapter)
{
    v_Building = v_Sim->GetAvailableBuildings(false).front().get();
    Cls_Room& room = LaidRoom(QStringLiteral("Office"), "TWR", 4, 1);
    Show(room);
    // The heading is the comfort title followed by the room's name, as the report writes it for
    // the shown room.
    const QString chapter = TBaseMsg::GetUnicodeString(MSG_ComfortTitle) + QStringLiteral(": Office");
    auto* comfort = Find<QCheckBox>("Chk_AddComfort");
    EXPECT_FALSE(comfort->isChecked());
    EXPECT_FALSE(HasHeading(*v_Frame->Report(), chapter));
    // No comfort pictures before the box is ticked; two afterwards.
    EXPECT_EQ(v_Frame->Report()->PictureCount(RO_ComfortPicture), 0);
    QTest::mouseClick(comfort, Qt::LeftButton);
    EXPECT_TRUE(HasHeading(*v_Frame->Report(), chapter));
    // A map per season.
    EXPECT_EQ(v_Frame->Report()->PictureCount(RO_ComfortPicture), 2);
}

TEST_F(ReportingScreen, FrontAndLeftViewOnlyForRoomsOfBothSections)
{
    Cls_Room& ceiling = LaidRoom(QStringLiteral("Ceiling"), "TWR", 4, 1);
    Cls_Room& wall = LaidRoom(QStringLiteral("Wall"), "GWA", 3, 8);
    const auto both = [](Cls_Room& R) {
        const TSimViews views = R.GetAllowedSimViews(R.GetSelSetting(GK_Supply));
        // Both boxes need both view codes 1 and 3 among the views the room allows for its supply
        // setting.
        return views.count(1) && views.count(3);
    };
    ASSERT_TRUE(both(ceiling));
    ASSERT_FALSE(both(wall));
    Show(ceiling);
    EXPECT_FALSE(Find<QCheckBox>("Chk_FrontView")->isHidden());
    EXPECT_FALSE(Find<QCheckBox>("Chk_LeftView")->isHidden());
    // Showing the wall room after the ceiling room hides the boxes again, so visibility follows
    // the room shown, not the first one.
    Show(wall);
    EXPECT_TRUE(Find<QCheckBox>("Chk_FrontView")->isHidden());
    EXPECT_TRUE(Find<QCheckBox>("Chk_LeftView")->isHidden());
    // Without a building or storey those choices are not offered.
    EXPECT_FALSE(Find<QRadioButton>("RB_CurrBuilding")->isEnabled());
}

TEST_F(ReportingScreen, ThePdfButtonAsksForAFileAndSaysWhatHappened)
{
    Cls_Room& room = LaidRoom(QStringLiteral("Office"), "TWR", 4, 1);
    Show(room);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("office.pdf"));
    // Cancelling the dialog does nothing.
    int asked = 0;
    // The hook stands in for the file dialog; an empty name is a cancel, and the counter shows the
    // dialog was asked exactly once.
    v_Frame->SetAskFileName([&] {
        ++asked;
        return QString();
    });
    const int builds = v_Frame->RebuildCount();
    QTest::mouseClick(v_Frame->MakePdfButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(v_Errors->Text().isEmpty());
    // A cancel leaves the count of rebuilds, the message line and the folder as they were.
    EXPECT_EQ(v_Frame->RebuildCount(), builds);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // A name: the file and message 618.
    v_Frame->SetAskFileName([&] { return path; });
    QTest::mouseClick(v_Frame->MakePdfButton(), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(v_Errors->Text(), TBaseMsg::GetUnicodeString(MsgPdfSaved));
    // A folder that is not there: the cause, not success.
    v_Frame->SetAskFileName([&] { return dir.filePath(QStringLiteral("gone/office.pdf")); });
    QTest::mouseClick(v_Frame->MakePdfButton(), Qt::LeftButton);
    EXPECT_NE(v_Errors->Text(), TBaseMsg::GetUnicodeString(MsgPdfSaved));
    EXPECT_FALSE(v_Errors->Text().isEmpty());
    // "Save Project" hands the state of "Save project locally" to the shell.
    QTest::mouseClick(v_Frame->findChild<QPushButton*>(QStringLiteral("Btn_SaveProject")), Qt::LeftButton);
    ASSERT_EQ(v_Saved.size(), 1u);
    EXPECT_TRUE(v_Saved.front());
}

TEST_F(ReportingScreen, TheIfcButtonWritesTheRoomsOfTheChosenContent)
{
    v_Building = v_Sim->GetAvailableBuildings(false).front().get();
    Cls_Room& office = LaidRoom(QStringLiteral("Office"), "TWR", 4, 1);
    LaidRoom(QStringLiteral("Meeting"), "GWA", 3, 8);
    Show(office);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ifc"));
    // An unreadable file gives -1, so a missing file is not confused with a file that has none of
    // the entity.
    auto count = [&](const char* Entity) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count(Entity)) : -1;
    };
    v_Frame->SetAskIfcName([&] { return path; });
    // The room alone.
    QTest::mouseClick(v_Frame->ExportIfcButton(), Qt::LeftButton);
    EXPECT_EQ(count("=IFCSPACE("), 1);
    // Four terminals, as the Office room was laid with four devices.
    EXPECT_EQ(count("=IFCAIRTERMINAL("), 4);
    EXPECT_EQ(v_Errors->Text(), u"The IFC file has been saved.");
    // The project: both rooms, the progress shown from two rooms on.
    v_Frame->SetProgressFrom(2);
    QTest::mouseClick(Find<QRadioButton>("RB_Project"), Qt::LeftButton);
    QTest::mouseClick(v_Frame->ExportIfcButton(), Qt::LeftButton);
    EXPECT_EQ(count("=IFCSPACE("), 2);
    // Seven terminals: the four from Office and the three from Meeting.
    EXPECT_EQ(count("=IFCAIRTERMINAL("), 7);
    // A folder that is not there: the cause, and the file written before stays.
    v_Frame->SetAskIfcName([&] { return dir.filePath(QStringLiteral("gone/project.ifc")); });
    QTest::mouseClick(v_Frame->ExportIfcButton(), Qt::LeftButton);
    // The error names the path that failed, and the earlier file keeps its two spaces because
    // nothing overwrote it.
    EXPECT_TRUE(v_Errors->Text().contains(u"gone/project.ifc")) << v_Errors->Text().toStdString();
    EXPECT_EQ(count("=IFCSPACE("), 2);
}

// A new user's report of a room: the screen with its preview, and the file made from it.
TEST_F(ReportingScreen, Screenshot)
{
    // Runs only when a screenshot folder is set; otherwise the test is reported as skipped.
    if (test::ScreenshotDir().isEmpty())
        GTEST_SKIP() << "BRISAVENT_SCREENSHOT_DIR not set";
    Cls_Room& room = LaidRoom(QStringLiteral("Office 1.12"), "TWR", 4, 1);
    Show(room);
    v_Frame->resize(1180, 760);
    QTest::qWait(200);
    test::SaveScreenshot(*v_Frame, QStringLiteral("reporting.png"));
}

} // namespace
