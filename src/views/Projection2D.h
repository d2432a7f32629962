#pragma once
// Flat, dimensioned pictures of a room surface: the frame every surface and section picture
// shares (TSimpleView), one air device in any of its five aspects (TDeviceView), and the
// positioning picture of one of the six surfaces with its grid, ducts, devices and the devices
// of the four adjoining surfaces seen edge-on (TProjectionView). The section picture with the
// jets is TSimProjectionView (SimProjection2D.h).
//
// World units are metres. Positions are given in the surface's own sense: X along the surface
// from its left edge, Y upward from its bottom edge (for the ceiling and the floor: across the
// depth, away from the front wall). The base class maps world Y downward, so every view draws
// (x, y) at the world point (x, ProjHeight − y); the helpers below take upward coordinates.
// Colours come from the colour table (TColors); black, white and the selection's tomato are the
// only fixed ones.

#include "RoomTypes.h"
#include "WorldToCanvas.h"

#include <memory>
#include <vector>

namespace brisavent {
class Cls_Device;
class Cls_Room;
class Cls_Section;
class Cls_Wall;

// How a device is seen: face-on, or edge-on with its face towards −Y (its body drawn below its
// reference point), +Y (above), +X (to the right) or −X (to the left).
enum TDevView : int { DV_Face = 0, DV_Down = 1, DV_Up = 2, DV_Right = 3, DV_Left = 4 };

class TSimpleView : public TWorldToCanvas {
public:
    // A picture at most this wide (pixels) is a thumbnail: no margins and no text at all.
    static constexpr double ThumbnailWidth = 180;
    static constexpr double FontSize = 12;

    // Colour table entries the views use.
    enum : int {
        CL_Wall = 16, CL_Comfort = 17, CL_Duct = 18, CL_SupplyLine = 19, CL_SupplyDevice = 20,
        CL_ExhaustLine = 21, CL_ExhaustDevice = 22, CL_Marker = 23, CL_HumanMarker = 25,
        CL_ExhaustMarker = 26, CL_JetEnd = 27,
    };
    static constexpr TColor Black = 0xFF000000;
    static constexpr TColor White = 0xFFFFFFFF;
    static constexpr TColor Tomato = 0xFFFF6347;

    explicit TSimpleView(QPainter* FromCanvas);

    // The pixel size of the drawing area; set before every DrawView.
    void SetDimensions(double TheWidth, double TheHeight);
    double GetWidth() const { return v_Width; }
    double GetHeight() const { return v_Height; }
    bool IsThumbnail() const { return v_Width <= ThumbnailWidth; }
    // Pixels reserved below the picture for a legend.
    virtual double GetLegendOffset() const { return 0; }

    // Copies the surface, fits it into the drawing area and draws the frame: the surface, its
    // comfort zone, the names of the four neighbours and the dimension marks. False, with nothing
    // drawn, when the surface cannot be fitted (no size, or an area too small for the margins).
    bool DrawView(const TProjectionData& ProjectionData, const TProjectionStrings& StringData);

    // The pixel size of a picture of a ProjWidth × ProjHeight surface that fits into
    // MaxWidth × MaxHeight with the margins of a full view (and room for the legend's two rows
    // when AddLegend). 0 × 0 when it cannot fit.
    void CalcBitmapSize(int MaxWidth, int MaxHeight, bool AddLegend, double ProjWidth, double ProjHeight,
                        int& RealWidth, int& RealHeight) const;

    const TProjectionData& GetProjectionData() const { return v_ProjectionData; }
    double GetTextLineHeight() const { return v_TextHeight; }
    double GetCharWidthAt12() const { return v_CharWidth; }
    double GetWorldTextHeight() const { return v_WorldTextHeight; }
    double GetWorldAxisTick() const { return v_WorldAxisTick; }

    // A length, velocity, temperature or temperature difference in the user's unit, followed by
    // the unit.
    static QString LengthText(double Value);
    static QString VelocityText(double Value);
    static QString TemperatureText(double Value);
    static QString DeltaTText(double Value);

protected:
    // ---- Drawing in the surface's upward sense.
    double Up(double Y) const { return v_ProjectionData.ProjHeight - Y; }
    // From pixels to metres at the current scale.
    double Px(double Pixels) const { return Pixels / GetScaleX(); }
    void LineUp(double X1, double Y1, double X2, double Y2) { DrawLine(X1, Up(Y1), X2, Up(Y2)); }
    void RectUp(double X1, double Y1, double X2, double Y2) { DrawRectangle(X1, Up(Y1), X2, Up(Y2)); }
    void FillRectUp(double X1, double Y1, double X2, double Y2) { FillRectangle(X1, Up(Y1), X2, Up(Y2)); }
    void CircleUp(double X, double Y, double Radius) { DrawCircle(X, Up(Y), Radius); }
    void PolygonUp(const std::vector<QPointF>& Points);
    // Text whose top lies at height Top.
    void TextUp(double X, double Top, const QString& Text, TTextAlign Align) { AlignTextOut(X, Up(Top), Text, Align); }
    // A height on the left axis: its length text, vertically centred on Y, and a black tick.
    void HeightMark(double Y);
    // An abscissa below the surface: its length text centred on X with its top at Top, and a
    // black tick.
    void AbscissaMark(double X, double Top);
    // The surface's outline in black, unfilled, over everything drawn before.
    void DrawOutline();
    // Pen and fill colour at once.
    void SetColors(TColor Pen, TColor Fill);

    double v_TextHeight = 0;
    double v_CharWidth = 0;
    double v_Width = 0;
    double v_Height = 0;
    double v_WorldTextHeight = 0;
    double v_WorldAxisTick = 0;
    TProjectionData v_ProjectionData;

private:
    // The margins' text widths: a = the height's length text, b = the width's.
    void MarginTexts(double ProjWidth, double ProjHeight, double& A, double& B) const;
};

class TDeviceView : public TSimpleView {
public:
    explicit TDeviceView(QPainter* FromCanvas);

    // Draws one device at the reference point (X, Y) of surface or section View, seen as DevView
    // (TDevView). The device counts as rotated when its IsRotated differs from ToggleRotation.
    // Pen and fill are the caller's, except for displacement units.
    void DrawDevice(int View, int DevView, const TDeviceInfo& Info, double X, double Y, const Cls_Device& Device,
                    bool ToggleRotation);
    // Steps of the face-on drawing, for the views that show them.
    virtual void DrawBlowArrows(bool Rotated, bool Swapped, const TDeviceInfo& Info, double X, double Y);
    virtual void DrawSlotLines(bool Rotated, bool Swapped, const TDeviceInfo& Info, double X, double Y);

    Cls_Room* GetRoom() const { return v_Room; }

protected:
    // A displacement unit by its shape code.
    void DrawDisplacementUnit(int View, int DevView, const TDeviceInfo& Info, double X, double Y,
                              const Cls_Device& Device);
    // A sector of the circle of radius R about (X, Y), from angle From to To (degrees,
    // counter-clockwise from +X in the upward sense), closed through the centre; a half or a
    // quarter disc.
    void SectorUp(double X, double Y, double R, double From, double To);

    Cls_Room* v_Room = nullptr;
};

class TProjectionView : public TDeviceView {
public:
    explicit TProjectionView(QPainter* FromCanvas);

    // The positioning picture of surface View (0..5) of the room. SelectedSection, when not null,
    // is highlighted. False when nothing could be drawn (see TSimpleView::DrawView).
    bool DrawView(Cls_Room& Room, int View, const TProjectionData& ProjectionData, const TProjectionStrings& StringData,
                  const Cls_Section* SelectedSection);

    // Arrows: one per blow direction, from the device's centre outward; a slot diffuser's slot
    // lines with arrows for its left and right slots, each with its slot count.
    void DrawBlowArrows(bool Rotated, bool Swapped, const TDeviceInfo& Info, double X, double Y) override;
    void DrawSlotLines(bool Rotated, bool Swapped, const TDeviceInfo& Info, double X, double Y) override;

private:
    // An arrow of radius R at angle A (0 towards −Y, 90 towards +X, 180 towards +Y, 270 towards
    // −X); returns its tip.
    QPointF DrawArrow(double X, double Y, double R, double A);
    // One grid of the surface itself: its lines (rows and columns, in the order the duct layout
    // asks) and its devices face-on.
    void DrawOwnGrid(Cls_Room& Room, int GrillKind, bool ColumnsFirst, TColor LineColor, TColor DeviceColor);
    // A row (at height P) or a column (at abscissa P): a duct's band with its centre line, or a
    // plain line, dash-dot when immovable; the selected section in tomato; its dimension mark.
    void DrawGridLine(double P, bool IsRow, bool IsDuct, bool Immovable, bool Selected, TColor LineColor,
                      double DuctRadius);
    void DrawFaceDevices(int GrillKind, const std::vector<Cls_Device*>& Devices, const TDeviceInfo& Info,
                         bool ColumnsFirst, TColor DeviceColor);
    // The devices of the adjoining surfaces.
    void DrawSideEdge(Cls_Room& Room, int View, int AdjView, double EdgeX, int DevView);
    void DrawTopBottomEdge(Cls_Room& Room, int View, int AdjView, double EdgeY, int DevView, int V1, int V2);
    void DrawCrossingGrid(Cls_Room& Room, Cls_Wall& Wall, int GrillKind, double EdgeY, int DevView, int V,
                          TColor LineColor, TColor DeviceColor);

    int v_View = 0;
    const Cls_Section* v_SelSection = nullptr;
};

// The devices of a wall's list as plain pointers (the wall owns them).
std::vector<Cls_Device*> DevicePointers(const std::vector<std::unique_ptr<Cls_Device>>& Devices);

} // namespace brisavent
