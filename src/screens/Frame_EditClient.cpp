/*
 * Edits one client's name, telephone, address and logo. TClientFields builds those rows into a
 * given grid and reads them back trimmed. The project editor reuses it. TFrm_EditClient places the
 * fields on a card with Back/Continue and wires the logo buttons. On Continue it validates the
 * name and merges into another client of the user carrying that name, if there is one. It then
 * saves and reports the result through v_Done. SetupUnit must run first, because hover routing and
 * logo deletion dereference the callbacks pointer. DisplayClientData supplies the user and client
 * that Continue works on.
 */
#include "Frame_EditClient.h"

#include "ClClient.h"
#include "ClImage.h"
#include "ClUser.h"
#include "Frame_ShortMessage.h"
#include "ScreenKit.h"
#include "MessageNumbers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brisavent {

TClientFields::TClientFields(QGridLayout* Grid, QWidget* Parent, int LogoSide)
{
    // Only the name row keeps its label, since it is the only field that can be marked with an
    // error.
    Txt_ClientName = AddField(Grid, QStringLiteral("Client name"), "Lbl_ClientName", "Txt_ClientName", Parent, &Lbl_ClientName);
    Txt_ClientPhone = AddField(Grid, QStringLiteral("Client telephone"), "Lbl_ClientPhone", "Txt_ClientPhone", Parent);
    Txt_ClientAddress = AddField(Grid, QStringLiteral("Client address"), "Lbl_ClientAddress", "Txt_ClientAddress", Parent);
    // LogoSide sets the picture box size, 100 here and 80 in the project editor.
    Img_ClientLogo = new TPictureBox(Parent, "Img_ClientLogo", "Img_UploadClientLogo", "Img_DeleteClientLogo", LogoSide);
    AddRow(Grid, QStringLiteral("Client logo"), "Lbl_ClientLogo", Img_ClientLogo, Parent);
}

void TClientFields::Show(Cls_Client* TheClient)
{
    Txt_ClientName->setText(TheClient ? TheClient->GetName() : QString());
    Txt_ClientPhone->setText(TheClient ? TheClient->GetTelephone() : QString());
    Txt_ClientAddress->setText(TheClient ? TheClient->GetAddress() : QString());
    Img_ClientLogo->ShowStored(TheClient, &Cls_Client::LoadLogo);
}

void TClientFields::DefineShortHelp()
{
    SetHoverMessage(Txt_ClientName, 165);
    SetHoverMessage(Txt_ClientPhone, 166);
    SetHoverMessage(Txt_ClientAddress, 157);
    SetHoverMessage(Img_ClientLogo->Upload(), 164);
    SetHoverMessage(Img_ClientLogo->Delete(), 234);
}

QString TClientFields::Name() const
{
    // The trimmed text is what both the empty check and the save use, so "  Acme " is stored as
    // "Acme".
    return Txt_ClientName->text().trimmed();
}

QString TClientFields::Phone() const
{
    return Txt_ClientPhone->text().trimmed();
}

QString TClientFields::Address() const
{
    return Txt_ClientAddress->text().trimmed();
}

TFrm_EditClient::TFrm_EditClient(QWidget* Parent)
    : QWidget(Parent), v_Card(MakeCard(this, "Rect_Client", QStringLiteral("Client Data"), v_Grid)), v_Fields(v_Grid, v_Card, 100)
{
    setObjectName(QStringLiteral("FEditClient"));
    // A plain QWidget subclass paints a style-sheet background only with WA_StyledBackground set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#FEditClient { background: #F0F4F9; }"));
    // Wide enough for an address to be read whole, never wider than the design.
    v_Card->setMinimumWidth(520);
    v_Card->setMaximumWidth(620);

    // MakeBackContinue assigns Btn_Back and Btn_Continue through its reference parameters, so the
    // connects below must follow this line.
    QHBoxLayout* buttons = MakeBackContinue(v_Card, Btn_Back, Btn_Continue);
    static_cast<QVBoxLayout*>(v_Card->layout())->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(v_Card, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();

    connect(Btn_Back, &QPushButton::clicked, this, [this] { Btn_BackClick(); });
    connect(Btn_Continue, &QPushButton::clicked, this, [this] { Btn_ContinueClick(); });
    // Enter in the name field acts as Continue, like the name panels.
    connect(v_Fields.Txt_ClientName, &QLineEdit::returnPressed, this, [this] { Btn_ContinueClick(); });
    connect(Logo()->Upload(), &QToolButton::clicked, this, [this] { Img_UploadClientLogoClick(); });
    connect(Logo()->Delete(), &QToolButton::clicked, this, [this] { Img_DeleteClientLogoClick(); });
}

void TFrm_EditClient::SetupUnit(TFrm_ShortMessage* Frm_Errors, const TManageCallbacks* Callbacks, CB_Done Done)
{
    v_Errors = Frm_Errors;
    v_Callbacks = Callbacks;
    v_Done = std::move(Done);
    // Callbacks is stored as a pointer, not copied, so the caller's struct must outlive this
    // editor; it must also be non-null here.
    THoverRouter::RouteScreen(this, Callbacks->HoverControls);
}

void TFrm_EditClient::DefineShortHelp()
{
    v_Fields.DefineShortHelp();
    SetHoverMessage(Btn_Back, 135);
    SetHoverMessage(Btn_Continue, 174);
}

void TFrm_EditClient::DisplayClientData(Cls_User* TheUser, Cls_Client* TheClient)
{
    v_User = TheUser;
    v_Client = TheClient;
    ClearErrors();
    v_Fields.Show(TheClient);
    v_Fields.Txt_ClientName->setFocus();
}

void TFrm_EditClient::ClearErrors()
{
    if (v_Errors)
        v_Errors->ShowErrorMessage(0);
    SetLabelError(v_Fields.Lbl_ClientName, false);
}

void TFrm_EditClient::Img_UploadClientLogoClick()
{
    // The chosen picture is limited to the logo control's width; errors go to the shared message
    // frame.
    UploadPicture(Logo(), PictureChooser, msg::ChooseClientLogo, Logo()->ControlWidth(), window(), v_Errors);
}

void TFrm_EditClient::Img_DeleteClientLogoClick()
{
    // Asks question 497 before clearing the logo, using the callbacks kept by SetupUnit.
    AskClearPicture(Logo(), 497, *v_Callbacks, this);
}

void TFrm_EditClient::Btn_BackClick()
{
    ClearErrors();
    if (v_Done)
        v_Done(nullptr, false);
}

void TFrm_EditClient::Btn_ContinueClick()
{
    ClearErrors();
    const QString name = v_Fields.Name();
    if (name.isEmpty())
        return ShowFieldError(v_Errors, 486, v_Fields.Lbl_ClientName, v_Fields.Txt_ClientName);
    // With no user or no client, Continue stops silently after the name check, so this editor only
    // edits existing clients.
    if (!v_User || !v_Client)
        return;
    Cls_Client* target = v_Client;
    bool merged = false;
    // Another client with this name takes over the edited client's projects.
    if (Cls_Client* other = v_User->HasOtherClient(name, v_Client)) {
        // MergeClients returns the client that survives. v_Client is cleared at once so the editor
        // no longer refers to the client merged away, even if saving below fails.
        target = v_User->MergeClients(other, v_Client);
        merged = true;
        v_Client = nullptr;
    }
    // The surviving client is saved with all current field values, and the result is also stored
    // in v_Client so a further Continue edits it.
    Cls_Client* saved = Cls_Client::SaveClient(*v_User, target, name, v_Fields.Phone(), v_Fields.Address(), v_Fields.Logo());
    v_Client = saved;
    if (v_Done)
        v_Done(saved, merged);
}

} // namespace brisavent
