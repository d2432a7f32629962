#pragma once
// One simulation of a room: what the simulation screen runs for the section, season and profile
// it shows, and what the report and the command line run the same way, from a TSimulationInput
// built from the room. The other section (when the layout allows two) and the shown one get their
// devices and primary zones and are traced, each with its own labels; a velocity profile fills
// the residual grid of the shown section's comfort zone, gives the occupant's measuring points
// their velocity, temperature and draught rate and computes the sound at the occupant; duplicate
// labels are removed.
//
// The simulation owns everything it makes (zones, labels, residual grid, the occupant's results)
// and a copy of its input; the views and the report read them. A run reads only its input and
// writes to no record: the screen stores what the user changes itself.

#include "HumanMeasuringPoints.h"
#include "ResidualData.h"
#include "RoomZones.h"
#include "SimZone.h"
#include "SimulationInput.h"

#include <memory>
#include <optional>
#include <vector>

namespace brisavent {

class Cls_Room;
class Cls_Section;
class Cls_SimSetting;

// The simulation of one section: its input and what the run made of it.
struct TSectionSimulation : TSimulationSectionInput {
    std::unique_ptr<TResidualData> Residual; // velocity profile of the shown section only
    std::unique_ptr<TSimContext> Context;   // the labels and the shared data of the trace
    std::vector<std::unique_ptr<TZone>> Zones;
    // Zones left out because a point or value of their trace was not a finite number.
    int DroppedZones = 0;

    const std::vector<TSpeedData>& Labels() const;
};

class TRoomSimulation {
public:
    TRoomSimulation() = default;
    ~TRoomSimulation();
    TRoomSimulation(const TRoomSimulation&) = delete;
    TRoomSimulation& operator=(const TRoomSimulation&) = delete;

    // 0 when the room can be simulated; else the message that says why not: no supply product
    // or no supply device placed (108), no exhaust product or grille in a room with both (106),
    // devices that stick out of their surface (656) or overlap (657). Loads nothing: the walls
    // are those the room holds.
    static int CheckReady(Cls_Room& Room);
    // The sections the layout can be simulated in, in the order the screen lists them (3 first),
    // and the one it shows first: the room's last section when both are offered, else the first.
    static std::vector<int> SimViews(Cls_Room& Room);
    static int FirstSimView(Cls_Room& Room);
    // What the simulation screen does to the setting when it fills its controls: the unit airflow
    // within 1 m³/h and 1.1 times the room's airflow per device, temperatures to whole degrees
    // within 10..40 °C (room) and 5..45 °C (jet), an angle outside the product's range set to its
    // minimum, the figure's height to a tenth of a metre within 1.5..2 m and its position within
    // the comfort zone, the temperature differences largest first; each value stored for the
    // settings it belongs to.
    static void PrepareSetting(Cls_Room& Room, Cls_SimSetting& Setting);

    // Runs the simulation of Input. Returns 0, or the input's NotReady message (then nothing is
    // run and the results are empty). The figure stands within the comfort zone for the run.
    int Run(const TSimulationInput& Input);
    // The input of the last run.
    const TSimulationInput& Input() const { return v_Input; }

    const TSectionSimulation& Shown() const { return *v_Shown; }
    // The same, or null before a run and after a refused one.
    const TSectionSimulation* ShownSection() const { return v_Shown.get(); }
    // The other section; null with one section only.
    const TSectionSimulation* Other() const { return v_Other.get(); }
    bool ForSummer() const { return v_ForSummer; }
    bool ForSpeed() const { return v_ForSpeed; }
    // The occupant of the shown section: measuring points with their results and draught rates,
    // the sound at head and chest. A temperature profile takes them from a velocity run of the same
    // section and season, so the occupant's values are the same whichever profile is shown.
    const THumanMeasuringPoints& Human() const { return v_Human; }
    // The mean velocity of the residual grid (velocity profile), else none.
    std::optional<double> AverageResidualSpeed() const;
    // The occupant of the shown section moved to NewX (m, the figure's left edge) after a run: the
    // measuring points take their values from the residual grid again and the sound and the
    // draught rates are recomputed; the jets are not traced again. The caller stores the position.
    // False, with nothing changed, without a successful run.
    bool MoveOccupant(double NewX);
    // Runs since construction (each Run that traced the jets).
    int RunCount() const { return v_RunCount; }
    // Time the run took (ms).
    double ElapsedMs() const { return v_ElapsedMs; }

private:
    // The section's input with its primary zones.
    static std::unique_ptr<TSectionSimulation> PrepareSection(const TSimulationSectionInput& Input);
    // The sound at the occupant's head and chest.
    void CalcHumanSound();
    // Traces every zone of the section; zones that cannot be traced or come out inconsistent are
    // dropped with their labels.
    static void TraceSection(TSectionSimulation& Section, const TSimVals* DeltaTs);

    TSimulationInput v_Input;
    std::unique_ptr<TSectionSimulation> v_Shown;
    std::unique_ptr<TSectionSimulation> v_Other;
    THumanMeasuringPoints v_Human;
    // The velocity run behind the occupant's values of a temperature profile.
    std::unique_ptr<TRoomSimulation> v_OccupantRun;
    bool v_ForSummer = true;
    bool v_ForSpeed = true;
    double v_ElapsedMs = 0;
    int v_RunCount = 0;
};

} // namespace brisavent
