#pragma once
// A catalogue product range.

#include "MetaData.h"
#include "SelProduct.h"

#include <QImage>

#include <vector>

namespace brisavent {
class Cls_IndirectData;
class Cls_Photo100;

// Where a range stands in its life: offered, offered to privileged users only, or withdrawn.
enum class TProductState { Active, InTest, Abolished };

class Cls_Product : public TRepObject {
public:
    static constexpr int TID = 16;
    static constexpr int FieldCount = 33;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_GrillKind = 1, F_Mounting = 2, F_SubCategory = 3, F_Range = 4, F_Category = 5,
        F_Industry = 6, F_Tertiary = 7, F_Hospital = 8, F_TertiaryApp3 = 9, F_TertiaryApp5 = 10,
        F_TertiaryApp1 = 11, F_TertiaryApp4 = 12, F_TertiaryApp2 = 13, F_LengthMin = 14,
        F_LengthMax = 15, F_WidthMin = 16, F_WidthMax = 17, F_SizeMax = 18, F_SizeMin = 19,
        F_SlotMax = 20, F_SlotMin = 21, F_Size = 22, F_SubCatItemID = 23, F_RangeItemID = 24,
        F_FullItemID = 25, F_ValidFrom = 26, F_ValidUntil = 27, F_Status = 28, F_Photo100_CLS_REF = 29,
        F_Photo100_OBJ_REF = 30, F_IndirectData_CLS_REF = 31, F_IndirectData_OBJ_REF = 32,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Product(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    int GetGrillKind() const { return GetIntegerVal(F_GrillKind); }
    void SetGrillKind(int TheVal) { SetIntegerVal(F_GrillKind, TheVal); }
    int GetMounting() const { return GetIntegerVal(F_Mounting); }
    void SetMounting(int TheVal) { SetIntegerVal(F_Mounting, TheVal); }
    QString GetSubCategory() const { return GetUnicodeStringVal(F_SubCategory); }
    void SetSubCategory(const QString& TheVal) { SetUnicodeStringVal(F_SubCategory, TheVal); }
    QString GetRange() const { return GetUnicodeStringVal(F_Range); }
    void SetRange(const QString& TheVal) { SetUnicodeStringVal(F_Range, TheVal); }
    int GetCategory() const { return GetIntegerVal(F_Category); }
    void SetCategory(int TheVal) { SetIntegerVal(F_Category, TheVal); }
    int GetIndustry() const { return GetIntegerVal(F_Industry); }
    void SetIndustry(int TheVal) { SetIntegerVal(F_Industry, TheVal); }
    int GetTertiary() const { return GetIntegerVal(F_Tertiary); }
    void SetTertiary(int TheVal) { SetIntegerVal(F_Tertiary, TheVal); }
    int GetHospital() const { return GetIntegerVal(F_Hospital); }
    void SetHospital(int TheVal) { SetIntegerVal(F_Hospital, TheVal); }
    int GetTertiaryApp3() const { return GetIntegerVal(F_TertiaryApp3); }
    void SetTertiaryApp3(int TheVal) { SetIntegerVal(F_TertiaryApp3, TheVal); }
    int GetTertiaryApp5() const { return GetIntegerVal(F_TertiaryApp5); }
    void SetTertiaryApp5(int TheVal) { SetIntegerVal(F_TertiaryApp5, TheVal); }
    int GetTertiaryApp1() const { return GetIntegerVal(F_TertiaryApp1); }
    void SetTertiaryApp1(int TheVal) { SetIntegerVal(F_TertiaryApp1, TheVal); }
    int GetTertiaryApp4() const { return GetIntegerVal(F_TertiaryApp4); }
    void SetTertiaryApp4(int TheVal) { SetIntegerVal(F_TertiaryApp4, TheVal); }
    int GetTertiaryApp2() const { return GetIntegerVal(F_TertiaryApp2); }
    void SetTertiaryApp2(int TheVal) { SetIntegerVal(F_TertiaryApp2, TheVal); }
    int GetLengthMin() const { return GetIntegerVal(F_LengthMin); }
    void SetLengthMin(int TheVal) { SetIntegerVal(F_LengthMin, TheVal); }
    int GetLengthMax() const { return GetIntegerVal(F_LengthMax); }
    void SetLengthMax(int TheVal) { SetIntegerVal(F_LengthMax, TheVal); }
    int GetWidthMin() const { return GetIntegerVal(F_WidthMin); }
    void SetWidthMin(int TheVal) { SetIntegerVal(F_WidthMin, TheVal); }
    int GetWidthMax() const { return GetIntegerVal(F_WidthMax); }
    void SetWidthMax(int TheVal) { SetIntegerVal(F_WidthMax, TheVal); }
    int GetSizeMax() const { return GetIntegerVal(F_SizeMax); }
    void SetSizeMax(int TheVal) { SetIntegerVal(F_SizeMax, TheVal); }
    int GetSizeMin() const { return GetIntegerVal(F_SizeMin); }
    void SetSizeMin(int TheVal) { SetIntegerVal(F_SizeMin, TheVal); }
    int GetSlotMax() const { return GetIntegerVal(F_SlotMax); }
    void SetSlotMax(int TheVal) { SetIntegerVal(F_SlotMax, TheVal); }
    int GetSlotMin() const { return GetIntegerVal(F_SlotMin); }
    void SetSlotMin(int TheVal) { SetIntegerVal(F_SlotMin, TheVal); }
    QString GetSize() const { return GetUnicodeStringVal(F_Size); }
    void SetSize(const QString& TheVal) { SetUnicodeStringVal(F_Size, TheVal); }
    int GetSubCatItemID() const { return GetIntegerVal(F_SubCatItemID); }
    void SetSubCatItemID(int TheVal) { SetIntegerVal(F_SubCatItemID, TheVal); }
    int GetRangeItemID() const { return GetIntegerVal(F_RangeItemID); }
    void SetRangeItemID(int TheVal) { SetIntegerVal(F_RangeItemID, TheVal); }
    int GetFullItemID() const { return GetIntegerVal(F_FullItemID); }
    void SetFullItemID(int TheVal) { SetIntegerVal(F_FullItemID, TheVal); }
    QString GetValidFrom() const { return GetUnicodeStringVal(F_ValidFrom); }
    void SetValidFrom(const QString& TheVal) { SetUnicodeStringVal(F_ValidFrom, TheVal); }
    QString GetValidUntil() const { return GetUnicodeStringVal(F_ValidUntil); }
    void SetValidUntil(const QString& TheVal) { SetUnicodeStringVal(F_ValidUntil, TheVal); }
    int GetStatus() const { return GetIntegerVal(F_Status); }
    void SetStatus(int TheVal) { SetIntegerVal(F_Status, TheVal); }
    void SetPhoto100(const Cls_Photo100* TheObject);
    std::unique_ptr<Cls_Photo100> GetPhoto100() const;
    void GetPhoto100Ref(int& TargetTID, int& TargetObjID) const { GetRelation(29, 30, TargetTID, TargetObjID); }
    void SetIndirectData(const Cls_IndirectData* TheObject);
    std::unique_ptr<Cls_IndirectData> GetIndirectData() const;
    void GetIndirectDataRef(int& TargetTID, int& TargetObjID) const { GetRelation(31, 32, TargetTID, TargetObjID); }

    // Sets the state from today's date (YYYY-MM-DD; dates compare as texts). A withdrawn range
    // (today after ValidUntil, or no ValidUntil) gets "_Old" after its range and sub-category
    // names, a range not yet valid "_New"; only the loaded copy changes.
    void SetProductState(const QString& ToDayDB);
    TProductState GetProductState() const { return v_State; }
    // The sub-category as the catalogue names it, without the "_Old" or "_New" the state added.
    QString GetCatalogueSubCategory() const;

    // The product's 100 x 100 picture from the loaded catalogue, decoded on the first call that
    // finds one and kept from then on. Null when the catalogue holds no photo record or stream
    // for the product, or the stream is not a picture of at most MaxPhotoSide pixels a side.
    const QImage* GetSmallPhoto() const;
    static constexpr int MaxPhotoSide = 1000;

    // ---- Performance: sizes, area models, jet, sound (ClProductPerformance.cpp) ----
    // The performance record the operations below read (not owned); without one they give 0,
    // false or an empty table.
    void SetCalcData(const Cls_IndirectData* TheData) { v_CalcData = TheData; }
    const Cls_IndirectData* GetCalcData() const { return v_CalcData; }

    // Slot products have at most this many slots (the slot orientation code is base 16).
    static constexpr int MaxSlots = 15;

    int GetSlotWidth(int Slots) const;
    bool HasAutoLengths() const;
    // The lengths of a "/"-separated list; a piece that is not a number counts as 0.
    static std::vector<int> ParseAutoLengths(const QString& TheText);
    int GetProductLength() const;
    // The first catalogue length (width) at or above the request, never beyond the maximum.
    int CheckUserLength(int UserLength) const;
    int CheckUserWidth(int UserWidth) const;
    int GetEffLength(int UserLength) const;
    // Outlet sizes of a product without size range, and the installation allowances (mm).
    void GetStitchSizes(int& Length, int& Width, int& Diam) const;
    void GetInstallOffsets(int& LengthInstall, int& WidthInstall, int& DiamInstall) const;
    // The size ranges to show (the stitch sizes when the range has none) and the outlet shape:
    // 0 round, 1 linear or slot, 2 rectangular.
    int GetDiffuserDimensions(int& LengthMin, int& LengthMax, int& WidthMin, int& WidthMax, int& DiamMin,
                              int& DiamMax) const;

    // ---- Air directions and blow angles ----
    bool BlowsPerpendicular() const;
    // The simulation direction code of the device (0 none, 1..6).
    int GetSimDirections() const;
    // A displacement unit's shape: 1 flat, 2 semicircular, 3 corner; 0 for other products.
    int GetAirDisplacementDirections() const;
    // The face of a displacement unit in the position view (m); returns its shape code.
    int GetAirDisplacementPosView(double DevDiam, double DevLength, double DevWidth, double& Width,
                                  double& Height) const;
    int GetAngleCount() const;
    // The adjustable angle range: the horizontal one for a turned device (Rotation, slot
    // products excepted), else the vertical one. False, and all three 0, when not adjustable.
    bool HasAngleRange(bool Rotation, int& MinAngle, int& MaxAngle, int& StepAngle) const;
    // The angles the lists offer for that range: MinAngle, MinAngle + StepAngle, ... up to
    // MaxAngle (at most MaxAngleEntries of them); a step of 0 or less, or a maximum below the
    // minimum, gives the minimum alone. Empty when not adjustable.
    std::vector<int> GetAngleList(bool Rotation) const;
    static constexpr int MaxAngleEntries = 361;
    // Blows perpendicular with both angles adjustable from 0 to the same maximum.
    bool HasButterflyBlow() const;
    // The smallest effective length (width) of the step grid reaching Target, at most the
    // effective maximum.
    int RoundUpLength(int Target, int Intern, int Step) const;
    int RoundUpWidth(int Target, int Intern, int Step) const;

    // Area model: 0 none, 1 fixed Ak, 2 length x width, 3 slots x length, 4 linear.
    int GetAkType() const;
    // True when the product fixes Ak; false when Ak is the area one unit needs to stay within
    // the sound power limit. Ak is 0 (no candidate) when that area cannot be computed.
    bool GetIsFullAk(double RoomAirflow, double MaxSoundPower, int Quantity, int AkType, double& Ak) const;
    // Candidate sizes for a required area; rows of no positive area are left out.
    TSelTable GetCalcLWAk(double TargetAk, bool IsSquare) const;
    TSelTable GetCalcLWL(double TargetAk) const;
    TSelTable GetCalcSlotLAk(double TargetAk) const;
    double GetUserAkLW(int UserLength, int UserWidth) const;
    double GetUserAkL(int UserLength, int UserWidth) const;
    double GetUserAkLSlots(int UserLength, int UserSlots) const;
    double GetStitchArea() const;
    double GetArea(double Ak) const;
    // Airflow in l/s, areas in m², velocities in m/s, distances in m.
    double GetVk(double UnitAirflow, double Ak) const;
    double GetX(double UnitAirflow, double Ak, double Vt) const;
    double GetVt(double UnitAirflow, double Ak, double X) const;
    double GetDeltaP(double Vk) const;
    double GetLwA(double UnitAirflow, double Surface) const;
    static double GetIncrLwA(int Quantity);
    TSoundTable GetSoundData(double UnitDBA) const;
    // The throw coefficient K.
    double GetK1() const;

private:
    TProductState v_State = TProductState::Active;
    QString v_StateMarker; // what SetProductState appended to the names ("_Old", "_New"), or empty
    const Cls_IndirectData* v_CalcData = nullptr;
    mutable QImage v_SmallPhoto; // null until decoded

    // ---- Catalogue classification, read-only (ClProductCatalogue.cpp) ----
public:
    // The display name of a category code; 13 and any unknown code name the displacement units.
    static QString Category2String(int Category);
    // The catalogue message of that name.
    static int CategoryMessage(int Category);
    // The range's main market: 1 tertiary, else 2 industry, else 3 hospital.
    int GetSegment() const;
    // Whether the range suits one of the tertiary applications of the 5-bit mask (bit 0 is
    // application 1).
    bool MatchesTertiaryApps(int SubSegments) const;
    // Whether the range is offered in the market: Segment 1 tertiary (with the applications of
    // SubSegments), 2 industry, 3 hospital; any other segment is every market.
    bool IsInMarket(int Segment, int SubSegments) const;
    // Whether the range fits that mounting; a wall-and-ceiling range (5) fits ceiling (1) and wall (2).
    bool FitsMounting(int Mounting) const;
    // The translated sub-category and range descriptions (current language, else English).
    QString GetSubCatDescription() const;
    QString GetRangeDescription() const;
};

} // namespace brisavent
