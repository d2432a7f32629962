/*
 * Stores the settings of one simulation view of a room as twenty-six typed fields and maps groups
 * of them to arrays. The four contour values and the five X/Y measuring points are read and
 * written by index arithmetic from the first field of each group. A first value of 1000 or more,
 * their initial value, makes speeds and points fall back to the preferences. CheckTemps adjusts a
 * temperature pair, and LoadColorTable picks four colours by profile and by whether the jet is
 * warmer than the room.
 */
#include "ClSimSetting.h"

#include "ClRoom.h"

#include <cmath>

namespace brisavent {

void Cls_SimSetting::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_View"), F_View, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomTemp"), F_RoomTemp, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_JetTemp"), F_JetTemp, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Angle"), F_Angle, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_UnitAirflow"), F_UnitAirflow, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_HumanSize"), F_HumanSize, 1.7);
    TheTable.AddDoubleField(QStringLiteral("Fld_HumanPos"), F_HumanPos, 0.0);
    TheTable.AddBooleanField(QStringLiteral("Fld_ForSummer"), F_ForSummer, true);
    // Human points start at 1000, the kUnset mark, so a new record reads the preferences' points
    // until points are saved.
    TheTable.AddDoubleField(QStringLiteral("Fld_Human1X"), F_Human1X, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human1Y"), F_Human1Y, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human2X"), F_Human2X, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human2Y"), F_Human2Y, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human3X"), F_Human3X, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human3Y"), F_Human3Y, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human4X"), F_Human4X, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human4Y"), F_Human4Y, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human5X"), F_Human5X, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human5Y"), F_Human5Y, 1000.0);
    TheTable.AddBooleanField(QStringLiteral("Fld_ForSpeed"), F_ForSpeed, true);
    TheTable.AddDoubleField(QStringLiteral("Fld_ContourVal1"), F_ContourVal1, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ContourVal2"), F_ContourVal2, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ContourVal3"), F_ContourVal3, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ContourVal4"), F_ContourVal4, 1000.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_CLS_REF"), F_Room_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_OBJ_REF"), F_Room_OBJ_REF, 0);
}

void Cls_SimSetting::SetRoom(const Cls_Room* TheObject) { SetRelatedObject(F_Room_CLS_REF, F_Room_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Room> Cls_SimSetting::GetRoom() const { return GetRelatedAs<Cls_Room>(F_Room_CLS_REF, F_Room_OBJ_REF); }

namespace {

// Both offsets rely on the field order in Initialize: ContourVal1..4 at 20..23 and each point's X
// and Y side by side from 9 to 18; reordering those fields breaks the loops below.
constexpr int kFirstContourField = 20;
constexpr int kFirstHumanField = 9;
// A stored value at or above this means "not set: use the preferences".
constexpr double kUnset = 1000;
constexpr double kCoolestJet = 5;  // °C
constexpr double kWarmestJet = 45; // °C

} // namespace

void Cls_SimSetting::StoreContours(const TSimVals& Values)
{
    for (std::size_t i = 0; i < Values.size(); ++i)
        SetDoubleVal(kFirstContourField + int(i), Values[i]);
}

TSimVals Cls_SimSetting::StoredContours() const
{
    TSimVals values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = GetDoubleVal(kFirstContourField + int(i));
    return values;
}

void Cls_SimSetting::SetSpeeds() { StoreContours(TPreferences::GetSpeedDefs()); }

TSimVals Cls_SimSetting::GetSpeeds() const
{
    // Only the first contour is tested: once it is below 1000, all stored values are returned as
    // they are.
    return GetContourVal1() < kUnset ? StoredContours() : TPreferences::GetSpeedDefs();
}

void Cls_SimSetting::SaveSpeeds(const TSimVals& Speeds) { StoreContours(Speeds); }

void Cls_SimSetting::SetDeltaTs() { StoreContours(TPreferences::GetDeltaTDefs()); }

// No fallback here: a record never given delta-T values returns its contour fields, 1000 each for
// a new record.
TSimVals Cls_SimSetting::GetDeltaTs() const { return StoredContours(); }

void Cls_SimSetting::SaveDeltaTs(const TSimVals& DeltaTs) { StoreContours(DeltaTs); }

void Cls_SimSetting::SetHumanPoints() { SaveHumanPoints(TPreferences::GetHumanPoints()); }

THumanPoints Cls_SimSetting::GetHumanPoints() const
{
    // Written as not-below, so a NaN abscissa also falls back to the defaults.
    if (!(GetHuman1X() < kUnset))
        return TPreferences::GetHumanPoints();
    THumanPoints points;
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = {GetDoubleVal(kFirstHumanField + 2 * int(i)), GetDoubleVal(kFirstHumanField + 2 * int(i) + 1)};
    return points;
}

void Cls_SimSetting::SaveHumanPoints(const THumanPoints& HumanPoints)
{
    for (std::size_t i = 0; i < HumanPoints.size(); ++i) {
        SetDoubleVal(kFirstHumanField + 2 * int(i), HumanPoints[i].X);
        SetDoubleVal(kFirstHumanField + 2 * int(i) + 1, HumanPoints[i].Y);
    }
}

void Cls_SimSetting::CheckTemps(bool ForSummer, double ReqDeltaT, double& RoomTemp, double& JetTemp)
{
    const double difference = std::fabs(RoomTemp - JetTemp);
    if (difference >= ReqDeltaT)
        return;
    if (ForSummer) {
        // Summer: room 24, jet 20, ReqDeltaT 8 gives jet 16; room 10, jet 8 gives jet 2, below 5,
        // so jet 5 and room 5 + 2 = 7.
        if (!(RoomTemp >= JetTemp + ReqDeltaT))
            JetTemp = RoomTemp - ReqDeltaT;
        if (JetTemp < kCoolestJet) {
            JetTemp = kCoolestJet;
            RoomTemp = kCoolestJet + difference;
        }
    } else {
        // Winter: room 20, jet 22, ReqDeltaT 6 gives jet 26; room 42, jet 44 gives 48, above 45,
        // so jet 45 and room 45 - 2 = 43.
        if (RoomTemp > JetTemp - ReqDeltaT)
            JetTemp = RoomTemp + ReqDeltaT;
        if (JetTemp > kWarmestJet) {
            JetTemp = kWarmestJet;
            RoomTemp = kWarmestJet - difference;
        }
    }
}

TSimColors Cls_SimSetting::LoadColorTable(bool ForSpeed) const
{
    // A temperature profile with room 20 and jet 30 starts at 8 + 4 = 12 and takes colours 12..15;
    // equal temperatures count as cooling.
    const int first = (ForSpeed ? 0 : 8) + (GetRoomTemp() < GetJetTemp() ? 4 : 0);
    TSimColors colors{};
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = TColors::GetColor(first + int(i));
    return colors;
}

} // namespace brisavent
