/*
 * Edits a project together with its owner (the user) and its client. The editor shows three cards,
 * project beside owner and client, in a scroll area with Back/Continue below. DisplayProjectData
 * fills every field from the user, client and project, each possibly null for a new entry.
 * Continue validates both names and then settles which client the project belongs to. It saves
 * user, client and project in that order and reports the survivors through UpdateClientProject.
 * The three picture boxes share one upload/delete path, selected by dialog type through Picture().
 */
#include "Frame_EditProject.h"

#include "ClClient.h"
#include "ClImage.h"
#include "ClProject.h"
#include "ClUser.h"
#include "DateTimeNumber.h"
#include "FormTranslation.h"
#include "Frame_ShortMessage.h"
#include "ScreenKit.h"
#include "MessageNumbers.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace brisavent {


TFrm_EditProject::TFrm_EditProject(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("FEditProj"));

    QGridLayout* grid = nullptr;
    // Each MakeCard call reassigns grid to the new card's grid, so every AddField that follows
    // fills the card created last.
    QWidget* project = MakeCard(this, "Rect_Project", QStringLiteral("Project Data"), grid);
    Txt_ProjectName = AddField(grid, QStringLiteral("Project name"), "Lbl_ProjectName", "Txt_ProjectName", project, &Lbl_ProjectName);
    Txt_ProjectReference = AddField(grid, QStringLiteral("Project reference"), "Lbl_ProjectReference", "Txt_ProjectReference", project);
    Txt_ProjectCreation = new QDateEdit(project);
    Txt_ProjectCreation->setObjectName(QStringLiteral("Txt_ProjectCreation"));
    Txt_ProjectCreation->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Txt_ProjectCreation->setCalendarPopup(true);
    Txt_ProjectCreation->setFont(DesignFont(13));
    AddRow(grid, QStringLiteral("Creation date"), "Lbl_ProjectCreation", Txt_ProjectCreation, project);
    Txt_ProjectVersion = AddField(grid, QStringLiteral("Project version"), "Lbl_ProjectVersion", "Txt_ProjectVersion", project);
    Txt_ProjectAddress = AddField(grid, QStringLiteral("Project address"), "Lbl_ProjectAddress", "Txt_ProjectAddress", project);
    Txt_ProjectDescription = new QPlainTextEdit(project);
    Txt_ProjectDescription->setObjectName(QStringLiteral("Txt_ProjectDescription"));
    Txt_ProjectDescription->setFont(DesignFont(13));
    // Without this a Tab key would be inserted into the description text instead of moving focus
    // on.
    Txt_ProjectDescription->setTabChangesFocus(true);
    Txt_ProjectDescription->setFixedHeight(90);
    AddRow(grid, QStringLiteral("Project description"), "Lbl_ProjectDescription", Txt_ProjectDescription, project);
    Img_ProjectPicture = new TPictureBox(project, "Img_ProjectPicture", "Img_UploadProjectPicture", "Img_DeleteProjectPicture");
    AddRow(grid, QStringLiteral("Project picture"), "Lbl_ProjectPicture", Img_ProjectPicture, project);

    QWidget* owner = MakeCard(this, "Rect_Owner", QStringLiteral("Project owner"), grid);
    Txt_ProjectOwnerName = AddField(grid, QStringLiteral("Project owner name"), "Lbl_ProjectOwnerName", "Txt_ProjectOwnerName", owner);
    // The email is a read-only, mouse-selectable label, yet its text is still passed to SaveUser
    // on Continue.
    Txt_ProjectOwnerEmail = MakeLabel(QString(), "Txt_ProjectOwnerEmail", owner);
    Txt_ProjectOwnerEmail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetUserData(Txt_ProjectOwnerEmail);
    AddRow(grid, QStringLiteral("Email"), "Lbl_ProjectOwnerEmail", Txt_ProjectOwnerEmail, owner);
    Txt_ProjectOwnerPhone = AddField(grid, QStringLiteral("Telephone"), "Lbl_ProjectOwnerPhone", "Txt_ProjectOwnerPhone", owner);
    Txt_ProjectOwnerAddress = AddField(grid, QStringLiteral("Address"), "Lbl_ProjectOwnerAddress", "Txt_ProjectOwnerAddress", owner);
    Img_ProjectOwnerLogo = new TPictureBox(owner, "Img_ProjectOwnerLogo", "Img_UploadOwnerLogo", "Img_DeleteOwnerLogo", 80);
    AddRow(grid, QStringLiteral("Logo"), "Lbl_ProjectOwnerLogo", Img_ProjectOwnerLogo, owner);

    QWidget* client = MakeCard(this, "Rect_ClientData", QStringLiteral("Client Data"), grid);
    // TClientFields adds the client rows to the client card's grid, with an 80-pixel logo.
    v_ClientFields = std::make_unique<TClientFields>(grid, client, 80);
    // A trailing stretch in each card keeps its rows at the top when the card is taller than its
    // content.
    for (QWidget* card : {project, owner, client})
        static_cast<QVBoxLayout*>(card->layout())->addStretch();

    QHBoxLayout* buttons = MakeBackContinue(this, Btn_Back, Btn_Continue);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    right->addWidget(owner);
    right->addWidget(client);
    // The cards scroll on a low screen; Back and Continue stay in sight below them.
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("Lay_Cards"));
    auto* columns = new QHBoxLayout(sheet);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(12);
    // Equal stretch factors give the project card and the owner/client column the same width.
    columns->addWidget(project, 1);
    columns->addLayout(right, 1);
    SB_Cards = new QScrollArea(this);
    SB_Cards->setObjectName(QStringLiteral("SB_Cards"));
    SB_Cards->setFrameShape(QFrame::NoFrame);
    SB_Cards->setWidgetResizable(true);
    // With horizontal scrolling off and a resizable widget, the sheet follows the viewport width
    // and only scrolls vertically.
    SB_Cards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SB_Cards->viewport()->setAutoFillBackground(false);
    SB_Cards->setWidget(sheet);
    sheet->setAutoFillBackground(false); // the scroll area sets it
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(SB_Cards, 1);
    layout->addLayout(buttons);

    // The description lets Tab through, so focus goes on to the picture's upload button next.
    setTabOrder(Txt_ProjectDescription, Img_ProjectPicture->Upload());

    connect(Btn_Back, &QPushButton::clicked, this, [this] { Btn_BackClick(); });
    connect(Btn_Continue, &QPushButton::clicked, this, [this] { Btn_ContinueClick(); });
    for (int type : {DT_ProjectPicture, DT_OwnerLogo, DT_ClientLogo}) {
        // type is captured by value, so each button keeps its own dialog type after the loop ends.
        connect(Picture(type)->Upload(), &QToolButton::clicked, this, [this, type] { UploadClick(type); });
        connect(Picture(type)->Delete(), &QToolButton::clicked, this, [this, type] { DeleteClick(type); });
    }
}

TPictureBox* TFrm_EditProject::Picture(int DialogType) const
{
    // Any type other than the project picture or owner logo resolves to the client logo.
    switch (DialogType) {
    case DT_ProjectPicture:
        return Img_ProjectPicture;
    case DT_OwnerLogo:
        return Img_ProjectOwnerLogo;
    default:
        return v_ClientFields->Img_ClientLogo;
    }
}

void TFrm_EditProject::SetupUnit(TFrm_ShortMessage* Frm_Errors, TManageCallbacks Callbacks)
{
    v_Errors = Frm_Errors;
    // Unlike the client editor, the callbacks are kept as a copy, so the caller's struct need not
    // outlive this editor.
    v_Callbacks = std::move(Callbacks);
    THoverRouter::RouteScreen(this, v_Callbacks.HoverControls);
}

void TFrm_EditProject::DefineShortHelp()
{
    // Control and hover message number pairs, applied in one loop; the client rows set their own.
    const std::pair<QObject*, int> help[] = {
        {Txt_ProjectName, 327}, {Txt_ProjectReference, 329}, {Txt_ProjectCreation, 321}, {Txt_ProjectVersion, 330},
        {Txt_ProjectAddress, 317}, {Txt_ProjectDescription, 324}, {Img_ProjectPicture->Upload(), 328},
        {Img_ProjectPicture->Delete(), 236}, {Txt_ProjectOwnerName, 310}, {Txt_ProjectOwnerPhone, 311},
        {Txt_ProjectOwnerAddress, 308}, {Img_ProjectOwnerLogo->Upload(), 309}, {Img_ProjectOwnerLogo->Delete(), 235},
        {Btn_Back, 135}, {Btn_Continue, 179}};
    for (const auto& [control, msg] : help)
        SetHoverMessage(control, msg);
    v_ClientFields->DefineShortHelp();
}

void TFrm_EditProject::DisplayProjectData(Cls_User* TheUser, Cls_Client* TheClient, Cls_Project* TheProject)
{
    v_User = TheUser;
    v_Client = TheClient;
    v_Project = TheProject;
    ClearErrors();

    // A null user leaves the owner fields empty, and a null client leaves the client rows empty
    // through Show.
    Txt_ProjectOwnerName->setText(TheUser ? TheUser->GetName() : QString());
    Txt_ProjectOwnerEmail->setText(TheUser ? TheUser->GetEmail() : QString());
    Txt_ProjectOwnerPhone->setText(TheUser ? TheUser->GetTelephone() : QString());
    Txt_ProjectOwnerAddress->setText(TheUser ? TheUser->GetAddress() : QString());
    Img_ProjectOwnerLogo->ShowStored(TheUser, &Cls_User::LoadLogo);

    v_ClientFields->Show(TheClient);

    // A new project: empty name, created today, version "V1.0", no picture.
    const QDateTime created = TheProject ? FromDateTimeNumber(TheProject->GetCreationDate()) : QDateTime();
    Txt_ProjectName->setText(TheProject ? TheProject->GetName() : QString());
    Txt_ProjectReference->setText(TheProject ? TheProject->GetReference() : QString());
    // An invalid date, from having no project or from a stored value that converts to nothing
    // valid, falls back to today.
    Txt_ProjectCreation->setDate(created.isValid() ? created.date() : QDate::currentDate());
    Txt_ProjectVersion->setText(TheProject ? TheProject->GetVersion() : QStringLiteral("V1.0"));
    Txt_ProjectAddress->setText(TheProject ? TheProject->GetAddress() : QString());
    Txt_ProjectDescription->setPlainText(TheProject ? TheProject->GetDescription() : QString());
    Img_ProjectPicture->ShowStored(TheProject, &Cls_Project::LoadPicture);
    Txt_ProjectName->setFocus();
}

void TFrm_EditProject::ClearErrors()
{
    if (v_Errors)
        v_Errors->ShowErrorMessage(0);
    SetLabelError(Lbl_ProjectName, false);
    SetLabelError(v_ClientFields->Lbl_ClientName, false);
}

void TFrm_EditProject::UploadClick(int DialogType)
{
    v_DialogType = DialogType;
    // DialogType indexes kTitles directly, so the DT constants must fall within its four slots.
    static constexpr int kTitles[] = {0, msg::ChooseProjectPicture, msg::ChooseOwnerLogo, msg::ChooseClientLogo};
    // All three pictures are limited by the client logo control.
    UploadPicture(Picture(DialogType), PictureChooser, kTitles[DialogType], v_ClientFields->Img_ClientLogo->ControlWidth(), window(),
                  v_Errors);
}

void TFrm_EditProject::DeleteClick(int DialogType)
{
    // Indexed the same way as kTitles, giving the confirmation question for each picture.
    static constexpr int kQuestions[] = {0, 498, 499, 497};
    AskClearPicture(Picture(DialogType), kQuestions[DialogType], v_Callbacks, this);
}

void TFrm_EditProject::Btn_BackClick()
{
    ClearErrors();
    if (v_Callbacks.UpdateClientProject)
        v_Callbacks.UpdateClientProject(nullptr, nullptr);
}

void TFrm_EditProject::Btn_ContinueClick()
{
    ClearErrors();
    const QString projectName = Txt_ProjectName->text().trimmed();
    const QString clientName = v_ClientFields->Name();
    // The project name is checked before the client name, so only the first missing name is
    // marked.
    if (projectName.isEmpty())
        return ShowFieldError(v_Errors, 487, Lbl_ProjectName, Txt_ProjectName);
    if (clientName.isEmpty())
        return ShowFieldError(v_Errors, 486, v_ClientFields->Lbl_ClientName, v_ClientFields->Txt_ClientName);
    if (!v_User)
        return;
    const QString clientPhone = v_ClientFields->Phone();
    const QString clientAddress = v_ClientFields->Address();

    Cls_Client* client = v_Client;
    Cls_Project* project = v_Project;
    // Three outcomes follow. If another client already has the name, the project moves there. If
    // the current client is being renamed and has other projects, the project splits off to a new
    // client. Otherwise the current client is renamed in place.
    if (Cls_Client* other = v_User->HasOtherClient(clientName, client)) {
        // The project goes to the client that already carries the name.
        if (project && client)
            project = other->MoveProject(*client, project);
        client = other;
    } else if (client && clientName.compare(client->GetName(), Qt::CaseInsensitive) != 0 &&
               client->GetProjectCount() > (project ? 1 : 0)) {
        // The client keeps its other projects; this one goes to a new client with the new name.
        Cls_Client* fresh = Cls_Client::SaveClient(*v_User, nullptr, clientName, clientPhone, clientAddress, v_ClientFields->Logo());
        if (project)
            project = fresh->MoveProject(*client, project);
        client = fresh;
    }
    // From here on the editor refers to the surviving objects only.
    v_Client = client;
    v_Project = project;

    // The user is saved before the client and project so the owner data is stored even if a later
    // save changes the client chosen.
    Cls_User::SaveUser(*v_User, Txt_ProjectOwnerName->text().trimmed(), Txt_ProjectOwnerEmail->text().trimmed(),
                       Txt_ProjectOwnerPhone->text().trimmed(), Txt_ProjectOwnerAddress->text().trimmed(),
                       Img_ProjectOwnerLogo->Control());
    // SaveClient receives the client settled above, and its result becomes the owner passed to
    // SaveProject.
    client = Cls_Client::SaveClient(*v_User, client, clientName, clientPhone, clientAddress, v_ClientFields->Logo());
    v_Client = client;
    // std::floor keeps only the whole part of the date number taken at the start of the chosen
    // day.
    const double created = std::floor(ToDateTimeNumber(Txt_ProjectCreation->date().startOfDay()));
    project = Cls_Project::SaveProject(*client, project, created, projectName, Txt_ProjectReference->text().trimmed(),
                                       Txt_ProjectVersion->text().trimmed(), Txt_ProjectAddress->text().trimmed(),
                                       Txt_ProjectDescription->toPlainText().trimmed(), Img_ProjectPicture->Control());
    // Keeping the returned project means a further Continue passes the saved project back in.
    v_Project = project;
    if (v_Callbacks.UpdateClientProject)
        v_Callbacks.UpdateClientProject(client, project);
}

} // namespace brisavent
