#include "ClSimSetting.h"

#include "ClRoom.h"

#include <cmath>

namespace brisavent {

void Cls_SimSetting::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_View"), 1, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomTemp"), 2, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_JetTemp"), 3, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Angle"), 4, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_UnitAirflow"), 5, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_HumanSize"), 6, 1.7);
    TheTable.AddDoubleField(QStringLiteral("Fld_HumanPos"), 7, 0.0);
    TheTable.AddBooleanField(QStringLiteral("Fld_ForSummer"), 8, true);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human1X"), 9, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human1Y"), 10, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human2X"), 11, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human2Y"), 12, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human3X"), 13, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human3Y"), 14, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human4X"), 15, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human4Y"), 16, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human5X"), 17, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human5Y"), 18, 1000.0);
    TheTable.AddBooleanField(QStringLiteral("Fld_ForSpeed"), 19, true);
    TheTable.AddDoubleField(QStringLiteral("Fld_ContourVal1"), 20, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ContourVal2"), 21, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ContourVal3"), 22, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ContourVal4"), 23, 1000.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_CLS_REF"), 24, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_OBJ_REF"), 25, 0);
}

void Cls_SimSetting::SetRoom(const Cls_Room* TheObject) { SetRelatedObject(24, 25, TheObject); }
std::unique_ptr<Cls_Room> Cls_SimSetting::GetRoom() const { return GetRelatedAs<Cls_Room>(24, 25); }

namespace {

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
    return GetContourVal1() < kUnset ? StoredContours() : TPreferences::GetSpeedDefs();
}

void Cls_SimSetting::SaveSpeeds(const TSimVals& Speeds) { StoreContours(Speeds); }

void Cls_SimSetting::SetDeltaTs() { StoreContours(TPreferences::GetDeltaTDefs()); }

TSimVals Cls_SimSetting::GetDeltaTs() const { return StoredContours(); }

void Cls_SimSetting::SaveDeltaTs(const TSimVals& DeltaTs) { StoreContours(DeltaTs); }

void Cls_SimSetting::SetHumanPoints() { SaveHumanPoints(TPreferences::GetHumanPoints()); }

THumanPoints Cls_SimSetting::GetHumanPoints() const
{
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
        if (!(RoomTemp >= JetTemp + ReqDeltaT))
            JetTemp = RoomTemp - ReqDeltaT;
        if (JetTemp < kCoolestJet) {
            JetTemp = kCoolestJet;
            RoomTemp = kCoolestJet + difference;
        }
    } else {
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
    const int first = (ForSpeed ? 0 : 8) + (GetRoomTemp() < GetJetTemp() ? 4 : 0);
    TSimColors colors{};
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = TColors::GetColor(first + int(i));
    return colors;
}

} // namespace brisavent
