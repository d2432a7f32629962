#pragma once
// The client editor of the client grid: name, telephone, address and logo of one client. Saving
// under the name of another client of the user merges the two into that other client.

#include "FormKit.h"
#include "PictureBox.h"

#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brisavent {

class Cls_Client;
class Cls_Project;
class Cls_User;
class TFrm_ShortMessage;

// The client's fields, in the client editor and in the project editor: name, telephone, address
// and logo in rows of a grid.
class TClientFields {
public:
    TClientFields(QGridLayout* Grid, QWidget* Parent, int LogoSide);
    void Show(Cls_Client* TheClient);
    void DefineShortHelp();
    // Trimmed texts.
    QString Name() const;
    QString Phone() const;
    QString Address() const;
    TImageControl Logo() const { return Img_ClientLogo->Control(); }

    QLabel* Lbl_ClientName;
    QLineEdit* Txt_ClientName;
    QLineEdit* Txt_ClientPhone;
    QLineEdit* Txt_ClientAddress;
    TPictureBox* Img_ClientLogo;
};

class TFrm_EditClient : public QWidget {
public:
    // Called when the editor is done: the saved client (null after Back) and whether another
    // client was merged away on the way.
    using CB_Done = std::function<void(Cls_Client* Saved, bool Merged)>;

    explicit TFrm_EditClient(QWidget* Parent = nullptr);
    void SetupUnit(TFrm_ShortMessage* Frm_Errors, const TManageCallbacks* Callbacks, CB_Done Done);
    void DefineShortHelp();
    void DisplayClientData(Cls_User* TheUser, Cls_Client* TheClient);

    void Btn_BackClick();
    void Btn_ContinueClick();
    void Img_UploadClientLogoClick();
    void Img_DeleteClientLogoClick();

    TPictureBox* Logo() const { return v_Fields.Img_ClientLogo; }
    QLabel* NameLabel() const { return v_Fields.Lbl_ClientName; }

    TFileChooser PictureChooser = ChooseOpenFile;

private:
    void ClearErrors();

    QGridLayout* v_Grid = nullptr;
    QWidget* v_Card;
    TClientFields v_Fields;
    TFrm_ShortMessage* v_Errors = nullptr;
    const TManageCallbacks* v_Callbacks = nullptr;
    CB_Done v_Done;
    Cls_User* v_User = nullptr;
    Cls_Client* v_Client = nullptr;
    QPushButton* Btn_Back;
    QPushButton* Btn_Continue;
};

} // namespace brisavent
