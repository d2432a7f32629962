#pragma once
// The Simulation step: the jets of a room's supply devices in a vertical section, for a profile
// (velocities or temperature differences) and a season, with the airflow, the temperatures, the
// blow angle, the occupant's height and the four contour values to vary. Every change reruns the
// simulation (at most once per frame while a control moves) and redraws the section and the 3D
// scene; dragging the occupant only recomputes the occupant's measuring points and sound. The
// occupant's results are listed beside the pictures. Values are written to the room's simulation
// settings at once.

#include "RoomViews.h"
#include "SimProjection2D.h"
#include "UndoHistory.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableWidget;

namespace brisavent {

class Cls_Product;
class Cls_Room;
class Cls_SimSetting;
class T3DSimProjection;
class TComfortMapPanel;
class TFrm_ShortMessage;
class TRoomSimulation;
class TScene3D;

// What the shell hands the simulation screen.
struct TSimulationCallbacks {
    CB_Hover HoverControls;
    std::function<void()> OpenReporting;
    std::function<void()> OpenPositioning;
};

class TFrm_Simulation : public QWidget {
public:
    explicit TFrm_Simulation(QWidget* Parent = nullptr);
    ~TFrm_Simulation() override;
    void SetupUnit(TFrm_ShortMessage* Frm_Errors, TSimulationCallbacks Callbacks);
    void DefineShortHelp();
    void SetRoomFloorBuilding(Cls_Room* TheRoom, const QString& FloorName, const QString& BuildingName);

    // ---- What the screen shows (tests and the benchmark read it).
    Cls_Room* Room() const { return v_Room; }
    Cls_SimSetting* SimSetting() const { return v_SimSetting; }
    int SimWallView() const { return v_SimWallView; }
    const TRoomSimulation& Simulation() const { return *v_Simulation; }
    // Runs of the jet simulation since the screen was made.
    int RunCount() const;
    bool RunPending() const { return v_Rerun->Pending(); }
    // A rerun asked for is done now (as the timer would).
    void RunNow() { v_Rerun->Flush(); }
    QLabel* Title() const { return Lbl_Title; }
    QComboBox* SectionList() const { return Cmb_Section; }
    QRadioButton* VelocityProfile() const { return RB_Velocity; }
    QRadioButton* TemperatureProfile() const { return RB_Temperature; }
    QRadioButton* Summer() const { return RB_Summer; }
    QRadioButton* Winter() const { return RB_Winter; }
    QSlider* AirflowSlider() const { return TB_Airflow; }
    QLabel* UnitAirflowLabel() const { return Lbl_UnitAirflow; }
    QLabel* RoomAirflowLabel() const { return Lbl_RoomAirflow; }
    QLabel* UnitAirflowReference() const { return Lbl_UnitAirflowRef; }
    QLabel* RoomAirflowReference() const { return Lbl_RoomAirflowRef; }
    QPushButton* ResetAirflowButton() const { return Btn_ResetAirflow; }
    QComboBox* RoomTempList() const { return Cmb_RoomTemp; }
    QComboBox* JetTempList() const { return Cmb_JetTemp; }
    QComboBox* AngleList() const { return Cmb_Angle; }
    QComboBox* HumanSizeList() const { return Cmb_HumanSize; }
    QLineEdit* SpeedField(int Index) const { return v_SpeedFields[size_t(Index)]; }
    QLineEdit* DeltaTField(int Index) const { return v_DeltaTFields[size_t(Index)]; }
    QWidget* SpeedGroup() const { return Rect_Speeds; }
    QWidget* DeltaTGroup() const { return Rect_DeltaTs; }
    QTableWidget* HumanTable() const { return Tbl_Human; }
    QLabel* SoundLabel() const { return Lbl_Sound; }
    T2DPicture* Picture2D() const { return Pic_2D; }
    // The section picture's drawer (null before the first picture).
    const TSimProjectionView* View2D() const { return v_View2D.get(); }
    T3DPicture* Picture3D() const { return Pic_3D; }
    TSceneTurn* Turn() const { return v_Turn; }
    T3DSimProjection* Projection3D() const { return v_3D.get(); }
    const TViewPlaces& Places() const { return *v_Places; }
    QPushButton* SwapViewsButton() const { return Btn_SwapViews; }
    QPushButton* BackButton() const { return Btn_Back; }
    QPushButton* ContinueButton() const { return Btn_Continue; }
    // "Export DXF": the section shown, with its jets.
    TDxfButton* DxfExport() const { return v_Dxf; }
    // The comfort map of the occupied zone beside the section.
    TComfortMapPanel* ComfortMap() const { return v_ComfortMap; }
    // The pixel of a section point (X along the section, Y up from the floor) in the last picture.
    QPointF SectionPixel(double X, double Y) const;

    // ---- What the controls do.
    void MouseDown(QPointF Pixel);
    void MouseMove(QPointF Pixel);
    void MouseUp(QPointF Pixel);
    // A contour field's value entered (Enter).
    void ContourEntered(bool Speeds, int Index);
    // The 3D picture of the simulation for the room as it is now.
    void UpdateScene3D();

protected:
    // Leaving the screen keeps a slider value not yet run and runs nothing more.
    void hideEvent(QHideEvent* Event) override;

private:
    void SelectSimSetting();
    // A slider value not yet run is stored.
    void StorePendingAirflow();
    void FillControls();
    void FillAirflow();
    void ShowAirflow(double UnitAirflow);
    void AirflowMoved(int Value);
    void ResetAirflow();
    void FillTemperatures();
    void FillTempList(QComboBox* List, double Lowest, double Highest, double Value);
    void TemperatureChosen(bool Jet);
    void ShowTempReferences();
    void FillAngles();
    void AngleChosen();
    void FillHumanSizes();
    void HumanSizeChosen();
    void FillContours();
    void ShowContourValues();
    // Runs the jets for the controls as they are and draws everything again.
    void Run();
    void ShowHumanResults();
    // The comfort map as a slice in the 3D picture when the map's box asks for it.
    void ShowComfortSlice();
    void Paint2D(QPainter& Painter, QSize Size);
    void ShowError(int MsgNr);
    double RoomAirflow() const;
    int Quantity() const;
    bool ForSummer() const;
    bool ForSpeed() const;

    QLabel* Lbl_Title;
    QComboBox* Cmb_Section;
    QRadioButton* RB_Velocity;
    QRadioButton* RB_Temperature;
    QRadioButton* RB_Summer;
    QRadioButton* RB_Winter;
    QLabel* Lbl_AirflowCaption;
    QSlider* TB_Airflow;
    QLabel* Lbl_UnitAirflow;
    QLabel* Lbl_RoomAirflow;
    QLabel* Lbl_UnitAirflowRef;
    QLabel* Lbl_RoomAirflowRef;
    QPushButton* Btn_ResetAirflow;
    QLabel* Lbl_RoomTemp;
    QComboBox* Cmb_RoomTemp;
    QLabel* Lbl_RoomTempRef;
    QLabel* Lbl_JetTemp;
    QComboBox* Cmb_JetTemp;
    QLabel* Lbl_JetTempRef;
    QLabel* Lbl_Angle;
    QComboBox* Cmb_Angle;
    QLabel* Lbl_AngleRef;
    QLabel* Lbl_HumanSize;
    QComboBox* Cmb_HumanSize;
    QWidget* Rect_Speeds;
    QWidget* Rect_DeltaTs;
    std::array<QLineEdit*, 4> v_SpeedFields{};
    std::array<QLineEdit*, 4> v_DeltaTFields{};
    std::array<QLabel*, 4> v_SpeedSwatches{};
    std::array<QLabel*, 4> v_DeltaTSwatches{};
    QLabel* Lbl_SpeedUnit;
    QLabel* Lbl_DeltaTUnit;
    QTableWidget* Tbl_Human;
    QLabel* Lbl_Sound;
    T2DPicture* Pic_2D;
    T3DPicture* Pic_3D;
    TSceneTurn* v_Turn;
    QPushButton* Btn_SwapViews;
    QPushButton* Btn_Back;
    QPushButton* Btn_Continue;
    TDxfButton* v_Dxf;
    std::unique_ptr<TViewPlaces> v_Places;
    TRunCoalescer* v_Rerun;

    TFrm_ShortMessage* v_Errors = nullptr;
    TSimulationCallbacks v_Callbacks;
    Cls_Room* v_Room = nullptr;
    Cls_Room* v_LastRoom = nullptr;
    Cls_Product* v_Product = nullptr;
    Cls_SimSetting* v_SimSetting = nullptr;
    int v_SimWallView = 3;
    TSimColors v_SimColors{};
    // The simulation and the section data the picture reads from it.
    std::shared_ptr<TRoomSimulation> v_Simulation;
    TSimData v_PrimSimData;
    // A slider value not yet run (l/s).
    std::optional<double> v_PendingAirflow;
    // The world X of a press on the figure.
    std::optional<double> v_StartHuman;
    // The slider drag or occupant move under way, recorded for undo when it ends.
    std::optional<TRoomEdit> v_Edit;
    std::unique_ptr<TSimProjectionView> v_View2D;
    QPointF v_Offset; // of the picture in its control
    std::unique_ptr<TScene3D> v_Scene;
    std::unique_ptr<T3DSimProjection> v_3D;
    bool v_FieldSet = false;
    TComfortMapPanel* v_ComfortMap = nullptr;
};

} // namespace brisavent
