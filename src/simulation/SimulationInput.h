#pragma once
// What one simulation of a room runs on, taken from the room once: the sections with their devices
// and jet data, the occupant and the sound sources. TRoomSimulation::Run reads only this value, so
// a run writes to no record and reads nothing the screen or the report may change meanwhile; runs
// of different inputs may go on at the same time on different threads.
//
// Built on the thread that owns the room (TSimulationInput::FromRoom): building shares the room's
// airflow over its devices, works out their positions in the sections and in 3D (fields of the
// devices that are worked out, not stored) and fills in the room's acoustic data when it had none,
// as the screen does before a run.

#include "SoundField.h"
#include "RoomTypes.h"
#include "SimZone.h"

#include <memory>
#include <optional>
#include <vector>

namespace brisavent {

class Cls_Room;
class Cls_Section;
class Cls_SimSetting;

// One section of the room as the run sees it.
struct TSimulationSectionInput {
    int SimView = 3;               // 1 or 3
    TProjectionData Projection;    // the section's size and comfort zone
    TProjectionStrings Names;      // what its sides are called
    // The jet data: the unit airflow (l/s per supply device), the room and jet temperatures, the
    // blow angle and the velocity contours of the setting, with the supply selection and product.
    TJetSetup Setup;
    std::vector<TSimDevice> Diffusers;      // the supply devices the section shows, by abscissa
    std::vector<TSimDevice> Exhausts;       // the exhaust grilles (the shown section of a room with both)
    std::vector<Cls_Section*> SupplyDucts;  // owned by the walls; for the pictures
    std::vector<Cls_Section*> ExhaustDucts;
    // The room's setting of this section, season and profile, for the pictures to read (the run
    // reads its values above and never this record); null when the room has none.
    const Cls_SimSetting* Setting = nullptr;
};

struct TSimulationInput {
    // 0, or the message of TRoomSimulation::CheckReady why the room cannot be simulated (then
    // nothing below is set).
    int NotReady = 0;
    bool ForSummer = true;
    bool ForSpeed = true;                          // velocity profile, else temperature differences
    TSimulationSectionInput Shown;                 // the section shown
    std::optional<TSimulationSectionInput> Other;  // the other one, when the layout allows two
    int SupplyDevices = 1;                         // devices the room's airflow is shared over
    double RoomVolume = 0;                         // m³
    // Temperature-difference contours (K), largest first (temperature profile).
    TSimVals DeltaTs{};
    // The occupant: the figure's height (m), its left edge along the section (m), its five
    // measuring points (velocity profile), and where the other section's figure stands (its
    // left edge across this section) when there is one.
    double HumanSize = 1.7;
    double HumanPos = 0;
    THumanPoints HumanPoints{};
    std::optional<double> OtherHumanPos;
    double RoomWidth = 0;
    double RoomDepth = 0;
    // The devices as sound sources at the shown setting's unit airflow (velocity profile).
    TSoundField Sound;
    // A temperature profile's occupant takes its values and sound from the velocity profile of the
    // same section and season: that run's input.
    std::shared_ptr<const TSimulationInput> Occupant;

    // The input of the simulation of section SimView (1 or 3; another section the layout offers
    // when the room cannot show that one) for the season and profile, from the room's settings.
    // UnitAirflow, when given, replaces the shown setting's unit airflow (l/s) for this run only.
    static TSimulationInput FromRoom(Cls_Room& Room, int SimView, bool ForSummer, bool ForSpeed,
                                     std::optional<double> UnitAirflow = std::nullopt);
};

} // namespace brisavent
