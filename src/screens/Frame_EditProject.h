#pragma once
// The project editor of the Project step: the project's data, its owner (the user) and its client,
// each with a picture. Saving checks the names, moves the project when its client changes, and
// saves user, client and project in that order.

#include "Frame_EditClient.h"
#include "FormKit.h"
#include "PictureBox.h"

#include <QWidget>

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace brisavent {

class Cls_Client;
class Cls_Project;
class Cls_User;
class TFrm_ShortMessage;

class TFrm_EditProject : public QWidget {
public:
    enum TDialogType { DT_ProjectPicture = 1, DT_OwnerLogo = 2, DT_ClientLogo = 3 };

    explicit TFrm_EditProject(QWidget* Parent = nullptr);
    void SetupUnit(TFrm_ShortMessage* Frm_Errors, TManageCallbacks Callbacks);
    void DefineShortHelp();
    void DisplayProjectData(Cls_User* TheUser, Cls_Client* TheClient, Cls_Project* TheProject);

    void Btn_BackClick();
    void Btn_ContinueClick();
    // Upload (DialogType 1..3) and delete icons.
    void UploadClick(int DialogType);
    void DeleteClick(int DialogType);

    TPictureBox* Picture(int DialogType) const;
    QLabel* ProjectNameLabel() const { return Lbl_ProjectName; }
    QLabel* ClientNameLabel() const { return v_ClientFields->Lbl_ClientName; }

    TFileChooser PictureChooser = ChooseOpenFile;

private:
    void ClearErrors();

    TFrm_ShortMessage* v_Errors = nullptr;
    TManageCallbacks v_Callbacks;
    Cls_User* v_User = nullptr;
    Cls_Client* v_Client = nullptr;
    Cls_Project* v_Project = nullptr;
    int v_DialogType = 0;

    QLabel* Lbl_ProjectName;
    QLineEdit* Txt_ProjectName;
    QLineEdit* Txt_ProjectReference;
    QDateEdit* Txt_ProjectCreation;
    QLineEdit* Txt_ProjectVersion;
    QLineEdit* Txt_ProjectAddress;
    QPlainTextEdit* Txt_ProjectDescription;
    TPictureBox* Img_ProjectPicture;
    QLineEdit* Txt_ProjectOwnerName;
    QLabel* Txt_ProjectOwnerEmail;
    QLineEdit* Txt_ProjectOwnerPhone;
    QLineEdit* Txt_ProjectOwnerAddress;
    TPictureBox* Img_ProjectOwnerLogo;
    std::unique_ptr<TClientFields> v_ClientFields;
    QScrollArea* SB_Cards;
    QPushButton* Btn_Back;
    QPushButton* Btn_Continue;
};

} // namespace brisavent
