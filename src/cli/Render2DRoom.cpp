#include "Render2DRoom.h"

#include "Commands.h"

#include "AppMetaData.h"
#include "BrisaventDB.h"
#include "FileDBAccess.h"
#include "MsgManager.h"
#include "RecordJson.h"
#include "RoomChecks.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace brisavent::cli {

namespace {

constexpr qint64 kMaxInputSize = 16 * 1024 * 1024;

// Every object of the array Key of the file, as records made by Make.
template <class T>
bool ReadRecords(const QString& Path, const char* Key, TObjectList& Records, QString& Error)
{
    QJsonObject root;
    if (!ReadJsonObjectFile(Path, kMaxInputSize, root, Error))
        return false;
    const QJsonValue list = root.value(QLatin1String(Key));
    if (!list.isArray()) {
        Error = QStringLiteral("%1 has no \"%2\" array").arg(Path, QLatin1String(Key));
        return false;
    }
    for (const QJsonValue& item : list.toArray()) {
        auto record = std::make_unique<T>();
        if (!item.isObject() || !FillRecordFromJson(*record, item.toObject(), Error)) {
            Error = QStringLiteral("%1: %2").arg(Path, Error.isEmpty() ? QStringLiteral("an entry is not an object") : Error);
            return false;
        }
        Records.push_back(std::move(record));
    }
    return true;
}

TRoomDefs RoomValues(const Cls_Room& Room)
{
    TRoomDefs d;
    d.Width = Room.GetWidth();
    d.Depth = Room.GetDepth();
    d.Height = Room.GetHeight();
    d.DistLeft = Room.GetComfortDistanceLeft();
    d.DistRight = Room.GetComfortDistanceRight();
    d.DistFront = Room.GetComfortDistanceFront();
    d.DistBack = Room.GetComfortDistanceBack();
    d.ZoneHeight = Room.GetComfortHeight();
    d.RoomNoiseRate = Room.GetMaxNoiseRate();
    return d;
}

} // namespace

TRender2DRoom::TRender2DRoom() = default;

TRender2DRoom::~TRender2DRoom()
{
    v_Project.reset();
    TBrisaventDB::LoadCatalogue({}, {}, {}, {}, QDate::currentDate().toString(Qt::ISODate));
}

QString TRender2DRoom::DefaultCatalogueDir()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {exeDir + QStringLiteral("/../share/brisavent/catalogue"),
                                     QStringLiteral(BRISAVENT_SOURCE_DATA "/catalogue")})
        if (QFileInfo(candidate).isDir())
            return QDir(candidate).absolutePath();
    return {};
}

bool TRender2DRoom::LoadCatalogue(QString& Error)
{
    const QString dir = DefaultCatalogueDir();
    if (dir.isEmpty()) {
        Error = QStringLiteral("the sample catalogue cannot be found");
        return false;
    }
    TObjectList products;
    TObjectList indirect;
    if (!ReadRecords<Cls_Product>(dir + QStringLiteral("/products.json"), "products", products, Error) ||
        !ReadRecords<Cls_IndirectData>(dir + QStringLiteral("/indirect.json"), "indirectData", indirect, Error))
        return false;
    TBrisaventDB::LoadCatalogue(std::move(products), {}, std::move(indirect), {},
                                QDate::currentDate().toString(Qt::ISODate));
    TBrisaventDB::SetupUserProducts(2);
    return true;
}

bool TRender2DRoom::Load(const QString& Path, QString& Error, int& ExitCode)
{
    QJsonObject root;
    ExitCode = 2;
    if (!ReadJsonObjectFile(Path, kMaxInputSize, root, Error))
        return false;
    return Build(root, Error, ExitCode);
}

bool TRender2DRoom::Build(const QJsonObject& Root, QString& Error, int& ExitCode)
{
    ExitCode = 2;
    for (const char* key : {"room", "selSetting", "exhaust", "simSetting"})
        if (Root.contains(QLatin1String(key)) && !Root.value(QLatin1String(key)).isObject()) {
            Error = QStringLiteral("\"%1\" must be an object").arg(QLatin1String(key));
            return false;
        }
    if (!Root.value(QLatin1String("range")).isString() || !Root.value(QLatin1String("selSetting")).isObject()) {
        Error = QStringLiteral("the input needs a \"range\" name and a \"selSetting\" object");
        return false;
    }
    v_Meta = TAppMetaData::SetupMetaData();
    if (!LoadCatalogue(Error))
        return false;
    TDatabase& project = *TMetaData::GetMetaStructure()->GetDatabase(DB_SimulationProject);
    TBinFileDBAccess::AccessRegister(project);
    TBinFileDBAccess::SaveRegister(project);
    v_Project = std::make_unique<Cls_SimProject>();
    v_Project->SetName(QStringLiteral("Render"));
    v_Project->Insert();
    Cls_Floor* floor = Cls_Floor::SaveFloor(*Cls_Building::SaveBuilding(*v_Project, nullptr, QStringLiteral("Building")),
                                            nullptr, QStringLiteral("Storey"));
    v_Room = Cls_Room::SaveRoom(*floor, nullptr, QStringLiteral("Room"), TPreferences::GetRoomDefs(), 0, -1);
    if (!FillRecordFromJson(*v_Room, Root.value(QLatin1String("room")).toObject(), Error)) {
        Error = QStringLiteral("\"room\": ") + Error;
        return false;
    }
    const QJsonObject exhaust = Root.value(QLatin1String("exhaust")).toObject();
    v_Room->SetSupplyAndExhaust(!exhaust.isEmpty());
    v_Room->Update();

    ExitCode = 1;
    std::vector<TRoomField> culprits;
    if (const int msg = CheckRoomGeometry(RoomValues(*v_Room), culprits)) {
        Error = TBaseMsg::GetUnicodeString(msg);
        return false;
    }
    if (!Choose(GK_Supply, Root, Error, ExitCode))
        return false;
    if (!exhaust.isEmpty() && !Choose(GK_Exhaust, exhaust, Error, ExitCode))
        return false;
    v_Room->DistributeAirflowAndProducts();
    ExitCode = 1;
    if (const int msg = v_Room->CheckDevicePositions()) {
        Error = TBaseMsg::GetUnicodeString(msg);
        return false;
    }
    v_SimInput = Root.value(QLatin1String("simSetting")).toObject();
    Cls_SimSetting probe;
    if (!FillRecordFromJson(probe, v_SimInput, Error)) {
        Error = QStringLiteral("\"simSetting\": ") + Error;
        ExitCode = 2;
        return false;
    }
    ExitCode = 0;
    return true;
}

bool TRender2DRoom::Choose(int GrillKind, const QJsonObject& Input, QString& Error, int& ExitCode)
{
    ExitCode = 2;
    const QString range = Input.value(QLatin1String("range")).toString();
    const QString size = Input.value(QLatin1String("size")).toString();
    Cls_Product* chosen = nullptr;
    for (Cls_Product* p : TBrisaventDB::GetGrillList(GrillKind)) {
        if (p->GetRange().compare(range, Qt::CaseInsensitive) != 0)
            continue;
        if (!chosen || (!size.isEmpty() && p->GetSize() == size && chosen->GetSize() != size))
            chosen = p;
    }
    const QString kind = GrillKind == GK_Supply ? QStringLiteral("supply") : QStringLiteral("exhaust");
    if (!chosen) {
        Error = QStringLiteral("no %1 range \"%2\" in the sample catalogue").arg(kind, range);
        return false;
    }
    if (!size.isEmpty() && chosen->GetSize() != size) {
        Error = QStringLiteral("range \"%1\" has no size \"%2\"").arg(range, size);
        return false;
    }
    Cls_SelSetting& setting = *v_Room->FindSelSetting(GrillKind);
    if (!FillRecordFromJson(setting, Input.value(QLatin1String("selSetting")).toObject(), Error)) {
        Error = QStringLiteral("\"selSetting\" of the %1: %2").arg(kind, Error);
        return false;
    }
    setting.SetGrillKind(GrillKind);
    setting.SetProductId(chosen->GetID());
    if (setting.GetQuantity() <= 0) {
        Error = QStringLiteral("the %1 \"Quantity\" must be at least 1").arg(kind);
        return false;
    }
    setting.Update();
    int rows = 0;
    int cols = 0;
    v_Room->FindRowsAndCols(setting, rows, cols);
    if (!v_Room->CheckWalls(GrillKind, setting, rows, cols))
        v_Room->AddWalls(GrillKind, setting, rows, cols);
    ExitCode = 0;
    return true;
}

Cls_SimSetting* TRender2DRoom::SimSetting(int Section, bool ForSummer, bool ForSpeed)
{
    const TSimViews allowed = v_Room->GetAllowedSimViews(v_Room->GetSelSetting(GK_Supply));
    if (!allowed.count(Section))
        return nullptr;
    Cls_SimSetting* setting = v_Room->FindSimSetting(Section, ForSummer, ForSpeed);
    if (!setting)
        return nullptr;
    // Only the fields given change (their kinds were checked when the input was read).
    QString error;
    FillRecordFromJson(*setting, v_SimInput, error);
    setting->SetView(Section);
    setting->SetForSummer(ForSummer);
    setting->SetForSpeed(ForSpeed);
    return setting;
}

} // namespace brisavent::cli
