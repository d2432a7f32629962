#pragma once
// The simulation picture of a vertical section through the room: the jets as contour bands
// (filled or outlined), the duct sections cut, the occupant figure, the devices seen in the
// section with the exhausts' capture boxes, the labels of the jet trace, the legend and the
// outline. Every DrawView draws the whole picture from the room, the simulation data handed in
// and the colour table.

#include "ClSimSetting.h"
#include "HumanFigure.h"
#include "LabelPlacer.h"
#include "Projection2D.h"
#include "SectionZones.h"

#include <memory>
#include <optional>
#include <vector>

namespace brisavent {

// What a section picture shows besides the room: built and owned by the caller. The sections
// and devices belong to the room's walls; the zones are owned here and may refer to results that
// Source keeps alive (see ZoneOutline.h); Human is the view's figure.
struct TSimData {
    std::vector<const Cls_Section*> SupplyDucts;
    std::vector<const Cls_Section*> ExhaustDucts;
    std::vector<const Cls_Device*> Diffusers; // each with its section data set (Cls_Device::SetSimData)
    std::vector<const Cls_Device*> Exhausts;
    std::vector<std::unique_ptr<TSectionZone>> Zones; // the primary zones, in trace order
    std::vector<TSectionLabel> SpeedData;
    THumanFigure* Human = nullptr;
    std::shared_ptr<const void> Source;
};

class TSimProjectionView : public TDeviceView {
public:
    // Depth of an exhaust's capture box in front of it (m): a jet within it reaches the exhaust.
    static constexpr double CaptureDepth = 0.3;

    // The figure is made on the same painter and owned by the view.
    explicit TSimProjectionView(QPainter* FromCanvas);
    ~TSimProjectionView() override;

    // An empty record; the record emptied (the zones freed, the lists cleared, the figure let go).
    static void GetInitialSimData(TSimData& SimData);
    static void ClearSimData(TSimData& SimData);
    // The devices and ducts that section View (1 or 3) of the room cuts, with their section data.
    static void GetSectionDevices(Cls_Room& Room, int View, TSimData& SimData);

    void ToggleContourFill() { v_ContourFill = !v_ContourFill; }
    bool GetContourFill() const { return v_ContourFill; }
    // (CW/2 + TH) pixels per legend row: the rows the markers' items take (they wrap to the
    // picture's width), and one more with the full legend.
    double GetLegendOffset() const override;
    THumanFigure& GetHuman() { return *v_Human; }
    // Where the last picture's texts went.
    const TLabelPlacer& PlacedLabels() const { return v_Placer; }

    // The picture of section View. AddLegend gives the legend its second row (the contour values);
    // AddJetEndOnly limits the labels to the ends of the jets. False when nothing could be drawn.
    bool DrawView(Cls_Room& Room, int View, const Cls_SimSetting& SimSetting, const TProjectionData& ProjectionData,
                  const TProjectionStrings& StringData, const TSimData& SimData, const TSimColors& SimColors,
                  bool AddLegend, bool AddJetEndOnly);
    void DrawSpeedLegend(const std::vector<std::unique_ptr<TSectionZone>>& Zones, const TSimColors& SimColors,
                         bool AddJetEndOnly);
    void DrawDeltatTLegend(const Cls_SimSetting& SimSetting, const TSimColors& SimColors);
    // The markers' items of the legend (occupant, comfort-zone edge unless only jet ends are
    // marked, exhaust grilles of a room that has them) from its top Y1, wrapped to the picture;
    // the rows they take.
    int DrawMarkerLegend(double Y1);

    // Prepares the figure for the setting (height, points or none, position kept inside the
    // comfort zone's right side) and returns its left edge; Human receives the figure.
    double SetupHumanFigure(const Cls_SimSetting& SimSetting, const TProjectionData& ProjectionData,
                            THumanFigure*& Human);
    // The world X of the pixel when it lies on the figure standing at HumanX (with the last
    // picture's scale); nothing otherwise.
    std::optional<double> IsInHumanFigure(double PixelX, double PixelY, double HumanX) const;
    // Dragging the figure from world X PrevWX to the pixel: WX receives the pixel's world X; the
    // result is the figure's new left edge, or nothing when it would leave the comfort zone (the
    // figure stays where it was).
    std::optional<double> MoveHumanFigure(double PixelX, double PixelY, double PrevWX, double HumanX,
                                          double& WX) const;

    // The velocity text of a label: below 0.05 m/s "<" and the text of 0.05.
    static QString LabelVelocity(double Speed);

private:
    void DrawZoneBands(const std::vector<std::unique_ptr<TSectionZone>>& Zones, const TSimColors& SimColors);
    void DrawContour(const TSectionZone& Zone, int Index);
    void DrawCaptureBox(const Cls_Device& Device, const TDeviceInfo& Info, int DevView, bool Rotated, double X,
                        double Y);
    void DrawLabels(const std::vector<TSectionLabel>& Labels, bool AddJetEndOnly);
    // The top of the legend's first row, below the abscissa marks.
    double LegendTop() const;
    // "Legend:" at the start of the first row; returns where the row goes on.
    double DrawLegendTitle();
    // The contour values of a legend row from X: a square of each used contour's colour and its
    // value as Text writes it; values that would pass the picture's right edge go on in a further
    // row from Wrap. Returns the number of rows.
    int LegendValues(double X, double Wrap, double Top, const TSimVals& Values, const TSimColors& SimColors,
                     QString (*Text)(double), bool Draw = true);
    // A legend item: a marker and its text; returns the x of the next item.
    double LegendItem(double X, double Y1, bool Square, TColor Fill, const QString& Text);
    // The markers the velocity legend explains, in their order.
    struct TLegendEntry {
        bool Square;
        TColor Fill;
        QString Text;
        int Row = 0;       // set by PlaceLegend
        double X = 0;      // pixels right of the origin
    };
    std::vector<TLegendEntry> LegendEntries() const;
    // Places the entries after "Legend:" in rows no wider than the picture right of the origin
    // (an entry wider than that has a row of its own); returns the number of rows, at least one.
    // In pixels, so that it holds at any scale and before the scale is known.
    int PlaceLegend(std::vector<TLegendEntry>& Entries) const;

    bool v_ContourFill = true;
    bool v_FullLegend = true;
    bool v_SpeedLegend = false;   // the picture shows velocities and has zones
    bool v_MarkerLegend = false;  // the legend explains the markers
    bool v_JetEndOnly = false;
    TSimVals v_LegendValues{};    // the contour values the legend lists
    std::unique_ptr<THumanFigure> v_Human;
    TLabelPlacer v_Placer;
};

} // namespace brisavent
