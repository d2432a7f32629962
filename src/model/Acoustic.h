#pragma once
// Room acoustics: the room types with their absorption coefficients, Sabine's relation between
// mean absorption coefficient and reverberation time, the recommended reverberation range, the
// summation of sound at a listener and the display of sound power in dB(A) and noise rating.
//
// Room dimensions in metres (width and depth span the two horizontal surfaces), times in seconds,
// sound levels in dB(A).

#include <QString>

#include <array>
#include <vector>

namespace brisavent {

struct TRoomType {
    int MsgNr;     // message number of the room type's name
    double Alpha1; // absorption coefficient of the first horizontal surface
    double Alpha2; // absorption coefficient of the second horizontal surface
    double AlphaW; // absorption coefficient of the four walls
};

// One entry of a name/value list: the shown name and the value it stands for.
struct TNameValue {
    QString Name;
    QString Value;
    bool operator==(const TNameValue&) const = default;
};

class TAcoustic {
public:
    TAcoustic() = delete;

    static constexpr int RoomTypeCount = 28;
    static constexpr int SportHall = 20;
    // The index a room stores as its room type.
    static const std::array<TRoomType, RoomTypeCount>& RoomTypes();

    // One entry per room type: the translated name and the index as text, sorted by name.
    static std::vector<TNameValue> GetSortedRoomsTypes();
    static int GetDefaultRoomType(double TheWidth, double TheDepth, double TheHeight);

    // Mean absorption coefficient of the room type; an index outside the table gives 0.
    static double AbsorptionFromRoomSelect(double TheWidth, double TheDepth, double TheHeight, int RoomType);
    static double AbsorptionFromReverberation(double TheWidth, double TheDepth, double TheHeight,
                                              double Reverberation);
    static double ReverberationFromAbsorption(double TheWidth, double TheDepth, double TheHeight,
                                              double Absorption);

    // The reverberation time of the room type checked against the range recommended for the volume.
    static QString CheckRoomType(double TheWidth, double TheDepth, double TheHeight, int RoomType,
                                 bool& RTimeOutOfRange);
    static QString CheckReverberationTime(double TheWidth, double TheDepth, double TheHeight, double Reverberation,
                                          bool IsSportHall, bool& RTimeOutOfRange);

    // Adds the sound pressure of one device of sound power SoundPower (dB(A)) and directivity
    // Directivity at Distance metres from the listener to PowerSum, Reverberation being the
    // reverberant-field term 4/Rc of the room. The distance is taken as at least 0.1 m.
    static double AddDeviceSound(double PowerSum, double Reverberation, double SoundPower, double Directivity,
                                 double Distance);
    // That one device's term of the sum (AddDeviceSound adds it to PowerSum).
    static double DeviceSound(double Reverberation, double SoundPower, double Directivity, double Distance);
    static constexpr double MinSoundDistance = 0.1;
    // 10·log10(PowerSum), or 0 for a sum of 0 or less.
    static double GetSoundLevel(double PowerSum);

    static double DBAToNR(double DBAValue) { return DBAValue - 5; }
    // Clamped to 15..60.
    static double ReduceNR(double NRValue);
    static QString DBAToString(double SoundValue);
    static QString NRToString(double NoiseRate);
};

} // namespace brisavent
