#include "Projection2D.h"

#include "ClDevice.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClWall.h"
#include "Translation.h"
#include "Units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brisavent {

namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kBarPixels = 5;         // thickness of a device seen edge-on
constexpr double kArrowPixels = 12;      // an arrow's length beyond the device
constexpr double kArrowHeadPixels = 6;   // where its head starts
constexpr double kArrowHalfPixels = 2;   // half the width of its head
constexpr double kSelectedWidth = 5;     // the selected section's line
constexpr double kMinDisplacementDiam = 0.02;

TColor TableColor(int Index)
{
    return TColors::GetColor(Index);
}

double Normalized(double Angle)
{
    while (Angle >= 360)
        Angle -= 360;
    return Angle;
}

} // namespace

std::vector<Cls_Device*> DevicePointers(const std::vector<std::unique_ptr<Cls_Device>>& Devices)
{
    std::vector<Cls_Device*> result;
    result.reserve(Devices.size());
    for (const auto& d : Devices)
        result.push_back(d.get());
    return result;
}

// ---- TSimpleView.

TSimpleView::TSimpleView(QPainter* FromCanvas) : TWorldToCanvas(FromCanvas)
{
    SetFontSize(FontSize);
    v_TextHeight = GetCharHeight() + 2;
    v_CharWidth = GetCharWidth();
}

void TSimpleView::SetDimensions(double TheWidth, double TheHeight)
{
    v_Width = TheWidth;
    v_Height = TheHeight;
}

QString TSimpleView::LengthText(double Value) { return TLength::DimValueAsUnitString(Value, false, QLatin1Char(' ')); }
QString TSimpleView::VelocityText(double Value) { return TVelocity::DimValueAsUnitString(Value, false, QLatin1Char(' ')); }
QString TSimpleView::TemperatureText(double Value)
{
    return TTemperature::DimValueAsUnitString(Value, false, QLatin1Char(' '));
}
QString TSimpleView::DeltaTText(double Value) { return TDeltaTemp::DimValueAsUnitString(Value, false, QLatin1Char(' ')); }

void TSimpleView::MarginTexts(double ProjWidth, double ProjHeight, double& A, double& B) const
{
    A = GetTextWidth(LengthText(ProjHeight));
    B = GetTextWidth(LengthText(ProjWidth));
}

bool TSimpleView::DrawView(const TProjectionData& ProjectionData, const TProjectionStrings& StringData)
{
    v_ProjectionData = ProjectionData;
    SetFontSize(FontSize);
    SetFontStyles(0);
    const double W = ProjectionData.ProjWidth;
    const double H = ProjectionData.ProjHeight;
    const double TH = v_TextHeight;
    const double CW = v_CharWidth;
    double s = 0;
    if (IsThumbnail()) {
        SetOriginX(0);
        SetOriginY(0);
        s = std::min(v_Width / W, v_Height / H);
    } else {
        double a = 0;
        double b = 0;
        MarginTexts(W, H, a, b);
        SetOriginX(a + CW);
        SetOriginY(TH);
        s = std::min((v_Width - b / 2 - GetOriginX()) / W, (v_Height - 3 * TH - GetLegendOffset() - CW) / H);
    }
    if (!(s > 0) || !std::isfinite(s) || !(W > 0) || !(H > 0)) {
        // Nothing fits: no scale, so nothing is drawn (and no hit test succeeds).
        SetScaleX(0);
        SetScaleY(0);
        v_WorldAxisTick = 0;
        v_WorldTextHeight = 0;
        return false;
    }
    SetScaleX(s);
    SetScaleY(s);
    v_WorldAxisTick = IsThumbnail() ? 0 : CW / 2 / s;
    v_WorldTextHeight = TH / s;

    SetPenStyle(Qt::SolidLine);
    SetPenWidth(1);
    SetFontColor(Black);
    SetColors(Black, TableColor(CL_Wall));
    SetBrushStyle(BrushSolid);
    RectUp(0, 0, W, H);
    SetBrushColor(TableColor(CL_Comfort));
    const TZonePoint& c = ProjectionData.Comfort.P1;
    FillRectUp(c.X, c.Y, c.X + ProjectionData.ComfortWidth, c.Y + ProjectionData.ComfortHeight);
    SetPenColor(Black);
    if (IsThumbnail())
        return true;

    const double T = v_WorldTextHeight;
    const double k = v_WorldAxisTick;
    const int language = TPreferences::GetLanguageIndex();
    auto name = [language](const QString& Term) { return TTranslation::TermFor(Term, 1, language); };
    TextUp(0, H + T, name(StringData.LeftStr), AlignLeading);
    TextUp(W, H + T, name(StringData.RightStr), AlignTrailing);
    TextUp(W / 2, H + T, name(StringData.TopStr), AlignCentre);
    TextUp(W / 2, -2 * k, name(StringData.BottomStr), AlignCentre);
    HeightMark(H);
    HeightMark(0);
    AbscissaMark(0, -2 * k);
    AbscissaMark(W, -2 * k);
    return true;
}

void TSimpleView::CalcBitmapSize(int MaxWidth, int MaxHeight, bool AddLegend, double ProjWidth, double ProjHeight,
                                 int& RealWidth, int& RealHeight) const
{
    const double TH = v_TextHeight;
    const double CW = v_CharWidth;
    double a = 0;
    double b = 0;
    MarginTexts(ProjWidth, ProjHeight, a, b);
    const double vertical = 3 * TH + CW + (AddLegend ? 2 * TH + CW : 0);
    const double horizontal = CW + b / 2 + a;
    const double s = std::min((MaxHeight - vertical) / ProjHeight, (MaxWidth - horizontal) / ProjWidth);
    if (!(s > 0) || !std::isfinite(s) || !(ProjWidth > 0) || !(ProjHeight > 0)) {
        RealWidth = 0;
        RealHeight = 0;
        return;
    }
    RealWidth = int(std::nearbyint(horizontal + ProjWidth * s));
    RealHeight = int(std::nearbyint(vertical + ProjHeight * s));
}

void TSimpleView::PolygonUp(const std::vector<QPointF>& Points)
{
    std::vector<QPointF> world;
    world.reserve(Points.size());
    for (const QPointF& p : Points)
        world.emplace_back(p.x(), Up(p.y()));
    DrawPolygon(world);
}

void TSimpleView::HeightMark(double Y)
{
    const double k = v_WorldAxisTick;
    const QString text = LengthText(Y);
    SetPenColor(Black);
    SetPenStyle(Qt::SolidLine);
    SetFontColor(Black);
    TextUp(-GetTextSize(text) - 2 * k, Y + v_WorldTextHeight / 2, text, AlignLeading);
    LineUp(-k, Y, 0, Y);
}

void TSimpleView::AbscissaMark(double X, double Top)
{
    SetPenColor(Black);
    SetPenStyle(Qt::SolidLine);
    SetFontColor(Black);
    TextUp(X, Top, LengthText(X), AlignCentre);
    LineUp(X, 0, X, -v_WorldAxisTick);
}

void TSimpleView::DrawOutline()
{
    SetFontColor(Black);
    SetPenColor(Black);
    SetPenStyle(Qt::SolidLine);
    SetPenWidth(1);
    SetBrushStyle(BrushNone);
    RectUp(0, 0, v_ProjectionData.ProjWidth, v_ProjectionData.ProjHeight);
}

void TSimpleView::SetColors(TColor Pen, TColor Fill)
{
    SetPenColor(Pen);
    SetBrushColor(Fill);
}

// ---- TDeviceView.

TDeviceView::TDeviceView(QPainter* FromCanvas) : TSimpleView(FromCanvas) {}

void TDeviceView::DrawBlowArrows(bool, bool, const TDeviceInfo&, double, double) {}
void TDeviceView::DrawSlotLines(bool, bool, const TDeviceInfo&, double, double) {}

void TDeviceView::DrawDevice(int View, int DevView, const TDeviceInfo& Info, double X, double Y,
                             const Cls_Device& Device, bool ToggleRotation)
{
    const bool rotated = Device.GetIsRotated() != ToggleRotation;
    const Cls_Product* product = Device.GetProduct();
    if (product && product->GetCategory() == PC_Displacement) {
        DrawDisplacementUnit(View, DevView, Info, X, Y, Device);
        return;
    }
    const bool blows = Info.Directions != 0 && Device.GetIsDiffuser();
    if (DevView >= DV_Down && DevView <= DV_Left) {
        const double s = Info.Diam > 0 ? Info.Diam : (rotated ? Info.Width : Info.Length);
        const double bar = Px(kBarPixels);
        switch (DevView) {
        case DV_Down: RectUp(X - s / 2, Y - bar, X + s / 2, Y); break;
        case DV_Up: RectUp(X - s / 2, Y, X + s / 2, Y + bar); break;
        case DV_Right: RectUp(X, Y - s / 2, X + bar, Y + s / 2); break;
        default: RectUp(X - bar, Y - s / 2, X, Y + s / 2); break;
        }
        return;
    }
    if (Info.Diam > 0) {
        CircleUp(X, Y, Info.Diam / 2);
        if (blows)
            DrawBlowArrows(rotated, Device.GetIsSwapped(), Info, X, Y);
        return;
    }
    const double hx = (rotated ? Info.Width : Info.Length) / 2;
    const double hy = (rotated ? Info.Length : Info.Width) / 2;
    RectUp(X - hx, Y - hy, X + hx, Y + hy);
    if (Info.Slots > 0)
        DrawSlotLines(rotated, Device.GetIsSwapped(), Info, X, Y);
    else if (blows)
        DrawBlowArrows(rotated, Device.GetIsSwapped(), Info, X, Y);
}

void TDeviceView::SectorUp(double X, double Y, double R, double From, double To)
{
    std::vector<QPointF> points{{X, Y}};
    const int steps = std::max(4, int(std::ceil((To - From) / 5)));
    for (int i = 0; i <= steps; ++i) {
        const double a = (From + (To - From) * i / steps) * kDegree;
        points.emplace_back(X + R * std::cos(a), Y + R * std::sin(a));
    }
    PolygonUp(points);
}

void TDeviceView::DrawDisplacementUnit(int View, int DevView, const TDeviceInfo& Info, double X, double Y,
                                       const Cls_Device& Device)
{
    SetBrushColor(TableColor(CL_Wall));
    SetBrushStyle(BrushSolid);
    double wd = 0;
    double ht = 0;
    const int shape = Device.GetProduct()->GetAirDisplacementPosView(Info.Diam, Info.Length, Info.Width, wd, ht);
    const double w = wd / 2;
    const double u = ht / 2;
    const double dm = Info.Diam > 0 ? Info.Diam : kMinDisplacementDiam;
    const double rho = dm / 2;
    const bool plan = View == 0 || View == 5;
    if (DevView == DV_Face) {
        if (shape == 3)
            RectUp(X > 0 ? X - w : X, Y - u, X > 0 ? X : X + w, Y + u);
        else
            RectUp(X - w, Y - u, X + w, Y + u);
        return;
    }
    if (!plan) {
        if (DevView == DV_Down || DevView == DV_Up)
            RectUp(X, Y - u, X + dm, Y + u);
        else if (shape == 2 || shape == 3)
            RectUp(X > 0 ? X - w : X, Y - u, X > 0 ? X : X + w, Y + u);
        else if (DevView == DV_Right)
            RectUp(X, Y - u, X + dm, Y + u);
        else
            RectUp(X - dm, Y - u, X, Y + u);
        return;
    }
    // The direction the unit faces, in degrees counter-clockwise from +X (upward sense).
    const double facing = DevView == DV_Down ? 270 : DevView == DV_Up ? 90 : DevView == DV_Right ? 0 : 180;
    switch (shape) {
    case 1: {
        const double cx = DevView == DV_Right ? X + rho : DevView == DV_Left ? X - rho : X;
        const double cy = DevView == DV_Down ? Y - rho : DevView == DV_Up ? Y + rho : Y;
        CircleUp(cx, cy, rho);
        break;
    }
    case 2:
        SectorUp(X, Y, rho, facing - 90, facing + 90);
        break;
    case 3: {
        // Between the facing direction and the direction along the edge into the surface.
        const bool horizontalEdge = DevView == DV_Down || DevView == DV_Up;
        const double along = horizontalEdge ? (std::fabs(X) < 1e-9 ? 0 : 180) : (std::fabs(Y) < 1e-9 ? 90 : 270);
        const double from = std::fmod(along - facing + 360, 360) == 90 ? facing : along;
        SectorUp(X, Y, rho, from, from + 90);
        break;
    }
    default:
        switch (DevView) {
        case DV_Down: RectUp(X - w, Y - dm, X + w, Y); break;
        case DV_Up: RectUp(X - w, Y, X + w, Y + dm); break;
        case DV_Right: RectUp(X, Y - w, X + dm, Y + w); break;
        default: RectUp(X - dm, Y - w, X, Y + w); break;
        }
        break;
    }
}

// ---- TProjectionView.

TProjectionView::TProjectionView(QPainter* FromCanvas) : TDeviceView(FromCanvas) {}

QPointF TProjectionView::DrawArrow(double X, double Y, double R, double A)
{
    const double a = A * kDegree;
    const QPointF dir(std::sin(a), -std::cos(a));
    const QPointF across(std::cos(a), std::sin(a));
    const QPointF centre(X, Y);
    const QPointF tip = centre + dir * (R + Px(kArrowPixels));
    const QPointF head = centre + dir * (R + Px(kArrowHeadPixels));
    LineUp(X, Y, tip.x(), tip.y());
    PolygonUp({tip, head + across * Px(kArrowHalfPixels), head - across * Px(kArrowHalfPixels)});
    return tip;
}

void TProjectionView::DrawBlowArrows(bool Rotated, bool Swapped, const TDeviceInfo& Info, double X, double Y)
{
    const double r = Info.Diam > 0 ? Info.Diam / 2 : Info.Width / 2;
    const double g = (Rotated ? 90 : 0) + (Swapped ? 180 : 0);
    std::vector<double> angles;
    if ((Info.Mounting == 1 || Info.Mounting == 2) && Info.AngleCount > 0) {
        angles = Info.AngleCount == 1 ? std::vector<double>{g} : std::vector<double>{g, g + 90};
    } else {
        switch (Info.Directions) {
        case 1: angles = {g}; break;
        case 2: angles = {g, g + 180}; break;
        case 3: angles = {g, g + 90}; break;
        case 4: angles = {g, g + 90, g + 270}; break;
        default: break;
        }
    }
    for (double a : angles)
        DrawArrow(X, Y, r, Normalized(a));
}

void TProjectionView::DrawSlotLines(bool Rotated, bool Swapped, const TDeviceInfo& Info, double X, double Y)
{
    const int n = Info.Slots;
    const double d = Info.Width / (n + 1);
    for (int i = 1; i <= n; ++i) {
        if (Rotated) {
            const double x = X - Info.Width / 2 + i * d;
            LineUp(x, Y - Info.Length / 2, x, Y + Info.Length / 2);
        } else {
            const double y = Y - Info.Width / 2 + i * d;
            LineUp(X - Info.Length / 2, y, X + Info.Length / 2, y);
        }
    }
    if (Info.SlotDistribution <= 0)
        return;
    int left = 0;
    int right = 0;
    Cls_SelSetting::DecodeSlotOrientation(Info.SlotDistribution, left, right);
    const double h = (Swapped ? 180 : 0) + (Rotated ? 90 : 0);
    std::vector<std::pair<double, int>> arrows;
    if (left > 0 && right > 0)
        arrows = {{h, right}, {h + 180, left}};
    else if (left > 0)
        arrows = {{h + 180, left}};
    else
        arrows = {{h, right}};
    const double k = v_WorldAxisTick;
    const double T = v_WorldTextHeight;
    for (const auto& [angle, count] : arrows) {
        const double a = Normalized(angle);
        const QPointF tip = DrawArrow(X, Y, Info.Width / 2, a);
        if (IsThumbnail())
            continue;
        const QString text = QString::number(count);
        if (a == 0 || a == 180)
            TextUp(tip.x() + k, tip.y() + T / 2, text, AlignLeading);
        else
            TextUp(tip.x(), tip.y() - k, text, a == 90 ? AlignLeading : AlignTrailing);
    }
}

bool TProjectionView::DrawView(Cls_Room& Room, int View, const TProjectionData& ProjectionData,
                               const TProjectionStrings& StringData, const Cls_Section* SelectedSection)
{
    v_Room = &Room;
    v_View = View;
    v_SelSection = SelectedSection;
    if (!TSimpleView::DrawView(ProjectionData, StringData))
        return false;
    const Cls_SelSetting* supply = Room.GetSelSetting(GK_Supply);
    const Cls_SelSetting* exhaust = Room.GetSelSetting(GK_Exhaust);
    const int v1 = supply ? supply->GetDuctRowsOrCols() : 0;
    const int v2 = exhaust && Room.FindProduct(GK_Exhaust) ? exhaust->GetDuctRowsOrCols() : 0;
    const bool columnsFirst = v1 < 0;

    if (Room.FindWall(View)) {
        DrawOwnGrid(Room, GK_Supply, columnsFirst, TableColor(CL_SupplyLine), TableColor(CL_SupplyDevice));
        if (Room.GetSupplyAndExhaust())
            DrawOwnGrid(Room, GK_Exhaust, columnsFirst, TableColor(CL_ExhaustLine), TableColor(CL_ExhaustDevice));
    }

    // The adjoining surfaces on the left, top, right and bottom edges.
    struct TEdges {
        int Left, Top, Right, Bottom;
    };
    TEdges edges{1, 0, 2, 5};
    if (View == 0 || View == 5)
        edges = {1, 4, 2, 3};
    else if (View == 1)
        edges = {3, 0, 4, 5};
    else if (View == 2)
        edges = {4, 0, 3, 5};
    const double W = ProjectionData.ProjWidth;
    const double H = ProjectionData.ProjHeight;
    DrawSideEdge(Room, View, edges.Left, 0, DV_Right);
    DrawTopBottomEdge(Room, View, edges.Top, H, DV_Down, v1, v2);
    DrawSideEdge(Room, View, edges.Right, W, DV_Left);
    DrawTopBottomEdge(Room, View, edges.Bottom, 0, DV_Up, v1, v2);
    DrawOutline();
    return true;
}

void TProjectionView::DrawOwnGrid(Cls_Room& Room, int GrillKind, bool ColumnsFirst, TColor LineColor,
                                  TColor DeviceColor)
{
    Cls_Wall* wall = Room.FindWall(v_View);
    TSectionList* rows = nullptr;
    TSectionList* cols = nullptr;
    TDeviceList* devices = nullptr;
    wall->GetAllWallData(GrillKind, rows, cols, devices);
    const TDeviceInfo info = Room.GetDeviceInfo(GrillKind);
    auto lines = [&](const TSectionList& List, bool IsRow) {
        for (const auto& s : List)
            DrawGridLine(s->GetDistanceFromRefWall(), IsRow, s->GetIsDuct(), s->GetIsImmovable(),
                         s.get() == v_SelSection, LineColor, info.DuctRadius);
    };
    if (ColumnsFirst) {
        lines(*cols, false);
        lines(*rows, true);
    } else {
        lines(*rows, true);
        lines(*cols, false);
    }
    DrawFaceDevices(GrillKind, DevicePointers(*devices), info, ColumnsFirst, DeviceColor);
}

void TProjectionView::DrawGridLine(double P, bool IsRow, bool IsDuct, bool Immovable, bool Selected, TColor LineColor,
                                   double DuctRadius)
{
    const double W = v_ProjectionData.ProjWidth;
    const double H = v_ProjectionData.ProjHeight;
    if (IsDuct) {
        SetPenColor(TableColor(CL_Duct));
        SetPenStyle(Qt::SolidLine);
        SetBrushStyle(BrushGradient);
        SetBrushGradient(TableColor(CL_Duct), White);
        SetBrushGradientPosition(!IsRow);
        if (IsRow)
            RectUp(0, P - DuctRadius, W, P + DuctRadius);
        else
            RectUp(P - DuctRadius, 0, P + DuctRadius, H);
        SetBrushStyle(BrushSolid);
    }
    SetPenColor(Selected ? Tomato : LineColor);
    SetPenWidth(Selected ? kSelectedWidth : 1);
    SetPenStyle(Immovable && !IsDuct && !Selected ? Qt::DashDotLine : Qt::SolidLine);
    if (IsRow)
        LineUp(0, P, W, P);
    else
        LineUp(P, 0, P, H);
    SetPenWidth(1);
    SetPenStyle(Qt::SolidLine);
    if (IsThumbnail())
        return;
    if (IsRow)
        HeightMark(P);
    else
        AbscissaMark(P, -v_WorldTextHeight - 2 * v_WorldAxisTick);
}

void TProjectionView::DrawFaceDevices(int, const std::vector<Cls_Device*>& Devices, const TDeviceInfo& Info,
                                      bool ColumnsFirst, TColor DeviceColor)
{
    const double rd = Info.DuctRadius;
    SetBrushStyle(BrushSolid);
    SetPenColor(DeviceColor);
    for (const Cls_Device* device : Devices) {
        const double x = device->GetX();
        const double y = device->GetY();
        switch (Info.Mounting) {
        case MT_DuctBottom:
            SetBrushColor(TableColor(CL_Wall));
            DrawDevice(v_View, DV_Face, Info, x, y, *device, ColumnsFirst);
            break;
        case MT_DuctLeft:
            SetBrushColor(DeviceColor);
            if (ColumnsFirst)
                DrawDevice(v_View, DV_Left, Info, x - rd, y, *device, false);
            else
                DrawDevice(v_View, DV_Down, Info, x, y - rd, *device, false);
            break;
        case MT_DuctRight:
            SetBrushColor(DeviceColor);
            if (ColumnsFirst)
                DrawDevice(v_View, DV_Right, Info, x + rd, y, *device, false);
            else
                DrawDevice(v_View, DV_Up, Info, x, y + rd, *device, false);
            break;
        case MT_DuctLeftRight:
            SetBrushColor(DeviceColor);
            if (ColumnsFirst) {
                DrawDevice(v_View, DV_Left, Info, x - rd, y, *device, false);
                DrawDevice(v_View, DV_Right, Info, x + rd, y, *device, false);
            } else {
                DrawDevice(v_View, DV_Up, Info, x, y + rd, *device, false);
                DrawDevice(v_View, DV_Down, Info, x, y - rd, *device, false);
            }
            break;
        default:
            SetBrushColor(TableColor(CL_Wall));
            DrawDevice(v_View, DV_Face, Info, x, y, *device, false);
            break;
        }
    }
}

void TProjectionView::DrawSideEdge(Cls_Room& Room, int View, int AdjView, double EdgeX, int DevView)
{
    Cls_Wall* wall = Room.FindWall(AdjView);
    if (!wall)
        return;
    const bool useColumns = View == 0 || View == 5;
    for (int kind : {GK_Supply, GK_Exhaust}) {
        if (kind == GK_Supply ? !wall->HasSupplyDevices() : !wall->HasExhaustDevices())
            continue;
        const TColor color = TableColor(kind == GK_Supply ? CL_SupplyDevice : CL_ExhaustDevice);
        const TDeviceInfo info = Room.GetDeviceInfo(kind);
        SetColors(color, color);
        SetBrushStyle(BrushSolid);
        TSectionList* rows = nullptr;
        TSectionList* cols = nullptr;
        TDeviceList* devices = nullptr;
        wall->GetAllWallData(kind, rows, cols, devices);
        const std::vector<Cls_Device*> pointers = DevicePointers(*devices);
        for (const auto& section : useColumns ? *cols : *rows)
            if (const Cls_Device* device = section->FindDevice(pointers))
                DrawDevice(View, DevView, info, EdgeX, section->GetDistanceFromRefWall(), *device, !useColumns);
    }
}

void TProjectionView::DrawTopBottomEdge(Cls_Room& Room, int View, int AdjView, double EdgeY, int DevView, int V1,
                                        int V2)
{
    (void)View;
    Cls_Wall* wall = Room.FindWall(AdjView);
    if (!wall)
        return;
    if (wall->HasSupplyDevices())
        DrawCrossingGrid(Room, *wall, GK_Supply, EdgeY, DevView, V1, TableColor(CL_SupplyLine),
                         TableColor(CL_SupplyDevice));
    if (wall->HasExhaustDevices())
        DrawCrossingGrid(Room, *wall, GK_Exhaust, EdgeY, DevView, V2, TableColor(CL_ExhaustLine),
                         TableColor(CL_ExhaustDevice));
}

void TProjectionView::DrawCrossingGrid(Cls_Room& Room, Cls_Wall& Wall, int GrillKind, double EdgeY, int DevView, int V,
                                       TColor LineColor, TColor DeviceColor)
{
    const TDeviceInfo info = Room.GetDeviceInfo(GrillKind);
    const double rd = info.DuctRadius;
    const double W = v_ProjectionData.ProjWidth;
    TSectionList* rows = nullptr;
    TSectionList* cols = nullptr;
    TDeviceList* devices = nullptr;
    Wall.GetAllWallData(GrillKind, rows, cols, devices);
    const std::vector<Cls_Device*> pointers = DevicePointers(*devices);
    const bool sideWall = v_View == 1 || v_View == 2;
    const TSectionList& crossing = sideWall ? *rows : *cols;
    const TSectionList& other = sideWall ? *cols : *rows;
    const bool ductsCross = sideWall ? V >= 0 : V <= 0;
    const int mounting = info.Mounting;
    const bool duct = IsDuctMounting(mounting);

    if (ductsCross) {
        SetBrushStyle(BrushSolid);
        for (const auto& section : crossing) {
            const double p = section->GetDistanceFromRefWall();
            const double hd = section->GetDuctHeight();
            if (duct) {
                SetColors(TableColor(CL_Duct), TableColor(CL_Wall));
                CircleUp(p, hd, rd);
                SetPenColor(LineColor);
                SetPenStyle(Qt::DashDotLine);
                LineUp(0, hd, W, hd);
                SetPenStyle(Qt::SolidLine);
                if (!IsThumbnail())
                    HeightMark(hd);
            }
            SetColors(DeviceColor, DeviceColor);
            const Cls_Device* device = section->FindDevice(pointers);
            if (!device)
                continue;
            const bool toggle = duct || sideWall;
            switch (mounting) {
            case MT_DuctBottom:
                DrawDevice(v_View, DV_Down, info, p, hd - rd, *device, toggle);
                break;
            case MT_DuctLeft:
                if (v_View == 2)
                    DrawDevice(v_View, DV_Right, info, p + rd, hd, *device, toggle);
                else
                    DrawDevice(v_View, DV_Left, info, p - rd, hd, *device, toggle);
                break;
            case MT_DuctRight:
                if (v_View == 1)
                    DrawDevice(v_View, DV_Left, info, p + rd, hd, *device, toggle);
                else if (v_View == 2)
                    DrawDevice(v_View, DV_Right, info, p - rd, hd, *device, toggle);
                else
                    DrawDevice(v_View, DV_Right, info, p + rd, hd, *device, toggle);
                break;
            case MT_DuctLeftRight:
                DrawDevice(v_View, DV_Left, info, p - rd, hd, *device, toggle);
                DrawDevice(v_View, DV_Right, info, p + rd, hd, *device, toggle);
                break;
            default:
                DrawDevice(v_View, DevView, info, p, EdgeY, *device, toggle);
                break;
            }
        }
        return;
    }

    // The ducts run along the picture: the first line of the other kind is the duct.
    const Cls_Section* ductLine = other.empty() ? nullptr : other.front().get();
    const double hd = ductLine ? ductLine->GetDuctHeight() : EdgeY;
    if (duct && ductLine)
        DrawGridLine(hd, true, true, false, ductLine == v_SelSection, LineColor, rd);
    SetPenColor(DeviceColor);
    SetBrushStyle(BrushSolid);
    for (const auto& section : crossing) {
        const double p = section->GetDistanceFromRefWall();
        const Cls_Device* device = section->FindDevice(pointers);
        if (!device)
            continue;
        if (mounting == MT_DuctBottom) {
            SetBrushColor(DeviceColor);
            DrawDevice(v_View, DevView, info, p, hd - rd, *device, false);
        } else if (duct) {
            SetBrushColor(TableColor(CL_Wall));
            DrawDevice(v_View, DV_Face, info, p, hd, *device, false);
        } else {
            SetBrushColor(DeviceColor);
            DrawDevice(v_View, DevView, info, p, EdgeY, *device, false);
        }
    }
}

} // namespace brisavent
