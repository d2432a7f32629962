#pragma once
// Rooms on a storey of a stored project, a small product catalogue, and helpers that choose a
// product for a room and build its walls as the positioning screen does.

#include "RecordsFixture.h"

#include "ProductCatalogue.h"
#include "ClBuilding.h"
#include "ClDevice.h"
#include "ClFloor.h"
#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"
#include "ClWall.h"
#include "RoomLayout.h"

#include <cmath>
#include <stdexcept>

namespace brisavent::test {

// Catalogue products of the tests.
constexpr int kPlain = 7;      // supply, blows one way
constexpr int kThreeWay = 8;   // supply, blows three ways (checkerboard)
constexpr int kGrille = 9;     // exhaust
constexpr int kSlot = 10;      // supply slot diffuser
constexpr int kCorner = 11;    // supply corner displacement unit

// Chooses a product of the kind with a quantity and mounting (sizes in mm), stored.
inline Cls_SelSetting& Choose(Cls_Room& Room, int GrillKind, int ProductId, int Mounting, int Quantity,
                              int Rows = 1, int DuctRowsOrCols = 0, int Length = 600, int Width = 300)
{
    Cls_SelSetting& s = *Room.FindSelSetting(GrillKind);
    s.SetProductId(ProductId);
    s.SetMounting(Mounting);
    s.SetQuantity(Quantity);
    s.SetRows(Rows);
    s.SetDuctRowsOrCols(DuctRowsOrCols);
    s.SetLength(Length);
    s.SetWidth(Width);
    s.Update();
    return s;
}

// Builds the kind's walls for its setting as the positioning screen does.
inline void Build(Cls_Room& Room, int GrillKind)
{
    Cls_SelSetting& s = *Room.FindSelSetting(GrillKind);
    int rows = 0, cols = 0;
    Room.FindRowsAndCols(s, rows, cols);
    if (!Room.CheckWalls(GrillKind, s, rows, cols))
        Room.AddWalls(GrillKind, s, rows, cols);
}

// The sizes of the catalogue's range whose name starts with Range.
inline std::vector<const Cls_Product*> RangeSizes(const char* Range, int Kind = GK_Supply)
{
    std::vector<const Cls_Product*> sizes;
    for (const Cls_Product* p : TProductCatalogue::GetGrillList(Kind))
        if (p->GetRange().startsWith(QLatin1String(Range)))
            sizes.push_back(p);
    return sizes;
}

// The range sized for Quantity units, on Mounting (0: the first one offered) in Rows rows (duct
// mountings: that many ducts), its devices placed.
inline bool LayRange(Cls_Room& Room, const char* Range, int Quantity = 1, int Mounting = 0, int Rows = 1,
                     int Kind = GK_Supply)
{
    if (!ChooseFirstSize(Room, Kind, RangeSizes(Range, Kind), Quantity))
        return false;
    Cls_SelSetting& s = *Room.FindSelSetting(Kind);
    if (Mounting)
        s.SetMounting(Mounting);
    if (IsDuctMounting(s.GetMounting())) {
        s.SetRows(0);
        s.SetDuctRowsOrCols(Rows);
    } else {
        s.SetRows(Rows);
    }
    s.Update();
    ApplyLayout(Room, Kind);
    return true;
}

// A project with one building and storey, and a small catalogue of products.
class RoomFixture : public RecordsTestBase {
protected:
    void SetUp() override
    {
        RecordsTestBase::SetUp();
        v_Client = NewClient(*v_User, QStringLiteral("Smith"));
        v_Project = NewProject(*v_Client, QStringLiteral("Plan"));
        v_Sim = v_Project->LoadProjectContent();
        v_Floor = Cls_Floor::SaveFloor(*Cls_Building::SaveBuilding(*v_Sim, nullptr, QStringLiteral("B")), nullptr,
                                       QStringLiteral("G"));
        LoadProducts();
    }
    void TearDown() override
    {
        TProductCatalogue::LoadCatalogue({}, {}, {}, {}, QStringLiteral("2026-06-01"));
        TProductCatalogue::SetupUserProducts(2);
        v_Data.clear();
        v_Sim.reset();
        RecordsTestBase::TearDown();
    }

    void LoadProducts()
    {
        struct Spec {
            int Id, GrillKind, Category;
            const char* Range;
            int Directions, LengthInstall, WidthInstall, DiamInstall;
        };
        const Spec specs[] = {
            {kPlain, 1, 1, "Plain", 1, 0, 0, 0},    {kThreeWay, 1, 9, "Three", 22, 0, 0, 0},
            {kGrille, 2, 2, "Grille", 1, 0, 0, 0},  {kSlot, 1, 8, "Slot", 1, 0, 0, 0},
            {kCorner, 1, 13, "Corner", 54, 1200, 0, 400},
        };
        TObjectList products;
        for (const Spec& s : specs) {
            auto p = std::make_unique<Cls_Product>();
            p->SetID(s.Id);
            p->SetGrillKind(s.GrillKind);
            p->SetCategory(s.Category);
            p->SetRange(QString::fromLatin1(s.Range));
            p->SetLengthMin(500);
            p->SetWidthMin(100);
            p->SetValidUntil(QStringLiteral("2099-12-31"));
            products.push_back(std::move(p));
        }
        TProductCatalogue::LoadCatalogue(std::move(products), {}, {}, {}, QStringLiteral("2026-06-01"));
        TProductCatalogue::SetupUserProducts(2);
        for (const Spec& s : specs) {
            auto data = std::make_unique<Cls_IndirectData>();
            data->SetDirections(s.Directions);
            data->SetLengthInstall(s.LengthInstall);
            data->SetWidthInstall(s.WidthInstall);
            data->SetDiamInstall(s.DiamInstall);
            Product(s.GrillKind, s.Id)->SetCalcData(data.get());
            v_Data.push_back(std::move(data));
        }
    }

    static Cls_Product* Product(int GrillKind, int Id) { return TProductCatalogue::GetRange(GrillKind, Id); }
    // The performance record of a product of the tests.
    Cls_IndirectData& Data(int Id)
    {
        for (const auto& d : v_Data)
            if (Product(1, Id) && Product(1, Id)->GetCalcData() == d.get())
                return *d;
        throw std::logic_error("no such product");
    }

    // A stored room W x D x H with a comfort zone Margin from every wall, Hc high.
    Cls_Room* NewRoom(double W, double D, double H, double Margin = 0.5, double Hc = 1.8)
    {
        auto room = std::make_unique<Cls_Room>();
        room->SetName(QStringLiteral("Room"));
        room->SetWidth(W);
        room->SetDepth(D);
        room->SetHeight(H);
        room->SetComfortHeight(Hc);
        room->SetComfortDistanceLeft(Margin);
        room->SetComfortDistanceRight(Margin);
        room->SetComfortDistanceFront(Margin);
        room->SetComfortDistanceBack(Margin);
        room->SetFloor(v_Floor);
        room->Insert();
        Cls_Room* result = room.get();
        v_Floor->AddRoom(std::move(room));
        return result;
    }

    static std::vector<double> Positions(const TSectionList& List)
    {
        std::vector<double> result;
        for (const auto& s : List)
            result.push_back(std::nearbyint(s->GetDistanceFromRefWall() * 1000) / 1000);
        return result;
    }

    // Everything of the walls in memory that a load must give back, one line per wall, section and
    // device: the walls by role, the sections by rank, the devices with the sections they are
    // bound to and their product.
    static QStringList Describe(const Cls_Room& Room)
    {
        QStringList lines;
        auto wall = [&](const QString& Role, Cls_Wall* W) {
            if (!W) {
                lines << Role + QStringLiteral(" none");
                return;
            }
            lines << QStringLiteral("%1 view %2 diffusers %3 %4x%5").arg(Role).arg(W->GetView())
                         .arg(W->GetWallHasDiffusers()).arg(W->GetWallWidth()).arg(W->GetWallHeight());
            for (int kind : {1, 2}) {
                for (const TSectionList* list : {&W->GetRows(kind), &W->GetCols(kind)})
                    for (const auto& s : *list)
                        lines << QStringLiteral(" k%1 row %2 rank %3 at %4 duct %5 fixed %6").arg(kind)
                                     .arg(s->GetIsRow()).arg(s->GetRank()).arg(s->GetDistanceFromRefWall())
                                     .arg(s->GetIsDuct()).arg(s->GetIsImmovable());
                for (const auto& d : W->GetDevices(kind))
                    lines << QStringLiteral(" k%1 device %2/%3 on %4/%5 product %6 turned %7 swapped %8").arg(kind)
                                 .arg(d->GetRowNr()).arg(d->GetColNr())
                                 .arg(d->GetRowSection() ? d->GetRowSection()->GetRank() : -1)
                                 .arg(d->GetColSection() ? d->GetColSection()->GetRank() : -1)
                                 .arg(d->GetProduct() ? d->GetProduct()->GetID() : 0).arg(d->GetIsRotated())
                                 .arg(d->GetIsSwapped());
            }
        };
        wall(QStringLiteral("main"), Room.GetMainWall());
        wall(QStringLiteral("opposite"), Room.GetOppositeWall());
        for (const auto& w : Room.GetExhaustWalls())
            wall(QStringLiteral("exhaust"), w.get());
        return lines;
    }

    Cls_Client* v_Client = nullptr;
    Cls_Project* v_Project = nullptr;
    std::unique_ptr<Cls_SimProject> v_Sim;
    Cls_Floor* v_Floor = nullptr;
    std::vector<std::unique_ptr<Cls_IndirectData>> v_Data;
};

} // namespace brisavent::test
