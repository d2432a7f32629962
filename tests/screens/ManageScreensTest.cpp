// The client and project management screens against records in an in-memory user database:
// empty state, import, search, tile layout, the menu commands with their questions and refusals,
// the client and project editors, pictures, and translation.

#include "../model/RecordsFixture.h"
#include "ShownText.h"

#include "ClSimProject.h"
#include "DateTimeNumber.h"
#include "FormTranslation.h"
#include "Frame_ClientOverview.h"
#include "Frame_EditClient.h"
#include "Frame_EditProject.h"
#include "Frame_NoData.h"
#include "Frame_ProjectOverview.h"
#include "Frame_ShortMessage.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "Translation.h"
#include "MessageNumbers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace brisavent;
using namespace brisavent::test;

namespace {

// Fixture that builds the management screens over the in-memory records and replaces every shell
// callback with a recorder, so each test checks what a screen asked the shell to do instead of
// following real navigation. Questions never appear on screen: SetupQuestion stores the number,
// its parameters and the answer callback, and the test decides later through Answer.
class ManageScreensTest : public RecordsTestBase {
protected:
    void SetUp() override
    {
        // The base set-up runs first so the records and v_User exist before any screen or callback
        // here refers to them.
        RecordsTestBase::SetUp();
        // Message texts are loaded from the catalogue in the current language, and the language is
        // fixed to English, so Msg() and the screens' own texts compare equal.
        TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
        TPreferences::SetLanguage(QStringLiteral("EN"));
        // OpenClient and OpenProject share v_Opened, so a test reads whichever object was opened
        // last and casts it to the type it expects.
        v_Callbacks.OpenClient = [this](Cls_Client* c) { v_Opened = c; };
        v_Callbacks.OpenProject = [this](Cls_Project* p) { v_Opened = p; };
        v_Callbacks.EditProject = [this](Cls_Project* p) { v_Edited = p; };
        v_Callbacks.ResetCmdsFor = [this](Cls_Client* c) { v_Resets.push_back(c); };
        // Returning a null widget means no question panel is built; the answer callback waits in
        // v_Answer until Answer is called, and the screen stays in its waiting state meanwhile, as
        // the deletion test checks on the command panel.
        v_Callbacks.SetupQuestion = [this](int nr, const QStringList& params, std::function<void(bool)> answer) {
            v_Question = nr;
            v_QuestionParams = params;
            v_Answer = std::move(answer);
            return static_cast<QWidget*>(nullptr);
        };
        v_Callbacks.SwitchToNewProject = [this] { ++v_NewProjects; };
        v_Callbacks.UpdateClientProject = [this](Cls_Client* c, Cls_Project* p) { v_Updates.emplace_back(c, p); };
    }
    void TearDown() override
    {
        // The language and the load function are reset so a test that switched to French, or
        // stopped halfway, leaves nothing behind for the next test; the base tear-down runs last.
        TPreferences::SetLanguage(QStringLiteral("EN"));
        TBaseMsg::SetLoadFunction(nullptr);
        RecordsTestBase::TearDown();
    }

    // Builds a client overview for v_User at the given width, with the height fixed at 700. It is
    // sized and shown before SetUser, and pending events are processed afterwards, so tests that
    // read tile positions see the grid laid out for that width.
    std::unique_ptr<TFrm_ClientOverview> Clients(int Width = 1000)
    {
        auto screen = std::make_unique<TFrm_ClientOverview>();
        screen->SetupUnit(&v_Errors, v_Callbacks);
        screen->DefineShortHelp();
        screen->resize(Width, 700);
        screen->show();
        screen->SetUser(v_User, nullptr);
        QApplication::processEvents();
        return screen;
    }

    // Same order of steps as Clients, for one client's projects and always 1000 wide; SetClient
    // picks the client whose projects the grid shows.
    std::unique_ptr<TFrm_ProjectOverview> Projects(Cls_Client* Client)
    {
        auto screen = std::make_unique<TFrm_ProjectOverview>();
        screen->SetupUnit(&v_Errors, v_Callbacks);
        screen->resize(1000, 700);
        screen->show();
        screen->SetClient(Client, nullptr);
        QApplication::processEvents();
        return screen;
    }

    // Reads each tile's name from its tooltip through ShownToolTip rather than from the button
    // text, which doubles an "&", so names compare as typed; the order is that of Tiles(), the
    // order shown.
    static QStringList TileNames(const TFrm_TileList& List)
    {
        QStringList names;
        for (TFrm_TileInst* t : List.Tiles())
            names << ShownToolTip(t->NameButton()->toolTip());
        return names;
    }

    static QStringList Items(const QListWidget* List)
    {
        QStringList items;
        for (int i = 0; i < List->count(); ++i)
            items << List->item(i)->text();
        return items;
    }

    // Answers the open question.
    void Answer(bool Yes)
    {
        // An ASSERT inside a void helper only returns from Answer, so a missing question fails the
        // test and nothing gets called.
        ASSERT_TRUE(v_Answer);
        // The callback is moved out and v_Answer is nulled before it runs, so the same answer
        // cannot be given twice, and a new question the screen sets up while answering lands in
        // v_Answer instead of being wiped.
        auto answer = std::move(v_Answer);
        v_Answer = nullptr;
        answer(Yes);
    }

    QString Msg(int Nr, const QStringList& Params = {}) { return TBaseMsg::GetUnicodeString(Nr, Params); }

    // Compares the exact window-text colour of the label, which is how a refused field is marked;
    // any other shade counts as not red.
    static bool IsRed(const QLabel* Label) { return Label->palette().color(QPalette::WindowText) == QColor::fromRgba(0xFFFF0000); }

    // The message bar every screen receives in SetupUnit; its Text and isHidden are what the tests
    // read for refusals and for success.
    TFrm_ShortMessage v_Errors;
    TManageCallbacks v_Callbacks;
    TRepObject* v_Opened = nullptr;
    Cls_Project* v_Edited = nullptr;
    // Each client ResetCmdsFor was called with, in order; nullptr appears when the shell is told
    // to let go of its current client.
    std::vector<Cls_Client*> v_Resets;
    // Pairs passed to UpdateClientProject; (nullptr, nullptr) is what leaving the project editor
    // without saving reports.
    std::vector<std::pair<Cls_Client*, Cls_Project*>> v_Updates;
    int v_Question = 0;
    QStringList v_QuestionParams;
    std::function<void(bool)> v_Answer;
    int v_NewProjects = 0;
};

TEST_F(ManageScreensTest, AUserWithoutClientsSeesTheNoDataPanelUntilAnImport)
{
    // The client is made and exported under another user, so the import adds a client that v_User
    // does not have yet.
    Cls_User* other = NewUser(QStringLiteral("bob@example.com"));
    Cls_Client* source = NewClient(*other, QStringLiteral("Fra Client"));
    NewProject(*source, QStringLiteral("Plan"));
    const QString file = Path(QStringLiteral("fra.exp"));
    source->ExportSingleClient(file);

    // With no clients no grid is built at all: ClientList stays null and only the no-data panel is
    // shown.
    auto screen = Clients();
    ASSERT_NE(screen->NoData(), nullptr);
    EXPECT_TRUE(screen->NoData()->isVisible());
    EXPECT_EQ(screen->NoData()->Text(), Msg(439));
    EXPECT_FALSE(screen->LookupArea()->isVisible());
    EXPECT_EQ(screen->ClientList(), nullptr);

    // Replacing the chooser keeps any dialog from opening; it checks the title and the filter it
    // is given and returns the exported file.
    screen->ImportChooser = [&](QWidget*, const QString& title, const QString& filter) {
        EXPECT_EQ(title, Msg(55));
        EXPECT_EQ(filter, Msg(53) + QStringLiteral(" (*.exp)"));
        return file;
    };
    screen->findChild<QPushButton*>(QStringLiteral("Btn_ImportProject"))->click();
    // The import builds the grid on the spot, which then replaces the no-data panel and brings
    // back the search area.
    ASSERT_NE(screen->ClientList(), nullptr);
    EXPECT_TRUE(screen->ClientList()->isVisible());
    EXPECT_FALSE(screen->NoData()->isVisible());
    EXPECT_TRUE(screen->LookupArea()->isVisible());
    EXPECT_EQ(TileNames(*screen->ClientList()), QStringList({"Fra Client"}));

    // Deleting the only client brings the empty state back and tells the shell.
    screen->ClientList()->OpenMenu(screen->ClientList()->Tiles()[0]);
    screen->ClientList()->Menu()->Choose(TFrm_CommandMenu::Cmd_Delete);
    // Confirming the delete removes the last client; v_Resets holds exactly one nullptr, the shell
    // being told to drop its current client.
    Answer(true);
    EXPECT_TRUE(screen->NoData()->isVisible());
    EXPECT_FALSE(screen->ClientList()->isVisible());
    EXPECT_EQ(v_Resets, std::vector<Cls_Client*>({nullptr}));

    // A client without projects: the project overview asks for a new project.
    Cls_Client* empty = NewClient(*v_User, QStringLiteral("Empty"));
    auto projects = Projects(empty);
    ASSERT_NE(projects->NoData(), nullptr);
    EXPECT_TRUE(projects->NoData()->isVisible());
    EXPECT_EQ(projects->NoData()->Text(), Msg(440));
    EXPECT_FALSE(projects->LookupArea()->isVisible());
    // The no-data panel's button on the project overview goes straight to SwitchToNewProject,
    // counted once.
    projects->findChild<QPushButton*>(QStringLiteral("Btn_NewProject"))->click();
    EXPECT_EQ(v_NewProjects, 1);
}

// A file that cannot be imported is explained in words the user can act on, naming only the file
// (never the store's database names, signatures or the file's raw bytes), and changes nothing. The
// next action that works takes the message away.
TEST_F(ManageScreensTest, AFailedImportSaysWhatTheUserCanDoAndChangesNothing)
{
    Cls_Client* acme = NewClient(*v_User, QStringLiteral("Acme"));
    NewProject(*acme, QStringLiteral("Plan"));
    const QString good = Path(QStringLiteral("good.exp"));
    // A valid exchange file is the base for the damaged and newer variants below.
    acme->ExportSingleClient(good);
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray exchange = in.readAll();
    ASSERT_GT(exchange.size(), 40);
    // Checks the six signature bytes lie where the variants assume, so changing byte 6 yields a
    // file that is whole but claims a later version than the reader knows.
    ASSERT_TRUE(exchange.startsWith(QByteArray("QUILL\0", 6)));
    QByteArray newer = exchange;
    newer[6] = 9; // the version after the signature
    // Filled by a fixed formula so the same bytes are written on every run.
    QByteArray random(300, Qt::Uninitialized);
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 197 + 89) % 256);

    // Writes the bytes into the test folder and returns the path, so each case row can name its
    // file inline.
    const auto write = [this](const char* Name, const QByteArray& Bytes) {
        const QString file = Path(QString::fromLatin1(Name));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Bytes);
        return file;
    };
    // A folder named like an exchange file: it exists but cannot be read as a file.
    QDir().mkpath(Path(QStringLiteral("folder.exp")));
    struct Case {
        QString File;
        int Msg;
    };
    // Each case pairs a file with the message expected, whose only parameter is the file name. For
    // example "cut.exp" keeps the first half of the valid bytes, so signature and version read
    // fine but the content ends early, which is damage rather than a foreign file.
    const Case cases[] = {
        {Path(QStringLiteral("missing.exp")), msg::FileMissing},
        {Path(QStringLiteral("folder.exp")), msg::FileNotReadable},
        {write("random.exp", random), msg::FileNotExchange},
        {write("six.txt", QByteArray("hello\n")), msg::FileNotExchange},
        {write("cut.exp", exchange.left(exchange.size() / 2)), msg::FileDamaged},
        {write("newer.exp", newer), msg::FileTooNew},
    };
    auto screen = Clients();
    for (const Case& c : cases) {
        // Clearing the bar first means any message seen after the click came from this import
        // alone.
        v_Errors.ShowErrorMessage(0);
        screen->ImportChooser = [&](QWidget*, const QString&, const QString&) { return c.File; };
        screen->Btn_ImportProjectClick();
        EXPECT_FALSE(v_Errors.isHidden()) << c.File.toStdString();
        EXPECT_EQ(v_Errors.Text(), Msg(c.Msg, {QFileInfo(c.File).fileName()})) << v_Errors.Text().toStdString();
        // The message must carry none of the store's inner names or signature text, whatever the
        // case.
        for (const char* inside : {"ExportImport", "QUILL", "Database", "$"})
            EXPECT_FALSE(v_Errors.Text().contains(QLatin1String(inside))) << v_Errors.Text().toStdString();
        // After every failure the grid and the store still hold only Acme, so a failed import
        // leaves no partial client behind.
        EXPECT_EQ(TileNames(*screen->ClientList()), QStringList({"Acme"})) << c.File.toStdString();
        EXPECT_EQ(StoredCount(Cls_Client::TID), 1);
    }

    // The next import that works clears the bar.
    screen->ImportChooser = [&](QWidget*, const QString&, const QString&) { return good; };
    // The valid file imports as a second client, so the count goes from 1 to 2 and the bar is
    // hidden.
    screen->Btn_ImportProjectClick();
    EXPECT_TRUE(v_Errors.isHidden());
    EXPECT_EQ(StoredCount(Cls_Client::TID), 2);
    // So does a search after a failure.
    screen->ImportChooser = [&](QWidget*, const QString&, const QString&) { return cases[2].File; };
    // cases[2] is the random-bytes file, used to put a message up again before the search.
    screen->Btn_ImportProjectClick();
    ASSERT_FALSE(v_Errors.isHidden());
    screen->NameEdit()->setText(QStringLiteral("Ac"));
    screen->Lookup();
    EXPECT_TRUE(v_Errors.isHidden());
}

TEST_F(ManageScreensTest, SearchAppendsAStarAndShowsTheFirstClientsProjects)
{
    Cls_Client* fra = NewClient(*v_User, QStringLiteral("Fra Client"));
    NewProject(*fra, QStringLiteral("Zeta"));
    NewProject(*fra, QStringLiteral("Alpha"));
    NewClient(*v_User, QStringLiteral("france air"));
    NewClient(*v_User, QStringLiteral("Infra"));
    // Four records in all: Fra Client with two projects, and three clients without.
    auto screen = Clients();

    struct Case {
        const char* Typed;
        QStringList Matches;
        QStringList Projects;
    };
    // Traced cases: "Fra" becomes "Fra*" and matches names that start with it in any case, so
    // "france air" comes in and "Infra" does not; "Clie" finds nothing, as no name starts with it.
    // Spaces around the text are dropped. The first match's projects come sorted by name, Alpha
    // before Zeta, though Zeta was made first.
    const Case cases[] = {
        {"Fra", {"Fra Client", "france air"}, {"Alpha", "Zeta"}},
        {"  Fra*Clie*  ", {"Fra Client"}, {"Alpha", "Zeta"}},
        {"fran", {"france air"}, {}},
        {"Clie", {}, {}},
    };
    for (const Case& c : cases) {
        screen->NameEdit()->setText(QString::fromUtf8(c.Typed));
        // The Return key in the name edit starts the search.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(screen->NameEdit(), &press);
        EXPECT_EQ(Items(screen->Matches()), c.Matches) << c.Typed;
        EXPECT_EQ(Items(screen->ClientProjects()), c.Projects) << c.Typed;
        // The first match is made current so its projects show at once; with no match no row is
        // current.
        EXPECT_EQ(screen->Matches()->currentRow(), c.Matches.isEmpty() ? -1 : 0) << c.Typed;
    }
    // An empty text searches nothing: the last result stays.
    screen->NameEdit()->setText(QStringLiteral("   "));
    screen->Lookup();
    // After "Clie" the result was already empty, so this alone proves little; a two-match search
    // follows, and a blank search after it must keep both matches.
    EXPECT_TRUE(Items(screen->Matches()).isEmpty());
    screen->NameEdit()->setText(QStringLiteral("Fra"));
    screen->Lookup();
    screen->NameEdit()->setText(QStringLiteral("  "));
    screen->Lookup();
    EXPECT_EQ(Items(screen->Matches()).size(), 2);

    // Choosing the other client shows its (no) projects; "Open Project" hands the chosen one over.
    screen->Matches()->setCurrentRow(1);
    EXPECT_TRUE(Items(screen->ClientProjects()).isEmpty());
    screen->Matches()->setCurrentRow(0);
    // Row 1 of Fra Client's sorted projects is Zeta, which is why Zeta is the project opened.
    screen->ClientProjects()->setCurrentRow(1);
    screen->findChild<QPushButton*>(QStringLiteral("Btn_OpenProject"))->click();
    ASSERT_NE(v_Opened, nullptr);
    EXPECT_EQ(static_cast<Cls_Project*>(v_Opened)->GetName(), QStringLiteral("Zeta"));
}

TEST_F(ManageScreensTest, TilesFlowInRowsByTheStepRuleAndComeFromThePool)
{
    // Seven clients, so every width below gives more than one row.
    for (const char* name : {"A1", "A2", "A3", "A4", "A5", "A6", "A7"})
        NewClient(*v_User, QString::fromLatin1(name));
    for (int width : {1000, 848, 700, 500, 300}) {
        auto screen = Clients(width);
        TFrm_ClientList* list = screen->ClientList();
        ASSERT_NE(list, nullptr);
        // LayoutWidth is the width the tiles are placed in, smaller than the window: at 848 it is
        // 570.
        const int available = list->LayoutWidth();
        // Tiles fit while the running position (tile start + 190) stays within the width.
        const int perRow = std::max(1, available / TFrm_TileList::TileStep);
        // Traced: 570 wide gives three tiles a row, so A7 (index 6) lands at x 0 in row 2, whose y
        // is 2 × 83 = 166.
        if (width == 848) {
            // Exactly three steps wide: the third tile still fits.
            ASSERT_EQ(available, 570);
            ASSERT_EQ(perRow, 3);
        }
        ASSERT_EQ(list->Tiles().size(), 7u);
        for (size_t i = 0; i < 7; ++i) {
            TFrm_TileInst* tile = list->Tiles()[i];
            EXPECT_EQ(ShownToolTip(tile->NameButton()->toolTip()), QStringLiteral("A%1").arg(i + 1));
            // Tiles are 170 wide at steps of 190, leaving 20 pixels between them; rows are 83
            // apart for tiles 75 high.
            EXPECT_EQ(tile->x(), int(i % perRow) * 190) << width << " tile " << i;
            // The y is read from the tile's row widget, since tiles sit inside rows and their own
            // y is relative to the row.
            EXPECT_EQ(tile->parentWidget()->y(), int(i / perRow) * 83) << width << " tile " << i;
            EXPECT_EQ(tile->width(), 170);
            EXPECT_EQ(tile->height(), 75);
            EXPECT_TRUE(tile->parentWidget()->objectName().startsWith(QStringLiteral("ClientRow")));
            // At no width does a tile run past the layout width, the narrowest included, where a
            // row holds one tile.
            EXPECT_LE(tile->x() + 170, available) << width;
        }
        // Redisplaying reuses the pooled tiles instead of making new ones.
        screen->SetUser(v_User, nullptr);
        screen->SetUser(v_User, nullptr);
        int tiles = 0;
        // Counts every client tile widget below the list, hidden pooled ones too, so exactly 7
        // shows none were added.
        for (QWidget* w : list->findChildren<QWidget*>())
            tiles += dynamic_cast<TFrm_ClientInst*>(w) != nullptr;
        EXPECT_EQ(tiles, 7);
    }
}

TEST_F(ManageScreensTest, MoreInformationShowsTheDetailsOfOneTileOnly)
{
    Cls_Client* acme = NewClient(*v_User, QStringLiteral("Acme"));
    NewProject(*acme, QStringLiteral("P1"));
    NewProject(*acme, QStringLiteral("P2"));
    NewClient(*v_User, QStringLiteral("Beta"));
    Cls_Client* gamma = NewClient(*v_User, QStringLiteral("Gamma"));
    auto screen = Clients(400); // two tiles a row
    TFrm_ClientList* list = screen->ClientList();
    TFrm_ClientInst* first = list->Tile(acme);
    // Tiles are sorted on name, so index 1 is Beta.
    TFrm_TileInst* second = list->Tiles()[1];
    TFrm_TileInst* below = list->Tile(gamma);
    // Gamma starts the second row at width 400; its place in content coordinates is kept to
    // compare once the details close again.
    const int belowAt = below->mapTo(list->Content(), QPoint(0, 0)).y();
    // Opening the second tile and then the first shows that opening one closes the other.
    second->MoreButton()->click();
    first->MoreButton()->click();
    EXPECT_TRUE(first->IsExpanded());
    EXPECT_FALSE(second->IsExpanded());
    EXPECT_GT(first->height(), 75);
    // The row below makes room: no tile lies under the open one.
    EXPECT_GE(below->mapTo(list->Content(), QPoint(0, 0)).y(), first->mapTo(list->Content(), QPoint(0, 0)).y() + first->height());
    first->LessButton()->click();
    // Closing the details puts the row below back on exactly the place it had.
    EXPECT_EQ(below->mapTo(list->Content(), QPoint(0, 0)).y(), belowAt);
    first->MoreButton()->click();
    // The open details show the project count and the last change as a day/month/year date.
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("Txt_ProjectCount"))->text(), QStringLiteral("2"));
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("Txt_LastChange"))->text(),
              FromDateTimeNumber(acme->GetLastChange()).toString(QStringLiteral("dd/MM/yyyy")));
    first->LessButton()->click();
    EXPECT_FALSE(first->IsExpanded());
    EXPECT_EQ(first->height(), 75);

    // Sorted on date the most recent change comes first; the selection stays.
    acme->SetLastChange(45000);
    // second still points at Beta's tile. Traced: Beta 46000, Acme 45000, Gamma 44000, so on date
    // the order is Beta, Acme, Gamma.
    static_cast<Cls_Client*>(second->Object())->SetLastChange(46000);
    gamma->SetLastChange(44000);
    // Acme is selected before the sort, so the check after it shows the selection follows the
    // client and not the place.
    list->Tiles()[0]->NameButton()->click();
    list->SortOnDate()->setChecked(true);
    EXPECT_EQ(TileNames(*list), QStringList({"Beta", "Acme", "Gamma"}));
    EXPECT_TRUE(list->Tile(acme)->IsSelected());
    list->SortOnName()->setChecked(true);
    EXPECT_EQ(TileNames(*list), QStringList({"Acme", "Beta", "Gamma"}));
    // After two sorts the tile for a client may be another widget, so both pointers are fetched
    // again.
    first = list->Tile(acme);
    second = list->Tiles()[1];

    // The name selects the tile and opens the client.
    second->NameButton()->click();
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(v_Opened, second->Object());
    // Enter on a name does what Space does.
    TFrm_TileInst* third = list->Tiles()[2];
    // Keyboard focus only reaches the button once its window is active; without it the key click
    // would go nowhere.
    third->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(third->window()));
    third->NameButton()->setFocus();
    QTest::keyClick(third->NameButton(), Qt::Key_Return);
    EXPECT_TRUE(third->IsSelected());
    EXPECT_EQ(v_Opened, third->Object());
}

TEST_F(ManageScreensTest, DeletionAsksAndIsRefusedForAnOpenProject)
{
    struct Case {
        bool Projects; // the project grid, else the client grid
        bool Open;
        int Question;
        int Refusal;
    };
    // Traced: in the client grid the open project belongs to Acme, so deleting Acme is refused; in
    // the project grid the refusal concerns Plan itself. With nothing open the same delete goes
    // through and no message shows.
    const Case cases[] = {
        {false, true, 501, 52},
        {false, false, 501, 0},
        {true, true, 503, 485},
        {true, false, 503, 0},
    };
    for (const Case& c : cases) {
        const QString tag = QStringLiteral("%1/%2").arg(c.Projects).arg(c.Open);
        // Each case builds its own records; the loop's end removes them again.
        Cls_Client* acme = NewClient(*v_User, QStringLiteral("Acme"));
        Cls_Project* plan = NewProject(*acme, QStringLiteral("Plan"));
        NewProject(*acme, QStringLiteral("Other"));
        NewClient(*v_User, QStringLiteral("Beta"));
        // Only Plan's open mark changes between cases.
        plan->SetIsOpen(c.Open);
        v_Errors.ShowErrorMessage(0);
        v_Resets.clear();

        // Holding whichever screen as a QWidget lets both branches share the checks that follow.
        std::unique_ptr<QWidget> screen;
        TFrm_TileList* list = nullptr;
        TFrm_TileInst* tile = nullptr;
        QWidget* panel = nullptr;
        if (c.Projects) {
            auto projects = Projects(acme);
            list = projects->ProjectList();
            tile = projects->ProjectList()->Tile(plan);
            panel = projects->findChild<QWidget*>(QStringLiteral("Lay_CommandPanel"));
            screen = std::move(projects);
        } else {
            auto clients = Clients();
            list = clients->ClientList();
            tile = clients->ClientList()->Tile(acme);
            panel = clients->findChild<QWidget*>(QStringLiteral("Lay_CommandPanel"));
            screen = std::move(clients);
        }
        ASSERT_NE(tile, nullptr) << tag.toStdString();
        list->OpenMenu(tile);
        EXPECT_TRUE(list->Menu()->isVisible());
        list->Menu()->Choose(TFrm_CommandMenu::Cmd_Delete);
        EXPECT_FALSE(list->Menu()->isVisible());
        EXPECT_EQ(v_Question, c.Question) << tag.toStdString();
        // The question carries the name of the record to be deleted as its one parameter.
        EXPECT_EQ(v_QuestionParams, QStringList({c.Projects ? "Plan" : "Acme"}));
        EXPECT_FALSE(panel->isEnabled()) << "the command panel waits for the answer";
        Answer(true);
        // Answering re-enables the command panel, whether the delete then succeeds or is refused.
        EXPECT_TRUE(panel->isEnabled());
        const QStringList names = TileNames(*list);
        const QString deleted = c.Projects ? QStringLiteral("Plan") : QStringLiteral("Acme");
        if (c.Refusal != 0) {
            EXPECT_EQ(v_Errors.Text(), Msg(c.Refusal)) << tag.toStdString();
            EXPECT_TRUE(names.contains(deleted)) << tag.toStdString();
        } else {
            EXPECT_FALSE(names.contains(deleted)) << tag.toStdString();
            EXPECT_TRUE(v_Errors.isHidden());
        }
        // Clean slate for the next case.
        screen.reset();
        // Projects are closed before each delete, since an open project gets the delete refused,
        // as the cases show; the first client is fetched each round because the list shrinks.
        while (v_User->HasClients()) {
            Cls_Client* first = v_User->GetAvailableClients(true).front().get();
            for (const auto& p : first->GetAvailableProjects(true))
                p->SetIsOpen(false);
            v_User->DeleteClient(first);
        }
    }
}

TEST_F(ManageScreensTest, ANoAnswerKeepsEverything)
{
    NewClient(*v_User, QStringLiteral("Acme"));
    auto screen = Clients();
    screen->ClientList()->OpenMenu(screen->ClientList()->Tiles()[0]);
    screen->ClientList()->Menu()->Choose(TFrm_CommandMenu::Cmd_Delete);
    // Answering no deletes nothing and still re-enables the command panel.
    Answer(false);
    EXPECT_EQ(TileNames(*screen->ClientList()), QStringList({"Acme"}));
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("Lay_CommandPanel"))->isEnabled());
}

TEST_F(ManageScreensTest, CopyThroughTheMenuMakesTheNextFreeNameCurrent)
{
    Cls_Client* acme = NewClient(*v_User, QStringLiteral("Acme"));
    Cls_Project* plan = NewProject(*acme, QStringLiteral("Plan"));
    {
        auto screen = Clients();
        TFrm_ClientList* list = screen->ClientList();
        list->OpenMenu(list->Tile(acme));
        list->Menu()->Choose(TFrm_CommandMenu::Cmd_Copy);
        // The copy takes the next free name, the original with "_1" added, and becomes the
        // selected tile in place of the original.
        EXPECT_EQ(TileNames(*list), QStringList({"Acme", "Acme_1"}));
        EXPECT_FALSE(list->Tiles()[0]->IsSelected());
        EXPECT_TRUE(list->Tiles()[1]->IsSelected());
    }
    auto screen = Projects(acme);
    TFrm_ProjectList* list = screen->ProjectList();
    list->OpenMenu(list->Tile(plan));
    list->Menu()->Choose(TFrm_CommandMenu::Cmd_Copy);
    EXPECT_EQ(TileNames(*list), QStringList({"Plan", "Plan_1"}));
    EXPECT_TRUE(list->Tiles()[1]->IsSelected());
    // The project overview's title carries the client's name as its parameter.
    EXPECT_EQ(screen->Title()->text(), Msg(496, {"Acme"}));

    // From the keyboard: Escape closes the menu, Return runs the current item (Edit hands the
    // project to the shell's editor).
    auto key = [&](int code) {
        // Keys go to the menu's list widget, which handles Escape and Return.
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(list->Menu()->List(), &press);
    };
    list->OpenMenu(list->Tile(plan));
    key(Qt::Key_Escape);
    EXPECT_FALSE(list->Menu()->isVisible());
    // Escape runs nothing, so no project reaches the editor callback.
    EXPECT_EQ(v_Edited, nullptr);
    list->OpenMenu(list->Tile(plan));
    key(Qt::Key_Return);
    EXPECT_FALSE(list->Menu()->isVisible());
    EXPECT_EQ(v_Edited, plan);
}

TEST_F(ManageScreensTest, ExportWritesTheChosenFileOrShowsWhyNot)
{
    Cls_Client* acme = NewClient(*v_User, QStringLiteral("Acme"));
    NewProject(*acme, QStringLiteral("Plan"));
    auto screen = Clients();
    TFrm_ClientList* list = screen->ClientList();
    struct Case {
        QString Chosen;
        QString Written; // empty: nothing can be written
    };
    // Traced: a name without suffix is written with ".exp" added, "plain" giving "plain.exp"; a
    // folder that does not exist gives a message and no file.
    const Case cases[] = {
        {Path(QStringLiteral("out.exp")), Path(QStringLiteral("out.exp"))},
        {Path(QStringLiteral("plain")), Path(QStringLiteral("plain.exp"))},
        {Path(QStringLiteral("no/such/folder/x.exp")), QString()},
    };
    for (const Case& c : cases) {
        v_Errors.ShowErrorMessage(0);
        // The chooser checks the dialog title and returns the case's path in place of a dialog.
        list->ExportChooser = [&](QWidget*, const QString& title, const QString&) {
            EXPECT_EQ(title, Msg(54));
            return c.Chosen;
        };
        list->OpenMenu(list->Tiles()[0]);
        list->Menu()->Choose(TFrm_CommandMenu::Cmd_Export);
        if (c.Written.isEmpty()) {
            EXPECT_FALSE(v_Errors.isHidden()) << c.Chosen.toStdString();
            EXPECT_FALSE(v_Errors.Text().isEmpty());
        } else {
            EXPECT_TRUE(QFile::exists(c.Written)) << c.Written.toStdString();
            EXPECT_TRUE(v_Errors.isHidden());
        }
    }
    // Export never changes the grid.
    EXPECT_EQ(TileNames(*list), QStringList({"Acme"}));
}

TEST_F(ManageScreensTest, ClientEditorRequiresANameAndMergesIntoANamesake)
{
    Cls_Client* acme = NewClient(*v_User, QStringLiteral("Acme"));
    NewProject(*acme, QStringLiteral("Plan"));
    Cls_Client* beta = NewClient(*v_User, QStringLiteral("Beta"));
    NewProject(*beta, QStringLiteral("Site"));
    auto screen = Clients();
    TFrm_ClientList* list = screen->ClientList();
    list->OpenMenu(list->Tile(acme));
    list->Menu()->Choose(TFrm_CommandMenu::Cmd_Edit);
    TFrm_EditClient* editor = list->Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    // While the editor is open the command panel is disabled, so no other command can start.
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("Lay_CommandPanel"))->isEnabled());
    auto* name = editor->findChild<QLineEdit*>(QStringLiteral("Txt_ClientName"));
    EXPECT_EQ(name->text(), QStringLiteral("Acme"));

    // A name of spaces alone counts as empty and is refused.
    name->setText(QStringLiteral("   "));
    editor->Btn_ContinueClick();
    EXPECT_EQ(v_Errors.Text(), Msg(486));
    EXPECT_TRUE(IsRed(editor->NameLabel()));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(acme->GetName(), QStringLiteral("Acme"));
    // Mending the field takes the message and the red away at once.
    name->setText(QStringLiteral("b"));
    EXPECT_FALSE(IsRed(editor->NameLabel()));
    EXPECT_TRUE(v_Errors.isHidden());

    // Trimmed, " beta " meets "Beta" without regard to case, so Acme merges into Beta: the
    // survivor is Beta's record, renamed "beta", holding Plan and Site, 2 projects, and only one
    // client stays stored.
    name->setText(QStringLiteral(" beta "));
    editor->Btn_ContinueClick();
    EXPECT_FALSE(IsRed(editor->NameLabel()));
    EXPECT_TRUE(v_Errors.isHidden());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("Lay_CommandPanel"))->isEnabled());
    ASSERT_EQ(list->Tiles().size(), 1u);
    auto* merged = static_cast<Cls_Client*>(list->Tiles()[0]->Object());
    EXPECT_EQ(merged, beta);
    EXPECT_EQ(merged->GetName(), QStringLiteral("beta"));
    EXPECT_EQ(merged->GetProjectCount(), 2);
    EXPECT_TRUE(list->Tiles()[0]->IsSelected());
    EXPECT_EQ(v_Resets, std::vector<Cls_Client*>({nullptr})) << "the shell lets go of the merged client";
    EXPECT_EQ(StoredCount(Cls_Client::TID), 1);

    // Coming back to the step closes an editor left open and enables the screen again.
    list->OpenMenu(list->Tiles()[0]);
    list->Menu()->Choose(TFrm_CommandMenu::Cmd_Edit);
    // Calling SetUser again, as coming back to this step does, closes the open editor.
    screen->SetUser(v_User, nullptr);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("Lay_CommandPanel"))->isEnabled());
}

TEST_F(ManageScreensTest, PicturesAreSquaredCentredAndLimited)
{
    struct Case {
        int Width, Height;
        double Control;
        int Side;
    };
    // Traced: the longer side is kept up to three times the control and the picture is centred on
    // a square of that side. 300×100 at 100 stays 300; at 50 the limit 150 scales it to 150×50 on
    // a 150 square; 80×120 gives 120.
    const Case cases[] = {
        {300, 100, 100, 300}, // within three times the control
        {300, 100, 50, 150},  // scaled down to the limit
        {80, 120, 100, 120},
        {100, 100, 33.4, 100}, // 100.2 rounds to 100: no scaling
    };
    for (const Case& c : cases) {
        // Picture fills the whole image with one opaque colour, so the centre must be opaque.
        const QImage out = PreparePicture(Picture(0xFF00FF00, c.Width, c.Height), c.Control);
        EXPECT_EQ(out.size(), QSize(c.Side, c.Side)) << c.Width << "x" << c.Height;
        EXPECT_EQ(qAlpha(out.pixel(c.Side / 2, c.Side / 2)), 255);
        // The margins of the longer side's square stay transparent.
        const QPoint corner = c.Width > c.Height ? QPoint(c.Side / 2, 0) : QPoint(0, c.Side / 2);
        // For a wide picture the empty margin lies at the top middle, for a tall one at the left
        // middle; a square has none.
        if (c.Width != c.Height) {
            EXPECT_EQ(qAlpha(out.pixel(corner)), 0) << c.Width << "x" << c.Height;
        }
    }
    // An empty image gives an empty image.
    EXPECT_TRUE(PreparePicture(QImage(), 100).isNull());

    // Upload and clear in the client editor.
    Cls_Client* acme = NewClient(*v_User, QStringLiteral("Acme"));
    auto screen = Clients();
    TFrm_ClientList* list = screen->ClientList();
    list->OpenMenu(list->Tile(acme));
    list->Menu()->Choose(TFrm_CommandMenu::Cmd_Edit);
    TFrm_EditClient* editor = list->Editor();
    // No logo yet, so there is nothing to delete and its button is hidden.
    EXPECT_TRUE(editor->Logo()->Delete()->isHidden());
    // The filter offers what is read; the content decides, whatever the file's name says.
    const QString file = Path(QStringLiteral("logo.png"));
    ASSERT_TRUE(Picture(0xFF0000FF, 600, 200).save(file));
    const QString jpeg = Path(QStringLiteral("photo.png"));
    // JPEG content under a ".png" name, accepted because the content is read.
    ASSERT_TRUE(Picture(0xFF00FF00, 90, 60).save(jpeg, "JPEG"));
    const QString bitmap = Path(QStringLiteral("drawing.png"));
    // BMP content under a ".png" name, refused.
    ASSERT_TRUE(Picture(0xFF00FF00, 90, 60).save(bitmap, "BMP"));
    const QString text = Path(QStringLiteral("notes.jpg"));
    {
        QFile out(text);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("not a picture");
    }
    // Captured by reference, so changing chosen changes what the next upload gets.
    QString chosen = file;
    editor->PictureChooser = [&](QWidget*, const QString& title, const QString& filter) {
        EXPECT_EQ(title, Msg(msg::ChooseClientLogo));
        EXPECT_TRUE(filter.contains(QStringLiteral("*.png")) && filter.contains(QStringLiteral("*.jpg")));
        return chosen;
    };
    editor->Img_UploadClientLogoClick();
    // The 600×200 picture comes back as a 300 square, smaller than its longer side, so it was
    // scaled down.
    EXPECT_EQ(editor->Logo()->Picture().size(), QSize(300, 300));
    EXPECT_FALSE(editor->Logo()->Delete()->isHidden());
    // Each refusal names the file, and the logo shown before it stays.
    for (const QString& refused : {bitmap, text}) {
        chosen = refused;
        editor->Img_UploadClientLogoClick();
        EXPECT_EQ(v_Errors.Text(), Msg(msg::NotAPicture, {QFileInfo(refused).fileName()}));
        EXPECT_EQ(editor->Logo()->Picture().size(), QSize(300, 300)) << "the shown logo stays";
    }
    chosen = jpeg;
    editor->Img_UploadClientLogoClick();
    EXPECT_TRUE(v_Errors.isHidden());
    // The 90×60 JPEG keeps its longer side, 90, with nothing scaled.
    EXPECT_EQ(editor->Logo()->Picture().size(), QSize(90, 90));
    // Clearing the logo asks first; only a yes empties the picture and hides the delete button
    // again.
    editor->Img_DeleteClientLogoClick();
    EXPECT_EQ(v_Question, 497);
    Answer(true);
    EXPECT_TRUE(editor->Logo()->Picture().isNull());
    EXPECT_TRUE(editor->Logo()->Delete()->isHidden());
    EXPECT_TRUE(editor->isEnabled());
}

TEST_F(ManageScreensTest, ProjectEditorChecksNamesAndMovesTheProjectWithItsClient)
{
    struct Case {
        const char* Name;
        bool OtherProject;       // Acme has a second project
        QString ProjectName;
        QString ClientName;
        int Error;
        QStringList Clients;     // afterwards, sorted on name
        QString ProjectClient;   // client of the saved project
        int ProjectClientCount;  // its projects
        int AcmeProjects;        // projects left with Acme (-1: no Acme any more)
    };
    // Traced: an empty project or client name is refused and nothing changes. "BETA" meets Beta
    // without regard to case, so Plan moves there and Beta takes the typed name, leaving Acme with
    // Other. When Plan is Acme's only project and the client name is new, Acme is gone afterwards
    // and Gamma holds Plan.
    const Case cases[] = {
        {"no project name", true, QStringLiteral("  "), QStringLiteral("Acme"), 487, {"Acme", "Beta"}, {}, 0, 2},
        {"no client name", true, QStringLiteral("Plan"), QStringLiteral(" "), 486, {"Acme", "Beta"}, {}, 0, 2},
        {"same client", true, QStringLiteral("Plan B"), QStringLiteral("Acme"), 0, {"Acme", "Beta"}, QStringLiteral("Acme"), 2, 2},
        {"existing client", true, QStringLiteral("Plan"), QStringLiteral("BETA"), 0, {"Acme", "BETA"}, QStringLiteral("BETA"), 1, 1},
        {"new client", true, QStringLiteral("Plan"), QStringLiteral("Gamma"), 0, {"Acme", "Beta", "Gamma"}, QStringLiteral("Gamma"), 1, 1},
        {"renamed client", false, QStringLiteral("Plan"), QStringLiteral("Gamma"), 0, {"Beta", "Gamma"}, QStringLiteral("Gamma"), 1, -1},
    };
    for (const Case& c : cases) {
        Cls_Client* acme = NewClient(*v_User, QStringLiteral("Acme"));
        Cls_Project* plan = NewProject(*acme, QStringLiteral("Plan"));
        if (c.OtherProject)
            NewProject(*acme, QStringLiteral("Other"));
        NewClient(*v_User, QStringLiteral("Beta"));
        // Plan is opened first so the test can see the open mark follow the project to its new
        // client.
        plan->SetIsOpen(true);
        v_Updates.clear();

        // The editor is used without a parent and never shown; its fields are set directly.
        TFrm_EditProject editor;
        editor.SetupUnit(&v_Errors, v_Callbacks);
        editor.DisplayProjectData(v_User, acme, plan);
        editor.findChild<QLineEdit*>(QStringLiteral("Txt_ProjectName"))->setText(c.ProjectName);
        editor.findChild<QLineEdit*>(QStringLiteral("Txt_ClientName"))->setText(c.ClientName);
        // The owner field is padded with spaces; on success it is stored trimmed as v_User's name,
        // on a refusal not at all.
        editor.findChild<QLineEdit*>(QStringLiteral("Txt_ProjectOwnerName"))->setText(QStringLiteral(" Ann "));
        editor.Btn_ContinueClick();

        QStringList clients;
        for (const auto& client : v_User->GetAvailableClients(true))
            clients << client->GetName();
        EXPECT_EQ(clients, c.Clients) << c.Name;
        if (c.Error != 0) {
            EXPECT_EQ(v_Errors.Text(), Msg(c.Error)) << c.Name;
            // The label of the field that caused the refusal turns red.
            EXPECT_TRUE(IsRed(c.Error == 487 ? editor.ProjectNameLabel() : editor.ClientNameLabel())) << c.Name;
            EXPECT_TRUE(v_Updates.empty()) << c.Name;
            EXPECT_EQ(v_User->GetName(), QString()) << c.Name;
        } else {
            ASSERT_EQ(v_Updates.size(), 1u) << c.Name;
            // The single update carries the client the project belongs to after saving, which may
            // differ from Acme.
            auto [client, project] = v_Updates[0];
            EXPECT_EQ(client->GetName(), c.ProjectClient) << c.Name;
            EXPECT_EQ(project->GetName(), c.ProjectName) << c.Name;
            EXPECT_TRUE(project->GetIsOpen()) << c.Name << ": the open mark moves with the project";
            EXPECT_EQ(client->GetProjectCount(), c.ProjectClientCount) << c.Name;
            EXPECT_EQ(v_User->GetName(), QStringLiteral("Ann")) << c.Name;
            EXPECT_FALSE(IsRed(editor.ProjectNameLabel()));
        }
        // Stays -1 when no client named Acme is left.
        int acmeProjects = -1;
        for (const auto& client : v_User->GetAvailableClients(true))
            if (client->GetName() == QStringLiteral("Acme"))
                acmeProjects = client->GetProjectCount();
        EXPECT_EQ(acmeProjects, c.AcmeProjects) << c.Name;

        while (v_User->HasClients()) {
            Cls_Client* first = v_User->GetAvailableClients(true).front().get();
            for (const auto& p : first->GetAvailableProjects(true))
                p->SetIsOpen(false);
            v_User->DeleteClient(first);
        }
        // The owner name is reset so the next case starts from an empty user name.
        v_User->SetName(QString());
    }
}

TEST_F(ManageScreensTest, ANewProjectStartsWithDefaultsAndBackLeavesWithoutSaving)
{
    Cls_Client* acme = NewClient(*v_User, QStringLiteral("Acme"));
    TFrm_EditProject editor;
    editor.SetupUnit(&v_Errors, v_Callbacks);
    // A null project means a new one is being made for Acme.
    editor.DisplayProjectData(v_User, acme, nullptr);
    EXPECT_EQ(editor.findChild<QLineEdit*>(QStringLiteral("Txt_ProjectVersion"))->text(), QStringLiteral("V1.0"));
    EXPECT_EQ(editor.findChild<QLineEdit*>(QStringLiteral("Txt_ProjectName"))->text(), QString());
    EXPECT_EQ(editor.findChild<QLabel*>(QStringLiteral("Txt_ProjectOwnerEmail"))->text(), QStringLiteral("ann@example.com"));
    // A new project has no pictures, so none of the three delete buttons shows.
    for (int type : {1, 2, 3})
        EXPECT_TRUE(editor.Picture(type)->Delete()->isHidden()) << type;
    // Back reports (nullptr, nullptr) and saves nothing.
    editor.Btn_BackClick();
    ASSERT_EQ(v_Updates.size(), 1u);
    EXPECT_EQ(v_Updates[0], std::make_pair(static_cast<Cls_Client*>(nullptr), static_cast<Cls_Project*>(nullptr)));

    editor.findChild<QLineEdit*>(QStringLiteral("Txt_ProjectName"))->setText(QStringLiteral("Tower"));
    // Continue saves the new project under Acme with the default version and today's creation
    // date, one project in all.
    editor.Btn_ContinueClick();
    ASSERT_EQ(v_Updates.size(), 2u);
    EXPECT_EQ(v_Updates[1].first, acme);
    ASSERT_NE(v_Updates[1].second, nullptr);
    EXPECT_EQ(v_Updates[1].second->GetName(), QStringLiteral("Tower"));
    EXPECT_EQ(v_Updates[1].second->GetVersion(), QStringLiteral("V1.0"));
    EXPECT_EQ(FromDateTimeNumber(v_Updates[1].second->GetCreationDate()).date(), QDate::currentDate());
    EXPECT_EQ(acme->GetProjectCount(), 1);
}

TEST_F(ManageScreensTest, EveryCommandIsReachableWithTheTabKey)
{
    Cls_Client* acme = NewClient(*v_User, QStringLiteral("Acme"));
    NewProject(*acme, QStringLiteral("Plan"));
    auto clients = Clients();
    // Opening the client editor brings its buttons into the count too.
    clients->ClientList()->OpenMenu(clients->ClientList()->Tiles()[0]);
    clients->ClientList()->Menu()->Choose(TFrm_CommandMenu::Cmd_Edit);
    auto projects = Projects(acme);
    // The project editor is never shown; findChildren still reaches its buttons.
    TFrm_EditProject editor;
    const std::vector<QWidget*> screens = {clients.get(), projects.get(), &editor};
    int buttons = 0;
    for (QWidget* screen : screens)
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
            ++buttons;
            // The focus policy is a set of flags, so the test checks the Tab bit, which
            // StrongFocus includes.
            EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus) << b->objectName().toStdString();
        }
    EXPECT_GT(buttons, 20);
}

// Where Tab goes from the first command of an overview until it leaves the screen or comes back:
// each control by its name, a tile's controls after the tile's name.
static std::string TabWalk(QWidget* Screen, QWidget* Start)
{
    QStringList walk;
    // Focus only moves with an active window; returning a text instead makes the comparison fail
    // with a readable reason.
    Screen->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(Screen->window()))
        return "window not active";
    Start->setFocus();
    // The walk stops when focus leaves the screen, comes back to Start, or after 100 stops, so a
    // loop that never returns still ends.
    for (QWidget* w = Start; w && Screen->isAncestorOf(w) && walk.size() < 100; w = QApplication::focusWidget()) {
        if (w == Start && !walk.isEmpty())
            break;
        // The sort choice is one stop, on one of its two radio buttons (the arrows move between them).
        QString name = qobject_cast<QRadioButton*>(w) ? QStringLiteral("sort choice") : w->objectName();
        // Every control inside a tile is named after that tile's shown name, so the walk reads the
        // same after tiles are rebuilt.
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* tile = dynamic_cast<TFrm_TileInst*>(p))
                name = ShownToolTip(tile->NameButton()->toolTip()) + u'/' + name;
        walk << name;
        // Tab goes to the focused widget; the next round reads where focus went.
        QTest::keyClick(w, Qt::Key_Tab);
    }
    return walk.join(u' ').toStdString();
}

// The walk a screen should give: its commands, the tiles as they read (name, menu, more or less
// information), then the search column.
static std::string ReadingOrder(const QStringList& Commands, const TFrm_TileList& List, const QStringList& Lookup)
{
    QStringList order = Commands;
    order << QStringLiteral("sort choice");
    for (TFrm_TileInst* t : List.Tiles()) {
        const QString name = ShownToolTip(t->NameButton()->toolTip()) + u'/';
        // Each tile gives three stops: name, menu, then Less when its details are open and More
        // otherwise.
        order << name + t->NameButton()->objectName() << name + QStringLiteral("Btn_Menu")
              << name + (t->IsExpanded() ? QStringLiteral("Btn_LessInfo") : QStringLiteral("Btn_MoreInfo"));
    }
    return (order << Lookup).join(u' ').toStdString();
}

// The tiles lie row by row, left to right, in the order of the list.
static void ExpectReadingOrder(const TFrm_TileList& List)
{
    // Compares each tile with the one before it in content coordinates, so tiles in different rows
    // compare correctly.
    for (size_t i = 1; i < List.Tiles().size(); ++i) {
        const QPoint a = List.Tiles()[i - 1]->mapTo(List.Content(), QPoint(0, 0));
        const QPoint b = List.Tiles()[i]->mapTo(List.Content(), QPoint(0, 0));
        EXPECT_TRUE(a.y() < b.y() || (a.y() == b.y() && a.x() < b.x())) << i;
    }
}

TEST_F(ManageScreensTest, TabGoesThroughTheScreenAsItReadsAlsoAfterTheTilesAreRebuilt)
{
    // Made in another order than either sort shows them.
    Cls_Client* acme = nullptr;
    // Traced: on name the order is Acme to Echo; on date, newest first, it is Charlie, Echo,
    // Delta, Acme, Beta.
    const std::pair<const char*, double> made[] = {{"Delta", 45003}, {"Beta", 45001}, {"Echo", 45004}, {"Acme", 45002},
                                                   {"Charlie", 45005}};
    for (const auto& [name, date] : made) {
        Cls_Client* c = NewClient(*v_User, QString::fromLatin1(name));
        c->SetLastChange(date);
        if (c->GetName() == QStringLiteral("Acme"))
            acme = c;
    }
    for (const char* name : {"Zeta", "Alpha", "Mu"})
        NewProject(*acme, QString::fromLatin1(name));
    auto clients = Clients(1000);
    TFrm_ClientList* list = clients->ClientList();
    const QStringList commands = {"Btn_NewProject", "Btn_ImportProject"};
    const QStringList lookup = {"Txt_ClientName", "Btn_LookupClients", "Txt_MatchingClients", "Txt_ClientProjects",
                                "Btn_OpenProject"};
    // The walk starts on the first command and must come back to it.
    QWidget* start = clients->findChild<QWidget*>(QStringLiteral("Btn_NewProject"));
    // Each step rebuilds or changes the grid: pooled tiles move between rows, new ones are made.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first display", [] {}},
        {"sorted on date", [&] { list->SortOnDate()->click(); }},
        {"narrower", [&] {
             clients->resize(700, 700);
             QApplication::processEvents();
         }},
        {"a copy", [&] {
             list->SortOnName()->click();
             list->OpenMenu(list->Tile(acme));
             list->Menu()->Choose(TFrm_CommandMenu::Cmd_Copy);
         }},
        {"details open", [&] { list->Tiles()[1]->MoreButton()->click(); }},
        {"shown again", [&] { clients->SetUser(v_User, acme); }},
    };
    // Each step is checked twice: the tiles lie in reading order, and Tab visits them in that same
    // order.
    for (const auto& [step, change] : steps) {
        change();
        ExpectReadingOrder(*list);
        EXPECT_EQ(TabWalk(clients.get(), start), ReadingOrder(commands, *list, lookup)) << step;
    }
    // Five clients made plus the one copy.
    EXPECT_EQ(list->Tiles().size(), 6u);

    auto projects = Projects(acme);
    projects->ProjectList()->SortOnDate()->click();
    ExpectReadingOrder(*projects->ProjectList());
    EXPECT_EQ(TabWalk(projects.get(), projects->findChild<QWidget*>(QStringLiteral("Btn_NewProject"))),
              ReadingOrder({"Btn_NewProject"}, *projects->ProjectList(),
                           {"Txt_ProjectName", "Btn_LookupProjects", "Txt_MatchingProjects", "Btn_OpenProject"}));
}

TEST_F(ManageScreensTest, FrenchCaptionsLeaveTheRecordNamesAlone)
{
    // Client names that are also words of the term table.
    NewClient(*v_User, QStringLiteral("Project"));
    NewClient(*v_User, QStringLiteral("Delete"));
    auto screen = Clients();
    // "*" matches every client.
    screen->NameEdit()->setText(QStringLiteral("*"));
    screen->Lookup();
    const int french = TTranslation::NameToIndex(QStringLiteral("FR"));
    // The language is switched and the form translated; SetUser and a new search then rebuild the
    // tiles and lists after the switch.
    TPreferences::SetLanguage(QStringLiteral("FR"));
    FormToTranslate(screen.get(), french);
    screen->SetUser(v_User, nullptr);
    screen->NameEdit()->setText(QStringLiteral("*"));
    screen->Lookup();

    auto* newProject = screen->findChild<QPushButton*>(QStringLiteral("Btn_NewProject"));
    EXPECT_EQ(newProject->text(), TTranslation::TermFor(QStringLiteral("New Project"), 1, french));
    EXPECT_NE(newProject->text(), QStringLiteral("New Project"));
    // On name, "Delete" comes before "Project", so tile 1 is the client named Project, whose name
    // must stay untranslated.
    TFrm_TileInst* tile = screen->ClientList()->Tiles()[1];
    EXPECT_EQ(tile->NameButton()->text(), QStringLiteral("Project"));
    EXPECT_EQ(tile->MoreButton()->text(), TTranslation::TermFor(QStringLiteral("More information"), 1, french));
    EXPECT_EQ(screen->ClientList()->SortOnName()->text(), TTranslation::TermFor(QStringLiteral("Sorted on name"), 1, french));
    EXPECT_EQ(Items(screen->Matches()), QStringList({"Delete", "Project"}));

    // The menu and the empty state come in French too.
    screen->ClientList()->OpenMenu(tile);
    // Index 3 of the opened menu holds Delete, shown with its French term.
    EXPECT_EQ(screen->ClientList()->Menu()->List()->item(3)->text(), TTranslation::TermFor(QStringLiteral("Delete"), 1, french));
    screen->ClientList()->HideMenu();
    TFrm_NoData none;
    // A separate no-data panel, built with one message number and then translated, must show that
    // message from the French catalogue.
    none.SetupUnit(439);
    FormToTranslate(&none, french);
    EXPECT_EQ(none.Text(), TMessageCatalogue::GetUnicodeString(439, nullptr, french));
}

} // namespace

TEST_F(ManageScreensTest, TypedNamesAndDescriptionsShowAsTyped)
{
    Cls_Client* client = NewClient(*v_User, QStringLiteral("Fraser & Sons"));
    Cls_Project* project = NewProject(*client, QStringLiteral("A&B"));
    project->SetDescription(QStringLiteral("<b>bold</b> & more"));
    auto screen = Clients();
    TFrm_ClientInst* tile = screen->ClientList()->Tile(client);
    ASSERT_NE(tile, nullptr);
    // A button would read a lone "&" as a shortcut mark and hide it.
    EXPECT_EQ(tile->NameButton()->text(), QStringLiteral("Fraser && Sons"));
    // The project tile's details are opened so its description label is shown.
    auto projects = Projects(client);
    TFrm_TileInst* projectTile = projects->ProjectList()->Tiles()[0];
    projectTile->MoreButton()->click();
    auto* description = projectTile->findChild<QLabel*>(QStringLiteral("Txt_Description"));
    EXPECT_EQ(description->text(), QStringLiteral("<b>bold</b> & more"));
    // Plain text, so the markup shows as typed instead of being drawn.
    EXPECT_EQ(description->textFormat(), Qt::PlainText);
}

// File dialogs open in the user's home folder, then in the folder last used for that kind of
// file while it exists.
TEST_F(ManageScreensTest, FileDialogsOpenInTheHomeOrTheLastUsedFolder)
{
    const QString exchange = ExportFileFilter();
    const QString pictures = PictureFileFilter();
    // Before anything is remembered every kind of file starts in the home folder.
    EXPECT_EQ(StartFolder(exchange), QDir::homePath());
    QDir().mkpath(Path(QStringLiteral("exports")));
    // Remembering a file's path keeps its folder for that filter only.
    RememberFolder(exchange, Path(QStringLiteral("exports/acme.exp")));
    EXPECT_EQ(StartFolder(exchange), QFileInfo(Path(QStringLiteral("exports"))).absoluteFilePath());
    EXPECT_EQ(StartFolder(pictures), QDir::homePath()) << "each kind of file keeps its own folder";
    // Once the folder is removed the start folder falls back to home.
    QDir(Path(QStringLiteral("exports"))).removeRecursively();
    EXPECT_EQ(StartFolder(exchange), QDir::homePath()) << "a folder that is gone is not offered";
}
