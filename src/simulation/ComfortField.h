#pragma once
// Comfort over the whole occupied zone of a room: a plan grid over the room's comfort box at a few
// heights, with the air velocity, temperature, draught rate, effective draft temperature, PMV and
// PPD at each point, and the room's figures made of them (ADPI, the shares of the draught classes,
// the head-to-ankle temperature difference, the PMV range and the worst point of each).
//
// The field is made of the jets a TRoomSimulation traced in its sections. Every traced zone (the
// primary zones and the secondary zones they spawned along walls and floor) is a centre line with
// the centre-line velocity and temperature along it; off the centre line the velocity follows
// the same Gaussian profile the trace draws its contours with, v = Uc·exp(−0.7·(r/b)²) with
// b = c·(s − x0), and the temperature excess falls as the root of the velocity ratio. A section
// shows one line of devices; the field places its jets at every device of the room standing at
// the same abscissa:
//   - compact jets have a round cross-section: the distance across the section adds to the one
//     in it (r² = n² + d²);
//   - linear jets are uniform along their active slot length across the section;
//   - radial and swirl jets are axisymmetric about their device. Each device's share of the plan
//     (the rectangle its zones reach in both sections) is split along its diagonals: a point
//     whose direction from the device leaves through the sides the section looks along takes
//     that section's jet at its own abscissa, so that the jet reaches the walls of the share in
//     every direction.
// Jets combine as the root of the sum of squares of their velocities; the temperature is the mix
// of the jets' temperatures with the room's weighted by the velocities, the room weighing with its
// residual velocity, which is also the least velocity anywhere. A zone and the zones it spawned
// are one jet: a point takes the largest value among them.
//
// The run's results are read in one place, ComfortInputFrom; the rest works on that plain
// record, so the field can be made again (other heights, other clothing) without the room.

#include <QJsonObject>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace brisavent {

class Cls_Room;
class TRoomSimulation;

// The heights, pitch and the occupants' activity and clothing of a field.
struct TComfortSettings {
    static constexpr double DefaultPitch = 0.2;
    static constexpr double FinestPitch = 0.1;
    static constexpr double CoarsestPitch = 2.0;
    // Ankle, seated waist, seated head, standing head (m).
    std::vector<double> Heights{0.1, 0.6, 1.1, 1.7};
    double Pitch = DefaultPitch;
    double Met = 1.2;
    double Clo = 0.5;
    double Humidity = 50;                                         // %
    double RadiantTemp = std::numeric_limits<double>::quiet_NaN(); // °C; not a number: the air's
    // The ankle and seated head heights of the vertical temperature difference.
    static constexpr double AnkleHeight = 0.1;
    static constexpr double HeadHeight = 1.1;
};

// One traced jet as the field uses it: stations along its centre line in section coordinates.
struct TComfortStation {
    double A = 0;      // along the section (m)
    double H = 0;      // height (m)
    double Uc = 0;     // centre-line velocity (m/s)
    double Tc = 0;     // centre-line temperature (°C)
    double B = 0;      // profile width b (m)
    double Reach = 0;  // the distance at which the jet has slowed to TComfortInput::NegligibleVelocity
};
using TComfortPath = std::vector<TComfortStation>;

enum class TComfortJetKind { Compact, Linear, Radial };

// Where a jet family stands in the plan.
struct TComfortPlacement {
    double Across = 0;       // the device's coordinate across the section (m)
    double AxisAlong = 0;    // the device's coordinate along the section (radial jets)
    // Radial jets: the device's share of the plan, along and across the section (m).
    double AlongLo = 0, AlongHi = 0, AcrossLo = 0, AcrossHi = 0;
};

// The jets of one device of a section: a primary zone and the zones it spawned.
struct TComfortFamily {
    int Section = 3;                 // 3: along the room's width (X), 1: along its depth (Z)
    TComfortJetKind Kind = TComfortJetKind::Compact;
    int Side = 1;                    // radial jets: +1 the zone leaving towards larger abscissae
    double HalfLength = 0;           // linear jets: half the active slot length across (m)
    std::vector<TComfortPath> Paths;
    std::vector<TComfortPlacement> Placements;
    // The extent of all stations with their reach, in section coordinates.
    double ALo = 0, AHi = 0, HLo = 0, HHi = 0, MaxReach = 0;
};

// A supply device in the plan, for drawing.
struct TComfortDevice {
    double X = 0, Z = 0;           // centre (m)
    double SizeX = 0, SizeZ = 0;   // extent (m); Round: SizeX is the diameter
    bool Round = false;
};

// What the field reads of a run.
struct TComfortInput {
    static constexpr double NegligibleVelocity = 0.02; // m/s
    double RoomWidth = 0, RoomDepth = 0, RoomHeight = 0;
    // The comfort box in the plan and its top (m).
    double X0 = 0, X1 = 0, Z0 = 0, Z1 = 0, Top = 0;
    double RoomTemp = 20;
    double ResidualVelocity = 0.05;
    bool Cooling = true;            // the run's season: summer
    std::vector<TComfortDevice> Devices;
    std::vector<TComfortFamily> Families;
};

// The results of one point.
struct TComfortPoint {
    float Velocity = 0;   // m/s
    float Temp = 0;       // °C
    float Draught = 0;    // draught rate (%)
    float Edt = 0;        // effective draft temperature θ (K)
    float Pmv = 0;
    float Ppd = 0;        // %
};

// Quantities of a point, in the order the map and the command line name them.
enum class TComfortQuantity { Velocity, Temperature, DraughtRate, Edt, Pmv };
constexpr int ComfortQuantityCount = 5;
// "velocity", "temperature", "dr", "edt", "pmv".
const char* ComfortQuantityKey(TComfortQuantity Quantity);
bool ComfortQuantityFromKey(const QString& Key, TComfortQuantity& Quantity);
double ComfortValue(const TComfortPoint& Point, TComfortQuantity Quantity);

// A worst point: its value and where (m); Set false when there is none.
struct TComfortWorst {
    bool Set = false;
    double Value = 0;
    double X = 0, Z = 0, Height = 0;
};

// The room's figures.
struct TComfortFigures {
    int Points = 0;
    bool Cooling = true;
    // The share (0..1) of points meeting the ADPI's limits. Defined for cooling; computed for
    // heating too, where it is shown with a note.
    double Adpi = 0;
    // The share (0..1) of points in draught class A, B, C and outside C.
    std::array<double, 4> DraughtShares{};
    double MinPmv = 0, MaxPmv = 0, MinPpd = 0, MaxPpd = 0;
    double MinTemp = 0, MaxTemp = 0, MaxVelocity = 0;
    // The largest head (1.1 m) minus ankle (0.1 m) temperature difference over the plan (K) and
    // its ISO 7730 class; HasHeadAnkle false when the field lacks one of the two heights.
    bool HasHeadAnkle = false;
    double HeadAnkle = 0;
    int HeadAnkleClass = 0;
    TComfortWorst WorstDraught;   // highest draught rate
    TComfortWorst WorstVelocity;  // highest velocity
    TComfortWorst WorstEdt;       // θ farthest outside −1.7..1.1 K (or from 0 when inside)
    TComfortWorst WorstPmv;       // largest |PMV|
    TComfortWorst WorstHeadAnkle; // at the ankle height
};

class TComfortField {
public:
    // The field of Input for Settings. An empty input (no comfort box) gives an empty field.
    static TComfortField Compute(const TComfortInput& Input, const TComfortSettings& Settings);

    bool Empty() const { return v_Points.empty(); }
    int Columns() const { return v_Columns; }   // along X
    int Rows() const { return v_Rows; }         // along Z
    const std::vector<double>& Heights() const { return v_Heights; }
    double X(int I) const { return v_X0 + (I + 0.5) * v_StepX; }
    double Z(int J) const { return v_Z0 + (J + 0.5) * v_StepZ; }
    double StepX() const { return v_StepX; }
    double StepZ() const { return v_StepZ; }
    const TComfortPoint& At(int H, int I, int J) const { return v_Points[Index(H, I, J)]; }
    // The index of the configured height nearest Height (−1 for an empty field).
    int NearestHeight(double Height) const;
    // The point of height H nearest (X, Z), clamped to the grid.
    const TComfortPoint& Near(int H, double X, double Z) const;
    const TComfortFigures& Figures() const { return v_Figures; }
    const TComfortInput& Input() const { return v_Input; }
    const TComfortSettings& Settings() const { return v_Settings; }

private:
    size_t Index(int H, int I, int J) const
    {
        return (size_t(H) * size_t(v_Columns) + size_t(I)) * size_t(v_Rows) + size_t(J);
    }
    void CalcFigures();

    TComfortInput v_Input;
    TComfortSettings v_Settings;
    std::vector<double> v_Heights;
    double v_X0 = 0, v_Z0 = 0, v_StepX = 0, v_StepZ = 0;
    int v_Columns = 0, v_Rows = 0;
    std::vector<TComfortPoint> v_Points;
    TComfortFigures v_Figures;
};

// What the field reads of a finished run of Room (the room it simulated, with its walls):
// both sections' zones, the devices' positions (computed anew), the comfort box, the room
// temperature and residual velocity. An input without families when the run has no results.
TComfortInput ComfortInputFrom(Cls_Room& Room, const TRoomSimulation& Simulation);

// The settings of the user's preferences (TComfortPreferences::GetComfortDefs) for a season: heights,
// pitch, met, the clothing of summer or winter and the mean radiant temperature.
TComfortSettings ComfortSettingsFor(bool Summer);

// "comfort": the grid, heights, settings, per-point values (arrays by height, X fastest... see
// the source) and the room's figures.
QJsonObject ComfortFieldToJson(const TComfortField& Field, bool WithPoints = true);

} // namespace brisavent
