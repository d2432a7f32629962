#pragma once
// What the room benchmarks share: the repository with a project in memory, one supply product in
// the catalogue, and rooms with a ceiling grid of its devices.

#include "AppMetaData.h"
#include "ProductCatalogue.h"
#include "FileDBAccess.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"

#include <memory>

namespace brisavent::bench {

class TBenchRooms {
public:
    static constexpr int ProductId = 7;

    TBenchRooms()
    {
        v_Meta->GetDatabase(DB_SimulationProject)->SetAccessEngine(std::make_unique<TBinFileDBAccess>());
        TObjectList products;
        auto p = std::make_unique<Cls_Product>();
        p->SetID(ProductId);
        p->SetGrillKind(1);
        p->SetCategory(7);
        p->SetRange(QStringLiteral("Swirl"));
        p->SetLengthMin(500);
        p->SetWidthMin(100);
        p->SetValidUntil(QStringLiteral("2099-12-31"));
        products.push_back(std::move(p));
        TProductCatalogue::LoadCatalogue(std::move(products), {}, {}, {}, QStringLiteral("2026-06-01"));
        TProductCatalogue::SetupUserProducts(2);
        v_Data->SetDirections(1);
        v_Data->SetK1(40);
        TProductCatalogue::GetRange(1, ProductId)->SetCalcData(v_Data.get());
        v_Project = std::make_unique<Cls_SimProject>();
        v_Project->Insert();
        v_Floor = Cls_Floor::SaveFloor(*Cls_Building::SaveBuilding(*v_Project, nullptr, QStringLiteral("B")), nullptr,
                                       QStringLiteral("G"));
    }

    // A stored room W x D x H with a comfort zone Margin from every wall, and the product chosen
    // for N x N devices on the ceiling (Length x Width, or Diam with both 0, in mm); no walls yet.
    std::unique_ptr<Cls_Room> NewRoom(double W, double D, double H, double Margin, int N, int Length, int Width,
                                      int Diam = 0)
    {
        auto room = std::make_unique<Cls_Room>();
        room->SetFloor(v_Floor);
        room->SetWidth(W);
        room->SetDepth(D);
        room->SetHeight(H);
        room->SetComfortHeight(1.8);
        for (auto set : {&Cls_Room::SetComfortDistanceLeft, &Cls_Room::SetComfortDistanceRight,
                         &Cls_Room::SetComfortDistanceFront, &Cls_Room::SetComfortDistanceBack})
            ((*room).*set)(Margin);
        room->Insert();
        Cls_SelSetting& s = *room->FindSelSetting(1);
        s.SetProductId(ProductId);
        s.SetMounting(1);
        s.SetQuantity(N * N);
        s.SetRows(N);
        s.SetLength(Length);
        s.SetWidth(Width);
        s.SetDiam(Diam);
        s.SetAk(0.01);
        s.Update();
        return room;
    }

    // Builds the room's walls for its supply setting.
    static void Build(Cls_Room& Room)
    {
        Cls_SelSetting& s = *Room.FindSelSetting(1);
        int rows = 0, cols = 0;
        Room.FindRowsAndCols(s, rows, cols);
        Room.AddWalls(1, s, rows, cols);
    }

private:
    std::unique_ptr<TAppMetaData> v_Meta = TAppMetaData::SetupMetaData();
    std::unique_ptr<Cls_IndirectData> v_Data = std::make_unique<Cls_IndirectData>();
    std::unique_ptr<Cls_SimProject> v_Project;
    Cls_Floor* v_Floor = nullptr;
};

// One set for the whole benchmark program.
inline TBenchRooms& SharedRooms()
{
    static TBenchRooms rooms;
    return rooms;
}

} // namespace brisavent::bench
