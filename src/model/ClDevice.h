#pragma once
// A placed diffuser or grille.

#include "MetaData.h"
#include "ZoneGeometry.h"

#include <vector>

namespace brisavent {
class Cls_Product;
class Cls_Section;
class Cls_Wall;
// A 3D scene mesh showing the device's jet; defined and owned by the 3D views.
class TSceneMesh;

class Cls_Device : public TRepObject {
public:
    static constexpr int TID = 21;
    static constexpr int FieldCount = 8;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_RowNr = 1, F_ColNr = 2, F_IsDiffuser = 3, F_IsRotated = 4, F_IsSwapped = 5,
        F_Wall_CLS_REF = 6, F_Wall_OBJ_REF = 7,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Device(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    int GetRowNr() const { return GetIntegerVal(F_RowNr); }
    void SetRowNr(int TheVal) { SetIntegerVal(F_RowNr, TheVal); }
    int GetColNr() const { return GetIntegerVal(F_ColNr); }
    void SetColNr(int TheVal) { SetIntegerVal(F_ColNr, TheVal); }
    bool GetIsDiffuser() const { return GetBooleanVal(F_IsDiffuser); }
    void SetIsDiffuser(bool TheVal) { SetBooleanVal(F_IsDiffuser, TheVal); }
    bool GetIsRotated() const { return GetBooleanVal(F_IsRotated); }
    void SetIsRotated(bool TheVal) { SetBooleanVal(F_IsRotated, TheVal); }
    bool GetIsSwapped() const { return GetBooleanVal(F_IsSwapped); }
    void SetIsSwapped(bool TheVal) { SetBooleanVal(F_IsSwapped, TheVal); }
    void SetWall(const Cls_Wall* TheObject);
    std::unique_ptr<Cls_Wall> GetWall() const;
    void GetWallRef(int& TargetTID, int& TargetObjID) const { GetRelation(6, 7, TargetTID, TargetObjID); }

    // ---- Working values, recomputed by the room, the simulation and the 3D views; never stored.
    // The row and the column section the device sits at (not owned).
    void SetSections(Cls_Section* TheRow, Cls_Section* TheCol);
    // The row is the first of Rows whose Rank is RowNr, the column the first of Cols whose Rank
    // is ColNr; a reference without a match stays as it was.
    void LookupSections(const std::vector<Cls_Section*>& Rows, const std::vector<Cls_Section*>& Cols);
    Cls_Section* GetRowSection() const { return v_Row; }
    Cls_Section* GetColSection() const { return v_Col; }
    // Position on the wall (m): the column's and the row's distance from the reference edge;
    // 0 without that section.
    double GetX() const;
    double GetY() const;

    void SetProduct(const Cls_Product* TheProduct) { v_Product = TheProduct; }
    const Cls_Product* GetProduct() const { return v_Product; }
    // Airflow of this device, l/s.
    void SetAirflow(double TheAirflow) { v_Airflow = TheAirflow; }
    double GetAirflow() const { return v_Airflow; }
    void SetAssocMesh(TSceneMesh* TheMesh) { v_AssocMesh = TheMesh; }
    TSceneMesh* GetAssocMesh() const { return v_AssocMesh; }
    void SetExhaustUsed(bool Used) { v_ExhaustUsed = Used; }
    bool GetExhaustUsed() const { return v_ExhaustUsed; }

    // The device in a simulation view: the view, whether it is turned, and its place (m).
    void SetSimData(int DevView, bool Rotated, double X, double Y);
    void GetSimData(int& DevView, bool& Rotated, double& X, double& Y) const;
    // View 0 at its place on the wall, not turned.
    void CopyViewCoordinates();
    double GetSimX() const { return v_SimX; }
    double GetSimY() const { return v_SimY; }
    void SetSecSimX(double TheX) { v_SecSimX = TheX; }
    double GetSecSimX() const { return v_SecSimX; }

    // False when neither section is a duct; otherwise whether the duct runs in columns and the
    // column section's duct height.
    bool GetDuctData(bool& DuctInColumns, double& DuctHeight) const;

    // Position in the room and the directivity factor Q of its sound source (1 until set).
    void Set3D(const TPoint3D& The3D, double Q);
    TPoint3D Get3D() const { return v_3D; }
    void SetDuct3D(const TPoint3D& The3D) { v_Duct3D = The3D; }
    TPoint3D GetDuct3D() const { return v_Duct3D; }
    double GetSoundDirection() const { return v_Q; }

    // The stretch of the room (m) the device's jet zone covers, in depth and in width.
    void SetDepthRange(double StartZone, double EndZone);
    void GetDepthRange(double& StartZone, double& EndZone) const;
    void SetWidthRange(double StartZone, double EndZone);
    void GetWidthRange(double& StartZone, double& EndZone) const;

    // Share a line of devices (in placement order) out between them: the first range starts at
    // 0, each ends halfway to the next device, the last ends at the room size given. The Rows
    // forms use the devices' Y, the Cols forms their X; the Depth forms store depth ranges, the
    // Width forms width ranges. An empty list changes nothing.
    static void CalcDepthIsRows(const std::vector<Cls_Device*>& SimilarDevices, double RoomDepth);
    static void CalcDepthIsCols(const std::vector<Cls_Device*>& SimilarDevices, double RoomWidth);
    static void CalcWidthIsRows(const std::vector<Cls_Device*>& DeviceList, double RoomDepth);
    static void CalcWidthIsCols(const std::vector<Cls_Device*>& DeviceList, double RoomWidth);

private:
    struct TRange {
        double Start = 0;
        double End = 0;
    };
    static void ShareLine(const std::vector<Cls_Device*>& Devices, double RoomSize, bool UseY, bool IntoDepth);

    Cls_Section* v_Row = nullptr;
    Cls_Section* v_Col = nullptr;
    const Cls_Product* v_Product = nullptr;
    double v_Airflow = 0;
    int v_SimView = 0;
    bool v_SimRotated = false;
    double v_SimX = 0;
    double v_SimY = 0;
    double v_SecSimX = 0;
    TRange v_Depth;
    TRange v_Width;
    TPoint3D v_3D;
    TPoint3D v_Duct3D;
    double v_Q = 1.0;
    TSceneMesh* v_AssocMesh = nullptr;
    bool v_ExhaustUsed = false;
};

} // namespace brisavent
