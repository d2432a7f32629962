/*
 * Builds a report of a project, building, storey or room, shows it as a scrollable preview, writes
 * it to PDF, exports the same rooms to IFC and triggers saving the project. SetupUnit stores the
 * callbacks and clears the records. SetClientAndProject stores the records, creates a TReporting
 * and builds once. Every section checkbox and every radio button selected calls Rebuild. Rebuild
 * collects the chosen rooms and ticked sections, builds the report behind an optional progress
 * dialog, then shows TPreview, which paints the part of the report its scroll area exposes.
 * v_Building stops a build from starting while another runs.
 */
#include "Frame_Reporting.h"
#include "MessageIds.h"

#include "Frame_ShortMessage.h"
#include "IfcExport.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "ReportArtwork.h"
#include "ReportMessages.h"
#include "ScreenKit.h"
#include "Translation.h"

#include "ClBuilding.h"
#include "ClClient.h"
#include "ClFloor.h"
#include "ClProject.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace brisavent {

namespace {

// The introductory text of the structure chapter.
constexpr int kMsgReportStructure = msg::ThisReportShowsAllInformation553;
// "Project Reporting for "$1"": the title with the client and project.
constexpr int kMsgTitle = msg::ProjectReportingFor;

// Looks the English term up in the language selected in the preferences.
QString Term(const char* English)
{
    return TTranslation::TermFor(QString::fromUtf8(English), 1, TPreferences::GetLanguageIndex());
}

} // namespace

// The preview: a surface as high as the report, painted in the window the scroll box shows.
class TFrm_Reporting::TPreview : public QWidget {
public:
    explicit TPreview(TFrm_Reporting* Owner, QWidget* Parent) : QWidget(Parent), v_Owner(Owner)
    {
        setObjectName(QStringLiteral("PB_Report"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent* Event) override
    {
        // Nothing is painted until a report has been built.
        if (!v_Owner->v_Report || !v_Owner->v_Report->HasReport())
            return;
        QPainter painter(this);
        painter.fillRect(Event->rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect r = Event->rect();
        // An 8-pixel margin: the report gets the width less 16, and the exposed rectangle is
        // shifted into report coordinates; an exposed top of 200 with height 300 asks for 316
        // pixels from 192.
        painter.translate(8, 8);
        const double height = v_Owner->v_Report->InterpretOnScreen(painter, width() - 16, r.height() + 16, r.top() - 8);
        // The surface keeps the height the report gave it.
        const int wanted = int(height) + 24;
        // A report of height 2000 makes the minimum 2024; queued so the resize happens after
        // painting, and the check avoids repeat requests once the height matches.
        if (minimumHeight() != wanted)
            QMetaObject::invokeMethod(this, [this, wanted] { setMinimumHeight(wanted); }, Qt::QueuedConnection);
    }

private:
    TFrm_Reporting* v_Owner;
};

TFrm_Reporting::TFrm_Reporting(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("Frm_Reporting"));
    resize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    Lbl_Title = new QLabel(QStringLiteral("Project Reporting"), this);
    Lbl_Title->setObjectName(QStringLiteral("Lbl_Title"));
    Lbl_Title->setFont(DesignFont(22));
    Lbl_Title->setTextFormat(Qt::PlainText);
    Lbl_Title->setFixedHeight(30);
    QPalette titlePal = Lbl_Title->palette();
    titlePal.setColor(QPalette::WindowText, Argb(0xFF006FAD));
    Lbl_Title->setPalette(titlePal);
    layout->addWidget(Lbl_Title);

    // The report's chapters, and the PDF button on the right.
    Rect_PdfOptions = new TRectangle(this, Argb(0xFFF2F6FA), Argb(0xFFD0DCE8));
    Rect_PdfOptions->setObjectName(QStringLiteral("Rect_PdfOptions"));
    auto* options = new QHBoxLayout(Rect_PdfOptions);
    options->setContentsMargins(8, 4, 8, 4);
    auto* rows = new QVBoxLayout;
    auto* sectionsRow = new QHBoxLayout;
    Lbl_ReportSections = new QLabel(QStringLiteral("Report sections"), Rect_PdfOptions);
    Lbl_ReportSections->setObjectName(QStringLiteral("Lbl_ReportSections"));
    Lbl_ReportSections->setFixedWidth(140);
    Lbl_ReportSections->setFont(DesignFont(13));
    sectionsRow->addWidget(Lbl_ReportSections);
    Chk_AddOverview = NewCheck("Chk_AddOverview", "Summary", Rect_PdfOptions);
    Chk_AddSelection = NewCheck("Chk_AddSelection", "Selection", Rect_PdfOptions);
    Chk_AddPositioning = NewCheck("Chk_AddPositioning", "Positioning", Rect_PdfOptions);
    Chk_FrontView = NewCheck("Chk_FrontView", "Front view", Rect_PdfOptions);
    Chk_LeftView = NewCheck("Chk_LeftView", "Left view", Rect_PdfOptions);
    Chk_AddComfort = NewCheck("Chk_AddComfort", "Comfort map", Rect_PdfOptions);
    // Two more runs and maps per room: asked for, not by default.
    {
        // The signal is blocked so unticking during construction does not call ChangeOption.
        const QSignalBlocker quiet(Chk_AddComfort);
        Chk_AddComfort->setChecked(false);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Chk_AddOverview, Chk_AddSelection, Chk_AddPositioning,
                                                      Chk_FrontView, Chk_LeftView, Chk_AddComfort})
        sectionsRow->addWidget(w);
    sectionsRow->addStretch();
    auto* simulationRow = new QHBoxLayout;
    Lbl_SummerSimulation = new QLabel(QStringLiteral("Summer simulation"), Rect_PdfOptions);
    Lbl_SummerSimulation->setObjectName(QStringLiteral("Lbl_SummerSimulation"));
    Chk_AddSummerVelocity = NewCheck("Chk_AddSummerVelocity", "Velocity", Rect_PdfOptions);
    Chk_AddSummerTemp = NewCheck("Chk_AddSummerTemp", "Temperature", Rect_PdfOptions);
    Lbl_WinterSimulation = new QLabel(QStringLiteral("Winter simulation"), Rect_PdfOptions);
    Lbl_WinterSimulation->setObjectName(QStringLiteral("Lbl_WinterSimulation"));
    Chk_AddWinterVelocity = NewCheck("Chk_AddWinterVelocity", "Velocity", Rect_PdfOptions);
    Chk_AddWinterTemp = NewCheck("Chk_AddWinterTemp", "Temperature", Rect_PdfOptions);
    simulationRow->addSpacing(146);
    for (QWidget* w : std::initializer_list<QWidget*>{Lbl_SummerSimulation, Chk_AddSummerVelocity, Chk_AddSummerTemp})
        simulationRow->addWidget(w);
    simulationRow->addSpacing(24);
    for (QWidget* w : std::initializer_list<QWidget*>{Lbl_WinterSimulation, Chk_AddWinterVelocity, Chk_AddWinterTemp})
        simulationRow->addWidget(w);
    simulationRow->addStretch();
    rows->addLayout(sectionsRow);
    rows->addLayout(simulationRow);
    options->addLayout(rows, 1);
    Btn_MakePdf = MakeButton(QStringLiteral("Create pdf report"), "Btn_MakePdf", Rect_PdfOptions);
    Btn_MakePdf->setMinimumSize(160, 40);
    Btn_ExportIfc = MakeButton(QStringLiteral("Export IFC"), "Btn_ExportIfc", Rect_PdfOptions);
    Btn_ExportIfc->setMinimumSize(160, 32);
    auto* files = new QVBoxLayout;
    files->setSpacing(4);
    files->addWidget(Btn_MakePdf);
    files->addWidget(Btn_ExportIfc);
    options->addLayout(files);
    layout->addWidget(Rect_PdfOptions);

    // What the report covers.
    Rect_ReportContent = new QWidget(this);
    Rect_ReportContent->setObjectName(QStringLiteral("Rect_ReportContent"));
    auto* content = new QHBoxLayout(Rect_ReportContent);
    content->setContentsMargins(8, 0, 8, 0);
    Lbl_ReportContent = new QLabel(QStringLiteral("Report content"), Rect_ReportContent);
    Lbl_ReportContent->setObjectName(QStringLiteral("Lbl_ReportContent"));
    Lbl_ReportContent->setFixedWidth(140);
    Lbl_ReportContent->setFont(DesignFont(13));
    content->addWidget(Lbl_ReportContent);
    auto* group = new QButtonGroup(this);
    const auto radio = [&](const char* Name, const char* Caption) {
        auto* rb = new QRadioButton(QString::fromLatin1(Caption), Rect_ReportContent);
        rb->setObjectName(QString::fromLatin1(Name));
        group->addButton(rb);
        content->addWidget(rb);
        // The event of the button being deselected does nothing.
        connect(rb, &QRadioButton::toggled, this, [this](bool Checked) {
            if (Checked)
                Rebuild();
        });
        return rb;
    };
    RB_Project = radio("RB_Project", "Project");
    RB_CurrBuilding = radio("RB_CurrBuilding", "Building");
    RB_CurrFloor = radio("RB_CurrFloor", "Storey");
    RB_CurrRoom = radio("RB_CurrRoom", "Room");
    {
        // Room is the default choice, set without the toggled signal so no Rebuild runs before a
        // report exists.
        const QSignalBlocker block(RB_CurrRoom);
        RB_CurrRoom->setChecked(true);
    }
    content->addSpacing(24);
    Chk_JetIntersections = NewCheck("Chk_JetIntersections", "Show intersections with comfort zone", Rect_ReportContent);
    content->addWidget(Chk_JetIntersections);
    content->addStretch();
    layout->addWidget(Rect_ReportContent);

    SB_Report = new QScrollArea(this);
    SB_Report->setObjectName(QStringLiteral("SB_Report"));
    // Resizable, so the preview takes the viewport's width; its height grows through the minimum
    // height set in paintEvent.
    SB_Report->setWidgetResizable(true);
    SB_Report->setBackgroundRole(QPalette::Dark);
    PB_Report = new TPreview(this, SB_Report);
    SB_Report->setWidget(PB_Report);
    layout->addWidget(SB_Report, 1);

    Lay_Continue = new QWidget(this);
    Lay_Continue->setObjectName(QStringLiteral("Lay_Continue"));
    Lay_Continue->setFixedHeight(44);
    auto* bottom = new QHBoxLayout(Lay_Continue);
    bottom->setContentsMargins(0, 2, 0, 2);
    bottom->addStretch();
    Chk_SaveLocally = new QCheckBox(QStringLiteral("Save project locally"), Lay_Continue);
    Chk_SaveLocally->setObjectName(QStringLiteral("Chk_SaveLocally"));
    Chk_SaveLocally->setChecked(true);
    bottom->addWidget(Chk_SaveLocally);
    Btn_SaveProject = MakeButton(QStringLiteral("Save Project"), "Btn_SaveProject", Lay_Continue);
    Btn_SaveProject->setMinimumSize(160, 40);
    bottom->addWidget(Btn_SaveProject);
    layout->addWidget(Lay_Continue);

    connect(Btn_MakePdf, &QPushButton::clicked, this, [this] { Btn_MakePdfClick(); });
    connect(Btn_ExportIfc, &QPushButton::clicked, this, [this] { Btn_ExportIfcClick(); });
    connect(Btn_SaveProject, &QPushButton::clicked, this, [this] { Btn_SaveProjectClick(); });

    Img_ReportIntro = TReportArtwork::IntroPicture();
    Img_FrontLogo = TReportArtwork::FrontLogo();
    Img_PrintLogo = TReportArtwork::PrintLogo();
    v_AskFileName = [this] {
        // The project's name is proposed, without the characters a file name cannot hold.
        QString proposed = v_CurrProject ? v_CurrProject->GetName().trimmed() : QString();
        // Backslash, slash, colon, asterisk, question mark, quote, angle brackets, pipe and
        // control characters become underscores; "A/B: C" is proposed as "A_B_ C.pdf".
        proposed.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1F]")), QStringLiteral("_"));
        // An empty or missing project name proposes no file name at all.
        if (!proposed.isEmpty())
            proposed += QStringLiteral(".pdf");
        QString name = QFileDialog::getSaveFileName(this, Btn_MakePdf->text(), proposed, Term("PDF files (*.pdf)"));
        // An empty result means the dialog was cancelled and stays empty; "report" becomes
        // "report.pdf", while "report.PDF" is kept as is.
        if (!name.isEmpty() && !name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            name += QStringLiteral(".pdf");
        return name;
    };
    v_AskIfcName = [this] {
        QString name = QFileDialog::getSaveFileName(this, Btn_ExportIfc->text(), QString(), Term("IFC files (*.ifc)"));
        // Same rule as for PDF: the extension is added unless present in any case.
        if (!name.isEmpty() && !name.endsWith(QLatin1String(".ifc"), Qt::CaseInsensitive))
            name += QStringLiteral(".ifc");
        return name;
    };
}

TFrm_Reporting::~TFrm_Reporting() = default;

QWidget* TFrm_Reporting::Preview() const { return PB_Report; }

// Every check created here starts ticked and rebuilds the report when toggled.
QCheckBox* TFrm_Reporting::NewCheck(const char* Name, const char* Caption, QWidget* Parent)
{
    auto* check = new QCheckBox(QString::fromLatin1(Caption), Parent);
    check->setObjectName(QString::fromLatin1(Name));
    check->setChecked(true);
    connect(check, &QCheckBox::toggled, this, [this] { ChangeOption(); });
    return check;
}

void TFrm_Reporting::SetupUnit(std::function<void(QObject*)> HoverControls, TFrm_ShortMessage* Frm_Errors,
                               CB_SaveProject SaveProject)
{
    v_HoverControls = std::move(HoverControls);
    v_FrmErrors = Frm_Errors;
    v_SaveProject = std::move(SaveProject);
    if (v_HoverControls)
        THoverRouter::RouteScreen(this, v_HoverControls);
    // The records are cleared so nothing from an earlier use remains until SetClientAndProject
    // supplies new ones.
    v_CurrUser = nullptr;
    v_CurrClient = nullptr;
    v_CurrProject = nullptr;
    v_CurrSimProject = nullptr;
    v_CurrBuilding = nullptr;
    v_CurrFloor = nullptr;
    v_Room = nullptr;
}

void TFrm_Reporting::DefineShortHelp()
{
    const std::pair<QObject*, int> help[] = {
        {Chk_AddOverview, 125},       {Chk_AddSelection, 127},      {Chk_AddPositioning, 126},
        {Chk_AddSummerVelocity, 128}, {Chk_AddSummerTemp, 129},     {Chk_AddWinterVelocity, 130},
        {Chk_AddWinterTemp, 131},     {RB_Project, 368},            {RB_CurrBuilding, 361},
        {RB_CurrFloor, 365},          {RB_CurrRoom, 370},           {Chk_JetIntersections, 281},
        {Btn_MakePdf, 293},           {Btn_SaveProject, 358},       {Chk_SaveLocally, 357},
    };
    for (const auto& [control, msg] : help)
        SetHoverMessage(control, msg);
}

void TFrm_Reporting::SetClientAndProject(const Cls_User* TheUser, const Cls_Client* TheClient,
                                         const Cls_Project* TheProject, Cls_SimProject* TheSimProject,
                                         Cls_Building* TheBuilding, Cls_Floor* TheFloor, Cls_Room* TheRoom)
{
    v_CurrUser = TheUser;
    v_CurrClient = TheClient;
    v_CurrProject = TheProject;
    v_CurrSimProject = TheSimProject;
    v_CurrBuilding = TheBuilding;
    v_CurrFloor = TheFloor;
    v_Room = TheRoom;
    // Front and left view are offered for rooms simulated in both sections.
    bool both = false;
    if (TheRoom) {
        // Both view checks are shown only when the views allowed for the supply setting contain
        // both 1 and 3; otherwise they are hidden, and Rebuild then leaves them out.
        const TSimViews views = TheRoom->GetAllowedSimViews(TheRoom->GetSelSetting(GK_Supply));
        both = views.count(1) && views.count(3);
    }
    Chk_FrontView->setVisible(both);
    Chk_LeftView->setVisible(both);
    // A scope can be chosen only when its record was passed in.
    RB_CurrBuilding->setEnabled(TheBuilding != nullptr);
    RB_CurrFloor->setEnabled(TheFloor != nullptr);
    RB_CurrRoom->setEnabled(TheRoom != nullptr);
    // The title joins the client name and the project name with " > ", using the simulation
    // project's name when there is no project.
    Lbl_Title->setText(TBaseMsg::GetUnicodeString(
        kMsgTitle, {(TheClient ? TheClient->GetName() : QString()) + QStringLiteral(" > ") +
                        (TheProject ? TheProject->GetName() : TheSimProject ? TheSimProject->GetName() : QString())}));
    // Each call replaces the previous report with one for the new records.
    v_Report = std::make_unique<TReporting>(TheUser, TheClient, TheProject, TheSimProject);
    // A choice that lost its record falls back to the project.
    const QSignalBlocker b1(RB_Project), b2(RB_CurrBuilding), b3(RB_CurrFloor), b4(RB_CurrRoom);
    // Signals are blocked so the fallback does not start a second build before the one below.
    if ((RB_CurrBuilding->isChecked() && !TheBuilding) || (RB_CurrFloor->isChecked() && !TheFloor) ||
        (RB_CurrRoom->isChecked() && !TheRoom))
        RB_Project->setChecked(true);
    Rebuild();
}

void TFrm_Reporting::AdaptSize() { Rebuild(); }

void TFrm_Reporting::ChangeOption() { Rebuild(); }

void TFrm_Reporting::Rebuild()
{
    // Returns while a build is running, so a toggle or resize arriving during the build does not
    // start a nested one.
    if (!v_Report || v_Building)
        return;
    std::vector<Cls_Room*> rooms;
    // Fills rooms with the rooms of the chosen scope and returns the record that scope stands for.
    const TRepObject* main = ChosenRooms(rooms);
    int msgNr = kMsgReportStructure;
    // "Summary" belongs to reports of a project or a building; a room's report has none.
    if (RB_Project->isChecked() || RB_CurrBuilding->isChecked())
        Chk_AddOverview->setEnabled(true);
    else if (RB_CurrRoom->isChecked())
        Chk_AddOverview->setEnabled(false);
    TReportSections s;
    // A disabled Summary counts as unticked even when its box is ticked.
    s.AddOverView = Chk_AddOverview->isChecked() && Chk_AddOverview->isEnabled();
    s.AddSelection = Chk_AddSelection->isChecked();
    s.AddPositioning = Chk_AddPositioning->isChecked();
    s.AddSummerVelocity = Chk_AddSummerVelocity->isChecked();
    s.AddSummerTemp = Chk_AddSummerTemp->isChecked();
    s.AddWinterVelocity = Chk_AddWinterVelocity->isChecked();
    s.AddWinterTemp = Chk_AddWinterTemp->isChecked();
    s.AddJetIntersections = Chk_JetIntersections->isChecked();
    // Hidden view checks count as unticked whatever their state.
    s.AddFrontView = !Chk_FrontView->isHidden() && Chk_FrontView->isChecked();
    s.AddLeftView = !Chk_LeftView->isHidden() && Chk_LeftView->isChecked();
    s.AddComfort = Chk_AddComfort->isChecked();

    // The preview stays hidden during the build so it does not paint a half-built report.
    PB_Report->hide();
    v_Building = true;
    ++v_RebuildCount;
    std::unique_ptr<QProgressDialog> dialog;
    const int total = int(rooms.size());
    const auto label = [total](int Done) {
        return TBaseMsg::GetUnicodeString(msg::ReportProgress, {QString::number(Done), QString::number(total)});
    };
    // With too few rooms Progress returns an empty callback and leaves dialog null.
    const TReportProgress progress = Progress(total, label(0), dialog, label);
    if (dialog)
        dialog->setObjectName(QStringLiteral("Dlg_ReportProgress"));
    v_Report->BuildReport(msgNr, main, Img_FrontLogo, Img_ReportIntro, rooms, s, progress);
    // The dialog closes once the build returns; the progress callback refers to it and is not
    // called after this.
    dialog.reset();
    v_Building = false;
    // A new report is shown from its top.
    SB_Report->verticalScrollBar()->setValue(0);
    PB_Report->show();
    PB_Report->update();
}

void TFrm_Reporting::Btn_MakePdfClick()
{
    if (v_FrmErrors)
        v_FrmErrors->ClearMessage();
    // No PDF is offered until a report has been built.
    if (!v_Report || !v_Report->HasReport())
        return;
    const QString fileName = v_AskFileName ? v_AskFileName() : QString();
    if (fileName.isEmpty())
        return;
    TPdfResult result;
    const bool saved = v_Report->InterpretForPdf(fileName, Img_PrintLogo, &result);
    // Without a message frame the outcome is not shown.
    if (!v_FrmErrors)
        return;
    // Success shows a notice; a failure shows the writer's own error text if it gave one, else a
    // general message naming the file.
    if (saved)
        v_FrmErrors->ShowNotice(TNoticeKind::Success, MsgPdfSaved);
    else if (!result.ErrorText.isEmpty())
        v_FrmErrors->ShowMessageText(result.ErrorText);
    else
        v_FrmErrors->ShowErrorMessage(MsgPdfNotWritten, {fileName, QString()});
}

const TRepObject* TFrm_Reporting::ChosenRooms(std::vector<Cls_Room*>& Rooms) const
{
    // Each scope falls through when its record is missing: with Building chosen but no building,
    // the room is used; with no room either, rooms stays empty and nullptr is returned.
    if (RB_Project->isChecked() && v_CurrSimProject) {
        v_CurrSimProject->CollectRooms(Rooms);
        return v_CurrSimProject;
    }
    if (RB_CurrBuilding->isChecked() && v_CurrBuilding) {
        v_CurrBuilding->CollectRooms(Rooms);
        return v_CurrBuilding;
    }
    if (RB_CurrFloor->isChecked() && v_CurrFloor) {
        v_CurrFloor->CollectRooms(Rooms);
        return v_CurrFloor;
    }
    if (v_Room) {
        v_Room->CollectRooms(Rooms);
        return v_Room;
    }
    return nullptr;
}

TReportProgress TFrm_Reporting::Progress(int Total, const QString& Label, std::unique_ptr<QProgressDialog>& Dialog,
                                         const std::function<QString(int Done)>& LabelOf)
{
    // Below the v_ProgressFrom threshold no dialog is made and the empty callback is returned.
    if (Total < v_ProgressFrom)
        return {};
    Dialog = std::make_unique<QProgressDialog>(QString(), Term("Cancel"), 0, Total, this);
    // Window-modal and shown at once, since minimumDuration is 0.
    Dialog->setWindowModality(Qt::WindowModal);
    Dialog->setMinimumDuration(0);
    Dialog->setLabelText(Label);
    Dialog->setValue(0);
    // The callback refers to the caller's unique_ptr, so it may only be called while that dialog
    // exists; it returns false once Cancel is pressed, and its second argument is ignored.
    return [&Dialog, LabelOf](int Done, int) {
        if (LabelOf)
            Dialog->setLabelText(LabelOf(Done));
        Dialog->setValue(Done);
        return !Dialog->wasCanceled();
    };
}

void TFrm_Reporting::Btn_ExportIfcClick()
{
    if (v_FrmErrors)
        v_FrmErrors->ClearMessage();
    std::vector<Cls_Room*> rooms;
    // IFC export needs a simulation project and at least one room in the chosen scope.
    if (!v_CurrSimProject || !ChosenRooms(rooms) || rooms.empty())
        return;
    const QString fileName = v_AskIfcName ? v_AskIfcName() : QString();
    if (fileName.isEmpty())
        return;
    std::unique_ptr<QProgressDialog> dialog;
    // No label function is passed, so the label keeps this text throughout.
    const TReportProgress progress = Progress(int(rooms.size()), Term("Writing the IFC file"), dialog);
    if (dialog)
        dialog->setObjectName(QStringLiteral("Dlg_IfcProgress"));
    TIfcResult result;
    const bool saved = TIfcExport::Write(*v_CurrSimProject, rooms, fileName, result, progress);
    dialog.reset();
    // A cancelled export reports nothing.
    if (!v_FrmErrors || result.Cancelled)
        return;
    v_FrmErrors->ShowNoticeText(saved ? TNoticeKind::Success : TNoticeKind::Error,
                                 saved ? Term("The IFC file has been saved.") : result.ErrorText);
}

void TFrm_Reporting::Btn_SaveProjectClick()
{
    if (v_FrmErrors)
        v_FrmErrors->ClearMessage();
    // The save callback receives whether "Save project locally" is ticked.
    if (v_SaveProject)
        v_SaveProject(Chk_SaveLocally->isChecked());
}

} // namespace brisavent
