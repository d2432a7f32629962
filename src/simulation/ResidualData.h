#pragma once
// A regular grid of air velocities and temperatures over the comfort zone of one simulation
// section. The jets write their samples into it while they are traced; the cells no sample reached
// are then filled by repeated averaging, the grid's mean is the residual velocity of the occupied
// zone, and the human figure's measuring points read their values from it.
//
// Cells are indexed [i][j]: i along X from the comfort zone's left edge, j along Y from the floor;
// the pitch is GetStep() metres. Every index computed from a point is clamped to the grid.

#include "ZoneGeometry.h"

#include <vector>

namespace brisavent {

class THumanMeasuringPoints;

class TResidualData {
public:
    static constexpr double BasePitch = 0.02;      // m, at scale 1
    static constexpr double TargetCells = 90000;   // larger grids are coarsened to about this
    static constexpr double StillAirVelocity = 0.05;
    static constexpr int DistributePasses = 150;

    // A grid over the comfort zone, every cell at the room's residual velocity (at least
    // 0.05 m/s) and the room temperature.
    TResidualData(const TZoneRect& Comfort, double RoomTemp, double ResidualVelocity = StillAirVelocity);

    // The mean velocity of the air the jets keep moving in a room of Volume (m³) supplied with
    // Airflow (m³/s) at the outlet velocity U0 (m/s): the share of the supply's kinetic energy
    // that the room's recirculation dissipates sets its velocity. At least 0.05 m/s.
    static double RoomResidualVelocity(double Airflow, double U0, double Volume);
    // That share of the kinetic energy.
    static constexpr double RecirculationEnergyShare = 0.05;

    // A jet sample: raises the cell's velocity (and sets its temperature) when Speed is higher.
    void SetData(const TZonePoint& P, double Speed, double Temp);
    // Raises the cells between a jet's centre line and one of its contour points to at least the
    // contour velocity, leaving the cells that a sample wrote.
    void InitSpeedData(const TZonePoint& ContourPoint, const TZonePoint& CenterPoint, double Speed);
    // Fills the cells that no sample reached from their neighbours.
    void Distribute();

    double GetStep() const { return BasePitch / v_Scale; }
    double GetScale() const { return v_Scale; }
    // Mean velocity over all cells, at least 0.05 m/s.
    double GetAvgResidualSpeed() const;
    // Gives each set measuring point inside the comfort zone the velocity and temperature of its cell.
    void SetHumanPoints(THumanMeasuringPoints& Human) const;

    int GetColumnCount() const { return v_Columns; }
    int GetRowCount() const { return v_Rows; }
    double GetSpeed(int I, int J) const { return v_SpeedPoints[Cell(I, J)]; }
    double GetTemp(int I, int J) const { return v_TempPoints[Cell(I, J)]; }
    bool IsSimulated(int I, int J) const { return v_AreSimulPoints[Cell(I, J)] != 0; }

private:
    size_t Cell(int I, int J) const { return size_t(I) * size_t(v_Rows) + size_t(J); }
    // Grid index of a distance (m) from the grid's origin, clamped to 0..Count - 1.
    int ColumnAt(double Distance, bool Rounded) const;
    int RowAt(double Distance, bool Rounded) const;
    bool InsideForSample(const TZonePoint& P) const;

    TZoneRect v_Comfort;
    double v_Floor = StillAirVelocity; // the room's residual velocity: no cell is slower
    double v_Scale = 1;
    int v_Columns = 1;
    int v_Rows = 1;
    std::vector<char> v_AreSimulPoints;
    std::vector<double> v_SpeedPoints;
    std::vector<double> v_TempPoints;
};

} // namespace brisavent
