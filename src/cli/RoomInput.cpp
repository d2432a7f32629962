#include "RoomInput.h"

#include "Commands.h"

#include "AppMetaData.h"
#include "BrisaventDB.h"
#include "FileDBAccess.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "RecordJson.h"
#include "RoomTypes.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <cmath>

#ifndef BRISAVENT_SOURCE_DATA
#define BRISAVENT_SOURCE_DATA ""
#endif

namespace brisavent::cli {

namespace {

constexpr qint64 kMaxInputBytes = 16 * 1024 * 1024;
// Rooms larger than this are refused: no building has them, and the pictures would be all room.
constexpr double kMaxRoomSize = 1000;

// Identities and links are the program's to give, never the file's.
QJsonObject WithoutLinks(QJsonObject Object)
{
    for (const QString& key : Object.keys())
        if (key == QLatin1String("ID") || key.endsWith(QLatin1String("_CLS_REF")) || key.endsWith(QLatin1String("_OBJ_REF")))
            Object.remove(key);
    return Object;
}

// The records of one catalogue file ("products.json" with its array "products", ...).
template <class T>
bool ReadCatalogueFile(const QString& Dir, const QString& FileName, const QString& Key, TObjectList& Out,
                       QString& Error)
{
    QJsonObject root;
    if (!ReadJsonObjectFile(QDir(Dir).filePath(FileName), kMaxInputBytes, root, Error))
        return false;
    if (!root.value(Key).isArray()) {
        Error = QStringLiteral("%1 has no \"%2\" array").arg(FileName, Key);
        return false;
    }
    for (const QJsonValue& item : root.value(Key).toArray()) {
        auto record = std::make_unique<T>();
        if (!item.isObject() || !FillRecordFromJson(*record, item.toObject(), Error)) {
            Error = QStringLiteral("%1: %2").arg(FileName, Error.isEmpty() ? QStringLiteral("not an object") : Error);
            return false;
        }
        Out.push_back(std::move(record));
    }
    return true;
}

// One grill kind's choice as the file gives it.
struct TKindInput {
    int GrillKind = GK_Supply;
    QString Where;  // "" or "exhaust.": for messages
    QJsonObject Object;
    QString RangeName;
    Cls_Product* Product = nullptr;  // resolved after the catalogue is loaded
};

bool ReadKind(TKindInput& Kind, TObjectList& Products, TObjectList& Indirect, QString& Error)
{
    const QJsonObject& o = Kind.Object;
    const QJsonValue range = o.value(QLatin1String("range"));
    const bool hasProduct = o.contains(QLatin1String("product"));
    if (range.isString() == hasProduct) {
        Error = QStringLiteral("give either \"%1range\" or \"%1product\" with \"%1indirectData\"").arg(Kind.Where);
        return false;
    }
    if (!o.value(QLatin1String("selSetting")).isObject()) {
        Error = QStringLiteral("\"%1selSetting\" must be an object").arg(Kind.Where);
        return false;
    }
    if (range.isString()) {
        Kind.RangeName = range.toString();
        return true;
    }
    if (!o.value(QLatin1String("product")).isObject() || !o.value(QLatin1String("indirectData")).isObject()) {
        Error = QStringLiteral("\"%1product\" and \"%1indirectData\" must be objects").arg(Kind.Where);
        return false;
    }
    auto product = std::make_unique<Cls_Product>();
    auto data = std::make_unique<Cls_IndirectData>();
    if (!FillRecordFromJson(*product, WithoutLinks(o.value(QLatin1String("product")).toObject()), Error)
        || !FillRecordFromJson(*data, WithoutLinks(o.value(QLatin1String("indirectData")).toObject()), Error)) {
        Error = Kind.Where + Error;
        return false;
    }
    if (product->GetGrillKind() != Kind.GrillKind) {
        Error = QStringLiteral("\"%1product\" must have GrillKind %2").arg(Kind.Where).arg(Kind.GrillKind);
        return false;
    }
    if (product->GetSlotMax() > Cls_Product::MaxSlots || product->GetSlotMin() > Cls_Product::MaxSlots) {
        Error = QStringLiteral("a slot product has at most %1 slots").arg(Cls_Product::MaxSlots);
        return false;
    }
    // Identities above those of any catalogue, one pair per kind.
    product->SetID(1000000 + Kind.GrillKind);
    data->SetID(1000000 + Kind.GrillKind);
    product->SetIndirectData(data.get());
    Kind.Product = product.get();
    Products.push_back(std::move(product));
    Indirect.push_back(std::move(data));
    return true;
}

// The kind's product: the one given whole, or a size record of the named range.
bool ResolveProduct(TKindInput& Kind, QString& Error)
{
    if (Kind.Product)
        return true;
    std::vector<Cls_Product*> sizes;
    for (Cls_Product* p : TBrisaventDB::GetGrillList(Kind.GrillKind))
        if (p->GetRange().compare(Kind.RangeName, Qt::CaseInsensitive) == 0)
            sizes.push_back(p);
    if (sizes.empty()) {
        Error = QStringLiteral("the catalogue has no %1 range \"%2\"")
                    .arg(Kind.GrillKind == GK_Exhaust ? QStringLiteral("exhaust") : QStringLiteral("supply"), Kind.RangeName);
        return false;
    }
    const QJsonValue wanted = Kind.Object.value(QLatin1String("selSetting")).toObject().value(QLatin1String("ProductId"));
    Kind.Product = sizes.front();
    if (wanted.isDouble()) {
        const auto it = std::find_if(sizes.begin(), sizes.end(), [&](const Cls_Product* p) { return p->GetID() == wanted.toInt(); });
        if (it == sizes.end()) {
            Error = QStringLiteral("\"%1selSetting\": ProductId %2 is not a size record of %3")
                        .arg(Kind.Where).arg(wanted.toInt()).arg(Kind.RangeName);
            return false;
        }
        Kind.Product = *it;
    }
    return true;
}

// Stores the kind's setting and builds its walls as the positioning screen does.
bool ChooseAndBuild(Cls_Room& Room, const TKindInput& Kind, QString& Error)
{
    Cls_SelSetting& setting = *Room.FindSelSetting(Kind.GrillKind);
    QJsonObject values = WithoutLinks(Kind.Object.value(QLatin1String("selSetting")).toObject());
    values.remove(QStringLiteral("GrillKind"));
    values.remove(QStringLiteral("ProductId"));
    if (!FillRecordFromJson(setting, values, Error)) {
        Error = QStringLiteral("%1selSetting: %2").arg(Kind.Where, Error);
        return false;
    }
    if (setting.GetQuantity() < 1 || setting.GetQuantity() > kMaxRoomDevices) {
        Error = QStringLiteral("%1selSetting: the quantity must be 1 to %2").arg(Kind.Where).arg(kMaxRoomDevices);
        return false;
    }
    if (setting.GetRows() < 0 || setting.GetRows() > kMaxRoomDevices
        || std::abs(setting.GetDuctRowsOrCols()) > kMaxRoomDevices) {
        Error = QStringLiteral("%1selSetting: Rows and DuctRowsOrCols must be 0 to %2").arg(Kind.Where).arg(kMaxRoomDevices);
        return false;
    }
    setting.SetProductId(Kind.Product->GetID());
    setting.Update();
    int rows = 0, cols = 0;
    Room.FindRowsAndCols(setting, rows, cols);
    if (rows < 0 || cols < 0 || rows * cols > kMaxRoomDevices) {
        Error = QStringLiteral("%1selSetting: the layout must have 0 to %2 devices").arg(Kind.Where).arg(kMaxRoomDevices);
        return false;
    }
    if (!Room.CheckWalls(Kind.GrillKind, setting, rows, cols))
        Room.AddWalls(Kind.GrillKind, setting, rows, cols);
    return true;
}

} // namespace

QString DefaultCatalogueDir()
{
    const QString exeDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    for (const QString& candidate : {exeDir + QStringLiteral("/../share/brisavent/catalogue"),
                                     QStringLiteral(BRISAVENT_SOURCE_DATA "/catalogue")})
        if (!candidate.startsWith(QLatin1String("/catalogue")) && QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    return {};
}

TRoomInput::TRoomInput() = default;

TRoomInput::~TRoomInput()
{
    v_Room = nullptr;
    v_Project.reset();
    // The catalogue in memory was this room's: its records go while the repository still stands.
    TBrisaventDB::LoadCatalogue({}, {}, {}, {}, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    TBrisaventDB::SetupUserProducts(2);
}

bool TRoomInput::Load(const QString& Path, const QString& CatalogueDir, QString& Error)
{
    QJsonObject root;
    return ReadJsonObjectFile(Path, kMaxInputBytes, root, Error) && LoadJson(root, CatalogueDir, Error);
}

bool TRoomInput::LoadJson(const QJsonObject& Root, const QString& CatalogueDir, QString& Error)
{
    if (!Root.value(QLatin1String("room")).isObject()) {
        Error = QStringLiteral("\"room\" must be an object");
        return false;
    }
    std::vector<TKindInput> kinds(1);
    kinds[0].Object = Root;
    if (Root.contains(QLatin1String("exhaust"))) {
        if (!Root.value(QLatin1String("exhaust")).isObject()) {
            Error = QStringLiteral("\"exhaust\" must be an object");
            return false;
        }
        TKindInput exhaust;
        exhaust.GrillKind = GK_Exhaust;
        exhaust.Where = QStringLiteral("exhaust.");
        exhaust.Object = Root.value(QLatin1String("exhaust")).toObject();
        kinds.push_back(exhaust);
    }

    // The catalogue: the sample catalogue when a range is named, and the records given whole.
    TObjectList products, indirect;
    bool needCatalogue = false;
    for (TKindInput& k : kinds) {
        if (!ReadKind(k, products, indirect, Error))
            return false;
        needCatalogue = needCatalogue || !k.RangeName.isEmpty();
    }
    if (needCatalogue) {
        if (CatalogueDir.isEmpty() || !QFileInfo(CatalogueDir).isDir()) {
            Error = QStringLiteral("no catalogue folder%1").arg(CatalogueDir.isEmpty() ? QString() : QStringLiteral(" ") + CatalogueDir);
            return false;
        }
        if (!ReadCatalogueFile<Cls_Product>(CatalogueDir, QStringLiteral("products.json"), QStringLiteral("products"), products, Error)
            || !ReadCatalogueFile<Cls_IndirectData>(CatalogueDir, QStringLiteral("indirect.json"), QStringLiteral("indirectData"),
                                                    indirect, Error))
            return false;
    }
    TBrisaventDB::LoadCatalogue(std::move(products), {}, std::move(indirect), {},
                                QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    TBrisaventDB::SetupUserProducts(2);
    for (TKindInput& k : kinds)
        if (!ResolveProduct(k, Error))
            return false;

    // The project in memory: database 2 without a file.
    TMetaData* meta = TMetaData::GetMetaStructure();
    if (!meta || !meta->GetDatabase(DB_SimulationProject)) {
        Error = QStringLiteral("the repository is not set up");
        return false;
    }
    meta->GetDatabase(DB_SimulationProject)->SetAccessEngine(std::make_unique<TBinFileDBAccess>());
    v_Project = std::make_unique<Cls_SimProject>();
    v_Project->Insert();
    Cls_Floor* floor = Cls_Floor::SaveFloor(*Cls_Building::SaveBuilding(*v_Project, nullptr, QStringLiteral("B")), nullptr,
                                            QStringLiteral("G"));

    auto room = std::make_unique<Cls_Room>();
    if (!FillRecordFromJson(*room, WithoutLinks(Root.value(QLatin1String("room")).toObject()), Error)) {
        Error = QStringLiteral("room: %1").arg(Error);
        return false;
    }
    for (double size : {room->GetWidth(), room->GetDepth(), room->GetHeight()})
        if (!(size > 0 && size <= kMaxRoomSize)) {
            Error = QStringLiteral("room: Width, Depth and Height must be above 0 and at most %1 m").arg(kMaxRoomSize);
            return false;
        }
    room->SetSupplyAndExhaust(kinds.size() > 1);
    room->SetFloor(floor);
    room->Insert();
    v_Room = room.get();
    floor->AddRoom(std::move(room));

    for (const TKindInput& k : kinds)
        if (!ChooseAndBuild(*v_Room, k, Error))
            return false;
    v_PositionsMsg = v_Room->CheckDevicePositions();
    return true;
}

} // namespace brisavent::cli
