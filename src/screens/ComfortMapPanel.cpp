/*
 * Shows the comfort field of the followed run as a map. Two lists choose the quantity and the
 * height, the picture paints a TComfortMapView, a label gives the values under the pointer, and a
 * box asks for the map as a 3D slice. Follow only records the room and the run and restarts a
 * single-shot timer; when the timer fires, MakeField computes the field, refills the heights and
 * repaints. Paint builds the view lazily, the view is dropped on any change, and every change is
 * reported through v_OnChange.
 */
#include "ComfortMapPanel.h"

#include "ComfortMapView.h"
#include "ComfortMessages.h"
#include "Conversions.h"
#include "MsgManager.h"
#include "RoomSimulation.h"
#include "RoomViews.h"
#include "ScreenKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace brisavent {

TComfortMapPanel::TComfortMapPanel(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("Pnl_ComfortMap"));
    Lbl_Caption = new QLabel(this);
    Lbl_Caption->setObjectName(QStringLiteral("Lbl_ComfortMap"));
    Lbl_Caption->setFont(DesignFont(12));
    Cmb_Quantity = MakeList(this, "Cmb_ComfortQuantity");
    Cmb_Height = MakeList(this, "Cmb_ComfortHeight");
    Pic_Map = new T2DPicture(this, "Pic_ComfortMap");
    Pic_Map->setMinimumSize(260, 200);
    Lbl_Point = new QLabel(this);
    Lbl_Point->setObjectName(QStringLiteral("Lbl_ComfortPoint"));
    Lbl_Point->setFont(DesignFont(11));
    Lbl_Point->setWordWrap(true);
    Lbl_Point->setMinimumHeight(30);
    Chk_Slice = new QCheckBox(this);
    Chk_Slice->setObjectName(QStringLiteral("Chk_ComfortSlice"));
    Chk_Slice->setFont(DesignFont(11));
    Lbl_Caption->setBuddy(Cmb_Quantity);
    auto* choosers = new QHBoxLayout;
    choosers->setSpacing(6);
    choosers->addWidget(Lbl_Caption);
    choosers->addWidget(Cmb_Quantity, 1);
    choosers->addWidget(Cmb_Height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(choosers);
    layout->addWidget(Pic_Map, 1);
    layout->addWidget(Lbl_Point);
    layout->addWidget(Chk_Slice);

    v_Timer = new QTimer(this);
    v_Timer->setSingleShot(true);
    v_Timer->setInterval(SettleMs);
    connect(v_Timer, &QTimer::timeout, this, [this] { MakeField(); });
    // The quantity list is still empty here, so Retranslate's -1 case already selects draught
    // rate.
    Retranslate();
    Cmb_Quantity->setCurrentIndex(int(TComfortQuantity::DraughtRate));
    // With no field yet, the heights come from the settings for v_Summer, which is true until
    // Follow sets it.
    FillHeights();
    Pic_Map->SetPainter([this](QPainter& p, QSize s) { Paint(p, s); });
    Pic_Map->SetMouse(nullptr, [this](QPointF p) { Hover(p); }, nullptr);
    const auto redraw = [this] {
        // Paint rebuilds the view only for another quantity, so a height change relies on this
        // reset. The point text belonged to the old view.
        v_View.reset();
        Lbl_Point->clear();
        Pic_Map->update();
        if (v_OnChange)
            v_OnChange();
    };
    // These are connected after the lists are filled, so setting the lists up triggers no redraw.
    connect(Cmb_Quantity, &QComboBox::currentIndexChanged, this, redraw);
    connect(Cmb_Height, &QComboBox::currentIndexChanged, this, redraw);
    connect(Chk_Slice, &QCheckBox::toggled, this, [this] {
        if (v_OnChange)
            v_OnChange();
    });
}

TComfortMapPanel::~TComfortMapPanel() = default;

void TComfortMapPanel::Retranslate()
{
    Lbl_Caption->setText(TBaseMsg::GetUnicodeString(MSG_ComfortMap) + QLatin1Char(':'));
    const int current = Cmb_Quantity->currentIndex();
    // Without the blocker, clearing and refilling the list would fire the redraw.
    const QSignalBlocker block(Cmb_Quantity);
    Cmb_Quantity->clear();
    for (int q = 0; q < ComfortQuantityCount; ++q)
        Cmb_Quantity->addItem(TComfortMapView::QuantityName(TComfortQuantity(q)), q);
    Cmb_Quantity->setCurrentIndex(current < 0 ? int(TComfortQuantity::DraughtRate) : current);
    Cmb_Height->setToolTip(TBaseMsg::GetUnicodeString(MSG_ComfortHeight));
    Chk_Slice->setText(TBaseMsg::GetUnicodeString(MSG_ComfortSlice3D));
}

bool TComfortMapPanel::SliceShown() const { return Chk_Slice->isChecked(); }

TComfortQuantity TComfortMapPanel::CurrentQuantity() const
{
    // An empty list gives -1, which is clamped to the first quantity.
    return TComfortQuantity(std::clamp(Cmb_Quantity->currentIndex(), 0, ComfortQuantityCount - 1));
}

double TComfortMapPanel::CurrentHeight() const
{
    return Cmb_Height->currentData().isValid() ? Cmb_Height->currentData().toDouble() : TComfortSettings::HeadHeight;
}

void TComfortMapPanel::FillHeights()
{
    const std::vector<double> heights = v_Field ? v_Field->Heights() : ComfortSettingsFor(v_Summer).Heights;
    const double current = Cmb_Height->currentData().isValid() ? Cmb_Height->currentData().toDouble()
                                                                : TComfortSettings::HeadHeight;
    // The refill is silent; MakeField repaints and reports the change itself.
    const QSignalBlocker block(Cmb_Height);
    Cmb_Height->clear();
    int chosen = 0;
    // Keeps the height nearest the previous choice. Example: with 1.1 chosen and heights 0.1, 0.6,
    // 1.1 and 1.7, the third is kept; on a tie the earlier height wins.
    for (size_t k = 0; k < heights.size(); ++k) {
        Cmb_Height->addItem(TConversions::Number2String(heights[k], 1) + QStringLiteral(" m"), heights[k]);
        if (std::abs(heights[k] - current) < std::abs(heights[size_t(chosen)] - current))
            chosen = int(k);
    }
    Cmb_Height->setCurrentIndex(chosen);
}

void TComfortMapPanel::Follow(Cls_Room* Room, std::shared_ptr<const TRoomSimulation> Simulation, bool Summer)
{
    v_Room = Room;
    v_Simulation = std::move(Simulation);
    v_Summer = Summer;
    // The pending request is stopped so no field is made later, and the map clears at once.
    if (!v_Room || !v_Simulation) {
        v_Timer->stop();
        v_Field.reset();
        v_View.reset();
        Pic_Map->update();
        if (v_OnChange)
            v_OnChange();
        return;
    }
    // A later run replaces the earlier request.
    v_Timer->start();
}

bool TComfortMapPanel::Pending() const { return v_Timer->isActive(); }

void TComfortMapPanel::MakeNow()
{
    // With nothing pending, the existing field is kept rather than made again.
    if (v_Timer->isActive()) {
        v_Timer->stop();
        MakeField();
    }
}

void TComfortMapPanel::MakeField()
{
    v_View.reset();
    Lbl_Point->clear();
    // A run with no shown section clears the field; only a computed field raises v_FieldCount.
    if (!v_Room || !v_Simulation || !v_Simulation->ShownSection()) {
        v_Field.reset();
    } else {
        v_Field = std::make_unique<TComfortField>(
            TComfortField::Compute(ComfortInputFrom(*v_Room, *v_Simulation), ComfortSettingsFor(v_Summer)));
        ++v_FieldCount;
    }
    // A new field may offer other heights.
    FillHeights();
    Pic_Map->update();
    if (v_OnChange)
        v_OnChange();
}

void TComfortMapPanel::Paint(QPainter& Painter, QSize Size)
{
    Painter.fillRect(QRect(QPoint(0, 0), Size), Qt::white);
    if (!v_Field)
        return;
    const TComfortQuantity quantity = CurrentQuantity();
    const double height = CurrentHeight();
    if (!v_View || v_View->Quantity() != quantity)
        v_View = std::make_unique<TComfortMapView>(*v_Field, quantity, height);
    v_View->Draw(Painter, QRectF(0, 0, Size.width(), Size.height()));
}

void TComfortMapPanel::Hover(QPointF Pixel)
{
    double x = 0, z = 0;
    // Before the first paint, or for a pixel outside the plan, the label is cleared.
    if (v_View && v_View->PlanPoint(Pixel, x, z))
        Lbl_Point->setText(v_View->PointText(x, z));
    else
        Lbl_Point->clear();
}

} // namespace brisavent
