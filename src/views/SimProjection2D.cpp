/*
 * Draws one section of a simulation: the room's projection, each jet zone as filled contour bands,
 * the occupant figure, the supply ducts and devices, the exhaust devices with their capture boxes,
 * the trace labels and a legend. DrawView runs all of this in a fixed order. It sets the legend
 * flags (v_FullLegend, v_SpeedLegend, v_MarkerLegend, v_JetEndOnly, v_LegendValues) that
 * GetLegendOffset reads afterwards. GetLegendOffset measures the legend in pixels with the same
 * PlaceLegend and LegendValues (Draw false), before the scale is known. SetupHumanFigure,
 * IsInHumanFigure and MoveHumanFigure place the occupant and let it be dragged, always within the
 * comfort zone's width.
 */
#include "SimProjection2D.h"

#include "ClDevice.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "MsgManager.h"
#include "ViewMessages.h"

#include <QPainter>

#include <cmath>

namespace brisavent {

namespace {

// Pen width in pixels of the jet-end line that DrawLabels draws; the pen goes back to 1 right
// after.
constexpr double kJetEndPixels = 3;

// Where and how the section sees a device (its section data).
struct TSectionPlace {
    int DevView = 0;
    bool Rotated = false;
    double X = 0;
    double Y = 0;
};

// Reads all four section values of the device with one GetSimData call.
TSectionPlace PlaceOf(const Cls_Device& Device)
{
    TSectionPlace at;
    Device.GetSimData(at.DevView, at.Rotated, at.X, at.Y);
    return at;
}

// A device seen edge-on from the side, or from below or above in section 1, shows its other
// dimension: its rotation counts the other way.
bool TurnedInSection(int DevView, int View)
{
    // Side views always turn. Down and up views turn only in section 1: DV_Down in section 0 gives
    // false, so the stored rotation is used unchanged.
    return DevView == DV_Right || DevView == DV_Left || ((DevView == DV_Down || DevView == DV_Up) && View == 1);
}

} // namespace

// The occupant figure draws on the same painter as the view; DrawView reassigns it when the
// painter changes.
TSimProjectionView::TSimProjectionView(QPainter* FromCanvas)
    : TDeviceView(FromCanvas), v_Human(std::make_unique<THumanFigure>(FromCanvas))
{
}

TSimProjectionView::~TSimProjectionView() = default;

void TSimProjectionView::GetInitialSimData(TSimData& SimData)
{
    // A default-constructed TSimData drops every list and the source of an earlier run.
    SimData = TSimData{};
}

void TSimProjectionView::ClearSimData(TSimData& SimData)
{
    // The lists only refer to the room's sections and devices; the zones are freed with the list.
    SimData.SupplyDucts.clear();
    SimData.ExhaustDucts.clear();
    SimData.Diffusers.clear();
    SimData.Exhausts.clear();
    SimData.Zones.clear();
    SimData.SpeedData.clear();
    SimData.Human = nullptr;
    SimData.Source.reset(); // after the zones that may refer to it
}

void TSimProjectionView::GetSectionDevices(Cls_Room& Room, int View, TSimData& SimData)
{
    std::vector<Cls_Section*> ducts;
    const std::vector<Cls_Device*> diffusers = Room.GetSimDevices(GK_Supply, View, ducts);
    SimData.Diffusers.assign(diffusers.begin(), diffusers.end());
    SimData.SupplyDucts.assign(ducts.begin(), ducts.end());
    // The exhaust lists are emptied first, so that a room without exhaust keeps none from an
    // earlier call.
    SimData.Exhausts.clear();
    SimData.ExhaustDucts.clear();
    if (Room.GetSupplyAndExhaust()) {
        const std::vector<Cls_Device*> exhausts = Room.GetSimDevices(GK_Exhaust, View, ducts);
        SimData.Exhausts.assign(exhausts.begin(), exhausts.end());
        SimData.ExhaustDucts.assign(ducts.begin(), ducts.end());
    }
}

// The legend block's height in pixels, one row being half a character width plus a text height. It
// uses the flags of the last DrawView.
double TSimProjectionView::GetLegendOffset() const
{
    const double row = v_CharWidth / 2 + v_TextHeight;
    std::vector<TLegendEntry> entries = LegendEntries();
    const int rows = PlaceLegend(entries);
    // PlaceLegend counts one row even with no entries, so this is never zero.
    if (!v_FullLegend)
        return rows * row;
    // The contour values: below the items in velocity; after "Legend:" in temperature, where a
    // second row is kept as it always was.
    const double title = GetTextWidth(TBaseMsg::GetUnicodeString(MSG_Legend) + QLatin1Char(':')) + v_TextHeight;
    const QString heading = TBaseMsg::GetUnicodeString(v_SpeedLegend ? MSG_Velocities : MSG_TemperatureDifferences) +
                            QLatin1Char(':');
    // LegendValues is not const, but with Draw false it only measures: no colour, rectangle or
    // text is set or drawn.
    auto* self = const_cast<TSimProjectionView*>(this); // measures only
    const int valueRows = self->LegendValues(title + GetTextWidth(heading) + v_TextHeight, title, 0, v_LegendValues, {},
                                             v_SpeedLegend ? &VelocityText : &DeltaTText, false);
    // Without markers (a velocity profile with no zones), rows is 1, so the block is at least two
    // rows high.
    return (v_MarkerLegend ? rows + valueRows : std::max(rows + 1, valueRows)) * row;
}

// The occupant is listed whenever markers are shown. The comfort edge is left out only for a
// velocity profile showing jet ends only. The exhaust, drawn as a square like its marker in
// DrawLabels, is listed only when the room has supply and exhaust.
std::vector<TSimProjectionView::TLegendEntry> TSimProjectionView::LegendEntries() const
{
    std::vector<TLegendEntry> entries;
    if (!v_MarkerLegend)
        return entries;
    entries.push_back({false, TColors::GetColor(CL_HumanMarker), TBaseMsg::GetUnicodeString(MSG_LegendHuman)});
    if (!v_SpeedLegend || !v_JetEndOnly)
        entries.push_back({false, TColors::GetColor(CL_Marker), TBaseMsg::GetUnicodeString(MSG_LegendComfortEdge)});
    if (v_Room && v_Room->GetSupplyAndExhaust())
        entries.push_back({true, TColors::GetColor(CL_Marker), TBaseMsg::GetUnicodeString(MSG_LegendExhaust)});
    return entries;
}

// Flows the entries left to right in pixels, starting after "Legend:". An entry that would pass
// the right edge starts a new row at the same start, but the first entry of a row never wraps.
// Example: start 60, edge 300, widths 100, TH 12 gives x = 60 and 172, then 284 + 100 > 300 moves
// the third entry to row 1 at x = 60. Returns the row count.
int TSimProjectionView::PlaceLegend(std::vector<TLegendEntry>& Entries) const
{
    // The widths LegendItem draws with, in pixels: marker, half a text height, text, a text height.
    const double TH = v_TextHeight;
    const double start = GetTextWidth(TBaseMsg::GetUnicodeString(MSG_Legend) + QLatin1Char(':')) + TH;
    const double room = v_Width - GetOriginX();
    int row = 0;
    double x = start;
    for (TLegendEntry& e : Entries) {
        const double width = v_CharWidth / 2 + TH / 2 + GetTextWidth(e.Text);
        if (x > start && x + width > room) {
            ++row;
            x = start;
        }
        e.Row = row;
        e.X = x;
        x += width + TH;
    }
    return row + 1;
}

bool TSimProjectionView::DrawView(Cls_Room& Room, int View, const Cls_SimSetting& SimSetting,
                                  const TProjectionData& ProjectionData, const TProjectionStrings& StringData,
                                  const TSimData& SimData, const TSimColors& SimColors, bool AddLegend,
                                  bool AddJetEndOnly)
{
    v_FullLegend = AddLegend;
    v_Room = &Room;
    // The speed legend needs a non-null first zone, whose contour velocities it shows.
    v_SpeedLegend = SimSetting.GetForSpeed() && !SimData.Zones.empty() && SimData.Zones.front();
    // The markers (occupant, comfort zone's edge, exhaust) are explained in both profiles.
    v_MarkerLegend = v_SpeedLegend || !SimSetting.GetForSpeed();
    v_JetEndOnly = AddJetEndOnly;
    // Stays all zero for a velocity profile without zones; LegendValues skips zero values.
    v_LegendValues = {};
    if (v_SpeedLegend)
        for (int i = 1; i <= TSectionZone::ContourCount; ++i)
            v_LegendValues[size_t(i - 1)] = SimData.Zones.front()->GetContour(i).Velocity;
    else if (!SimSetting.GetForSpeed())
        v_LegendValues = SimSetting.GetDeltaTs();
    // Every text of the picture, the occupant's and the jets' alike, is placed clear of the others
    // and of the occupant, inside the picture.
    QRectF bounds;
    // The whole device area mapped back through the painter's inverse transform, so that the
    // placer works in the same units as the texts. Without a painter or device the bounds stay
    // empty.
    if (const QPainter* canvas = GetCanvas(); canvas && canvas->device())
        bounds = canvas->transform().inverted().mapRect(QRectF(0, 0, canvas->device()->width(), canvas->device()->height()));
    v_Placer.Reset(bounds);
    // Detaches the placer from the view and the figure on every return, including the early false
    // below, so neither keeps pointing at v_Placer after the call.
    struct TPlacing {
        TWorldToCanvas& View;
        TWorldToCanvas& Human;
        ~TPlacing()
        {
            View.SetLabelPlacer(nullptr);
            Human.SetLabelPlacer(nullptr);
        }
    } placing{*this, *v_Human};
    SetLabelPlacer(&v_Placer);
    v_Human->SetLabelPlacer(&v_Placer);
    // When the base projection fails, nothing of the simulation is drawn.
    if (!TSimpleView::DrawView(ProjectionData, StringData))
        return false;
    // The legend first, so that its texts stand beside their markers and the labels of the
    // occupant and the jets give way to them.
    if (!IsThumbnail()) {
        if (SimSetting.GetForSpeed())
            DrawSpeedLegend(SimData.Zones, SimColors, AddJetEndOnly);
        else
            DrawDeltatTLegend(SimSetting, SimColors);
    }
    const double H = ProjectionData.ProjHeight;
    const TDeviceInfo supplyInfo = Room.GetDeviceInfo(GK_Supply);
    const Cls_SelSetting* supply = Room.GetSelSetting(GK_Supply);
    // A supply with duct rows or columns counts as ducted, which flips the rotation its devices
    // are drawn with.
    const bool ducted = supply && supply->GetDuctRowsOrCols() != 0;
    SetBrushStyle(BrushSolid);
    SetPenStyle(Qt::SolidLine);

    SetColors(TColors::GetColor(CL_Duct), White);
    // Each supply duct is a circle at its distance from the reference wall and its duct height.
    for (const Cls_Section* duct : SimData.SupplyDucts)
        CircleUp(duct->GetDistanceFromRefWall(), duct->GetDuctHeight(), supplyInfo.DuctRadius);

    // Bands come before the figure and the devices, so that those are drawn over the jets.
    DrawZoneBands(SimData.Zones, SimColors);

    if (v_Human->GetCanvas() != GetCanvas())
        v_Human->Reassign(GetCanvas());
    // The figure takes the view's origin and scale, so it stands in the same coordinates as the
    // room.
    v_Human->SetParentSettings(GetOriginX(), GetOriginY(), GetScaleX());
    v_Human->DrawFigure(v_Human->GetSimOffset(), H, &SimSetting, !IsThumbnail());

    SetBrushStyle(BrushSolid);
    SetColors(TColors::GetColor(CL_SupplyDevice), TColors::GetColor(CL_SupplyDevice));
    for (const Cls_Device* device : SimData.Diffusers) {
        const TSectionPlace at = PlaceOf(*device);
        // The rotation is flipped when the device is ducted or turned in this section. Example:
        // Rotated true, not ducted, DV_Right gives true != true, so it is drawn unrotated.
        DrawDevice(View, at.DevView, supplyInfo, at.X, at.Y, *device, at.Rotated != (ducted || TurnedInSection(at.DevView, View)));
    }

    if (Room.GetSupplyAndExhaust()) {
        const TDeviceInfo exhaustInfo = Room.GetDeviceInfo(GK_Exhaust);
        const TColor color = TColors::GetColor(CL_ExhaustDevice);
        for (const Cls_Device* device : SimData.Exhausts) {
            const TSectionPlace at = PlaceOf(*device);
            SetPenColor(color);
            // An exhaust not seen face-on gets its dotted capture box and a filled body. A face-on
            // one is drawn white-filled.
            if (at.DevView != DV_Face) {
                DrawCaptureBox(*device, exhaustInfo, at.DevView, at.Rotated, at.X, at.Y);
                SetBrushColor(color);
            } else {
                SetBrushColor(White);
            }
            DrawDevice(View, at.DevView, exhaustInfo, at.X, at.Y, *device, at.Rotated != TurnedInSection(at.DevView, View));
        }
    }

    if (!IsThumbnail() && SimSetting.GetForSpeed())
        DrawLabels(SimData.SpeedData, AddJetEndOnly);

    // The outline is drawn last, over everything else.
    DrawOutline();
    return true;
}

void TSimProjectionView::DrawZoneBands(const std::vector<std::unique_ptr<TSectionZone>>& Zones,
                                       const TSimColors& SimColors)
{
    // v_ContourFill chooses filled bands or outlines only; the brush is set back to solid at the
    // end.
    SetBrushStyle(v_ContourFill ? BrushSolid : BrushNone);
    SetPenStyle(Qt::SolidLine);
    for (const auto& primary : Zones) {
        if (!primary)
            continue;
        const std::vector<const TSectionZone*> first = primary->GetSecZone1();
        const std::vector<const TSectionZone*> second = primary->GetSecZone2();
        // Outermost contour first, so that each inner band lies over the outer ones.
        for (int k = TSectionZone::ContourCount; k >= 1; --k) {
            SetColors(SimColors[size_t(k - 1)], SimColors[size_t(k - 1)]);
            // The secondary zones are taken newest first, so that the older ones lie over them.
            // The primary zone is drawn last at each contour.
            for (auto it = first.rbegin(); it != first.rend(); ++it)
                if (*it)
                    DrawContour(**it, k);
            for (auto it = second.rbegin(); it != second.rend(); ++it)
                if (*it)
                    DrawContour(**it, k);
            DrawContour(*primary, k);
        }
    }
    SetBrushStyle(BrushSolid);
}

// One closed polygon: Side1 from the outlet on, then Side2 back to the outlet, closed by repeating
// the first point. When a side is null, the other alone makes the polygon.
void TSimProjectionView::DrawContour(const TSectionZone& Zone, int Index)
{
    const TContourOutline contour = Zone.GetContour(Index);
    // Written as a negated comparison, so that a NaN velocity skips the contour as well as zero or
    // negative ones.
    if (!(contour.Velocity > 0))
        return;
    std::vector<QPointF> pixels;
    if (contour.Side1)
        for (const TZonePoint& p : *contour.Side1)
            pixels.push_back(PointToPixelPoint(p.X, Up(p.Y)));
    if (contour.Side2)
        for (auto it = contour.Side2->rbegin(); it != contour.Side2->rend(); ++it)
            pixels.push_back(PointToPixelPoint(it->X, Up(it->Y)));
    if (pixels.empty())
        return;
    pixels.push_back(pixels.front());
    DrawPixelPolygon(pixels);
}

void TSimProjectionView::DrawCaptureBox(const Cls_Device& Device, const TDeviceInfo& Info, int DevView, bool Rotated,
                                        double X, double Y)
{
    // The box width is the diameter of a round device. Otherwise it is its width when the device's
    // own rotation differs from its section rotation, and its length when they agree.
    const double s = Info.Diam > 0 ? Info.Diam : (Device.GetIsRotated() != Rotated ? Info.Width : Info.Length);
    const double d = CaptureDepth;
    SetPenStyle(Qt::DotLine);
    SetBrushStyle(BrushNone);
    // The box is CaptureDepth deep on the side the view names (Y - d to Y for DV_Down, X to X + d
    // for DV_Right). Any other view, including DV_Left, puts it from X - d to X.
    switch (DevView) {
    case DV_Down: RectUp(X - s / 2, Y - d, X + s / 2, Y); break;
    case DV_Up: RectUp(X - s / 2, Y, X + s / 2, Y + d); break;
    case DV_Right: RectUp(X, Y - s / 2, X + d, Y + s / 2); break;
    default: RectUp(X - d, Y - s / 2, X, Y + s / 2); break;
    }
    SetBrushStyle(BrushSolid);
    SetPenStyle(Qt::SolidLine);
}

QString TSimProjectionView::LabelVelocity(double Speed)
{
    constexpr double still = THumanMeasuringPoints::StillAirVelocity;
    // Speeds below the still-air velocity show "<" followed by that threshold, not the computed
    // value.
    return Speed < still ? QStringLiteral("<") + VelocityText(still) : VelocityText(Speed);
}

void TSimProjectionView::DrawLabels(const std::vector<TSectionLabel>& Labels, bool AddJetEndOnly)
{
    const double T = v_WorldTextHeight;
    const double k = v_WorldAxisTick;
    const TColor marker = TColors::GetColor(CL_Marker);
    const TColor exhaustText = TColors::GetColor(CL_ExhaustMarker);
    const QString notAvailable = TBaseMsg::GetUnicodeString(MSG_NotAvailable);
    // No text covers a label's marker, its own or another's.
    if (TLabelPlacer* placer = GetLabelPlacer(); placer && !AddJetEndOnly)
        for (const TSectionLabel& label : Labels)
            if (label.SpeedType != LT_JetEnd) {
                const QPointF c = PointToPixelPoint(label.P.X, Up(label.P.Y));
                const double r = k * GetScaleX() + 1;
                placer->Occupy(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
            }
    for (const TSectionLabel& label : Labels) {
        if (AddJetEndOnly && label.SpeedType != LT_JetEnd)
            continue;
        SetBrushStyle(BrushSolid);
        SetPenColor(White);
        const TZonePoint& p = label.P;
        double lx = p.X;
        double ly = p.Y;
        // The text is offset by one text height: to the right for AlignLeading, to the left for
        // AlignTrailing, and in y for any other alignment.
        switch (label.TextPos) {
        case AlignLeading: lx += T; break;
        case AlignTrailing: lx -= T; break;
        default: ly -= T; break;
        }
        const TTextAlign align = label.TextPos;
        const QString temperature = TemperatureText(label.TempAtPoint);
        const QString velocity = LabelVelocity(label.SpeedAtPoint);
        switch (label.SpeedType) {
        case LT_WallJetComfort:
        case LT_CenterComfort:
        case 2:
        case 3:
        case 4:
        case LT_Contour4Comfort:
            SetBrushColor(marker);
            DrawCircle(p.X, Up(p.Y), k, false);
            SetFontColor(marker);
            // With a non-zero ly, temperature and velocity stand on two lines. The velocity line
            // moves to ly + 1.5 T when it would reach 0 or less. With ly exactly zero, one
            // combined line is drawn at height T.
            if (std::fabs(ly) > 1e-9) {
                TextUp(lx, ly + T / 2, temperature, align);
                TextUp(lx, ly - T / 2 <= 0 ? ly + 1.5 * T : ly - T / 2, velocity, align);
            } else {
                TextUp(lx, T, velocity + QStringLiteral(", ") + temperature, align);
            }
            break;
        case LT_Exhaust:
            SetBrushColor(marker);
            DrawSquare(p.X, Up(p.Y), k, false);
            SetFontColor(exhaustText);
            TextUp(lx, ly + T / 2, temperature, align);
            TextUp(lx, ly - T / 2 < 0 ? ly + T : ly - T / 2, velocity, align);
            break;
        case LT_ExhaustOnFloor:
            SetPenColor(exhaustText);
            SetPenStyle(Qt::DotLine);
            // For this label and LT_JetEnd, the two value fields are used as the X and Y of the
            // line's other end, not as speed and temperature.
            LineUp(p.X, p.Y, label.SpeedAtPoint, label.TempAtPoint);
            SetPenStyle(Qt::SolidLine);
            SetColors(Black, marker);
            DrawSquare(p.X, Up(p.Y), k, false);
            SetFontColor(exhaustText);
            TextUp(lx, ly + T / 2, notAvailable, align);
            break;
        case LT_ExhaustNear:
            SetBrushColor(marker);
            DrawSquare(p.X, Up(p.Y), k, false);
            SetFontColor(exhaustText);
            TextUp(lx, ly + T / 2, notAvailable, align);
            break;
        case LT_JetEnd:
            SetPenColor(TColors::GetColor(CL_JetEnd));
            SetPenWidth(kJetEndPixels);
            LineUp(p.X, p.Y, label.SpeedAtPoint, label.TempAtPoint);
            SetPenWidth(1);
            SetPenColor(Black);
            break;
        default:
            break;
        }
    }
    // The font colour goes back to black, since the cases leave it as the marker or exhaust
    // colour.
    SetFontColor(Black);
}

// In world units: the marker is centred half a text height below Y1, and the text starts one tick
// plus half a text height to its right. Returns the x after the text plus one text height.
double TSimProjectionView::LegendItem(double X, double Y1, bool Square, TColor Fill, const QString& Text)
{
    const double T = v_WorldTextHeight;
    const double k = v_WorldAxisTick;
    SetBrushStyle(BrushSolid);
    SetColors(White, Fill);
    if (Square)
        DrawSquare(X, Up(Y1 - T / 2), k, false);
    else
        DrawCircle(X, Up(Y1 - T / 2), k, false);
    const double textX = X + k + T / 2;
    TextUp(textX, Y1, Text, AlignLeading);
    return textX + GetTextSize(Text) + T;
}

double TSimProjectionView::LegendTop() const
{
    // The legend stands at a fixed negative y, two text heights and two ticks, clear of the room
    // that starts at 0.
    return -2 * v_WorldTextHeight - 2 * v_WorldAxisTick;
}

double TSimProjectionView::DrawLegendTitle()
{
    SetFontColor(Black);
    const QString title = TBaseMsg::GetUnicodeString(MSG_Legend) + QLatin1Char(':');
    TextUp(0, LegendTop(), title, AlignLeading);
    // Returns the x where the legend's items start: the title's width plus one text height.
    return GetTextSize(title) + v_WorldTextHeight;
}

void TSimProjectionView::DrawSpeedLegend(const std::vector<std::unique_ptr<TSectionZone>>& Zones,
                                         const TSimColors& SimColors, bool AddJetEndOnly)
{
    const double T = v_WorldTextHeight;
    const double k = v_WorldAxisTick;
    const double y1 = LegendTop();
    const double x0 = DrawLegendTitle();
    // Without a first zone only the title is drawn.
    if (Zones.empty() || !Zones.front())
        return;
    v_SpeedLegend = true;
    v_MarkerLegend = true;
    v_JetEndOnly = AddJetEndOnly;
    const int rows = DrawMarkerLegend(y1);
    if (!v_FullLegend)
        return;
    // The velocity row starts one row below the last marker row, a row being a text height plus a
    // tick.
    const double y2 = y1 - rows * (T + k);
    const QString heading = TBaseMsg::GetUnicodeString(MSG_Velocities) + QLatin1Char(':');
    TextUp(x0, y2, heading, AlignLeading);
    TSimVals velocities = {};
    for (int i = 1; i <= TSectionZone::ContourCount; ++i)
        velocities[size_t(i - 1)] = Zones.front()->GetContour(i).Velocity;
    LegendValues(x0 + GetTextSize(heading) + T, x0, y2, velocities, SimColors, &VelocityText);
}

// Each positive value gets a square one text height wide in its contour's colour, then its text;
// values that are zero, negative or NaN are skipped, so the colour index stays tied to the
// contour. A wrap moves back to Wrap and one row down. Returns the row count.
int TSimProjectionView::LegendValues(double X, double Wrap, double Top, const TSimVals& Values,
                                     const TSimColors& SimColors, QString (*Text)(double), bool Draw)
{
    // Drawn in world units; measured (Draw false, X and Wrap in pixels) before the scale is known.
    const double s = Draw ? GetScaleX() : 1;
    const double T = v_TextHeight / s;
    const double k = v_CharWidth / 2 / s;
    const double right = (v_Width - GetOriginX()) / s;
    if (Draw)
        SetBrushStyle(BrushSolid);
    int rows = 1;
    const double start = X;
    for (size_t i = 0; i < Values.size(); ++i) {
        if (!(Values[i] > 0))
            continue;
        const QString text = Text(Values[i]);
        const double width = T + k + GetTextWidth(text) / s;
        // As in PlaceLegend, the first item of a row never wraps, even when it is wider than the
        // room left.
        if (X > start && X + width > right) {
            ++rows;
            X = Wrap;
            Top -= T + k;
        }
        if (Draw) {
            SetColors(Black, SimColors[i]);
            RectUp(X, Top - T, X + T, Top);
            TextUp(X + T + k, Top, text, AlignLeading);
        }
        X += width + 2 * T;
    }
    return rows;
}

int TSimProjectionView::DrawMarkerLegend(double Y1)
{
    const double T = v_WorldTextHeight;
    const double k = v_WorldAxisTick;
    std::vector<TLegendEntry> entries = LegendEntries();
    const int rows = PlaceLegend(entries);
    // PlaceLegend works in pixels, so its X is divided by the scale to get world x; rows are
    // spaced a text height plus a tick apart.
    const double s = GetScaleX();
    for (const TLegendEntry& e : entries)
        LegendItem(e.X / s, Y1 - e.Row * (T + k), e.Square, e.Fill, e.Text);
    return rows;
}

void TSimProjectionView::DrawDeltatTLegend(const Cls_SimSetting& SimSetting, const TSimColors& SimColors)
{
    // Returns without drawing anything on a thumbnail.
    if (IsThumbnail())
        return;
    const double y1 = LegendTop();
    const double x0 = DrawLegendTitle();
    // The markers of the picture are the same as in a velocity profile.
    const int rows = DrawMarkerLegend(y1);
    if (!v_FullLegend)
        return;
    const double y2 = y1 - rows * (v_WorldTextHeight + v_WorldAxisTick);
    const QString heading = TBaseMsg::GetUnicodeString(MSG_TemperatureDifferences) + QLatin1Char(':');
    TextUp(x0, y2, heading, AlignLeading);
    LegendValues(x0 + GetTextSize(heading) + v_WorldTextHeight, x0, y2, SimSetting.GetDeltaTs(), SimColors, &DeltaTText);
}

// Scales the figure to the setting's size and pulls it left until its right edge is inside the
// comfort zone's right edge. The left side is not clamped. Example: right 4.0, width 0.5, position
// 3.8 gives 3.5. Returns the x used, which is also stored as the figure's offset.
double TSimProjectionView::SetupHumanFigure(const Cls_SimSetting& SimSetting, const TProjectionData& ProjectionData,
                                            THumanFigure*& Human)
{
    v_Human->SetHeightScale(SimSetting.GetHumanSize());
    double x = SimSetting.GetHumanPos();
    const double right = ProjectionData.Comfort.P1.X + ProjectionData.ComfortWidth;
    if (x + v_Human->GetHumanWidth() > right)
        x = right - v_Human->GetHumanWidth();
    // A velocity profile shows the figure's measuring points; a temperature profile clears its
    // intersections.
    if (SimSetting.GetForSpeed())
        v_Human->SetHumanPoints(SimSetting.GetHumanPoints());
    else
        v_Human->ClearIntersections();
    v_Human->SetSimOffset(x);
    Human = v_Human.get();
    return x;
}

// Returns the world x of a click when it falls inside the figure's rectangle: HumanX to HumanX +
// width, and the figure's height up to the floor value ProjHeight. Both world coordinates must
// also be positive. Returns nothing when the pixel cannot be converted or misses.
std::optional<double> TSimProjectionView::IsInHumanFigure(double PixelX, double PixelY, double HumanX) const
{
    double wx = 0;
    double wy = 0;
    if (!PixelToWorld(PixelX, PixelY, wx, wy))
        return std::nullopt;
    double width = 0;
    double height = 0;
    v_Human->GetHumanRectangle(width, height);
    const double floor = v_ProjectionData.ProjHeight;
    if (wx > 0 && wy > 0 && wx >= HumanX && wx <= HumanX + width && wy >= floor - height && wy <= floor)
        return wx;
    return std::nullopt;
}

// Moves the figure by the drag since PrevWX and accepts it only when the whole figure stays within
// the comfort zone. WX is set whenever the conversion succeeds, even when the move is refused, and
// can serve as the next PrevWX. Example: HumanX 1.0, PrevWX 2.0, WX 2.3 gives 1.3; with left 0.5,
// right 3.0 and width 0.5, 1.8 ≤ 3.0 is accepted.
std::optional<double> TSimProjectionView::MoveHumanFigure(double PixelX, double PixelY, double PrevWX, double HumanX,
                                                          double& WX) const
{
    double wy = 0;
    if (!PixelToWorld(PixelX, PixelY, WX, wy))
        return std::nullopt;
    const double candidate = HumanX + WX - PrevWX;
    const double left = v_ProjectionData.Comfort.P1.X;
    const double right = left + v_ProjectionData.ComfortWidth;
    if (candidate >= left && candidate + v_Human->GetHumanWidth() <= right)
        return candidate;
    return std::nullopt;
}

} // namespace brisavent
