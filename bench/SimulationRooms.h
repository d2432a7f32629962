#pragma once
// What the simulation benchmarks share: the sample catalogue loaded, a storey of a project in
// memory, and sized rooms with their devices placed, ready to be simulated.

#include "AppMetaData.h"
#include "FileDBAccess.h"
#include "ProductCatalogue.h"
#include "RecordJson.h"
#include "RoomLayout.h"
#include "RoomSimulation.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"

#include <memory>
#include <stdexcept>

namespace brisavent::bench {

// The sample catalogue loaded and a storey of a project in memory to put the rooms on.
struct TSimRooms {
    std::unique_ptr<TAppMetaData> Meta = TAppMetaData::SetupMetaData();
    std::unique_ptr<Cls_SimProject> Project;
    Cls_Floor* Floor = nullptr;

    TSimRooms()
    {
        Meta->GetDatabase(DB_SimulationProject)->SetAccessEngine(std::make_unique<TBinFileDBAccess>());
        TObjectList products, indirect;
        QString error;
        const QString dir = QStringLiteral(BRISAVENT_SOURCE_DIR "/data/catalogue/");
        if (!ReadRecordFile(dir + QStringLiteral("products.json"), QStringLiteral("products"),
                            [] { return std::make_unique<Cls_Product>(); }, products, error)
            || !ReadRecordFile(dir + QStringLiteral("indirect.json"), QStringLiteral("indirectData"),
                               [] { return std::make_unique<Cls_IndirectData>(); }, indirect, error))
            throw std::runtime_error(error.toStdString());
        TProductCatalogue::LoadCatalogue(std::move(products), {}, std::move(indirect), {}, QStringLiteral("2026-06-01"));
        TProductCatalogue::SetupUserProducts(2);
        Project = std::make_unique<Cls_SimProject>();
        Project->Insert();
        Floor = Cls_Floor::SaveFloor(*Cls_Building::SaveBuilding(*Project, nullptr, QStringLiteral("B")), nullptr,
                                     QStringLiteral("G"));
    }

    // A room W x D x H cooled in summer (26 °C, jet 16 °C) with Quantity units of Range in Rows rows
    // on Mounting (0: the first offered), sized for Airflow (l/s).
    Cls_Room* Room(double W, double D, double H, double Airflow, const char* Range, int Quantity, int Rows,
                   int Mounting)
    {
        TRoomDefs defs;
        defs.Width = W;
        defs.Depth = D;
        defs.Height = H;
        defs.SupplyAirflow = Airflow;
        defs.RoomSummerTemp = 26;
        defs.JetSummerTemp = 16;
        Cls_Room* room = Cls_Room::SaveRoom(*Floor, nullptr, QString::fromLatin1(Range), defs, 0, -1);
        std::vector<const Cls_Product*> sizes;
        for (const Cls_Product* p : TProductCatalogue::GetGrillList(GK_Supply))
            if (p->GetRange() == QLatin1String(Range))
                sizes.push_back(p);
        if (!ChooseFirstSize(*room, GK_Supply, sizes, Quantity))
            throw std::runtime_error("no size");
        Cls_SelSetting& s = *room->FindSelSetting(GK_Supply);
        s.SetRows(Rows);
        if (Mounting)
            s.SetMounting(Mounting);
        s.Update();
        ApplyLayout(*room, GK_Supply);
        if (TRoomSimulation::CheckReady(*room) != 0)
            throw std::runtime_error("the room cannot be simulated");
        const int view = TRoomSimulation::FirstSimView(*room);
        TRoomSimulation::PrepareSetting(*room, *room->FindSimSetting(view, true, true));
        return room;
    }
};

// One set for the whole benchmark program.
inline TSimRooms& SimRooms()
{
    static TSimRooms rooms;
    return rooms;
}

// 6 x 4 x 2.4 m with four ceiling diffusers in two rows.
inline Cls_Room* OfficeRoom()
{
    static Cls_Room* room = SimRooms().Room(6, 4, 2.4, 200, "DQA", 4, 2, 0);
    return room;
}

// 40 x 20 x 8 m with 24 swirl diffusers in four rows.
inline Cls_Room* HallRoom()
{
    static Cls_Room* room = SimRooms().Room(40, 20, 8, 24 * 150, "TWR", 24, 4, 0);
    return room;
}

} // namespace brisavent::bench
