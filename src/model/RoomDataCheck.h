#pragma once
// The checks a room's data must pass before the room is stored: airflows, temperatures, the room
// and its comfort zone, the acoustic data and the maximum noise rating, in the order the room
// panel asks them. Values are in the internal units (metres, l/s, °C, seconds); a value the user
// typed that cannot be read is NaN and fails the check of its field. The same checks make the
// room defaults of the preferences safe before a room is made from them.

#include "PreferenceStores.h"

#include <QStringList>

#include <vector>

namespace brisavent {

class Cls_Room;
class Cls_SelSetting;

// The fields of the room data a check can point at.
enum class TRoomField {
    Name,
    SupplyAirflow,
    ExhaustAirflow,
    NoiseRate,
    RoomSummerTemp,
    JetSummerTemp,
    RoomWinterTemp,
    JetWinterTemp,
    Width,
    Depth,
    Height,
    DistLeft,
    DistRight,
    DistFront,
    DistBack,
    ZoneHeight,
    Acoustic,
};

// How a room's acoustic data is meant (Fld_AcousticType).
enum TAcousticKind { AK_RoomType = 0, AK_Reverberation = 1, AK_Absorption = 2 };

// The outcome of a check: MsgNr 0 when it passed; otherwise the message with its parameters and
// the fields in error, the first of them the one to correct.
struct TRoomCheck {
    int MsgNr = 0;
    QStringList Params;
    std::vector<TRoomField> Fields;
    bool Failed() const { return MsgNr != 0; }
};

class TRoomDataCheck {
public:
    TRoomDataCheck() = delete;

    // Two lengths that differ by less than this count as equal, so that a comfort zone whose
    // distances add up to the room's size is not refused for a rounding residue.
    static constexpr double LengthTolerance = 1e-9;

    // The bounds no room passes: wider or deeper than MaxRoomSide, higher than MaxRoomHeight
    // (metres); a supply or an exhaust of more than MaxAirChanges times its volume an hour; a
    // maximum noise rating outside MinNoiseRate to MaxNoiseRate.
    static constexpr double MaxRoomSide = 200;
    static constexpr double MaxRoomHeight = 30;
    static constexpr double MaxAirChanges = 100;
    static constexpr int MinNoiseRate = 15;
    static constexpr int MaxNoiseRate = 70;
    // A stored room's rating: 0 (none given) to this.
    static constexpr int StoredMaxNoiseRate = 100;
    // The most devices one selection setting places (its quantity). A room holds at most that many
    // device rows per selection setting: the comfort zone's sound scan probes the midpoints of
    // every two devices, so what a room costs grows with the square of its devices.
    static constexpr int MaxDevices = 1000;
    // The largest airflow (l/s) a room of that size takes.
    static double MaxAirflow(double Width, double Depth, double Height);

    // Airflows (the exhaust only WithExhaust), temperatures, room size, comfort distances and the
    // comfort zone, in that order; the first failure.
    static TRoomCheck CheckValues(const TRoomDefs& Data, bool WithExhaust);
    // The room size, comfort distances and comfort zone alone (the last part of CheckValues), for
    // the room defaults of the Preferences screen, which become every new room's values.
    static TRoomCheck CheckGeometry(const TRoomDefs& Data);
    // The acoustic data of the kind (room type: the index, negative when none is chosen) for a
    // room of that size, which has passed CheckValues.
    static TRoomCheck CheckAcoustic(const TRoomDefs& Data, int AcousticKind, double AcousticData);
    // The maximum noise rating: a number, whole, from MinNoiseRate to MaxNoiseRate.
    static TRoomCheck CheckNoiseRate(double NoiseRate);
    // A supply on the wrong side of the room's temperature for its season (warmer than the room
    // in summer, colder in winter): a warning to show, not a reason to refuse the room.
    static TRoomCheck CheckSeasons(const TRoomDefs& Data);

    // The values of a stored room (from a project file, a project's content or a JSON document):
    // the checks of CheckValues, a rating of 0 to StoredMaxNoiseRate (files of earlier versions
    // hold ratings the room panel no longer takes), and its selection settings within their bounds (dimensions of 0 to
    // 10,000 mm, at most 100 slots, 1,000 rows, MaxDevices devices, an effective area of 0 or of
    // 1 cm2 to 100 m2) and at most MaxDevices device rows per selection setting on its walls. On failure the message StoredRoomRefused with the room's name, the
    // value's name and the value.
    static TRoomCheck CheckStoredRoom(const Cls_Room& Room);
    // The selection setting's part of that check, for the room named RoomName.
    static TRoomCheck CheckStoredSelSetting(const Cls_SelSetting& Setting, const QString& RoomName);

    // The shortest reverberation time a room of that size can have: the one whose absorption
    // factor (Sabine) is 1.
    static double MinReverberation(double Width, double Depth, double Height);

    // Defaults from the preferences with every value that fails its check replaced by the
    // program's own default; a comfort zone that does not fit the room falls back with the room
    // size it is measured in. A room made from the result always passes CheckValues.
    static TRoomDefs SafeRoomDefs(const TRoomDefs& Defaults);
};

} // namespace brisavent
