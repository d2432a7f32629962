#pragma once
// Process-wide preference stores: the language, the defaults of new rooms, names and the product
// filter, the simulation's contour values, the human figure's measuring points, and the 37 colours
// of views and reports. The settings manager fills them at start and writes them back; the
// Preferences and Colors screens edit them.

#include <QString>

#include <array>
#include <cstdint>

namespace brisavent {

struct TRoomDefs {
    double RoomNoiseRate = 40;
    double SupplyAirflow = 138.88888888888889;   // l/s
    double ExhaustAirflow = 138.88888888888889;  // l/s
    // Design temperatures of a new room: cooling with a supply 10 K below the room in summer,
    // heating with one 10 K above it in winter.
    double RoomSummerTemp = 26;
    double RoomWinterTemp = 20;
    double JetSummerTemp = 16;
    double JetWinterTemp = 30;
    double Width = 6;
    double Depth = 4;
    double Height = 2.4;
    double DistLeft = 0.5;
    double DistRight = 0.5;
    double DistFront = 0.5;
    double DistBack = 0.5;
    double ZoneHeight = 2;
};

struct TNameDefs {
    QString DefBuilding;
    QString DefStorey;
    QString DefRoom;
};

// Tertiary application bits of TFilterDefs::TertiaryApps.
enum : int {
    TertiaryOffices = 1 << 0,
    TertiaryShops = 1 << 1,
    TertiaryLargeVolumes = 1 << 2,
    TertiaryLargeDeltaT = 1 << 3,
    TertiaryKitchen = 1 << 4,
};

struct TFilterDefs {
    bool IsSupply = true;
    int Segment = 1;        // 1 tertiary, 2 industry, 3 hospital
    int TertiaryApps = 31;  // bit set, see above
    int Mounting = 1;       // 1 ceiling, 2 wall, 3 floor, 4 duct
};

// Four contour values, largest first; 0 means the contour is not used.
using TSimVals = std::array<double, 4>;

struct TZonePoint {
    double X = 0;
    double Y = 0;
    bool operator==(const TZonePoint&) const = default;
};

// Measuring points of the human figure at height scale 1; (-1000, -1000) is a point not set.
using THumanPoints = std::array<TZonePoint, 5>;

inline constexpr TSimVals kDefaultSpeeds{0.5, 0.25, 0.12, 0};
inline constexpr TSimVals kDefaultDeltaTs{6, 5, 3, 2};
inline constexpr THumanPoints kDefaultHumanPoints{{{0.32692305, 1.55989015},
                                                   {0, 1.04615395},
                                                   {0.6538461, 1.04615395},
                                                   {0.1120879, 0.107417575},
                                                   {0.5417582, 0.107417575}}};

class TPreferences {
public:
    TPreferences() = delete;

    // Stores the code (kept as given) and its index in the term table.
    static void SetLanguage(const QString& TheVal);
    static QString GetLanguage();
    static int GetLanguageIndex();

    static void SetRoomDefs(const TRoomDefs& RoomDefs);
    static TRoomDefs GetRoomDefs();
    static void SetNameDefs(const TNameDefs& NameDefs);
    static TNameDefs GetNameDefs();
    static void SetFilterDefs(const TFilterDefs& FilterDefs);
    static TFilterDefs GetFilterDefs();
    static void SetSpeedsDefs(const TSimVals& SpeedDefs);
    static TSimVals GetSpeedDefs();
    static void SetDeltaTDefs(const TSimVals& DeltaTDefs);
    static TSimVals GetDeltaTDefs();
    static void SetHumanPoints(const THumanPoints& HumanPoints);
    static THumanPoints GetHumanPoints();

    // Largest first, in place.
    static void SortSpeeds(TSimVals& Speeds);
    static void SortDeltaTs(TSimVals& DeltaTs);
};

using TColor = std::uint32_t; // ARGB

class TColors {
public:
    TColors() = delete;
    static constexpr int Count = 37;
    static constexpr TColor Invalid = 0xFFFF0000;

    // Index 0..36; opaque red outside.
    static TColor GetColor(int ColorIndex);
    // An index outside 0..36 is ignored.
    static void SetColor(int ColorIndex, TColor Color);
    static TColor DefaultColor(int ColorIndex);
    static void ResetColors();
};

} // namespace brisavent
