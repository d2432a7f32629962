// The persistent records: initial values of new objects, field names and accessors.

#include "../repository/RepositoryFixture.h"

#include "ClDevice.h"
#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "ClUser.h"
#include "ClVersion.h"

using namespace brisavent;
using namespace brisavent::test;

namespace {

using RecordsTest = RepositoryTest;

TEST_F(RecordsTest, NewObjectsStartAtTheirInitialValues)
{
    struct Case {
        int TID;
        int Field;
        const char* Name;
        int Kind;
        double Initial;
    };
    const Case cases[] = {
        {Cls_Room::TID, 5, "Fld_RoomSummerTemp", FK_Double, 20},
        {Cls_Room::TID, 7, "Fld_RoomSupplyAirflow", FK_Double, 500.0 / 3.6},
        {Cls_Room::TID, 13, "Fld_SupplyAndExhaust", FK_Boolean, 0},
        {Cls_Room::TID, 20, "Fld_RoomExhaustAirflow", FK_Double, 500.0 / 3.6},
        {Cls_Room::TID, 22, "Fld_AcousticData", FK_Double, -1},
        {Cls_Room::TID, 24, "Fld_RotatePosY", FK_Double, 30},
        {Cls_Room::TID, 27, "Fld_RotateSimY", FK_Double, 30},
        {Cls_Room::TID, 30, "Fld_Floor_OBJ_REF", FK_Integer, 0},
        {Cls_Device::TID, 3, "Fld_IsDiffuser", FK_Boolean, 1},
        {Cls_Device::TID, 5, "Fld_IsSwapped", FK_Boolean, 0},
        {Cls_SimSetting::TID, 6, "Fld_HumanSize", FK_Double, 1.7},
        {Cls_SimSetting::TID, 8, "Fld_ForSummer", FK_Boolean, 1},
        {Cls_SimSetting::TID, 18, "Fld_Human5Y", FK_Double, 1000},
        {Cls_SimSetting::TID, 19, "Fld_ForSpeed", FK_Boolean, 1},
        {Cls_SimSetting::TID, 23, "Fld_ContourVal4", FK_Double, 1000},
        {Cls_SimSetting::TID, 24, "Fld_Room_CLS_REF", FK_Integer, 0},
        {Cls_User::TID, 5, "Fld_UserType", FK_Integer, 1},
        {Cls_SelSetting::TID, 17, "Fld_Size", FK_Text, 0},
        {Cls_IndirectData::TID, 30, "Fld_VangleStep", FK_Integer, 0},
        {Cls_IndirectData::TID, 41, "Fld_K1000", FK_Double, 0},
        {Cls_Product::TID, 27, "Fld_ValidUntil", FK_Text, 0},
        {Cls_Product::TID, 32, "Fld_IndirectData_OBJ_REF", FK_Integer, 0},
        {Cls_Version::TID, 2, "Fld_ProgramSubVersion", FK_Integer, 0},
        {Cls_Version::TID, 3, "Fld_ProgramVersion", FK_Integer, 0},
    };
    for (const Case& c : cases) {
        const TMetaField f = Table(c.TID).GetField(c.Field);
        EXPECT_EQ(f.v_Name, QString::fromLatin1(c.Name)) << c.TID << "/" << c.Field;
        EXPECT_EQ(f.v_Type, c.Kind) << c.Name;
        auto obj = v_Meta->CreateObject(c.TID, 0);
        const TRepVal v = obj->GetVal(c.Field);
        EXPECT_EQ(v.TypeVal, c.Kind) << c.Name;
        EXPECT_EQ(v.DblVal, c.Initial) << c.Name;
        EXPECT_EQ(obj->GetID(), 0);
        EXPECT_EQ(obj->GetCellIndex(0), 0) << "a new object has no identity cell";
    }
}

TEST_F(RecordsTest, AccessorsWriteTheirOwnField)
{
    Cls_Room room;
    room.SetHeight(2.75);
    room.SetSupplyAndExhaust(true);
    room.SetSimView(3);
    room.SetRotateSimZ(-15);
    EXPECT_EQ(room.GetDoubleVal(4), 2.75);
    EXPECT_TRUE(room.GetBooleanVal(13));
    EXPECT_EQ(room.GetIntegerVal(16), 3);
    EXPECT_EQ(room.GetDoubleVal(28), -15);

    Cls_Version v;
    v.SetProgramName(QStringLiteral("Brisavent 4D"));
    v.SetUserDBSubVersion(4);
    EXPECT_EQ(v.GetUnicodeStringVal(1), QStringLiteral("Brisavent 4D"));
    EXPECT_EQ(v.GetIntegerVal(7), 4);

    Cls_SelSetting sel;
    sel.SetUnitDBA(31.5);
    sel.SetSelSegment(4);
    EXPECT_EQ(sel.GetDoubleVal(15), 31.5);
    EXPECT_EQ(sel.GetIntegerVal(18), 4);
    // Integers read back rounded half to even; booleans are true above 0.
    sel.SetDoubleVal(10, 2.5);
    EXPECT_EQ(sel.GetQuantity(), 2);
    Cls_Device d;
    d.SetDoubleVal(4, 0.4);
    EXPECT_FALSE(d.GetIsRotated());
    d.SetDoubleVal(4, 0.6);
    EXPECT_TRUE(d.GetIsRotated());
}

} // namespace
