#pragma once
// The Reporting step: a preview of the project report in a scrollable area, the choice of what
// the report covers (project, building, storey or room) and which chapters it holds, the PDF file,
// the IFC file of the same rooms for BIM tools, and the "Save Project" action of the last step. Every change of an option rebuilds the report;
// a report of many rooms shows its progress and can be cancelled.

#include "Reporting.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QProgressDialog;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace brisavent {

class Cls_Building;
class Cls_Client;
class Cls_Floor;
class Cls_Project;
class Cls_Room;
class Cls_SimProject;
class Cls_User;
class TFrm_ShortMessage;

// Saves the open project: locally only, or locally and on the server.
using CB_SaveProject = std::function<void(bool SaveLocally)>;

class TFrm_Reporting : public QWidget {
public:
    explicit TFrm_Reporting(QWidget* Parent = nullptr);
    ~TFrm_Reporting() override;

    void SetupUnit(std::function<void(QObject*)> HoverControls, TFrm_ShortMessage* Frm_Errors,
                   CB_SaveProject SaveProject);
    void DefineShortHelp();
    // The records the report is about (not owned; building, floor and room may be null).
    void SetClientAndProject(const Cls_User* TheUser, const Cls_Client* TheClient, const Cls_Project* TheProject,
                             Cls_SimProject* TheSimProject, Cls_Building* TheBuilding, Cls_Floor* TheFloor,
                             Cls_Room* TheRoom);
    void AdaptSize();
    void ChangeOption();
    void Btn_MakePdfClick();
    void Btn_ExportIfcClick();
    void Btn_SaveProjectClick();

    // Asks for the PDF file's name; empty when the user cancelled. The file-save dialog unless
    // replaced (tests).
    void SetAskFileName(std::function<QString()> Ask) { v_AskFileName = std::move(Ask); }
    // The same for the IFC file.
    void SetAskIfcName(std::function<QString()> Ask) { v_AskIfcName = std::move(Ask); }
    // Reports of at least this many rooms show their progress and can be cancelled.
    void SetProgressFrom(int Rooms) { v_ProgressFrom = Rooms; }

    const TReporting* Report() const { return v_Report.get(); }
    QWidget* Preview() const;
    QPushButton* MakePdfButton() const { return Btn_MakePdf; }
    QPushButton* ExportIfcButton() const { return Btn_ExportIfc; }
    int RebuildCount() const { return v_RebuildCount; }

    static constexpr int kWidth = 884;
    static constexpr int kHeight = 640;

private:
    class TPreview;
    void Rebuild();
    // The rooms the chosen content covers and the record it stands for (null without one).
    const TRepObject* ChosenRooms(std::vector<Cls_Room*>& Rooms) const;
    // A progress dialog for Total rooms when they are at least v_ProgressFrom (else none), and the
    // callback that moves it on and tells whether to go on.
    TReportProgress Progress(int Total, const QString& Label, std::unique_ptr<QProgressDialog>& Dialog,
                             const std::function<QString(int Done)>& LabelOf = {});
    QCheckBox* NewCheck(const char* Name, const char* Caption, QWidget* Parent);

    QLabel* Lbl_Title;
    QWidget* Rect_PdfOptions;
    QLabel* Lbl_ReportSections;
    QCheckBox* Chk_AddOverview;
    QCheckBox* Chk_AddSelection;
    QCheckBox* Chk_AddPositioning;
    QCheckBox* Chk_FrontView;
    QCheckBox* Chk_LeftView;
    QCheckBox* Chk_AddComfort;   // the comfort chapter
    QLabel* Lbl_SummerSimulation;
    QCheckBox* Chk_AddSummerVelocity;
    QCheckBox* Chk_AddSummerTemp;
    QLabel* Lbl_WinterSimulation;
    QCheckBox* Chk_AddWinterVelocity;
    QCheckBox* Chk_AddWinterTemp;
    QPushButton* Btn_MakePdf;
    QPushButton* Btn_ExportIfc;
    QWidget* Rect_ReportContent;
    QLabel* Lbl_ReportContent;
    QRadioButton* RB_Project;
    QRadioButton* RB_CurrBuilding;
    QRadioButton* RB_CurrFloor;
    QRadioButton* RB_CurrRoom;
    QCheckBox* Chk_JetIntersections;
    QScrollArea* SB_Report;
    TPreview* PB_Report;
    QWidget* Lay_Continue;
    QCheckBox* Chk_SaveLocally;
    QPushButton* Btn_SaveProject;
    QImage Img_ReportIntro;
    QImage Img_FrontLogo;
    QImage Img_PrintLogo;

    const Cls_User* v_CurrUser = nullptr;
    const Cls_Client* v_CurrClient = nullptr;
    const Cls_Project* v_CurrProject = nullptr;
    Cls_SimProject* v_CurrSimProject = nullptr;
    Cls_Building* v_CurrBuilding = nullptr;
    Cls_Floor* v_CurrFloor = nullptr;
    Cls_Room* v_Room = nullptr;
    std::unique_ptr<TReporting> v_Report;
    std::function<void(QObject*)> v_HoverControls;
    TFrm_ShortMessage* v_FrmErrors = nullptr;
    CB_SaveProject v_SaveProject;
    std::function<QString()> v_AskFileName;
    std::function<QString()> v_AskIfcName;
    int v_ProgressFrom = 2;
    int v_RebuildCount = 0;
    bool v_Building = false;
};

} // namespace brisavent
