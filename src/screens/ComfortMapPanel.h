#pragma once
// The simulation screen's comfort map beside the section: the quantity and the height to show,
// the map of the occupied zone (TComfortMapView) and, under the pointer, the values at a point.
//
// The map follows the runs of the screen without slowing the airflow slider: Follow asks for a new
// field after each run, and the field is made once the runs have paused for SettleMs, from the
// last run only; requests in between replace each other, none is queued.

#include "ComfortField.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;

namespace brisavent {

class Cls_Room;
class T2DPicture;
class TComfortMapView;
class TRoomSimulation;

class TComfortMapPanel : public QWidget {
public:
    static constexpr int SettleMs = 120;

    explicit TComfortMapPanel(QWidget* Parent);
    ~TComfortMapPanel() override;

    // After a run of Simulation for Room (both must outlive the next field): the field is made
    // anew once the runs pause. Null Room: the map is cleared.
    void Follow(Cls_Room* Room, std::shared_ptr<const TRoomSimulation> Simulation, bool Summer);
    // A pending field is made now (as the timer would).
    void MakeNow();
    bool Pending() const;
    // Fields made since the panel was made.
    int FieldCount() const { return v_FieldCount; }
    const TComfortField* Field() const { return v_Field.get(); }
    QComboBox* QuantityList() const { return Cmb_Quantity; }
    QComboBox* HeightList() const { return Cmb_Height; }
    QLabel* PointLabel() const { return Lbl_Point; }
    T2DPicture* Picture() const { return Pic_Map; }
    QCheckBox* SliceBox() const { return Chk_Slice; }
    // Whether the map is to be shown as a slice in the 3D picture, of which quantity, at which height.
    bool SliceShown() const;
    TComfortQuantity CurrentQuantity() const;
    double CurrentHeight() const;
    // Called when the map shows something else: a new field, another quantity or height, the
    // slice switched.
    void SetOnChange(std::function<void()> OnChange) { v_OnChange = std::move(OnChange); }
    // Texts in the user's language again.
    void Retranslate();

private:
    void MakeField();
    void FillHeights();
    void Paint(QPainter& Painter, QSize Size);
    void Hover(QPointF Pixel);

    QLabel* Lbl_Caption;
    QComboBox* Cmb_Quantity;
    QComboBox* Cmb_Height;
    T2DPicture* Pic_Map;
    QLabel* Lbl_Point;
    QCheckBox* Chk_Slice;
    QTimer* v_Timer;
    std::function<void()> v_OnChange;
    Cls_Room* v_Room = nullptr;
    std::shared_ptr<const TRoomSimulation> v_Simulation;
    bool v_Summer = true;
    std::unique_ptr<TComfortField> v_Field;
    std::unique_ptr<TComfortMapView> v_View;
    int v_FieldCount = 0;
};

} // namespace brisavent
