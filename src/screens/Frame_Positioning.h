#pragma once
// The Positioning step: where the supply devices (then the exhaust grilles) of a room are
// mounted, in how many rows or ducts, turned and swapped, at which blow angle and slot
// orientation; the rows, columns and duct heights dragged in the picture of a surface. The large
// place shows the surface (or the 3D room after "Swap views"), the thumbnail the other picture.
// Every change is written to the room and its selection settings at once.

#include "RoomTypes.h"
#include "RoomViews.h"
#include "UndoHistory.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brisavent {

class Cls_Product;
class Cls_Room;
class Cls_Section;
class Cls_SelSetting;
class T3DProjection;
class TFrm_ShortMessage;
class TFrm_Usage;
class TProjectionView;
class TScene3D;

// What the shell hands the positioning screen.
struct TPositioningCallbacks {
    CB_Hover HoverControls;
    std::function<void(Cls_Room*)> ContinueRoom; // the layout is done: on to the simulation
    std::function<void()> OpenProduct;            // back to the sizing
    // After every check of the device positions: false when devices stick out or overlap, so
    // that nothing can be simulated or reported until they are placed again.
    std::function<void(bool Valid)> PositionsChecked;
};

class TFrm_Positioning : public QWidget {
public:
    // Grid steps (m): metric, and 0.05, 0.1, 0.15 ft.
    static constexpr std::array<double, 3> GridStepsM{0.02, 0.05, 0.10};
    static constexpr std::array<double, 3> GridStepsFt{0.01524, 0.03048, 0.04572};

    explicit TFrm_Positioning(QWidget* Parent = nullptr);
    ~TFrm_Positioning() override;
    void SetupUnit(TFrm_ShortMessage* Frm_Errors, TPositioningCallbacks Callbacks);
    void DefineShortHelp();
    void SetRoomFloorBuilding(Cls_Room* TheRoom, const QString& FloorName, const QString& BuildingName);

    // ---- What the screen shows (tests read it).
    Cls_Room* Room() const { return v_Room; }
    int GrillKind() const { return v_GrillKind; }
    Cls_Section* SelectedSection() const { return v_Section; }
    double GridStep() const { return v_GridStep; }
    int ShownView() const { return v_View; }
    QLabel* Title() const { return Lbl_Title; }
    TFrm_Usage* Usage() const { return Frm_Usage; }
    QComboBox* MountingList() const { return Cmb_Mounting; }
    QComboBox* RowsList() const { return Cmb_Rows; }
    QLabel* RowsCaption() const { return Lbl_Rows; }
    QLabel* ColumnsValue() const { return Lbl_ColumnsValue; }
    QLabel* ColumnsCaption() const { return Lbl_Columns; }
    QRadioButton* DuctRows() const { return RB_DuctRows; }
    QRadioButton* DuctColumns() const { return RB_DuctColumns; }
    QCheckBox* RotateBox() const { return CB_Rotate; }
    QCheckBox* SwapBox() const { return CB_Swap; }
    QComboBox* AngleList() const { return Cmb_Angle; }
    QComboBox* SlotList() const { return Cmb_Slots; }
    QComboBox* ViewList() const { return Cmb_View; }
    QComboBox* GridList() const { return Cmb_Grid; }
    // The typed positions of the shown surface's rows (IsRow) or columns: the first one's
    // distance from its wall and the spacing, in the current length unit.
    QLineEdit* FirstEdit(bool IsRow) const { return IsRow ? Txt_RowFirst : Txt_ColFirst; }
    QLineEdit* SpacingEdit(bool IsRow) const { return IsRow ? Txt_RowSpacing : Txt_ColSpacing; }
    QLabel* PositionsCaption(bool IsRow) const { return IsRow ? Lbl_PosRows : Lbl_PosCols; }
    T2DPicture* Picture2D() const { return Pic_2D; }
    T3DPicture* Picture3D() const { return Pic_3D; }
    TSceneTurn* Turn() const { return v_Turn; }
    T3DProjection* Projection3D() const { return v_3D.get(); }
    const TViewPlaces& Places() const { return *v_Places; }
    QPushButton* SwapViewsButton() const { return Btn_SwapViews; }
    QPushButton* BackButton() const { return Btn_Back; }
    QPushButton* ContinueButton() const { return Btn_Continue; }
    // "Export DXF": the room's plan.
    TDxfButton* DxfExport() const { return v_Dxf; }
    // The pixel of a surface point (X along the surface, Y up from its bottom) in the last picture.
    QPointF SurfacePixel(double X, double Y) const;

    // ---- What the controls do.
    void UsageClick(int GrillKind);
    void MouseDown(QPointF Pixel);
    void MouseMove(QPointF Pixel);
    void MouseUp(QPointF Pixel);
    // The typed distance and spacing of the rows (IsRow) or columns are read, checked and applied.
    void PositionsTyped(bool IsRow);

private:
    void FillControls();
    void FillMountings();
    void FillRows();
    void FillRotation();
    void FillAngles();
    void FillSlots();
    void FillGrid();
    void MountingChanged();
    void RowsChanged();
    void ApplyChoices();
    void RotationChanged(bool RotateChanged);
    void AngleChosen();
    void SlotChosen();
    void ViewChosen();
    void ShowView();
    // The typed-position fields show the lines of the surface shown as they stand.
    void ShowPositions();
    void CheckPositions();
    void Redraw3D();
    void Repaint();
    void Continue();
    void Paint2D(QPainter& Painter, QSize Size);
    // World point of a pixel in the surface's upward sense; false outside the picture's mapping.
    bool SurfacePoint(QPointF Pixel, double& X, double& Y) const;
    Cls_Section* SectionAt(double X, double Y) const;
    bool HasPerpendicularSlots() const;
    bool RotationIsEnabled() const;
    int Mounting() const;

    QLabel* Lbl_Title;
    TFrm_Usage* Frm_Usage;
    QLabel* Lbl_Mounting;
    QComboBox* Cmb_Mounting;
    QLabel* Lbl_Rows;
    QComboBox* Cmb_Rows;
    QLabel* Lbl_Columns;
    QLabel* Lbl_ColumnsValue;
    QWidget* Lay_DuctOrientation;
    QRadioButton* RB_DuctRows;
    QRadioButton* RB_DuctColumns;
    QCheckBox* CB_Rotate;
    QCheckBox* CB_Swap;
    QLabel* Lbl_Angle;
    QComboBox* Cmb_Angle;
    QLabel* Lbl_Slots;
    QComboBox* Cmb_Slots;
    QComboBox* Cmb_View;
    QComboBox* Cmb_Grid;
    QLabel* Lbl_PosRows;
    QLabel* Lbl_PosCols;
    QLineEdit* Txt_RowFirst;
    QLineEdit* Txt_RowSpacing;
    QLineEdit* Txt_ColFirst;
    QLineEdit* Txt_ColSpacing;
    QLabel* Lbl_RowUnit;
    QLabel* Lbl_ColUnit;
    T2DPicture* Pic_2D;
    T3DPicture* Pic_3D;
    TSceneTurn* v_Turn;
    QPushButton* Btn_SwapViews;
    QPushButton* Btn_Back;
    QPushButton* Btn_Continue;
    TDxfButton* v_Dxf;
    std::unique_ptr<TViewPlaces> v_Places;

    TFrm_ShortMessage* v_Errors = nullptr;
    TPositioningCallbacks v_Callbacks;
    Cls_Room* v_Room = nullptr;
    Cls_Room* v_LastRoom = nullptr;
    int v_GrillKind = GK_Supply;
    Cls_SelSetting* v_SelSetting = nullptr;
    Cls_Product* v_Product = nullptr;
    Cls_Section* v_Section = nullptr;
    Cls_Section* v_CandidateSection = nullptr;
    double v_GridStep = 0.05;
    int v_View = 0;
    TProjectionData v_ProjData;
    TProjectionStrings v_ProjNames;
    std::unique_ptr<TProjectionView> v_View2D;
    QPointF v_Offset; // of the picture in its control
    std::unique_ptr<TScene3D> v_Scene;
    std::unique_ptr<T3DProjection> v_3D;
    bool v_FieldSet = false;
    // The drag under way, recorded for undo when it ends.
    std::optional<TRoomEdit> v_Drag;
};

} // namespace brisavent
