#pragma once
// The settings of one simulation section of a room.

#include "MetaData.h"
#include "PreferenceStores.h"

#include <array>

namespace brisavent {
class Cls_Room;

// The four contour colours of a simulation section (ARGB).
using TSimColors = std::array<TColor, 4>;

class Cls_SimSetting : public TRepObject {
public:
    static constexpr int TID = 22;
    static constexpr int FieldCount = 26;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_SimSetting(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    int GetView() const { return GetIntegerVal(1); }
    void SetView(int TheVal) { SetIntegerVal(1, TheVal); }
    double GetRoomTemp() const { return GetDoubleVal(2); }
    void SetRoomTemp(double TheVal) { SetDoubleVal(2, TheVal); }
    double GetJetTemp() const { return GetDoubleVal(3); }
    void SetJetTemp(double TheVal) { SetDoubleVal(3, TheVal); }
    int GetAngle() const { return GetIntegerVal(4); }
    void SetAngle(int TheVal) { SetIntegerVal(4, TheVal); }
    double GetUnitAirflow() const { return GetDoubleVal(5); }
    void SetUnitAirflow(double TheVal) { SetDoubleVal(5, TheVal); }
    double GetHumanSize() const { return GetDoubleVal(6); }
    void SetHumanSize(double TheVal) { SetDoubleVal(6, TheVal); }
    double GetHumanPos() const { return GetDoubleVal(7); }
    void SetHumanPos(double TheVal) { SetDoubleVal(7, TheVal); }
    bool GetForSummer() const { return GetBooleanVal(8); }
    void SetForSummer(bool TheVal) { SetBooleanVal(8, TheVal); }
    double GetHuman1X() const { return GetDoubleVal(9); }
    void SetHuman1X(double TheVal) { SetDoubleVal(9, TheVal); }
    double GetHuman1Y() const { return GetDoubleVal(10); }
    void SetHuman1Y(double TheVal) { SetDoubleVal(10, TheVal); }
    double GetHuman2X() const { return GetDoubleVal(11); }
    void SetHuman2X(double TheVal) { SetDoubleVal(11, TheVal); }
    double GetHuman2Y() const { return GetDoubleVal(12); }
    void SetHuman2Y(double TheVal) { SetDoubleVal(12, TheVal); }
    double GetHuman3X() const { return GetDoubleVal(13); }
    void SetHuman3X(double TheVal) { SetDoubleVal(13, TheVal); }
    double GetHuman3Y() const { return GetDoubleVal(14); }
    void SetHuman3Y(double TheVal) { SetDoubleVal(14, TheVal); }
    double GetHuman4X() const { return GetDoubleVal(15); }
    void SetHuman4X(double TheVal) { SetDoubleVal(15, TheVal); }
    double GetHuman4Y() const { return GetDoubleVal(16); }
    void SetHuman4Y(double TheVal) { SetDoubleVal(16, TheVal); }
    double GetHuman5X() const { return GetDoubleVal(17); }
    void SetHuman5X(double TheVal) { SetDoubleVal(17, TheVal); }
    double GetHuman5Y() const { return GetDoubleVal(18); }
    void SetHuman5Y(double TheVal) { SetDoubleVal(18, TheVal); }
    bool GetForSpeed() const { return GetBooleanVal(19); }
    void SetForSpeed(bool TheVal) { SetBooleanVal(19, TheVal); }
    double GetContourVal1() const { return GetDoubleVal(20); }
    void SetContourVal1(double TheVal) { SetDoubleVal(20, TheVal); }
    double GetContourVal2() const { return GetDoubleVal(21); }
    void SetContourVal2(double TheVal) { SetDoubleVal(21, TheVal); }
    double GetContourVal3() const { return GetDoubleVal(22); }
    void SetContourVal3(double TheVal) { SetDoubleVal(22, TheVal); }
    double GetContourVal4() const { return GetDoubleVal(23); }
    void SetContourVal4(double TheVal) { SetDoubleVal(23, TheVal); }
    void SetRoom(const Cls_Room* TheObject);
    std::unique_ptr<Cls_Room> GetRoom() const;
    void GetRoomRef(int& TargetTID, int& TargetObjID) const { GetRelation(24, 25, TargetTID, TargetObjID); }

    // Contour values of a velocity profile (m/s): the preferences' defaults, the stored values
    // (the defaults while the first stored value is 1000 or more), and storing four values.
    void SetSpeeds();
    TSimVals GetSpeeds() const;
    void SaveSpeeds(const TSimVals& Speeds);
    // Contour values of a temperature-difference profile (K).
    void SetDeltaTs();
    TSimVals GetDeltaTs() const;
    void SaveDeltaTs(const TSimVals& DeltaTs);
    // The five measuring points of the figure (m, for a 1.7 m figure): the preferences'
    // defaults, the stored points (the defaults while the first abscissa is 1000 or more), and
    // storing five points.
    void SetHumanPoints();
    THumanPoints GetHumanPoints() const;
    void SaveHumanPoints(const THumanPoints& HumanPoints);

    // Moves the room or the jet temperature so that the two differ by at least ReqDeltaT (°C),
    // the first contour of a temperature-difference profile. Summer cools: the jet goes below
    // the room, and not below 5 °C; winter heats: the jet goes above the room, and not above
    // 45 °C. At such a limit the jet stops there and the room keeps the difference it had.
    static void CheckTemps(bool ForSummer, double ReqDeltaT, double& RoomTemp, double& JetTemp);

    // The contour colours from the colour table: velocity colours 0..3 (cooling) or 4..7
    // (heating), temperature-difference colours 8..11 or 12..15.
    TSimColors LoadColorTable(bool ForSpeed) const;

private:
    void StoreContours(const TSimVals& Values);
    TSimVals StoredContours() const;
};

} // namespace brisavent
