#pragma once
// A room of a storey: its size, temperatures, airflows and comfort zone.

#include "MetaData.h"
#include "PreferenceStores.h"
#include "RoomTypes.h"
#include "SelProduct.h"

#include <QStringList>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace brisavent {
class Cls_Device;
class Cls_Floor;
class Cls_Product;
class Cls_Section;
class Cls_SelSetting;
class Cls_SimSetting;
class Cls_Wall;
class THumanMeasuringPoints;
class TSoundField;

using TSelSettingList = std::vector<std::unique_ptr<Cls_SelSetting>>;
using TWallList = std::vector<std::unique_ptr<Cls_Wall>>;
using TDeviceList = std::vector<std::unique_ptr<Cls_Device>>;

class Cls_Room : public TRepObject {
public:
    static constexpr int TID = 13;
    static constexpr int FieldCount = 31;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_Name = 1, F_Width = 2, F_Depth = 3, F_Height = 4, F_RoomSummerTemp = 5,
        F_JetSummerTemp = 6, F_RoomSupplyAirflow = 7, F_ComfortHeight = 8, F_ComfortDistanceLeft = 9,
        F_ComfortDistanceFront = 10, F_ComfortDistanceRight = 11, F_ComfortDistanceBack = 12,
        F_SupplyAndExhaust = 13, F_MaxNoiseRate = 14, F_Angle = 15, F_SimView = 16, F_GrillKind = 17,
        F_JetWinterTemp = 18, F_RoomWinterTemp = 19, F_RoomExhaustAirflow = 20, F_AcousticType = 21,
        F_AcousticData = 22, F_RotatePosX = 23, F_RotatePosY = 24, F_RotatePosZ = 25, F_RotateSimX = 26,
        F_RotateSimY = 27, F_RotateSimZ = 28, F_Floor_CLS_REF = 29, F_Floor_OBJ_REF = 30,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Room(int ObjID = 0);
    ~Cls_Room() override;
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(F_Name); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(F_Name, TheVal); }
    double GetWidth() const { return GetDoubleVal(F_Width); }
    void SetWidth(double TheVal) { SetDoubleVal(F_Width, TheVal); }
    double GetDepth() const { return GetDoubleVal(F_Depth); }
    void SetDepth(double TheVal) { SetDoubleVal(F_Depth, TheVal); }
    double GetHeight() const { return GetDoubleVal(F_Height); }
    void SetHeight(double TheVal) { SetDoubleVal(F_Height, TheVal); }
    double GetRoomSummerTemp() const { return GetDoubleVal(F_RoomSummerTemp); }
    void SetRoomSummerTemp(double TheVal) { SetDoubleVal(F_RoomSummerTemp, TheVal); }
    double GetJetSummerTemp() const { return GetDoubleVal(F_JetSummerTemp); }
    void SetJetSummerTemp(double TheVal) { SetDoubleVal(F_JetSummerTemp, TheVal); }
    double GetRoomSupplyAirflow() const { return GetDoubleVal(F_RoomSupplyAirflow); }
    void SetRoomSupplyAirflow(double TheVal) { SetDoubleVal(F_RoomSupplyAirflow, TheVal); }
    double GetComfortHeight() const { return GetDoubleVal(F_ComfortHeight); }
    void SetComfortHeight(double TheVal) { SetDoubleVal(F_ComfortHeight, TheVal); }
    double GetComfortDistanceLeft() const { return GetDoubleVal(F_ComfortDistanceLeft); }
    void SetComfortDistanceLeft(double TheVal) { SetDoubleVal(F_ComfortDistanceLeft, TheVal); }
    double GetComfortDistanceFront() const { return GetDoubleVal(F_ComfortDistanceFront); }
    void SetComfortDistanceFront(double TheVal) { SetDoubleVal(F_ComfortDistanceFront, TheVal); }
    double GetComfortDistanceRight() const { return GetDoubleVal(F_ComfortDistanceRight); }
    void SetComfortDistanceRight(double TheVal) { SetDoubleVal(F_ComfortDistanceRight, TheVal); }
    double GetComfortDistanceBack() const { return GetDoubleVal(F_ComfortDistanceBack); }
    void SetComfortDistanceBack(double TheVal) { SetDoubleVal(F_ComfortDistanceBack, TheVal); }
    bool GetSupplyAndExhaust() const { return GetBooleanVal(F_SupplyAndExhaust); }
    void SetSupplyAndExhaust(bool TheVal) { SetBooleanVal(F_SupplyAndExhaust, TheVal); }
    double GetMaxNoiseRate() const { return GetDoubleVal(F_MaxNoiseRate); }
    void SetMaxNoiseRate(double TheVal) { SetDoubleVal(F_MaxNoiseRate, TheVal); }
    int GetAngle() const { return GetIntegerVal(F_Angle); }
    void SetAngle(int TheVal) { SetIntegerVal(F_Angle, TheVal); }
    int GetSimView() const { return GetIntegerVal(F_SimView); }
    void SetSimView(int TheVal) { SetIntegerVal(F_SimView, TheVal); }
    int GetGrillKind() const { return GetIntegerVal(F_GrillKind); }
    void SetGrillKind(int TheVal) { SetIntegerVal(F_GrillKind, TheVal); }
    double GetJetWinterTemp() const { return GetDoubleVal(F_JetWinterTemp); }
    void SetJetWinterTemp(double TheVal) { SetDoubleVal(F_JetWinterTemp, TheVal); }
    double GetRoomWinterTemp() const { return GetDoubleVal(F_RoomWinterTemp); }
    void SetRoomWinterTemp(double TheVal) { SetDoubleVal(F_RoomWinterTemp, TheVal); }
    double GetRoomExhaustAirflow() const { return GetDoubleVal(F_RoomExhaustAirflow); }
    void SetRoomExhaustAirflow(double TheVal) { SetDoubleVal(F_RoomExhaustAirflow, TheVal); }
    int GetAcousticType() const { return GetIntegerVal(F_AcousticType); }
    void SetAcousticType(int TheVal) { SetIntegerVal(F_AcousticType, TheVal); }
    double GetAcousticData() const { return GetDoubleVal(F_AcousticData); }
    void SetAcousticData(double TheVal) { SetDoubleVal(F_AcousticData, TheVal); }
    double GetRotatePosX() const { return GetDoubleVal(F_RotatePosX); }
    void SetRotatePosX(double TheVal) { SetDoubleVal(F_RotatePosX, TheVal); }
    double GetRotatePosY() const { return GetDoubleVal(F_RotatePosY); }
    void SetRotatePosY(double TheVal) { SetDoubleVal(F_RotatePosY, TheVal); }
    double GetRotatePosZ() const { return GetDoubleVal(F_RotatePosZ); }
    void SetRotatePosZ(double TheVal) { SetDoubleVal(F_RotatePosZ, TheVal); }
    double GetRotateSimX() const { return GetDoubleVal(F_RotateSimX); }
    void SetRotateSimX(double TheVal) { SetDoubleVal(F_RotateSimX, TheVal); }
    double GetRotateSimY() const { return GetDoubleVal(F_RotateSimY); }
    void SetRotateSimY(double TheVal) { SetDoubleVal(F_RotateSimY, TheVal); }
    double GetRotateSimZ() const { return GetDoubleVal(F_RotateSimZ); }
    void SetRotateSimZ(double TheVal) { SetDoubleVal(F_RotateSimZ, TheVal); }
    void SetFloor(const Cls_Floor* TheObject);
    std::unique_ptr<Cls_Floor> GetFloor() const;
    void GetFloorRef(int& TargetTID, int& TargetObjID) const { GetRelation(29, 30, TargetTID, TargetObjID); }
    // The Cls_Wall records that belong to this one.
    TObjectList GetAllWall() const { return GetAllRelated(19, 9, 10); }
    // The Cls_SimSetting records that belong to this one.
    TObjectList GetAllSimSetting() const { return GetAllRelated(22, 24, 25); }
    // The Cls_SelSetting records that belong to this one.
    TObjectList GetAllSelSetting() const { return GetAllRelated(23, 19, 20); }

    // ---- Creation, names and the management screens' tree.

    // TheRoom null: a new room of TheFloor, inserted and added to the floor's list. Then the
    // name, the values of RoomData and the acoustic data are set, the last section shown becomes
    // 3, and the room is updated.
    static Cls_Room* SaveRoom(Cls_Floor& TheFloor, Cls_Room* TheRoom, const QString& TheName,
                              const TRoomDefs& RoomData, int AcousticType, double AcousticData);
    // Appends this room.
    void CollectRooms(std::vector<Cls_Room*>& RoomList);
    // The number of a default name (the room prefix, "_", digits) when it is at least
    // InitNumber; else InitNumber.
    int GetUniqueNr(int InitNumber) const;
    static QString GetDefName(int UniqueNr);
    // Screen state, never stored.
    bool GetIsExpanded() const { return v_Expanded; }
    void SetIsExpanded(bool TheVal) { v_Expanded = TheVal; }
    Cls_Floor* GetParentFloor() const { return v_ParentFloor; }
    void SetParentFloor(Cls_Floor* TheVal) { v_ParentFloor = TheVal; }

    // Deletes the room's devices of that kind (1 supply, 2 exhaust) with their rows and columns,
    // in memory when the walls are loaded and in the store either way; a wall left without
    // devices goes too, and for exhaust every exhaust-only wall. Clearing the supply devices also
    // deletes the simulation settings (they are made again for the next layout).
    void ClearRoom(int GrillKind);
    // Deletes the room's selection settings of that kind, from the store and the room's list.
    void RemoveSelSettings(int GrillKind);
    // Gives this room copies of SourceRoom's walls with their sections and devices.
    void CopyWalls(const Cls_Room& SourceRoom);
    // Gives this room copies of SourceRoom's selection and simulation settings.
    void CopySettings(const Cls_Room& SourceRoom);
    // The number of the room's devices, supply and exhaust.
    int GetDeviceCount() const;

    // ---- Selection settings and products. GrillKind: 1 supply, 2 exhaust.

    // The room's settings, read from the store on first use and kept.
    TSelSettingList& GetSelSettings();
    // The setting of that kind; a missing one is made, linked, inserted and kept.
    Cls_SelSetting* FindSelSetting(int GrillKind);
    // The setting of that kind, or null; none is made.
    Cls_SelSetting* GetSelSetting(int GrillKind);
    // The catalogue product of that kind's setting; null without a setting (none is made) or
    // without a product.
    Cls_Product* FindProduct(int GrillKind);
    // The stored length (width) when CurrProduct is the room's product of that kind, else the
    // product's own length (smallest width), mm.
    int GetUserLength(int GrillKind, const Cls_Product& CurrProduct);
    int GetUserWidth(int GrillKind, const Cls_Product& CurrProduct);
    // Stores a sizing choice in the kind's setting; a changed quantity or Ak first clears the
    // kind's devices.
    void SetProductDims(int GrillKind, int Category, const TSelProductDims& ProductDims);
    // The stored choice when its product belongs to SelProduct's range (name, letter case
    // ignored); else zeros.
    TSelProductDims GetProductDims(int GrillKind, const Cls_Product& SelProduct);
    // What the walls need to know of the kind's devices, lengths in metres.
    TDeviceInfo GetDeviceInfo(int GrillKind);
    // Devices per side: an even quantity of a two-sided mounting is halved; an odd one is kept
    // whole and the mounting becomes one-sided (stored).
    int GetUsedQuantity(Cls_SelSetting& SelSetting);
    void FindRowsAndCols(Cls_SelSetting& SelSetting, int& Rows, int& Cols);
    // A supply product is chosen (and an exhaust product when the room has both).
    bool ReadyForPositioning();
    // The supply mounting is set (and the exhaust mounting when the room has both).
    bool MountingIsSet();
    // Supply devices are placed (and exhaust devices when the room has both).
    bool ReadyForSimulation() const;

    // ---- Views: 0 ceiling, 1 left, 2 right, 3 front, 4 back wall, 5 floor.
    static int MountingToView(int Mounting);
    static int OppositeView(int View);
    // The mounting's name ("Ceiling", "Left wall", ...), empty for other codes.
    static QString GetProjectionName(int Mounting);
    TProjectionData GetProjectionData(int TheView) const;
    static TProjectionStrings GetProjectionStrings(int TheView);
    // Supply air changes per hour, to two decimals.
    double GetAirChanges() const;
    // The sections the supply layout can be simulated in. For a ceiling or floor layout that
    // allows one section only, the simulation settings are deleted when that section's summer
    // velocity setting is missing (they are made again for that section on the next load).
    TSimViews GetAllowedSimViews(const Cls_SelSetting* SelSetting);
    // The sections that have settings: View1 3 when the section 3 settings exist, else 1;
    // View2 1 when both sections have them, else -1. Loads the settings first.
    void GetAvailableSimViews(int& View1, int& View2);
    // Replaces both by the available sections when View1 is not the first available one or a
    // second section is asked for (View2 >= 0) that is not available.
    void CheckRequiredSimViews(int& View1, int& View2);

    // ---- The eight simulation settings, numbered 1..8: winter 1..4 and summer 5..8; in each
    // season the velocity profile first (1, 2 and 5, 6), then the temperature difference (3, 4
    // and 7, 8); odd numbers for section 3, even ones for section 1. The room owns them.

    // The setting of that section (3, any other value meaning 1), season and profile; the
    // settings are read and the missing ones made first (see LoadSimSettings).
    Cls_SimSetting* FindSimSetting(int SimView, bool ForSummer, bool ForSpeed);
    // Entry 1..8 as it is, without loading; null when not set or out of range.
    Cls_SimSetting* GetSyncedSimSetting(int Index) const;
    // Write one value into the existing settings named and store them: the unit airflow and the
    // temperatures into the season's four, the angle and the figure's position into the
    // season's two of that section, the figure's size into all, the velocity contours into the
    // four velocity settings and the temperature-difference contours into the other four.
    void SyncAirflowVal(bool ForSummer, double Airflow);
    void SyncRoomTempVal(bool ForSummer, double RoomTemp);
    void SyncJetTempVal(bool ForSummer, double JetTemp);
    void SyncAngleVal(int SimView, bool ForSummer, int TheAngle);
    void SyncHumanPosition(int SimView, bool ForSummer, double NewPosition);
    void SyncHumanSize(double TheHumanSize);
    void SyncSpeeds(const TSimVals& Speeds);
    void SyncDeltaT(const TSimVals& DeltaT);

    // ---- Derived values.

    // The jet the supply layout gives: vertical, free (wall and duct mountings) or along a
    // surface (ceiling and floor), by the product's category.
    TJetType GetJetType();
    // TheVal in the user's temperature unit. Outside 10..40 °C (a jet: 5..45 °C): true, with
    // the two limits as texts in the user's unit; inside: false and an empty list.
    static bool CheckRoomTemp(double TheVal, QStringList& Params);
    static bool CheckJetTemp(double TheVal, QStringList& Params);

    // ---- Walls in memory (owned by the room).

    // Reads the room's walls with their sections and devices; what was loaded before is released.
    void LoadWalls();
    // Reads the room's selection settings, simulation settings and walls again from the store,
    // after records of the room were deleted or restored behind the objects held (undo). Every
    // pointer into what was held before is invalid afterwards.
    void ReloadRecords();
    bool RoomIsEmpty() const;
    bool RoomHasSupply() const;
    // Whether the supply devices stand on a wall within reach of the ceiling or the floor, so
    // that their jets run along it (JetSurfaceEffect.h): the sizing, the report and the
    // simulation then use the same throw.
    bool SupplyAlongSurface() const;
    Cls_Wall* GetMainWall() const { return v_MainWall.get(); }
    Cls_Wall* GetOppositeWall() const { return v_OppositeWall.get(); }
    const TWallList& GetExhaustWalls() const { return v_ExhaustWalls; }
    // Main wall, opposite wall, then exhaust walls: the first of that view; null when none.
    Cls_Wall* FindWall(int TheView) const;
    // Whether the walls built fit the setting's layout; when not, the kind is cleared.
    bool CheckWalls(int GrillKind, Cls_SelSetting& SelSetting, int Rows, int Cols);
    // Builds the walls with their sections and devices for the setting's layout.
    void AddWalls(int GrillKind, Cls_SelSetting& SelSetting, int Rows, int Cols);
    // 0, or the message of the first wall whose devices stick out (656) or overlap (657).
    int CheckDevicePositions();
    // The kind's devices on the wall of that view; null when no wall matches.
    TDeviceList* GetDevices(int GrillKind, int TheView) const;
    // The placed supply and exhaust devices of the loaded walls.
    void GetDeviceCount(int& Supply, int& Exhaust) const;
    // Shares the room's airflows out over the placed devices.
    void DistributeAirflowAndProducts();
    void GetRotationSettings(int GrillKind, bool& Rotated, bool& Swapped) const;
    void RotateSwap(int GrillKind, bool Rotated, bool Swapped);
    void AlternateDuctSwap(bool DuctInRows);
    void ResetSwap();
    // Places the displacement units of the main and opposite wall anew for TheProduct's size.
    void CorrectAirdisplacement(const Cls_Product& TheProduct);

    // ---- Simulation inputs and sound.

    // The room positions and sound directivity of every placed device.
    void CalcDevice3DPositions();
    // The kind's devices seen in section SimView (1 or 3), with their section coordinates,
    // ordered by abscissa; Ducts receives the duct sections met. The devices belong to the walls.
    std::vector<Cls_Device*> GetSimDevices(int GrillKind, int SimView, std::vector<Cls_Section*>& Ducts);
    // The supply devices in TheDevice's line across section SimView (its column or row), from
    // the main wall, else the opposite wall; InstallView the view of the wall they were found
    // on. With CalcDepthZones the devices share the room's depth along the line between them.
    // Empty when TheDevice is on neither wall.
    std::vector<Cls_Device*> GetSimilarJetDevices(int SimView, const Cls_Device& TheDevice, bool CalcDepthZones,
                                                  int& InstallView);
    // The number of supply lines parallel to section SimView on the main wall and their mean
    // spacing (0, 0 without a main wall).
    void GetParallelData(int SimView, int& ParDevices, double& ParDistance);
    // The sound pressure (dB(A)) of all placed devices at HumanPoint, the supply devices at
    // UnitAirflow (l/s) each. Uses the devices' 3D positions as they are.
    double GetSoundLevel(const TPoint3D& HumanPoint, double UnitAirflow);
    // The sound power (dB(A)) of one supply device at UnitAirflow; 0 without a supply product.
    double CalcSupplySoundPower(double UnitAirflow);
    // Fills in and stores the default room type when the room has no acoustic data yet.
    void EnsureAcousticData();
    // Every placed device as a sound source, the supply devices at UnitAirflow (l/s) each, in the
    // room's reverberant field. Fills in and stores the default room type as GetSoundLevel does.
    TSoundField SoundField(double UnitAirflow);
    // The sound levels at the head and the chest of the occupant of TheSimSetting's section,
    // stored in Human.
    void CalcHumanSoundPressure(const Cls_SimSetting& TheSimSetting, THumanMeasuringPoints& Human);
    // The quietest and loudest places of the comfort zone for a standing and a sitting
    // occupant, and the reverberation time. Recomputes the devices' 3D positions.
    TSoundData GetSoundSpectrum(const Cls_SimSetting& TheSimSetting);

private:
    void ReleaseWalls();
    // Creates a wall for View with the kind's grid, linked, inserted and placed.
    std::unique_ptr<Cls_Wall> NewWall(int View, bool HasDiffusers, int GrillKind, Cls_SelSetting& SelSetting,
                                      int Rows, int Cols, bool IsOpposite);
    void AddGrid(Cls_Wall& Wall, int GrillKind, Cls_SelSetting& SelSetting, int Rows, int Cols, bool IsOpposite);

    std::unique_ptr<Cls_Wall> v_MainWall;
    std::unique_ptr<Cls_Wall> v_OppositeWall;
    TWallList v_ExhaustWalls;
    std::optional<TSelSettingList> v_SelSettings;

    // The simulation settings: setting number N (1..8, see above) is entry N - 1.
    static int SimIndex(int SimView, bool ForSummer, bool ForSpeed);
    std::unique_ptr<Cls_SimSetting>& SimEntry(int Index) { return v_SyncedSimSettings[std::size_t(Index - 1)]; }
    // Applies Change to the entries of Indices that exist and stores them.
    void SyncEntries(std::initializer_list<int> Indices, const std::function<void(Cls_SimSetting&)>& Change);
    void SyncSeason(bool ForSummer, const std::function<void(Cls_SimSetting&)>& Change);
    // Reads the stored settings into their entries when no entry is set.
    void ReadSimSettings();
    // Reads them, makes the ones the supply layout needs and deletes the others.
    void LoadSimSettings();
    std::unique_ptr<Cls_SimSetting> NewSimSetting(int Index);
    // Deletes every simulation setting of the room, held or stored, and empties the entries.
    void DeleteSimSettings();
    // The mean absorption coefficient from the acoustic data (as it is).
    double MeanAbsorption() const;

    bool v_Expanded = false;
    Cls_Floor* v_ParentFloor = nullptr;
    std::array<std::unique_ptr<Cls_SimSetting>, 8> v_SyncedSimSettings;
};

} // namespace brisavent
