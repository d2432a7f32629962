/*
 * Builds in-memory project, building, storey and room records from JSON room documents or from a
 * stored binary project file, ready for simulation and reports. ReadJsonFile reads the document;
 * RoomFromJson and ProjectFromJson check it, load the products into the shared TProductCatalogue,
 * then FillRoom builds each room. For the supply kind and then the exhaust kind, FillRoom finds
 * the sizes, applies or chooses the selection, then the layout, turn and positions, and ends with
 * the room checks. RoomFromProject and ProjectFromFile open a project file against the sample
 * catalogue instead, and ApplySimSetting maps a document's simSetting onto a room. The catalogue
 * must be loaded before any size lookup, and every step reports through a TInputResult plus a
 * Message text.
 */
#include "RoomInput.h"

#include "AppMetaData.h"
#include "ProductCatalogue.h"
#include "FileDBAccess.h"
#include "MetaException.h"
#include "MsgManager.h"
#include "Paths.h"
#include "PreferenceStores.h"
#include "ProductSizing.h"
#include "RecordJson.h"
#include "RoomDataCheck.h"
#include "RoomLayout.h"
#include "Translation.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClIndirectData.h"
#include "ClPhoto100.h"
#include "ClTranslation.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"
#include "ClWall.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdio>

namespace brisavent::cli {

namespace {

// Upper bound on the bytes read from any JSON input, photos.json included.
constexpr qint64 MaxInputSize = 16 * 1024 * 1024;
// Identities of the products given in the document, apart from the sample catalogue's.
constexpr int kGivenProductId = 900000;
// The given indirect data gets this base plus its grill kind, in the same way as the given
// product.
constexpr int kGivenDataId = 950000;
// Typed contour values are kept within these limits (m/s, K); 0 switches a contour off.
constexpr double kSpeedLimits[2] = {0.05, 10};
constexpr double kDeltaTLimits[2] = {0.1, 15};

// Returned together with TInputResult::Refused; the text is translated through TermFor into the
// language set in the preferences.
QString NoMatchText()
{
    return TTranslation::TermFor(
        QStringLiteral("No standard size matches your selection criteria (Lw: acoustic power). Modify the criteria or "
                       "make a custom selection."),
        1, TTranslation::NameToIndex(TPreferences::GetLanguage()));
}

// Stores Why in Message and returns BadInput, so a caller can fail in one statement.
TInputResult Bad(QString& Message, const QString& Why)
{
    Message = Why;
    return TInputResult::BadInput;
}

// The product photos of the sample catalogue ("photos.json": identity and PNG file inside the
// catalogue folder). A photo that cannot be read is left out: its product shows none.
void LoadSamplePhotos(const QString& Dir, TObjectList& Photos)
{
    QJsonObject root;
    QString error;
    // A missing or unreadable photos.json leaves Photos empty, and products then have no photo.
    if (!ReadJsonObjectFile(Dir + QStringLiteral("/photos.json"), MaxInputSize, root, error))
        return;
    const QString base = QDir(Dir).canonicalPath();
    for (const QJsonValue& item : root.value(QLatin1String("photos")).toArray()) {
        const QJsonObject o = item.toObject();
        const int id = o.value(QLatin1String("ID")).toInt(0);
        const QString path =
            QFileInfo(QDir(Dir).filePath(o.value(QLatin1String("Picture100x100")).toString())).canonicalFilePath();
        // An entry is skipped when its ID is not positive, when its file does not exist
        // (canonicalFilePath is then empty), or when the resolved path lies outside the catalogue
        // folder, for example through "../" or a link.
        if (id <= 0 || path.isEmpty() || !path.startsWith(base + QLatin1Char('/')))
            continue;
        QFile file(path);
        // Files over 4 MiB are refused on their size before they are opened.
        if (file.size() > 4 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        auto photo = std::make_unique<Cls_Photo100>();
        photo->SetID(id);
        photo->SetPicture100x100(&bytes);
        Photos.push_back(std::move(photo));
    }
}

// The products the document gives or names, with the sample catalogue when a range is named, made
// the loaded catalogue.
TInputResult LoadProducts(const QJsonObject& Supply, const QJsonObject* Exhaust, QString& Message)
{
    TObjectList products, indirect, photos, translations;
    QString error;
    // The sample catalogue is loaded only when the supply or exhaust block names a "range"; a
    // block that gives a "product" adds only its own records.
    const bool sample = Supply.contains(QLatin1String("range")) || (Exhaust && Exhaust->contains(QLatin1String("range")));
    if (sample) {
        const QString dir = platform::SampleCatalogueDir();
        if (dir.isEmpty())
            return Bad(Message, QStringLiteral("the sample catalogue is not installed"));
        // The products and indirect data files are required, and a failure in either returns its
        // error text.
        if (!ReadRecordFile(dir + QStringLiteral("/products.json"), QStringLiteral("products"),
                            [] { return std::make_unique<Cls_Product>(); }, products, error)
            || !ReadRecordFile(dir + QStringLiteral("/indirect.json"), QStringLiteral("indirectData"),
                               [] { return std::make_unique<Cls_IndirectData>(); }, indirect, error))
            return Bad(Message, error);
        LoadSamplePhotos(dir, photos);
        // The range descriptions in the languages of the program; the catalogue reads without them.
        if (!ReadRecordFile(dir + QStringLiteral("/translations.json"), QStringLiteral("translations"),
                            [] { return std::make_unique<Cls_Translation>(); }, translations, error))
            translations.clear();
    }
    for (int kind : {GK_Supply, GK_Exhaust}) {
        const QJsonObject* block = kind == GK_Supply ? &Supply : Exhaust;
        if (!block || !block->contains(QLatin1String("product")))
            continue;
        const QString where = kind == GK_Supply ? QString() : QStringLiteral("exhaust: ");
        if (block->contains(QLatin1String("range")))
            return Bad(Message, where + QStringLiteral("give either \"product\" or \"range\""));
        const QJsonValue productValue = block->value(QLatin1String("product"));
        if (!productValue.isObject())
            return Bad(Message, where + QStringLiteral("\"product\" must be an object"));
        auto product = std::make_unique<Cls_Product>();
        if (!FillRecordFromJson(*product, WithoutIdentity(productValue.toObject()), error))
            return Bad(Message, where + QStringLiteral("product: ") + error);
        // Both slot bounds are checked against Cls_Product::MaxSlots before the product reaches
        // the catalogue.
        if (product->GetSlotMax() > Cls_Product::MaxSlots || product->GetSlotMin() > Cls_Product::MaxSlots)
            return Bad(Message, where + QStringLiteral("a slot product has at most %1 slots").arg(Cls_Product::MaxSlots));
        // The ID is the base plus the grill kind, so a given supply product and a given exhaust
        // product never share an ID, and ProductSizes finds each one with the same sum.
        product->SetID(kGivenProductId + kind);
        product->SetGrillKind(kind);
        const QJsonValue dataValue = block->value(QLatin1String("indirectData"));
        if (!dataValue.isUndefined()) {
            if (!dataValue.isObject())
                return Bad(Message, where + QStringLiteral("\"indirectData\" must be an object"));
            auto data = std::make_unique<Cls_IndirectData>();
            if (!FillRecordFromJson(*data, WithoutIdentity(dataValue.toObject()), error))
                return Bad(Message, where + QStringLiteral("indirectData: ") + error);
            data->SetID(kGivenDataId + kind);
            // The pointer is taken before the move into indirect; moving the unique_ptr does not
            // move the record itself.
            product->SetIndirectData(data.get());
            indirect.push_back(std::move(data));
        }
        products.push_back(std::move(product));
    }
    // All lists pass to the catalogue by move, dated with today's date in ISO form.
    TProductCatalogue::LoadCatalogue(std::move(products), std::move(translations), std::move(indirect), std::move(photos),
                                QDate::currentDate().toString(Qt::ISODate));
    TProductCatalogue::SetupUserProducts(2);
    return TInputResult::Ok;
}

// The size records the block chooses from: the given product, or the records of the named range
// (the one whose Size is "size" when given). Empty when the block names no product.
TInputResult ProductSizes(const QJsonObject& Block, int Kind, std::vector<const Cls_Product*>& Sizes,
                          QString& Message)
{
    Sizes.clear();
    const QString where = Kind == GK_Supply ? QString() : QStringLiteral("exhaust: ");
    if (Block.contains(QLatin1String("product"))) {
        // The given product is looked up by the ID set in LoadProducts. If it is absent, Sizes
        // stays empty and the result is still Ok, so FillRoom skips the kind.
        if (const Cls_Product* product = TProductCatalogue::GetRange(Kind, kGivenProductId + Kind))
            Sizes.push_back(product);
        return TInputResult::Ok;
    }
    if (!Block.contains(QLatin1String("range")))
        return TInputResult::Ok;
    const QJsonValue range = Block.value(QLatin1String("range"));
    if (!range.isString())
        return Bad(Message, where + QStringLiteral("\"range\" must be a text"));
    const QJsonValue size = Block.value(QLatin1String("size"));
    QString sizeText;
    if (size.isString())
        sizeText = size.toString();
    else if (size.isDouble() && std::isfinite(size.toDouble()))
        sizeText = QString::number(size.toDouble(), 'g', 15);
    else if (!size.isUndefined())
        return Bad(Message, where + QStringLiteral("\"size\" must be a text or a number"));
    // A withdrawn range, or one not yet valid, carries a mark after its name.
    auto sameRange = [&range](const Cls_Product* P) {
        const QString name = P->GetRange();
        for (const QString& mark : {QString(), QStringLiteral("_Old"), QStringLiteral("_New")})
            if (name.compare(range.toString() + mark, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    bool rangeFound = false;
    for (const Cls_Product* p : TProductCatalogue::GetGrillList(Kind)) {
        if (!sameRange(p))
            continue;
        rangeFound = true;
        // Without "size", every size of the range is kept for the sizing to choose from.
        if (size.isUndefined() || p->GetSize().compare(sizeText, Qt::CaseInsensitive) == 0)
            Sizes.push_back(p);
    }
    // An unknown range and a known range lacking the size are reported separately.
    if (!rangeFound)
        return Bad(Message, where + QStringLiteral("the sample catalogue has no %1 range \"%2\"")
                                        .arg(Kind == GK_Supply ? QStringLiteral("supply") : QStringLiteral("exhaust"),
                                             range.toString()));
    if (Sizes.empty())
        return Bad(Message, where + QStringLiteral("range \"%1\" has no size \"%2\"").arg(range.toString(), sizeText));
    return TInputResult::Ok;
}

// Builds the sizing request: the room airflow for the kind, the room's noise limit, a fixed
// GivenXVz of 0.25, and, for supply only, whether the jet runs along a surface.
TSizingRequest RequestFor(const Cls_Room& Room, int Kind)
{
    TSizingRequest request;
    request.RoomAirflow = Kind == GK_Exhaust ? Room.GetRoomExhaustAirflow() : Room.GetRoomSupplyAirflow();
    request.MaxNR = Room.GetMaxNoiseRate();
    request.GivenXVz = 0.25;
    request.AlongSurface = Kind == GK_Supply && Room.SupplyAlongSurface();
    return request;
}

// The selection the document gives: the values it names, the size's values from the sizing by
// size where it gives no "Ak", the first mounting offered where it gives none.
TInputResult ApplySelection(Cls_Room& Room, int Kind, const std::vector<const Cls_Product*>& Sizes,
                            const QJsonObject& Given, QString& Message)
{
    const QString where = Kind == GK_Supply ? QStringLiteral("selSetting: ") : QStringLiteral("exhaust selSetting: ");
    // The room must already hold a selection record for this kind, since it is dereferenced
    // directly.
    Cls_SelSetting& s = *Room.FindSelSetting(Kind);
    QJsonObject values = WithoutIdentity(Given);
    // GrillKind and ProductId are never taken from the document; ProductId is set below from the
    // chosen size.
    for (const char* fixed : {"GrillKind", "ProductId"})
        values.remove(QLatin1String(fixed));
    QString error;
    if (!FillRecordFromJson(s, values, error))
        return Bad(Message, where + error);
    // Quantity defaults to 1 when the document omits it.
    if (!values.contains(QLatin1String("Quantity")))
        s.SetQuantity(1);
    if (s.GetQuantity() < 1 || s.GetQuantity() > TRoomDataCheck::MaxDevices)
        return Bad(Message, where + QStringLiteral("the quantity must be 1 to %1").arg(TRoomDataCheck::MaxDevices));
    if (s.GetSlots() < 0 || s.GetSlots() > Cls_Product::MaxSlots)
        return Bad(Message, where + QStringLiteral("the slots must be 0 to %1").arg(Cls_Product::MaxSlots));
    // A size no device has (a length of 2147483647 mm, a negative diameter) is refused before the
    // sizing works with it.
    if (const TRoomCheck check = TRoomDataCheck::CheckStoredSelSetting(s, Room.GetName()); check.Failed())
        return Bad(Message, TBaseMsg::GetUnicodeString(check.MsgNr, check.Params));
    // Sizes must not be empty (FillRoom skips a kind without sizes). The first size gives the
    // mountings and stays the product when "Ak" is given.
    const Cls_Product* product = Sizes.front();
    // The sizes of one range share their mounting.
    const std::vector<int> offered = OfferedRoomMountings(*product, s.GetQuantity());
    // A given mounting must be offered for the product and quantity; without one, the first
    // offered mounting is set below, so the offered list must not be empty.
    if (values.contains(QLatin1String("Mounting"))
        && std::find(offered.begin(), offered.end(), s.GetMounting()) == offered.end())
        return Bad(Message, where + QStringLiteral("mounting %1 is not offered for this product and quantity")
                                        .arg(s.GetMounting()));
    if (values.contains(QLatin1String("Ak"))) {
        // The negated comparison also refuses an Ak that is NaN.
        if (!(s.GetAk() > 0))
            return Bad(Message, where + QStringLiteral("\"Ak\" must be positive"));
    } else {
        // The row the sizing screen lists for the size given, or its first row for the quantity.
        const bool sized = values.contains(QLatin1String("Length")) || values.contains(QLatin1String("Width"))
                           || values.contains(QLatin1String("Slots"));
        // Any of Length, Width or Slots given means sizing by those dimensions; otherwise the
        // sizing by quantity is used. Either way, the row kept is the first one whose quantity
        // equals the selection's.
        const std::vector<TSizingRow> rows =
            sized ? SizeBySize(Sizes, RequestFor(Room, Kind), s.GetLength(), s.GetWidth(), s.GetSlots())
                  : SizeByQuantity(Sizes, RequestFor(Room, Kind), s.GetQuantity());
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const TSizingRow& r) { return r.Dims.Quantity == s.GetQuantity(); });
        if (row == rows.end()) {
            Message = NoMatchText();
            return TInputResult::Refused;
        }
        // The chosen size is the one whose ID the row names; if none matches, the first size is
        // kept.
        for (const Cls_Product* p : Sizes)
            if (p->GetID() == row->Dims.ProductId)
                product = p;
        const TSelProductDims& d = row->Dims;
        s.SetAk(d.Ak);
        s.SetUnitV0(d.UnitV0);
        s.SetUnitDBA(d.UnitDBA);
        s.SetUnitPD(d.UnitPD);
        s.SetRoomNR(d.RoomNR);
        // The row's dimensions are copied only when the sizing was by quantity, so given
        // dimensions are never overwritten. Diam and Size are likewise kept when given.
        if (!sized) {
            s.SetLength(d.Length);
            s.SetWidth(d.Width);
            s.SetSlots(d.Slots);
        }
        if (!values.contains(QLatin1String("Diam")))
            s.SetDiam(d.Diameter);
        if (!values.contains(QLatin1String("Size")))
            s.SetSize(d.DeviceSize);
    }
    s.SetProductId(product->GetID());
    if (!values.contains(QLatin1String("Mounting")))
        s.SetMounting(offered.front());
    const bool duct = product->GetCategory() == PC_Duct;
    // When neither count is given, a duct product gets one duct row or column and no rows, and any
    // other product gets one row and no ducts.
    if (!values.contains(QLatin1String("Rows")) && !values.contains(QLatin1String("DuctRowsOrCols"))) {
        s.SetDuctRowsOrCols(duct ? 1 : 0);
        s.SetRows(duct ? 0 : 1);
    }
    if (!values.contains(QLatin1String("SlotDistribution")))
        s.SetSlotDistribution(Cls_SelSetting::EncodeSlotOrientation(s.GetSlots(), 0));
    int rows = 0, cols = 0;
    Room.FindRowsAndCols(s, rows, cols);
    // Rows times columns must equal the used quantity; a layout of 2 by 2 for 6 devices is
    // refused.
    if (rows < 1 || cols < 1 || rows * cols != Room.GetUsedQuantity(s))
        return Bad(Message, where + QStringLiteral("the rows or ducts must divide the quantity"));
    // The selection is stored only after every check has passed.
    s.Update();
    return TInputResult::Ok;
}

// Does nothing when neither "Rotated" nor "Swapped" is given. Each one given must be a boolean,
// and a missing one counts as false. Turning needs a product whose rotation is enabled for the
// selection's mounting and duct rows or columns.
TInputResult ApplyTurn(Cls_Room& Room, int Kind, const QJsonObject& Given, QString& Message)
{
    const QJsonValue rotated = Given.value(QLatin1String("Rotated"));
    const QJsonValue swapped = Given.value(QLatin1String("Swapped"));
    if (rotated.isUndefined() && swapped.isUndefined())
        return TInputResult::Ok;
    if ((!rotated.isUndefined() && !rotated.isBool()) || (!swapped.isUndefined() && !swapped.isBool()))
        return Bad(Message, QStringLiteral("\"Rotated\" and \"Swapped\" must be booleans"));
    const Cls_SelSetting& s = *Room.FindSelSetting(Kind);
    const Cls_Product* product = s.GetProduct();
    if (!product || !RotationEnabled(*product, s.GetMounting(), s.GetDuctRowsOrCols()))
        return Bad(Message, QStringLiteral("the devices of this layout cannot be turned"));
    Room.RotateSwap(Kind, rotated.toBool(false), swapped.toBool(false));
    return TInputResult::Ok;
}

// The block's "positions" ({"FirstRow", "RowSpacing", "FirstColumn", "ColumnSpacing"} in metres,
// as the positioning screen's fields take them): the kind's rows or columns placed regularly
// instead of where the walls put them. A spacing alone keeps the first line where it is.
TInputResult ApplyPositions(Cls_Room& Room, int Kind, const QJsonValue& Given, QString& Message)
{
    if (Given.isUndefined())
        return TInputResult::Ok;
    const QString where = Kind == GK_Supply ? QStringLiteral("positions: ") : QStringLiteral("exhaust positions: ");
    if (!Given.isObject())
        return Bad(Message, where + QStringLiteral("must be an object"));
    const QJsonObject values = Given.toObject();
    // Every member is checked for a known name and a finite number before any line moves.
    for (auto i = values.begin(); i != values.end(); ++i) {
        static const QStringList known{QStringLiteral("FirstRow"), QStringLiteral("RowSpacing"),
                                       QStringLiteral("FirstColumn"), QStringLiteral("ColumnSpacing")};
        if (!known.contains(i.key()))
            return Bad(Message, where + QStringLiteral("unknown member \"%1\"").arg(i.key()));
        if (!i.value().isDouble() || !std::isfinite(i.value().toDouble()))
            return Bad(Message, where + QStringLiteral("\"%1\" must be a number of metres").arg(i.key()));
    }
    // The wall may be null; that is an error only when this kind's rows or columns are actually
    // asked for.
    Cls_Wall* wall = DeviceWall(Room, Kind);
    for (bool isRow : {true, false}) {
        const QString first = isRow ? QStringLiteral("FirstRow") : QStringLiteral("FirstColumn");
        const QString spacing = isRow ? QStringLiteral("RowSpacing") : QStringLiteral("ColumnSpacing");
        if (!values.contains(first) && !values.contains(spacing))
            continue;
        if (!wall)
            return Bad(Message, where + QStringLiteral("the room has no devices of this kind to place"));
        const std::vector<Cls_Section*> lines = wall->LinesByPosition(Kind, isRow);
        // Missing values default to the current layout. With columns at 2.0 m and 4.0 m and only
        // ColumnSpacing 1.5 given, PlaceDeviceLines gets a first column of 2.0 and a spacing of
        // 1.5. A single line gives a current spacing of 0.
        const double firstNow = lines.empty() ? 0 : lines.front()->GetDistanceFromRefWall();
        const double spacingNow = lines.size() < 2 ? 0 : lines[1]->GetDistanceFromRefWall() - firstNow;
        if (!PlaceDeviceLines(Room, *wall, Kind, isRow, values.value(first).toDouble(firstNow),
                              values.value(spacing).toDouble(spacingNow))) {
            // When placing is refused, the message gives the allowed range to three decimals, and
            // the minimum spacing too when there is more than one line.
            const Cls_Wall::TLineRange range = wall->GetLineRange(Kind, isRow, Room.GetDeviceInfo(Kind));
            QString allowed = QStringLiteral("the %1 must lie from %2 m to %3 m")
                                  .arg(isRow ? QStringLiteral("rows") : QStringLiteral("columns"))
                                  .arg(range.MinFirst, 0, 'f', 3)
                                  .arg(range.MaxLast, 0, 'f', 3);
            if (lines.size() > 1)
                allowed += QStringLiteral(", at least %1 m apart").arg(range.MinSpacing, 0, 'f', 3);
            return Bad(Message, where + allowed);
        }
    }
    return TInputResult::Ok;
}

// The checks of a stored room (those of the room panel, and the bounds of the selection).
TInputResult CheckRoom(const Cls_Room& Room, QString& Message)
{
    // The first failed check becomes the message, with its number and parameters.
    const TRoomCheck check = TRoomDataCheck::CheckStoredRoom(Room);
    if (check.Failed())
        return Bad(Message, TBaseMsg::GetUnicodeString(check.MsgNr, check.Params));
    return TInputResult::Ok;
}

// Typed contour values: 0 switches a contour off, others are kept within the limits; largest
// first.
TSimVals LimitContours(TSimVals Values, bool ForSpeed)
{
    const double* limits = ForSpeed ? kSpeedLimits : kDeltaTLimits;
    for (double& v : Values)
        v = v == 0 ? 0 : std::clamp(v, limits[0], limits[1]);
    if (ForSpeed)
        TPreferences::SortSpeeds(Values);
    else
        TPreferences::SortDeltaTs(Values);
    return Values;
}

// Returns false both when the member is absent, leaving Message untouched, and when it is
// malformed, with Message set; callers tell the two apart by Message.
bool ContourArray(const QJsonObject& Values, const char* Name, TSimVals& Result, QString& Message)
{
    const QJsonValue value = Values.value(QLatin1String(Name));
    if (value.isUndefined())
        return false;
    const QJsonArray array = value.toArray();
    // toArray gives an empty array for a non-array, so only the isArray test refuses it.
    if (!value.isArray() || array.size() > 4) {
        Message = QStringLiteral("simSetting: \"%1\" must be an array of up to four numbers").arg(QLatin1String(Name));
        return false;
    }
    // Unlisted entries stay 0, so an array of two numbers switches the other two contours off.
    Result = {0, 0, 0, 0};
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array[i].isDouble() || !std::isfinite(array[i].toDouble()) || array[i].toDouble() < 0) {
            Message = QStringLiteral("simSetting: \"%1\" must hold numbers of 0 or more").arg(QLatin1String(Name));
            return false;
        }
        Result[size_t(i)] = array[i].toDouble();
    }
    return true;
}

} // namespace

TRoomInput::TRoomInput() = default;
TRoomInput::~TRoomInput() = default;

TInputResult ReadJsonFile(const QString& Path, QJsonObject& Root, QString& Message)
{
    bool read;
    // "-" reads the standard input, under the same size limit as a file.
    if (Path == QLatin1String("-")) {
        QFile in;
        read = in.open(stdin, QIODevice::ReadOnly)
               && ReadJsonObject(in, QStringLiteral("the standard input"), MaxInputSize, Root, Message);
    } else {
        read = ReadJsonObjectFile(Path, MaxInputSize, Root, Message);
    }
    return read ? TInputResult::Ok : TInputResult::BadInput;
}

namespace {

// Checks a room document and, with LoadCatalogue, makes its products the loaded catalogue.
TInputResult CheckRoomDocument(const QJsonObject& Root, bool LoadCatalogue, QString& Message)
{
    const QJsonValue exhaustValue = Root.value(QLatin1String("exhaust"));
    if (!exhaustValue.isUndefined() && !exhaustValue.isObject())
        return Bad(Message, QStringLiteral("\"exhaust\" must be an object"));
    const QJsonObject exhaust = exhaustValue.toObject();
    const bool hasExhaust = exhaustValue.isObject();
    if (hasExhaust && !exhaust.contains(QLatin1String("product")) && !exhaust.contains(QLatin1String("range")))
        return Bad(Message, QStringLiteral("\"exhaust\" needs a \"product\" or a \"range\""));
    for (const char* member : {"room", "simSetting", "selSetting"})
        if (Root.contains(QLatin1String(member)) && !Root.value(QLatin1String(member)).isObject())
            return Bad(Message, QStringLiteral("\"%1\" must be an object").arg(QLatin1String(member)));
    if (hasExhaust && exhaust.contains(QLatin1String("selSetting")) && !exhaust.value(QLatin1String("selSetting")).isObject())
        return Bad(Message, QStringLiteral("exhaust: \"selSetting\" must be an object"));
    if (LoadCatalogue)
        return LoadProducts(Root, hasExhaust ? &exhaust : nullptr, Message);
    return TInputResult::Ok;
}

// A new room of Floor, with the defaults of a new room, then what the document gives.
TInputResult FillRoom(const QJsonObject& Root, Cls_Floor& Floor, Cls_Room*& Room, QString& Message)
{
    const QJsonObject exhaust = Root.value(QLatin1String("exhaust")).toObject();
    const bool hasExhaust = Root.value(QLatin1String("exhaust")).isObject();
    // Room is set as soon as the record exists, so the caller holds the partly built room even
    // when a later step fails.
    Cls_Room* room = Cls_Room::SaveRoom(Floor, nullptr, QStringLiteral("Room"), TPreferences::GetRoomDefs(), 0, -1);
    Room = room;
    QString error;
    if (!FillRecordFromJson(*room, WithoutIdentity(Root.value(QLatin1String("room")).toObject()), error))
        return Bad(Message, QStringLiteral("room: ") + error);
    // The room carries exhaust only when the document has an exhaust object.
    room->SetSupplyAndExhaust(hasExhaust);
    // The room's own values are checked and stored before any product is sized against them.
    if (const TInputResult r = CheckRoom(*room, Message); r != TInputResult::Ok)
        return r;
    room->Update();

    for (int kind : {GK_Supply, GK_Exhaust}) {
        // Exhaust is the last kind, so leaving the loop skips nothing else.
        if (kind == GK_Exhaust && !hasExhaust)
            break;
        // The supply block is the document root itself, which is where "product", "range",
        // "selSetting" and "positions" are read for supply.
        const QJsonObject& block = kind == GK_Supply ? Root : exhaust;
        std::vector<const Cls_Product*> sizes;
        if (const TInputResult r = ProductSizes(block, kind, sizes, Message); r != TInputResult::Ok)
            return r;
        if (sizes.empty())
            continue; // no product: the room is not ready, which the simulation says
        const QJsonValue selection = block.value(QLatin1String("selSetting"));
        if (selection.isObject()) {
            if (const TInputResult r = ApplySelection(*room, kind, sizes, selection.toObject(), Message);
                r != TInputResult::Ok)
                return r;
        } else if (!ChooseFirstSize(*room, kind, sizes)) {
            Message = NoMatchText();
            return TInputResult::Refused;
        }
        ApplyLayout(*room, kind);
        // selection.toObject() is empty when no selSetting was given, so ApplyTurn then does
        // nothing.
        if (const TInputResult r = ApplyTurn(*room, kind, selection.toObject(), Message); r != TInputResult::Ok)
            return r;
        if (const TInputResult r = ApplyPositions(*room, kind, block.value(QLatin1String("positions")), Message);
            r != TInputResult::Ok)
            return r;
    }
    // The selection settings too are within their bounds.
    return CheckRoom(*room, Message);
}

// The member Name of Object as a text: Default when missing, false when of another kind.
bool TextMember(const QJsonObject& Object, const char* Name, const QString& Default, QString& Value)
{
    const QJsonValue v = Object.value(QLatin1String(Name));
    if (v.isUndefined()) {
        Value = Default;
        return true;
    }
    // For a value of another kind, such as "building": 3, Value is set to toString's empty result
    // and false is returned.
    Value = v.toString();
    return v.isString();
}

} // namespace

// Checks the document, loads its products, and builds a project named "Simulation" with one
// building and storey holding the room. Input.Project owns the project from here on, even when
// FillRoom fails.
TInputResult RoomFromJson(const QJsonObject& Root, TRoomInput& Input, QString& Message)
{
    if (const TInputResult r = CheckRoomDocument(Root, true, Message); r != TInputResult::Ok)
        return r;
    Input.Project = std::make_unique<Cls_SimProject>();
    Input.Project->SetName(QStringLiteral("Simulation"));
    Input.Project->Insert();
    Cls_Building* building = Cls_Building::SaveBuilding(*Input.Project, nullptr, QStringLiteral("Building"));
    Cls_Floor* floor = Cls_Floor::SaveFloor(*building, nullptr, QStringLiteral("Storey"));
    if (const TInputResult r = FillRoom(Root, *floor, Input.Room, Message); r != TInputResult::Ok)
        return r;
    Input.SimSetting = Root.value(QLatin1String("simSetting")).toObject();
    return TInputResult::Ok;
}

// A document without "rooms" is read as a single room document. Otherwise it must hold 1 to
// kMaxReportRooms room documents; every entry is checked before any record is built, and the
// sample catalogue is loaded once for all of them.
TInputResult ProjectFromJson(const QJsonObject& Root, TRoomInput& Input, std::vector<TReportRoom>& Rooms,
                             QString& Message)
{
    Rooms.clear();
    if (!Root.contains(QLatin1String("rooms"))) {
        const TInputResult r = RoomFromJson(Root, Input, Message);
        if (r == TInputResult::Ok)
            Rooms.push_back({Input.Room, Input.SimSetting});
        return r;
    }
    const QJsonValue roomsValue = Root.value(QLatin1String("rooms"));
    if (!roomsValue.isArray() || roomsValue.toArray().isEmpty())
        return Bad(Message, QStringLiteral("\"rooms\" must be an array of room documents"));
    const QJsonArray rooms = roomsValue.toArray();
    if (rooms.size() > kMaxReportRooms)
        return Bad(Message, QStringLiteral("a project document holds at most %1 rooms").arg(kMaxReportRooms));
    QString projectName;
    if (!TextMember(Root, "project", QStringLiteral("Project"), projectName))
        return Bad(Message, QStringLiteral("\"project\" must be a text"));
    // Every room names its products by a range of the sample catalogue, loaded once.
    for (const QJsonValue& item : rooms) {
        if (!item.isObject())
            return Bad(Message, QStringLiteral("every entry of \"rooms\" must be an object"));
        const QJsonObject doc = item.toObject();
        // A given product would be loaded under the same ID for every room, so project rooms must
        // name a range.
        if (doc.contains(QLatin1String("product"))
            || doc.value(QLatin1String("exhaust")).toObject().contains(QLatin1String("product")))
            return Bad(Message, QStringLiteral("the rooms of a project document name their products by \"range\""));
        if (const TInputResult r = CheckRoomDocument(doc, false, Message); r != TInputResult::Ok)
            return r;
    }
    // Only the presence of "range" counts in LoadProducts, which loads the sample catalogue and
    // adds no given product.
    const QJsonObject sample{{QStringLiteral("range"), QString()}};
    if (const TInputResult r = LoadProducts(sample, nullptr, Message); r != TInputResult::Ok)
        return r;
    Input.Project = std::make_unique<Cls_SimProject>();
    Input.Project->SetName(projectName);
    Input.Project->Insert();
    // Buildings and storeys are shared between rooms by exact name. A storey is keyed by building
    // and storey name, so storey "1" in buildings "A" and "B" gives two storeys.
    std::map<QString, Cls_Building*> buildings;
    std::map<std::pair<QString, QString>, Cls_Floor*> floors;
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        const QJsonObject doc = rooms[i].toObject();
        QString buildingName, floorName;
        if (!TextMember(doc, "building", QStringLiteral("Building"), buildingName)
            || !TextMember(doc, "storey", QStringLiteral("Storey"), floorName))
            return Bad(Message, QStringLiteral("rooms[%1]: \"building\" and \"storey\" must be texts").arg(i));
        Cls_Building*& building = buildings[buildingName];
        if (!building)
            building = Cls_Building::SaveBuilding(*Input.Project, nullptr, buildingName);
        Cls_Floor*& floor = floors[{buildingName, floorName}];
        if (!floor)
            floor = Cls_Floor::SaveFloor(*building, nullptr, floorName);
        Cls_Room* room = nullptr;
        if (const TInputResult r = FillRoom(doc, *floor, room, Message); r != TInputResult::Ok) {
            // The failing room's index is put before the message.
            Message = QStringLiteral("rooms[%1]: ").arg(i) + Message;
            return r;
        }
        Rooms.push_back({room, doc.value(QLatin1String("simSetting")).toObject()});
    }
    // Rooms cannot be empty here: the array was non-empty and each room succeeded.
    Input.Room = Rooms.front().Room;
    return TInputResult::Ok;
}

// Loads the sample catalogue, opens the project file with the binary engine, and picks the named
// room. A metadata exception raised while opening or checking becomes BadInput with its message.
TInputResult RoomFromProject(const QString& Path, const QString& Name, TRoomInput& Input, QString& Message)
{
    if (!QFileInfo(Path).isFile())
        return Bad(Message, QStringLiteral("cannot open %1").arg(Path));
    // The products of the project are those of the sample catalogue.
    const QJsonObject sample{{QStringLiteral("range"), QString()}};
    if (const TInputResult r = LoadProducts(sample, nullptr, Message); r != TInputResult::Ok)
        return r;
    TDatabase& db = *TMetaData::GetMetaStructure()->GetDatabase(DB_SimulationProject);
    TBinFileDBAccess::AccessRegister(db);
    TBinFileDBAccess::SaveRegister(db);
    try {
        db.SetOpenDBName(Path);
        db.AccessDB();
        // A room with a value no room can have refuses the file.
        THandleProjects::CheckStoredRooms();
        Input.Rooms = TRepObject::GetRecords(Cls_Room::TID);
    } catch (const TMetaDBException& e) {
        return Bad(Message, e.Message());
    }
    // An exact match is searched across all rooms first, then a case-insensitive one; the first
    // match wins. With rooms "office" and "Office", the name "Office" picks the second.
    for (bool exact : {true, false})
        for (const auto& record : Input.Rooms) {
            auto* room = static_cast<Cls_Room*>(record.get());
            if (!Input.Room && room->GetName().compare(Name, exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
                Input.Room = room;
        }
    if (!Input.Room)
        return Bad(Message, QStringLiteral("%1 has no room named \"%2\"").arg(Path, Name));
    // Only the chosen room's walls are loaded.
    Input.Room->LoadWalls();
    return TInputResult::Ok;
}

bool ApplySimSetting(Cls_Room& Room, Cls_SimSetting& Setting, const QJsonObject& Values, QString& Message)
{
    QJsonObject values = WithoutIdentity(Values);
    // These members are dropped before filling, so Setting keeps its own View, ForSummer and
    // ForSpeed. Speeds and DeltaTs are read later from the original Values.
    for (const char* fixed : {"View", "ForSummer", "ForSpeed", "Speeds", "DeltaTs"})
        values.remove(QLatin1String(fixed));
    QString error;
    if (!FillRecordFromJson(Setting, values, error)) {
        Message = QStringLiteral("simSetting: ") + error;
        return false;
    }
    // Each value the document gives is passed on to the room for the setting's season, and for the
    // view where it depends on one.
    const bool summer = Setting.GetForSummer();
    const int view = Setting.GetView();
    auto given = [&values](const char* Name) { return values.contains(QLatin1String(Name)); };
    if (given("UnitAirflow"))
        Room.SyncAirflowVal(summer, Setting.GetUnitAirflow());
    if (given("RoomTemp"))
        Room.SyncRoomTempVal(summer, Setting.GetRoomTemp());
    if (given("JetTemp"))
        Room.SyncJetTempVal(summer, Setting.GetJetTemp());
    if (given("Angle"))
        Room.SyncAngleVal(view, summer, Setting.GetAngle());
    if (given("HumanPos"))
        Room.SyncHumanPosition(view, summer, Setting.GetHumanPos());
    if (given("HumanSize"))
        Room.SyncHumanSize(Setting.GetHumanSize());
    // Typed contour values go to the speeds or to the temperature differences according to the
    // setting's ForSpeed.
    if (given("ContourVal1") || given("ContourVal2") || given("ContourVal3") || given("ContourVal4")) {
        const TSimVals typed{Setting.GetContourVal1(), Setting.GetContourVal2(), Setting.GetContourVal3(),
                             Setting.GetContourVal4()};
        if (Setting.GetForSpeed())
            Room.SyncSpeeds(LimitContours(typed, true));
        else
            Room.SyncDeltaT(LimitContours(typed, false));
    }
    TSimVals contours{};
    // Message is cleared so that a non-empty Message after ContourArray can only mean a malformed
    // array.
    Message.clear();
    if (ContourArray(Values, "Speeds", contours, Message))
        Room.SyncSpeeds(LimitContours(contours, true));
    // A malformed "Speeds" stops before "DeltaTs" is read; contours is reset to zeros inside
    // ContourArray each time.
    if (!Message.isEmpty())
        return false;
    if (ContourArray(Values, "DeltaTs", contours, Message))
        Room.SyncDeltaT(LimitContours(contours, false));
    return Message.isEmpty();
}

TInputResult ProjectFromFile(const QString& Path, std::unique_ptr<Cls_SimProject>& Project, QString& Message)
{
    TRoomInput probe;
    // Loads the sample catalogue and opens the file as the room reader does.
    const TInputResult r = RoomFromProject(Path, QString(), probe, Message);
    // Any other failure, such as an unopenable file or a refused stored room, is returned as it
    // is.
    if (r == TInputResult::BadInput && !Message.contains(QLatin1String("has no room named")))
        return r;
    TObjectList projects = TRepObject::GetRecords(Cls_SimProject::TID);
    if (projects.empty()) {
        Message = QStringLiteral("%1 holds no project").arg(Path);
        return TInputResult::BadInput;
    }
    // release moves the first project record out of the list into Project, which then owns it.
    Project.reset(static_cast<Cls_SimProject*>(projects.front().release()));
    return TInputResult::Ok;
}

namespace {

// Searches for an exact name first, then ignoring case, and returns the first item found. Without
// a match it returns a null pointer of the items' type.
template <class List>
auto* FindByName(List& Items, const QString& Name)
{
    for (bool exact : {true, false})
        for (auto& item : Items)
            if (item->GetName().compare(Name, exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
                return item.get();
    return static_cast<decltype(Items.front().get())>(nullptr);
}

} // namespace

bool ParseScope(const QString& Value, const QStringList& Args, qsizetype& I, QString& Scope, QString& Name)
{
    if (Value != u"project" && Value != u"building" && Value != u"storey" && Value != u"room")
        return false;
    Scope = Value;
    if (Value == u"project")
        return true;
    if (I + 1 >= Args.size())
        return false;
    Name = Args[++I];
    return true;
}

bool ScopeRooms(Cls_SimProject& Project, const QString& Scope, const QString& Name, std::vector<Cls_Room*>& Rooms,
                const TRepObject*& Main)
{
    // Main is the project unless a building, storey or room is found.
    Main = &Project;
    if (Scope == u"project") {
        Project.CollectRooms(Rooms);
        return true;
    }
    Cls_Building* building = nullptr;
    Cls_Floor* floor = nullptr;
    Cls_Room* room = nullptr;
    for (auto& b : Project.GetAvailableBuildings(false)) {
        // Buildings and storeys match by name ignoring case, and the first match is kept; a room
        // is found with FindByName on each storey until one matches.
        if (Scope == u"building" && !building && b->GetName().compare(Name, Qt::CaseInsensitive) == 0)
            building = b.get();
        for (auto& f : b->GetAvailableFloors(false)) {
            if (Scope == u"storey" && !floor && f->GetName().compare(Name, Qt::CaseInsensitive) == 0)
                floor = f.get();
            if (Scope == u"room" && !room)
                room = FindByName(f->GetAvailableRooms(false), Name);
        }
    }
    // Only the variable of the requested scope can be set, so exactly one branch applies, and an
    // unmatched name returns false.
    if (building) {
        building->CollectRooms(Rooms);
        Main = building;
    } else if (floor) {
        floor->CollectRooms(Rooms);
        Main = floor;
    } else if (room) {
        room->CollectRooms(Rooms);
        Main = room;
    } else {
        return false;
    }
    return true;
}

TInputResult AddRoomFromJson(Cls_Floor& Floor, const QJsonObject& Root, Cls_Room*& Room, QString& Message)
{
    Room = nullptr;
    // The catalogue is not loaded here, so it must already hold the products that the room
    // document names.
    if (const TInputResult r = CheckRoomDocument(Root, false, Message); r != TInputResult::Ok)
        return r;
    return FillRoom(Root, Floor, Room, Message);
}

} // namespace brisavent::cli
