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
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_View = 1, F_RoomTemp = 2, F_JetTemp = 3, F_Angle = 4, F_UnitAirflow = 5,
        F_HumanSize = 6, F_HumanPos = 7, F_ForSummer = 8, F_Human1X = 9, F_Human1Y = 10, F_Human2X = 11,
        F_Human2Y = 12, F_Human3X = 13, F_Human3Y = 14, F_Human4X = 15, F_Human4Y = 16, F_Human5X = 17,
        F_Human5Y = 18, F_ForSpeed = 19, F_ContourVal1 = 20, F_ContourVal2 = 21, F_ContourVal3 = 22,
        F_ContourVal4 = 23, F_Room_CLS_REF = 24, F_Room_OBJ_REF = 25,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_SimSetting(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    int GetView() const { return GetIntegerVal(F_View); }
    void SetView(int TheVal) { SetIntegerVal(F_View, TheVal); }
    double GetRoomTemp() const { return GetDoubleVal(F_RoomTemp); }
    void SetRoomTemp(double TheVal) { SetDoubleVal(F_RoomTemp, TheVal); }
    double GetJetTemp() const { return GetDoubleVal(F_JetTemp); }
    void SetJetTemp(double TheVal) { SetDoubleVal(F_JetTemp, TheVal); }
    int GetAngle() const { return GetIntegerVal(F_Angle); }
    void SetAngle(int TheVal) { SetIntegerVal(F_Angle, TheVal); }
    double GetUnitAirflow() const { return GetDoubleVal(F_UnitAirflow); }
    void SetUnitAirflow(double TheVal) { SetDoubleVal(F_UnitAirflow, TheVal); }
    double GetHumanSize() const { return GetDoubleVal(F_HumanSize); }
    void SetHumanSize(double TheVal) { SetDoubleVal(F_HumanSize, TheVal); }
    double GetHumanPos() const { return GetDoubleVal(F_HumanPos); }
    void SetHumanPos(double TheVal) { SetDoubleVal(F_HumanPos, TheVal); }
    bool GetForSummer() const { return GetBooleanVal(F_ForSummer); }
    void SetForSummer(bool TheVal) { SetBooleanVal(F_ForSummer, TheVal); }
    double GetHuman1X() const { return GetDoubleVal(F_Human1X); }
    void SetHuman1X(double TheVal) { SetDoubleVal(F_Human1X, TheVal); }
    double GetHuman1Y() const { return GetDoubleVal(F_Human1Y); }
    void SetHuman1Y(double TheVal) { SetDoubleVal(F_Human1Y, TheVal); }
    double GetHuman2X() const { return GetDoubleVal(F_Human2X); }
    void SetHuman2X(double TheVal) { SetDoubleVal(F_Human2X, TheVal); }
    double GetHuman2Y() const { return GetDoubleVal(F_Human2Y); }
    void SetHuman2Y(double TheVal) { SetDoubleVal(F_Human2Y, TheVal); }
    double GetHuman3X() const { return GetDoubleVal(F_Human3X); }
    void SetHuman3X(double TheVal) { SetDoubleVal(F_Human3X, TheVal); }
    double GetHuman3Y() const { return GetDoubleVal(F_Human3Y); }
    void SetHuman3Y(double TheVal) { SetDoubleVal(F_Human3Y, TheVal); }
    double GetHuman4X() const { return GetDoubleVal(F_Human4X); }
    void SetHuman4X(double TheVal) { SetDoubleVal(F_Human4X, TheVal); }
    double GetHuman4Y() const { return GetDoubleVal(F_Human4Y); }
    void SetHuman4Y(double TheVal) { SetDoubleVal(F_Human4Y, TheVal); }
    double GetHuman5X() const { return GetDoubleVal(F_Human5X); }
    void SetHuman5X(double TheVal) { SetDoubleVal(F_Human5X, TheVal); }
    double GetHuman5Y() const { return GetDoubleVal(F_Human5Y); }
    void SetHuman5Y(double TheVal) { SetDoubleVal(F_Human5Y, TheVal); }
    bool GetForSpeed() const { return GetBooleanVal(F_ForSpeed); }
    void SetForSpeed(bool TheVal) { SetBooleanVal(F_ForSpeed, TheVal); }
    double GetContourVal1() const { return GetDoubleVal(F_ContourVal1); }
    void SetContourVal1(double TheVal) { SetDoubleVal(F_ContourVal1, TheVal); }
    double GetContourVal2() const { return GetDoubleVal(F_ContourVal2); }
    void SetContourVal2(double TheVal) { SetDoubleVal(F_ContourVal2, TheVal); }
    double GetContourVal3() const { return GetDoubleVal(F_ContourVal3); }
    void SetContourVal3(double TheVal) { SetDoubleVal(F_ContourVal3, TheVal); }
    double GetContourVal4() const { return GetDoubleVal(F_ContourVal4); }
    void SetContourVal4(double TheVal) { SetDoubleVal(F_ContourVal4, TheVal); }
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
