// The sizing table of one range for one room: size.

#include "Commands.h"

#include "AppMetaData.h"
#include "MetaException.h"

#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ProductSizing.h"
#include "RecordJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace brisavent::cli {

namespace {

const QString kSizeUsage = QStringLiteral(
    "size --product FILE.json --room-airflow L_S --max-nr NR (--quantity N | --length L --width W [--slots S]) "
    "(--vt V | --throw X)");

constexpr qint64 MaxProductFileSize = 16 * 1024 * 1024;

struct TRange {
    std::unique_ptr<Cls_IndirectData> Data;
    std::vector<std::unique_ptr<Cls_Product>> Sizes;
};

// Reads the range file: "products" (the size records) and "indirectData" (their performance record).
bool ReadRange(const QString& Path, TRange& Range, QString& Error)
{
    QJsonObject root;
    if (!ReadJsonObjectFile(Path, MaxProductFileSize, root, Error))
        return false;
    if (!root.value(QLatin1String("indirectData")).isObject() || !root.value(QLatin1String("products")).isArray()) {
        Error = QStringLiteral("%1 needs a \"products\" array and an \"indirectData\" object").arg(Path);
        return false;
    }
    Range.Data = std::make_unique<Cls_IndirectData>();
    if (!FillRecordFromJson(*Range.Data, root.value(QLatin1String("indirectData")).toObject(), Error))
        return false;
    for (const QJsonValue& item : root.value(QLatin1String("products")).toArray()) {
        if (!item.isObject()) {
            Error = QStringLiteral("every entry of \"products\" must be an object");
            return false;
        }
        auto product = std::make_unique<Cls_Product>();
        if (!FillRecordFromJson(*product, item.toObject(), Error))
            return false;
        if (product->GetSlotMax() > Cls_Product::MaxSlots || product->GetSlotMin() > Cls_Product::MaxSlots) {
            Error = QStringLiteral("a slot product has at most %1 slots").arg(Cls_Product::MaxSlots);
            return false;
        }
        product->SetCalcData(Range.Data.get());
        Range.Sizes.push_back(std::move(product));
    }
    return true;
}

QJsonObject RowToJson(const TSizingRow& Row, bool SelIsVt)
{
    const TSelProductDims& d = Row.Dims;
    QJsonObject o;
    o.insert(QStringLiteral("Length"), d.Length);
    o.insert(QStringLiteral("Width"), d.Width);
    o.insert(QStringLiteral("Slots"), d.Slots);
    o.insert(QStringLiteral("Quantity"), d.Quantity);
    o.insert(QStringLiteral("Ak"), d.Ak);
    o.insert(QStringLiteral("UnitAirflow"), Row.UnitAirflow);
    o.insert(QStringLiteral("UnitV0"), d.UnitV0);
    o.insert(SelIsVt ? QStringLiteral("Vt") : QStringLiteral("X"), Row.XOrVt);
    o.insert(QStringLiteral("UnitDBA"), d.UnitDBA);
    o.insert(QStringLiteral("UnitNR"), Row.UnitNR);
    o.insert(QStringLiteral("RoomNR"), d.RoomNR);
    o.insert(QStringLiteral("UnitPD"), d.UnitPD);
    return o;
}

int Size(const QStringList& Args)
{
    if (Args.size() % 2 != 0)
        return UsageError(kSizeUsage);
    QString productPath;
    double airflow = 0, maxNR = 0, given = 0;
    int quantity = 0, length = 0, width = 0, slotCount = 0;
    bool hasQuantity = false, hasLength = false, hasWidth = false, hasSlots = false, hasVt = false, hasThrow = false;
    bool hasAirflow = false, hasNR = false;
    for (qsizetype i = 0; i < Args.size(); i += 2) {
        const QString& key = Args[i];
        const QString& value = Args[i + 1];
        bool ok = true;
        if (key == QLatin1String("--product"))
            productPath = value;
        else if (key == QLatin1String("--room-airflow"))
            ok = hasAirflow = ParseNumber(value, airflow);
        else if (key == QLatin1String("--max-nr"))
            ok = hasNR = ParseNumber(value, maxNR);
        else if (key == QLatin1String("--quantity"))
            ok = hasQuantity = ParseInt(value, quantity);
        else if (key == QLatin1String("--length"))
            ok = hasLength = ParseInt(value, length);
        else if (key == QLatin1String("--width"))
            ok = hasWidth = ParseInt(value, width);
        else if (key == QLatin1String("--slots"))
            ok = hasSlots = ParseInt(value, slotCount);
        else if (key == QLatin1String("--vt"))
            ok = hasVt = ParseNumber(value, given);
        else if (key == QLatin1String("--throw"))
            ok = hasThrow = ParseNumber(value, given);
        else
            ok = false;
        if (!ok)
            return UsageError(kSizeUsage);
    }
    if (productPath.isEmpty() || !hasAirflow || !hasNR || hasVt == hasThrow || hasQuantity == hasLength
        || hasLength != hasWidth || (hasSlots && !hasLength))
        return UsageError(kSizeUsage);
    if (!(airflow > 0) || !std::isfinite(airflow))
        return Fail(QStringLiteral("the room airflow must be a positive number"), 2);
    // The sizing screen keeps the noise limit as a whole number.
    maxNR = std::nearbyint(maxNR);
    if (!(maxNR > 0) || !std::isfinite(maxNR))
        return Fail(QStringLiteral("the maximum noise rate must be positive"), 2);
    if (hasQuantity && quantity < 1)
        return Fail(QStringLiteral("the quantity must be at least 1"), 2);
    if (!(given >= 0) || !std::isfinite(given))
        return Fail(QStringLiteral("the velocity or throw must not be negative"), 2);

    return WithRepository([&] {
        TRange range;
        QString error;
        if (!ReadRange(productPath, range, error))
            return Fail(error);
        std::vector<const Cls_Product*> sizes;
        for (const auto& p : range.Sizes)
            sizes.push_back(p.get());
        TSizingRequest request;
        request.RoomAirflow = airflow;
        request.MaxNR = maxNR;
        // --throw gives the distance X, so the rows give the terminal velocity there.
        request.SelIsVt = hasThrow;
        request.GivenXVz = given;
        const std::vector<TSizingRow> rows = hasQuantity ? SizeByQuantity(sizes, request, quantity)
                                                         : SizeBySize(sizes, request, length, width, slotCount);
        for (const TSizingRow& row : rows)
            Print(QString::fromUtf8(QJsonDocument(RowToJson(row, request.SelIsVt)).toJson(QJsonDocument::Compact)));
        return 0;
    });
}

} // namespace

std::vector<TCommand> SizeCommands()
{
    return {{QStringLiteral("size"), kSizeUsage, Size}};
}

} // namespace brisavent::cli
