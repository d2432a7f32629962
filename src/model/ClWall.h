#pragma once
// A room surface that carries devices: its supply and exhaust devices in a grid of rows and
// columns, and the comfort zone as it was when the grid was built.

#include "MetaData.h"
#include "RoomTypes.h"

#include <memory>
#include <vector>

namespace brisavent {
class Cls_Device;
class Cls_Product;
class Cls_Room;
class Cls_Section;
class Cls_SelSetting;

using TSectionList = std::vector<std::unique_ptr<Cls_Section>>;
using TDeviceList = std::vector<std::unique_ptr<Cls_Device>>;

class Cls_Wall : public TRepObject {
public:
    static constexpr int TID = 19;
    static constexpr int FieldCount = 11;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_View = 1, F_WallHasDiffusers = 2, F_WallWidth = 3, F_WallHeight = 4, F_ComfortX = 5,
        F_ComfortY = 6, F_ComfortHeight = 7, F_ComfortWidth = 8, F_Room_CLS_REF = 9,
        F_Room_OBJ_REF = 10,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Wall(int ObjID = 0);
    ~Cls_Wall() override;
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    int GetView() const { return GetIntegerVal(F_View); }
    void SetView(int TheVal) { SetIntegerVal(F_View, TheVal); }
    bool GetWallHasDiffusers() const { return GetBooleanVal(F_WallHasDiffusers); }
    void SetWallHasDiffusers(bool TheVal) { SetBooleanVal(F_WallHasDiffusers, TheVal); }
    double GetWallWidth() const { return GetDoubleVal(F_WallWidth); }
    void SetWallWidth(double TheVal) { SetDoubleVal(F_WallWidth, TheVal); }
    double GetWallHeight() const { return GetDoubleVal(F_WallHeight); }
    void SetWallHeight(double TheVal) { SetDoubleVal(F_WallHeight, TheVal); }
    double GetComfortX() const { return GetDoubleVal(F_ComfortX); }
    void SetComfortX(double TheVal) { SetDoubleVal(F_ComfortX, TheVal); }
    double GetComfortY() const { return GetDoubleVal(F_ComfortY); }
    void SetComfortY(double TheVal) { SetDoubleVal(F_ComfortY, TheVal); }
    double GetComfortHeight() const { return GetDoubleVal(F_ComfortHeight); }
    void SetComfortHeight(double TheVal) { SetDoubleVal(F_ComfortHeight, TheVal); }
    double GetComfortWidth() const { return GetDoubleVal(F_ComfortWidth); }
    void SetComfortWidth(double TheVal) { SetDoubleVal(F_ComfortWidth, TheVal); }
    void SetRoom(const Cls_Room* TheObject);
    std::unique_ptr<Cls_Room> GetRoom() const;
    void GetRoomRef(int& TargetTID, int& TargetObjID) const { GetRelation(9, 10, TargetTID, TargetObjID); }
    // The Cls_Section records that belong to this one.
    TObjectList GetAllSection() const { return GetAllRelated(20, 9, 10); }
    // The Cls_Device records that belong to this one.
    TObjectList GetAllDevice() const { return GetAllRelated(21, 6, 7); }

    // ---- The grid in memory. GrillKind 2 is exhaust, every other value supply.

    // Reads the stored sections into the four lists (by diffuser and row flags, each ordered by
    // rank) and the devices into the two device lists, bound to their row and column and given
    // the product of their kind. Whatever the lists held before is released.
    void LoadSectionsAndDevices(const Cls_Product* SupplyProduct, const Cls_Product* ExhaustProduct);
    // Stores copies of SrcWall's sections and devices as this wall's; the lists are not changed
    // (the next load reads them).
    void CopySectionAndDevices(const Cls_Wall& SrcWall);
    // Deletes the kind's devices, rows and columns (in that order) and empties its lists.
    void ClearForGrillKind(int GrillKind);
    bool HasNoDevices() const;
    bool HasSupplyDevices() const;
    bool HasExhaustDevices() const;
    // The kind's lists (owned by the wall).
    void GetAllWallData(int GrillKind, TSectionList*& Rows, TSectionList*& Cols, TDeviceList*& Devices);
    TDeviceList& GetDevices(int GrillKind);
    const TDeviceList& GetDevices(int GrillKind) const;
    const TSectionList& GetRows(int GrillKind) const;
    const TSectionList& GetCols(int GrillKind) const;
    // Adds the wall's supply and exhaust device counts.
    void AddDeviceCount(int& Supply, int& Exhaust) const;

    // Appends Rows x Cols stored sections and devices of the kind (two devices per crossing for
    // the "Duct left-right" mounting), all at position 0.
    void AddSectionsAndDevices(int GrillKind, const Cls_SelSetting& SelSetting, const Cls_Product* TheProduct,
                               int Rows, int Cols, double DuctHeight);
    // The regular positions of the kind's rows and columns, stored; mirrored on the opposite wall.
    void CalcSectionPositions(int GrillKind, bool IsOppositeWall);
    // The positions of displacement units: the first row at half their height, corner units
    // (DevType 3) in the two corners; stored. Needs at least one row.
    void CalcAirDisplacementSections(int GrillKind, bool IsOppositeWall, double DevHeight, double DevWidth,
                                     int DevType);
    // Sets the duct height of every column and row of the kind (not stored).
    void UpdateDuctHeight(int GrillKind, double DuctHeight);

    // Whether the built grid still fits: counts, duct flag, view and the surface's size and
    // comfort zone within 1 cm.
    bool CheckWall(int GrillKind, int DuctRows, const TProjectionData& ViewDimensions, int View, int Rows,
                   int Cols) const;
    // 0 when every device of the kind lies on the wall without overlapping another; 656 when one
    // sticks out, 657 when two overlap. Nothing is moved.
    int CheckDevicePositions(int GrillKind, const TDeviceInfo& DeviceInfo) const;

    // Every supply device gets SupplyAirflow, every exhaust device ExhaustAirflow (l/s).
    void DistributeAirflowAndProduct(const Cls_Product* SupplyProduct, const Cls_Product* ExhaustProduct,
                                     double SupplyAirflow, double ExhaustAirflow);
    // The first movable section within 5 cm of the point (supply rows, supply columns, exhaust
    // rows, exhaust columns); null when none.
    Cls_Section* FindSection(double WX, double WY) const;
    // The first duct section whose duct height is within 5 cm of WY.
    Cls_Section* FindDuctSection(double WX, double WY) const;
    // The supply devices in the same column (UseColumn) or row as TemplateDevice, when that is
    // one of this wall's supply devices (same identity); else an empty list and false.
    bool FindDevicesInSection(const Cls_Device& TemplateDevice, bool UseColumn, std::vector<Cls_Device*>& Found) const;
    // The range a section may be dragged in; true for slot diffusers in line along the axis.
    bool GetMoveRange(const Cls_Section& TheSection, double WallLimit, const TDeviceInfo& DeviceData, double& MinPos,
                      double& MaxPos) const;
    // Where a kind's rows (IsRow) or columns may lie when placed regularly: the first (nearest to
    // the reference edge) from MinFirst, the last up to MaxLast, neighbours at least MinSpacing
    // apart (the devices' size along the axis).
    struct TLineRange {
        double MinFirst = 0;
        double MaxLast = 0;
        double MinSpacing = 0;
    };
    TLineRange GetLineRange(int GrillKind, bool IsRow, const TDeviceInfo& DeviceData) const;
    // The lines of a kind in the order of their positions.
    std::vector<Cls_Section*> LinesByPosition(int GrillKind, bool IsRow) const;
    // The kind's rows or columns placed regularly: in the order of their positions, the first at
    // First and each further one Spacing on; stored. Refused (false, nothing moved) when there
    // are none, one is fixed, or the devices would leave the surface or overlap.
    bool PlaceLines(int GrillKind, bool IsRow, double First, double Spacing, const TDeviceInfo& DeviceData);
    // The section of this wall with TheSection's kind and rank takes its position and is stored.
    void UpdateOppSection(const Cls_Section& TheSection);

    // Device orientation; see the pattern rule in the .cpp.
    void GetRotationSettings(int GrillKind, bool& Rotated, bool& Swapped) const;
    void RotateSwap(int GrillKind, bool Rotated, bool Swapped);
    void AlternateDuctSwap(bool DuctInRows);
    void ResetSwap();
    // ---- The devices seen in a simulation section, appended to Devices with their section
    // coordinates (abscissa, height, and how the section sees them).

    // A wall across the section: the first device of every row, at abscissa XLimit and the
    // row's height, seen as DeviceView.
    void AddVertDevices(std::vector<Cls_Device*>& Devices, int GrillKind, int DeviceView, double XLimit,
                        const TDeviceInfo& DeviceInfo);
    // The ceiling, the floor or ducts under the ceiling: the devices of the first crossing of
    // every column (UseColumns) or row, at the line's position and height Y, moved to the sides
    // of their duct by the duct mountings. Returns the duct lines met (owned by the wall).
    std::vector<Cls_Section*> AddHoriDevices(std::vector<Cls_Device*>& Devices, int GrillKind, bool UseColumns,
                                             int DeviceView, double Y, const TDeviceInfo& DeviceInfo);
    // A wall along the section: its exhaust devices where they are on the wall (supply jets
    // leave the section plane and are not shown).
    void AddNormDevices(std::vector<Cls_Device*>& Devices, int GrillKind);
    // Each device of the kind gets its point in the room (X across the width, Y up, Z across
    // the depth) for a wall of view WallView, and its directivity: 2, 4 near an edge of the
    // surface (within 0.3 m) or for a two-way displacement unit, 8 for a corner unit. Ducts
    // under the ceiling put their devices at the duct height and to the duct's sides.
    void Device3DPositions(int GrillKind, int WallView, double TheWidth, double TheDepth, double TheHeight,
                           int Mounting, double DuctRadius);

    // The number of supply columns (UseColumns) or rows, and their mean spacing (0 for fewer
    // than two).
    void GetParallelData(bool UseColumns, int& ParDevices, double& ParDistance) const;

private:
    TSectionList& RowList(int GrillKind);
    TSectionList& ColList(int GrillKind);
    const TSectionList& RowList(int GrillKind) const;
    const TSectionList& ColList(int GrillKind) const;
    // The devices' size along the rows' (IsRow) or columns' axis of the positions.
    double LineSize(bool IsRow, const TDeviceList& Devices, const TDeviceInfo& DeviceData) const;

    TSectionList v_SRows, v_SCols, v_ERows, v_ECols;
    TDeviceList v_SDevices, v_EDevices;
};

} // namespace brisavent
