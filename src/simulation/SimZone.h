#pragma once
// The supply-air jets of one vertical section of a room.
//
// A TZone is one stretch of jet. A primary zone starts at a device; when its jet runs into a
// surface it spawns secondary zones that continue along that surface. Tracing walks the centre
// line in steps of 0.02 m: the centre-line velocity from jet theory (decay with distance,
// buoyancy, parallel jets, wall attachment and separation), the points of up to four contour
// lines on both sides of the jet, the labels the views show, and samples for the residual grid.
//
// Coordinates are those of the section (metres): X along the section from 0 to its width, Y up
// from the floor. Velocities in m/s, temperatures in °C, angles in degrees where stored and
// radians inside.
//
// Everything a trace reads is plain data taken from the room once (TJetSetup, TSimDevice), and
// everything the zones of a section share (exhaust grilles, labels, residual grid, contour
// temperatures) lives in one TSimContext that the caller owns and passes in: two simulations can
// exist side by side. A primary zone owns all its secondary zones.

#include "SimLabels.h"
#include "PreferenceStores.h"
#include "RoomTypes.h"

#include <array>
#include <memory>
#include <vector>

namespace brisavent {

class Cls_Device;
class TResidualData;
class TZone;

// A device as one section shows it, taken from the room when the simulation starts.
struct TSimDevice {
    const Cls_Device* Device = nullptr; // the placed device (owned by its wall)
    int DevView = 0;                    // how the section sees it (Cls_Device::GetSimData)
    double SimX = 0;                    // abscissa in the section
    double SimY = 0;                    // height in the section
    double WallX = 0;                   // its column's and row's positions on its wall
    double WallY = 0;
    bool IsRotated = false;
    bool IsSwapped = false;
    double Airflow = 0;                 // l/s the device blows in the run
};

// What every jet of a section reads from the room, its supply selection and product and the
// section's simulation setting.
struct TJetSetup {
    int SimView = 3;
    TProjectionData Projection;
    // The supply selection and product.
    TJetType JetType = TJetType::CompactFree;
    int Mounting = 0;
    int Category = 0;
    int Directions = 0;             // the product's simulation direction code
    bool Butterfly = false;
    double K = 0;                   // throw coefficient
    double SelAk = 0;               // effective area of one unit (m²)
    double Diameter = 0;            // outlet diameter of a radial jet (m)
    int Slots = 0;
    int SlotDistribution = 0;
    int DuctRowsOrCols = 0;
    TDeviceInfo DeviceInfo;
    int DisplacementType = 0;       // a displacement unit's shape and face height (m)
    double DisplacementHeight = 0;
    int ParDevices = 0;             // parallel lines of devices and their mean spacing (m)
    double ParDistance = 0;
    // The simulation setting.
    bool ForSpeed = true;
    double UnitAirflow = 0;         // l/s
    // The outlet velocity of one unit (m/s): its airflow through its whole effective area.
    double OutletVelocity() const { return UnitAirflow / (SelAk * 1000); }
    double RoomTemp = 20;
    double JetTemp = 20;
    int Angle = 0;                  // degrees
    TSimVals Speeds{};              // contour velocities of a velocity profile
    // Room air.
    double Prandtl = 0.71;
    double Expansion20 = 1 / 293.15; // thermal expansion coefficient at 20 °C (1/K)
};

// One contour line: the points where the jet has the velocity Velocity, on both of its sides.
struct TContour {
    bool HasIntersection = false;   // has entered the comfort zone
    bool ContourEnded = false;      // the centre-line velocity fell below the contour's
    double Velocity = 0;            // m/s; 0: the contour is not used
    std::array<std::vector<TZonePoint>, 2> Points; // [0] side 1, [1] side 2
    bool Used() const { return Velocity > 0; }
};
using TContourTable = std::array<TContour, 4>;

// A label the views show: SpeedType a TLabelType, TextPos a TLabelPos. For LT_JetEnd
// SpeedAtPoint and TempAtPoint hold the X and Y of the second end point, P the first.
struct TSpeedData {
    int SpeedType = 0;
    const TZone* Zone = nullptr;
    int TextPos = 0;
    double SpeedAtPoint = 0;
    double TempAtPoint = 0;
    TZonePoint P;
};

// What the centre line has at one of its points.
struct TCenterData {
    double S = 0;                   // path length from the outlet (m)
    double Velocity = 0;            // centre-line velocity (m/s)
    double Temp = 0;                // centre-line temperature (°C)
    TJetType JetType = TJetType::CompactFree;
};

// What the zones of one section share while they are traced.
class TSimContext {
public:
    // Setup: the section's jet data, shared with its zones; Exhausts: the section's exhaust grilles
    // (none for a section traced without them); Residual: the residual grid the jets write their
    // samples into, or null. Setup and Residual are not owned and must outlive the context.
    TSimContext(const TJetSetup& Setup, std::vector<TSimDevice> Exhausts, TResidualData* Residual);

    const TJetSetup& Setup() const { return v_Setup; }
    // The temperatures of the four contours of a temperature profile (0: not used): for
    // DeltaTs[i] > 0 the room temperature plus (warm jet) or minus (cold jet) the difference, but
    // not beyond the jet temperature.
    void SetupContourTemps(const TSimVals& DeltaTs);
    const std::array<double, 4>& GetContourTemps() const { return v_ContourTemps; }
    const std::vector<TSimDevice>& GetExhausts() const { return v_Exhausts; }
    bool ExhaustUsed(size_t Index) const { return v_ExhaustUsed[Index]; }
    void SetExhaustUsed(size_t Index) { v_ExhaustUsed[Index] = true; }
    TResidualData* GetResidualData() const { return v_Residual; }
    std::vector<TSpeedData>& Labels() { return v_Labels; }
    const std::vector<TSpeedData>& Labels() const { return v_Labels; }

    // Limits that end every trace: centre-line points of all zones of the section together, and
    // the secondary zones of one primary, counted in depth and in all.
    static constexpr long MaxSectionPoints = 2000000;
    static constexpr int MaxSecondaryDepth = 8;
    static constexpr int MaxSecondaryZones = 24;
    long& PointBudget() { return v_PointBudget; }

private:
    const TJetSetup& v_Setup;
    std::vector<TSimDevice> v_Exhausts;
    std::vector<bool> v_ExhaustUsed;
    TResidualData* v_Residual = nullptr;
    std::vector<TSpeedData> v_Labels;
    std::array<double, 4> v_ContourTemps{};
    long v_PointBudget = MaxSectionPoints;
};

class TZone {
public:
    // A primary zone of Device's jet leaving it with Flow, advancing as ZoneType, carrying the
    // effective area Ak, within ZoneSizes. Device and Setup must outlive the zone.
    static std::unique_ptr<TZone> CreatePrim(const TSimDevice& Device, const TJetSetup& Setup, TJetFlow TheFlow,
                                             TMoveDirection TheZoneType, double Ak, const TZoneRect& ZoneSizes);
    ~TZone();
    TZone(const TZone&) = delete;
    TZone& operator=(const TZone&) = delete;

    // Prepares a primary zone for tracing with the context's setup: outlet velocity, Archimedes
    // number, jet type, throw coefficient, contours; secondary zones and points of an earlier
    // trace are released. False when the jet cannot be traced (no airflow, no outlet area): such
    // a zone is left out of the results.
    bool ResetZone(const TSimContext& Context);
    // Traces a primary zone and, depth first, the secondary zones it spawns.
    void CalcSpeedPath(TSimContext& Context);
    // Whether every point and value of the zone and of its secondary zones is a finite number.
    bool IsConsistent() const;

    const TContourTable& GetContours() const { return v_Contours; }
    const std::vector<TZonePoint>& GetCenterLine() const { return v_CenterLine; }
    const std::vector<TCenterData>& GetCenterData() const { return v_CenterData; }
    // The secondary zones along the surface the jet follows now, and those made before its last
    // impingement. Neither list owns them.
    const std::vector<TZone*>& GetSecZone1() const { return v_SecZone1; }
    const std::vector<TZone*>& GetSecZone2() const { return v_SecZone2; }
    // Every secondary zone of a primary, in the order they were made (owned by the primary).
    const std::vector<std::unique_ptr<TZone>>& GetSecondaryZones() const { return v_OwnedSecZones; }
    TJetFlow GetFlow() const { return v_Flow; }
    TMoveDirection GetZoneType() const { return v_ZoneType; }
    TJetType GetJetType() const { return v_JetType; }
    TZonePoint GetOrigin() const { return v_Origin; }
    const TSimDevice* GetDevice() const { return v_Device; }
    const TZoneRect& GetZoneRect() const { return v_ZoneRect; }
    void SetZoneRect(const TZoneRect& ZoneRect) { v_ZoneRect = ZoneRect; }
    void SetStopAtComfortZone() { v_StopAtComfortZone = true; }
    bool GetStopAtComfortZone() const { return v_StopAtComfortZone; }
    bool GetIsPrimary() const { return v_IsPrimary; }
    bool GetHasComfortIntersection() const { return v_HasComfortIntersection; }
    bool GetExhaustReached() const { return v_ExhaustReached; }
    // The values the trace started with (after a wall attachment of the start).
    TJetType GetStartJetType() const { return v_StartJetType; }
    double GetStartK1() const { return v_StartK1; }
    double GetStartCC() const { return v_StartCC; }
    double GetAk() const { return v_Ak; }
    double GetU0() const { return v_u0; }
    double GetH0() const { return v_h0; }
    double GetAr0() const { return v_Ar0; }
    double GetX0() const { return v_x0; }
    // The trace stopped at one of the limits of TSimContext instead of its own end.
    bool GetTruncated() const { return v_Truncated; }

    // For the 3D view: 1 when the jet of a device on the floor or at the ceiling reattaches to the
    // wall at X = 0, 2 to the wall at the section's width, 0 otherwise.
    int GetIsVReattached() const;

    // Among the primary zones of Device's jets, the one leaving to the left and the one leaving
    // to the right (null when absent).
    static void GetDiffuserZones(const std::vector<std::unique_ptr<TZone>>& Zones, const Cls_Device* Device,
                                 TZone*& LeftZone, TZone*& RightZone);
    // Removes duplicate labels: a near-exhaust or meeting label at an exhaust label's point, a
    // comfort-entry label next to a wall jet's, two labels of one kind and side at one point or
    // near each other (the slower goes).
    static void RemoveMultipleSpeedData(std::vector<TSpeedData>& SpeedData);

    // A curve from P to Q leaving P along the unit direction T1 and arriving along T2, sampled at
    // N points (t = k/N, k = 1..N); N 0: the length over 0.02 m, at least 5. Every point is
    // clamped to Bounds.
    static std::vector<TZonePoint> SmoothCurve(const TZonePoint& P, const TZonePoint& Q, const TZonePoint& T1,
                                               const TZonePoint& T2, int N, const TZoneRect& Bounds);
private:
    TZone() = default;
    struct TTrace;

    std::unique_ptr<TZone> CreateSec(double CollisionX, double CollisionY, TJetFlow TheFlow,
                                     TMoveDirection TheZoneType, TJetType JetType, double CenterPath, double K1,
                                     double CC) const;
    void Trace(TZone& Primary, TSimContext& Context, int Depth);
    // The start: contour offset, wall attachment, initial angle, separation distance.
    void StartTrace(TTrace& T);
    bool TryAttach(TTrace& T);
    void TraceStep(TTrace& T, TSimContext& Context);
    // One step's parts.
    double Trajectory(const TTrace& T, double X) const;
    double BuoyancyFactor(const TTrace& T, double X) const;
    double FreeBuoyancy(const TTrace& T) const;
    // The velocity of a displacement unit's cold air spreading over the floor at the last centre
    // point; 0 where the air does not move away from the unit or is not colder than the room.
    double DisplacementVelocity() const;
    // The same at the horizontal distance x (m) from the unit.
    double DisplacementVelocityAt(double x) const;
    // The distance from the jet's virtual origin at path length S (the path shifted where the
    // jet changed its law on the way), and the centre-line velocity there.
    double EffectivePath(double S) const;
    double DecayVelocity(double E, double S) const;
    // A secondary zone or a separated jet goes on with the velocity U and the temperature Temp
    // it arrives with at path length S: its virtual origin and temperature scale are set so.
    void ContinueFrom(double U, double Temp, double S);
    double AngleFade(double E) const;
    double KT() const;
    double CenterTemp(double E, double S) const;
    double TempAtVelocity(double V, double Uc, double Tc) const;
    void AddContourPoints(const TTrace& T);
    void ExhaustCheck(TZone& Primary, TSimContext& Context, const TTrace& T);
    void ResidualSamples(TSimContext& Context, const TTrace& T);
    bool ComfortCheck(TSimContext& Context, const TTrace& T);
    bool CrossingTest(TSimContext& Context, const TZonePoint& B, const TZonePoint& C, double Speed, TLabelType Type,
                      TLabelPos TopPos, double E, const TTrace& T);
    void AddLabel(TSimContext& Context, TLabelType Type, TLabelPos TextPos, const TZonePoint& P, double Speed, double Temp);
    void EndLabel(TSimContext& Context);
    void FloorFill(TSimContext& Context, const TTrace& T);
    // The end of a trace at a surface.
    int HitCode(const TZonePoint& C) const;
    void CornerTurn(TZone& Primary, TSimContext& Context, const TTrace& T, int Depth);
    void Impinge(TZone& Primary, TSimContext& Context, const TTrace& T, int Depth);
    void BendContours(int Hit);
    void SmoothStart();
    void AppendSecondary(TZone& Primary, std::unique_ptr<TZone> Zone);

    // Points: local axis to section, with the millimetre rounding; inside and clamping.
    TZonePoint ToSection(double X, double Y) const;
    bool InsideZone(const TZonePoint& P) const;
    TZonePoint ClampToZone(const TZonePoint& P) const;
    bool AddCenterPoint(const TTrace& T);
    void AddStartPoints(double X, double W);

    bool v_HasComfortIntersection = false;
    bool v_StopAtComfortZone = false;
    bool v_IsPrimary = false;
    bool v_ExhaustReached = false;
    bool v_WallReached = false;
    bool v_Truncated = false;
    int v_AbsAngle = 0;
    int v_ParDevices = 1;
    TJetFlow v_Flow = TJetFlow::Perpendicular;
    TJetType v_JetType = TJetType::CompactFree;
    TMoveDirection v_ZoneType = TMoveDirection::XIncreases;
    const TSimDevice* v_Device = nullptr;
    const TJetSetup* v_Setup = nullptr;
    double v_Ak = 0;
    double v_h0 = 0;
    double v_u0 = 0;
    double v_x0 = 0;
    double v_Ar0 = 0;
    double v_K1 = 0;
    double v_CC = 0;
    double v_S = 0;
    double v_SShift = 0;        // the virtual origin's shift along the path (m)
    double v_TempScale = 1;     // the centre-line temperature excess's factor after a shift
    TZonePoint v_Origin;
    TZonePoint v_Start;
    double v_ParDistance = 0;
    double v_PathFromDiffuser = 0;
    double v_BlowAngle = 0;
    TZoneRect v_ZoneRect;
    TZoneRect v_AltZoneRect;
    TZoneRect v_ComfortRect;
    TZoneRect v_ViewRect;
    std::vector<std::unique_ptr<TZone>> v_OwnedSecZones;
    std::vector<TZone*> v_SecZone1;
    std::vector<TZone*> v_SecZone2;
    std::vector<TZonePoint> v_CenterLine;
    std::vector<TCenterData> v_CenterData;
    TContourTable v_Contours;
    TJetType v_StartJetType = TJetType::CompactFree;
    double v_StartK1 = 0;
    double v_StartCC = 0;
};

} // namespace brisavent
