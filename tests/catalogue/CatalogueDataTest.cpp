// Checks the sample catalogue of data/catalogue/ as data: every record carries every field of
// its table with the right JSON type, identifiers are unique, the links between products,
// performance records, photos and translations resolve, and every kind of range that the
// selection, sizing and simulation code has to meet is present.

#include <QDate>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

namespace {

const QString CatalogueDir = QStringLiteral(BRISAVENT_SOURCE_DIR "/data/catalogue/");

enum class TKind { Integer, Double, Text };

struct TField {
    const char* Name;
    TKind Kind;
};

constexpr TKind I = TKind::Integer;
constexpr TKind D = TKind::Double;
constexpr TKind T = TKind::Text;

const std::vector<TField> ProductFields = {
    {"ID", I}, {"GrillKind", I}, {"Mounting", I}, {"SubCategory", T}, {"Range", T}, {"Category", I},
    {"Industry", I}, {"Tertiary", I}, {"Hospital", I}, {"TertiaryApp3", I}, {"TertiaryApp5", I},
    {"TertiaryApp1", I}, {"TertiaryApp4", I}, {"TertiaryApp2", I}, {"LengthMin", I}, {"LengthMax", I},
    {"WidthMin", I}, {"WidthMax", I}, {"SizeMax", I}, {"SizeMin", I}, {"SlotMax", I}, {"SlotMin", I},
    {"Size", T}, {"SubCatItemID", I}, {"RangeItemID", I}, {"FullItemID", I}, {"ValidFrom", T},
    {"ValidUntil", T}, {"Status", I}, {"Photo100_CLS_REF", I}, {"Photo100_OBJ_REF", I},
    {"IndirectData_CLS_REF", I}, {"IndirectData_OBJ_REF", I}};

const std::vector<TField> IndirectFields = {
    {"ID", I}, {"LengthStep", I}, {"WidthStep", I}, {"SlotStep", I}, {"LengthIntern", I},
    {"WidthIntern", I}, {"AkSlotLength", D}, {"AkLength", D}, {"AkLengthWidth", D}, {"Ak", D},
    {"K", D}, {"Kz", D}, {"Kr", D}, {"Kp", D}, {"K1", D}, {"K2", D}, {"K3", D}, {"StitchLength", I},
    {"StitchWidth", I}, {"StitchDiam", I}, {"LengthAuto", T}, {"Blow", I}, {"Directions", I},
    {"HasVAngle", I}, {"HasHAngle", I}, {"HAngleStep", I}, {"HAngleMax", I}, {"HAngleMin", I},
    {"VAngleMin", I}, {"VAngleMax", I}, {"VangleStep", I}, {"LengthInstall", I}, {"WidthInstall", I},
    {"DiamInstall", I}, {"K500", D}, {"K250", D}, {"K2000", D}, {"K8000", D}, {"K4000", D},
    {"K63", D}, {"K125", D}, {"K1000", D}};

const std::vector<TField> PhotoFields = {{"ID", I}, {"Picture100x100", T}};

const std::vector<TField> TranslationFields = {{"ID", I}, {"ItemID", I}, {"LangID", T}, {"Text", T}};

constexpr int PhotoTID = 17;
constexpr int IndirectDataTID = 15;
constexpr int MaxSlots = 15;   // the slot orientation code holds one hexadecimal digit per slot

struct TTable {
    const char* File;
    const char* Key;
    const std::vector<TField>* Fields;
};

const TTable Tables[] = {
    {"products.json", "products", &ProductFields},
    {"indirect.json", "indirectData", &IndirectFields},
    {"photos.json", "photos", &PhotoFields},
    {"translations.json", "translations", &TranslationFields},
};

QJsonArray LoadTable(const TTable& table)
{
    QFile file(CatalogueDir + QLatin1String(table.File));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << table.File;
        return {};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        ADD_FAILURE() << table.File << ": " << error.errorString().toStdString() << " at " << error.offset;
        return {};
    }
    const QJsonValue records = doc.object().value(QLatin1String(table.Key));
    EXPECT_TRUE(records.isArray()) << table.File << " has no array \"" << table.Key << '"';
    EXPECT_EQ(doc.object().size(), 1) << table.File << " holds more than its table";
    return records.toArray();
}

int Int(const QJsonObject& o, const char* name) { return o.value(QLatin1String(name)).toInt(); }
double Dbl(const QJsonObject& o, const char* name) { return o.value(QLatin1String(name)).toDouble(); }
QString Str(const QJsonObject& o, const char* name) { return o.value(QLatin1String(name)).toString(); }

// The catalogue as the tests read it, loaded once.
struct TCatalogue {
    QJsonArray Products, Indirect, Photos, Translations;
    QHash<int, QJsonObject> IndirectById, PhotoById;

    TCatalogue()
    {
        Products = LoadTable(Tables[0]);
        Indirect = LoadTable(Tables[1]);
        Photos = LoadTable(Tables[2]);
        Translations = LoadTable(Tables[3]);
        for (const QJsonValue& v : Indirect)
            IndirectById.insert(Int(v.toObject(), "ID"), v.toObject());
        for (const QJsonValue& v : Photos)
            PhotoById.insert(Int(v.toObject(), "ID"), v.toObject());
    }

    const QJsonObject* IndirectOf(const QJsonObject& product) const
    {
        const auto it = IndirectById.constFind(Int(product, "IndirectData_OBJ_REF"));
        return it == IndirectById.cend() ? nullptr : &*it;
    }
};

const TCatalogue& Catalogue()
{
    static const TCatalogue catalogue;
    return catalogue;
}

QString Today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// The area model a size record falls into, read from which coefficient of its performance
// record is set (fixed area, length x width, slots x length, linear), 0 when none applies.
int AreaModel(const QJsonObject& p, const QJsonObject& d)
{
    if (Dbl(d, "Ak") > 0)
        return 1;
    if (Dbl(d, "AkLengthWidth") > 0)
        return Int(p, "LengthMin") > 0 && Int(p, "WidthMin") > 0 ? 2 : 0;
    if (Dbl(d, "AkSlotLength") > 0)
        return Int(p, "LengthMin") > 0 && Int(p, "SlotMin") > 0 ? 3 : 0;
    if (Dbl(d, "AkLength") > 0 && Int(p, "WidthMin") > 0)
        return 4;
    return 0;
}

bool BothAngles(const QJsonObject& d) { return Int(d, "HasHAngle") == 1 && Int(d, "HasVAngle") == 1; }

TEST(CatalogueDataTest, RecordsCarryEveryFieldWithItsType)
{
    const TCatalogue& cat = Catalogue();
    const QJsonArray* arrays[] = {&cat.Products, &cat.Indirect, &cat.Photos, &cat.Translations};
    for (int t = 0; t < 4; ++t) {
        const TTable& table = Tables[t];
        ASSERT_FALSE(arrays[t]->isEmpty()) << table.File;
        for (const QJsonValue& value : *arrays[t]) {
            ASSERT_TRUE(value.isObject()) << table.File;
            const QJsonObject record = value.toObject();
            SCOPED_TRACE(std::string(table.File) + " ID " + std::to_string(Int(record, "ID")));
            QSet<QString> expected;
            for (const TField& field : *table.Fields) {
                expected.insert(QLatin1String(field.Name));
                const QJsonValue v = record.value(QLatin1String(field.Name));
                switch (field.Kind) {
                case TKind::Text:
                    EXPECT_TRUE(v.isString()) << field.Name << " is not a text";
                    break;
                case TKind::Double:
                    EXPECT_TRUE(v.isDouble() && std::isfinite(v.toDouble())) << field.Name << " is not a number";
                    break;
                case TKind::Integer: {
                    const double x = v.toDouble(std::numeric_limits<double>::quiet_NaN());
                    EXPECT_TRUE(v.isDouble() && x == std::trunc(x) && std::abs(x) <= 2147483647.0)
                        << field.Name << " is not an integer";
                    break;
                }
                }
            }
            for (const QString& key : record.keys())
                EXPECT_TRUE(expected.contains(key)) << "unknown field " << key.toStdString();
        }
    }
}

TEST(CatalogueDataTest, IdentifiersArePositiveAndUniquePerTable)
{
    const TCatalogue& cat = Catalogue();
    const QJsonArray* arrays[] = {&cat.Products, &cat.Indirect, &cat.Photos, &cat.Translations};
    for (int t = 0; t < 4; ++t) {
        QSet<int> seen;
        for (const QJsonValue& v : *arrays[t]) {
            const int id = Int(v.toObject(), "ID");
            EXPECT_GT(id, 0) << Tables[t].File;
            EXPECT_FALSE(seen.contains(id)) << Tables[t].File << " repeats ID " << id;
            seen.insert(id);
        }
    }
}

TEST(CatalogueDataTest, LinksResolveAndARangeSharesOnePerformanceRecord)
{
    const TCatalogue& cat = Catalogue();
    QSet<int> usedIndirect, usedPhotos;
    QHash<QString, int> indirectOfRange;
    int withoutPerformance = 0;
    for (const QJsonValue& v : cat.Products) {
        const QJsonObject p = v.toObject();
        SCOPED_TRACE("product " + std::to_string(Int(p, "ID")));
        EXPECT_EQ(Int(p, "Photo100_CLS_REF"), PhotoTID);
        EXPECT_TRUE(cat.PhotoById.contains(Int(p, "Photo100_OBJ_REF"))) << "photo link does not resolve";
        usedPhotos.insert(Int(p, "Photo100_OBJ_REF"));
        const int ref = Int(p, "IndirectData_OBJ_REF");
        if (Int(p, "IndirectData_CLS_REF") == 0 && ref == 0) {
            ++withoutPerformance;
        } else {
            EXPECT_EQ(Int(p, "IndirectData_CLS_REF"), IndirectDataTID);
            EXPECT_NE(cat.IndirectOf(p), nullptr) << "performance link does not resolve";
            usedIndirect.insert(ref);
        }
        // The size records of one range share the range's performance record.
        const QString range = QString::number(Int(p, "GrillKind")) + QLatin1Char('/') + Str(p, "Range");
        const auto known = indirectOfRange.constFind(range);
        if (known == indirectOfRange.cend()) {
            indirectOfRange.insert(range, ref);
        } else {
            EXPECT_EQ(*known, ref) << range.toStdString() << " links to two performance records";
        }
    }
    EXPECT_GT(withoutPerformance, 0) << "no product without performance record";
    EXPECT_EQ(usedIndirect.size(), cat.Indirect.size()) << "a performance record no product uses";
    EXPECT_EQ(usedPhotos.size(), cat.Photos.size()) << "a photo no product uses";
}

TEST(CatalogueDataTest, PhotosArePng100By100)
{
    for (const QJsonValue& v : Catalogue().Photos) {
        const QString file = Str(v.toObject(), "Picture100x100");
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(file.startsWith(QLatin1String("photos/")) && !file.contains(QLatin1String("..")));
        QImageReader reader(CatalogueDir + file, "png");
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(reader.format(), QByteArray("png"));
        EXPECT_EQ(image.size(), QSize(100, 100));
    }
}

TEST(CatalogueDataTest, EveryTextItemHasEnglishAndMostHaveAllFiveLanguages)
{
    const TCatalogue& cat = Catalogue();
    const QStringList languages = {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("pt"),
                                   QStringLiteral("es"), QStringLiteral("ro")};
    QHash<int, QSet<QString>> languagesOfItem;
    for (const QJsonValue& v : cat.Translations) {
        const QJsonObject t = v.toObject();
        const QString lang = Str(t, "LangID");
        EXPECT_TRUE(languages.contains(lang)) << "language " << lang.toStdString();
        EXPECT_FALSE(Str(t, "Text").trimmed().isEmpty()) << "translation " << Int(t, "ID");
        EXPECT_FALSE(languagesOfItem[Int(t, "ItemID")].contains(lang))
            << "item " << Int(t, "ItemID") << " has two " << lang.toStdString() << " texts";
        languagesOfItem[Int(t, "ItemID")].insert(lang);
    }
    QSet<int> referenced;
    for (const QJsonValue& v : cat.Products) {
        referenced.insert(Int(v.toObject(), "SubCatItemID"));
        referenced.insert(Int(v.toObject(), "RangeItemID"));
    }
    int englishOnly = 0;
    for (const int item : referenced) {
        const QSet<QString>& langs = languagesOfItem.value(item);
        EXPECT_TRUE(langs.contains(QStringLiteral("en"))) << "item " << item << " has no English text";
        if (langs.size() == 1) {
            ++englishOnly;
        } else {
            EXPECT_EQ(langs.size(), languages.size()) << "item " << item << " lacks a language";
        }
    }
    EXPECT_EQ(englishOnly, 1) << "exactly one item shows the fall-back to English";
    for (auto it = languagesOfItem.cbegin(); it != languagesOfItem.cend(); ++it)
        EXPECT_TRUE(referenced.contains(it.key())) << "item " << it.key() << " is not used";
}

TEST(CatalogueDataTest, CodesDatesAndDimensionsAreConsistent)
{
    const TCatalogue& cat = Catalogue();
    for (const QJsonValue& v : cat.Products) {
        const QJsonObject p = v.toObject();
        SCOPED_TRACE("product " + std::to_string(Int(p, "ID")) + " " + Str(p, "Range").toStdString());
        EXPECT_TRUE(Int(p, "GrillKind") == 1 || Int(p, "GrillKind") == 2);
        EXPECT_TRUE(Int(p, "Mounting") >= 1 && Int(p, "Mounting") <= 5);
        EXPECT_TRUE(Int(p, "Category") >= 1 && Int(p, "Category") <= 13);
        EXPECT_FALSE(Str(p, "Range").isEmpty());
        EXPECT_FALSE(Str(p, "SubCategory").isEmpty());
        int apps = 0;
        for (const char* flag : {"Industry", "Tertiary", "Hospital", "TertiaryApp1", "TertiaryApp2",
                                 "TertiaryApp3", "TertiaryApp4", "TertiaryApp5"})
            EXPECT_TRUE(Int(p, flag) == 0 || Int(p, flag) == 1) << flag;
        for (const char* app : {"TertiaryApp1", "TertiaryApp2", "TertiaryApp3", "TertiaryApp4", "TertiaryApp5"})
            apps += Int(p, app);
        EXPECT_EQ(Int(p, "Tertiary") != 0, apps > 0) << "tertiary products and application bits go together";
        EXPECT_TRUE(Int(p, "Tertiary") + Int(p, "Industry") + Int(p, "Hospital") > 0) << "offered in no market";
        for (const char* date : {"ValidFrom", "ValidUntil"}) {
            const QString text = Str(p, date);
            if (!text.isEmpty()) {
                EXPECT_EQ(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("yyyy-MM-dd")),
                          text) << date;
            }
        }
        EXPECT_FALSE(Str(p, "ValidFrom").isEmpty());

        const QJsonObject* d = cat.IndirectOf(p);
        const struct {
            const char *Min, *Max, *Step;
        } pairs[] = {{"LengthMin", "LengthMax", "LengthStep"}, {"WidthMin", "WidthMax", "WidthStep"},
                     {"SizeMin", "SizeMax", nullptr}, {"SlotMin", "SlotMax", nullptr}};
        // A slot product may leave its largest width 0: it follows from the slot count.
        const bool derivedWidth = Int(p, "SlotMin") > 0 && Int(p, "WidthMax") == 0;
        for (const auto& pair : pairs) {
            EXPECT_GE(Int(p, pair.Min), 0) << pair.Min;
            if (!(derivedWidth && pair.Step && std::string_view(pair.Step) == "WidthStep")) {
                EXPECT_LE(Int(p, pair.Min), Int(p, pair.Max)) << pair.Min;
            }
            // A stepped walk from the minimum towards the maximum needs a positive step.
            if (pair.Step && d && Int(p, pair.Min) < Int(p, pair.Max)) {
                EXPECT_GT(Int(*d, pair.Step), 0) << pair.Step;
            }
        }
        EXPECT_LE(Int(p, "SlotMax"), MaxSlots);
        if (d && Dbl(*d, "AkSlotLength") > 0) {
            EXPECT_GE(Int(p, "SlotMin"), 1) << "slot product without slots";
        }
        if (d && !Str(*d, "LengthAuto").isEmpty()) {
            const QStringList pieces = Str(*d, "LengthAuto").split(QLatin1Char('/'));
            for (const QString& piece : pieces) {
                bool ok = false;
                EXPECT_GT(piece.toInt(&ok), 0) << "length list piece " << piece.toStdString();
                EXPECT_TRUE(ok);
            }
        }
    }
}

struct TRangeKind {
    const char* Name;
    std::function<bool(const QJsonObject& product, const QJsonObject* indirect)> Matches;
};

bool Supply(const QJsonObject& p, int mounting, int category)
{
    return Int(p, "GrillKind") == 1 && Int(p, "Mounting") == mounting && Int(p, "Category") == category;
}

bool Exhaust(const QJsonObject& p, int mounting)
{
    return Int(p, "GrillKind") == 2 && Int(p, "Mounting") == mounting;
}

// The second linear model's area per length, We x 0.00000063 - 0.000041 m2/mm, is 0 or less
// for effective widths up to about 65 mm.
bool LinearAreaNotPositive(const QJsonObject& p, const QJsonObject& d)
{
    return (Int(p, "WidthMin") + Int(d, "WidthIntern")) * 0.00000063 - 0.000041 <= 0;
}

const std::vector<TRangeKind>& RangeKinds()
{
    using P = const QJsonObject&;
    using Dp = const QJsonObject*;
    static const std::vector<TRangeKind> kinds = {
        {"square diffuser, length x width model, more than ten steps", [](P p, Dp d) {
             return d && Supply(p, 1, 3) && AreaModel(p, *d) == 2 && Int(p, "LengthMin") == Int(p, "WidthMin") &&
                    Int(p, "LengthMax") == Int(p, "WidthMax") && Int(*d, "LengthStep") > 0 &&
                    (Int(p, "LengthMax") - Int(p, "LengthMin")) / Int(*d, "LengthStep") > 10;
         }},
        {"one-size square diffuser with fixed Ak and three simulation directions", [](P p, Dp d) {
             return d && Supply(p, 1, 3) && AreaModel(p, *d) == 1 && Int(*d, "Blow") != 1 &&
                    (Int(*d, "Directions") == 22 || Int(*d, "Directions") == 54);
         }},
        {"ceiling grille with length and width ranges, negative allowances, adjustable angles", [](P p, Dp d) {
             return d && Supply(p, 1, 2) && AreaModel(p, *d) == 2 && Int(p, "LengthMin") < Int(p, "LengthMax") &&
                    Int(p, "WidthMin") < Int(p, "WidthMax") && Int(*d, "LengthIntern") < 0 &&
                    Int(*d, "WidthIntern") < 0 && BothAngles(*d);
         }},
        {"linear diffuser of the first model for wall and ceiling", [](P p, Dp d) {
             return d && Int(p, "GrillKind") == 1 && Int(p, "Mounting") == 5 && AreaModel(p, *d) == 4 &&
                    std::nearbyint(Dbl(*d, "AkLength")) == 1;
         }},
        {"slot diffuser with stepped lengths", [](P p, Dp d) {
             return d && Supply(p, 1, 8) && AreaModel(p, *d) == 3 && Str(*d, "LengthAuto").isEmpty() &&
                    Int(p, "LengthMin") < Int(p, "LengthMax") && Int(*d, "Blow") != 1;
         }},
        {"slot diffuser with a fixed list of lengths", [](P p, Dp d) {
             return d && Supply(p, 1, 8) && AreaModel(p, *d) == 3 && !Str(*d, "LengthAuto").isEmpty() &&
                    Int(p, "SlotMin") == Int(p, "SlotMax");
         }},
        {"slot diffuser blowing perpendicular", [](P p, Dp d) {
             return d && Supply(p, 1, 8) && AreaModel(p, *d) == 3 && Int(*d, "Blow") == 1;
         }},
        {"swirl diffuser with diameters", [](P p, Dp d) {
             return d && Supply(p, 1, 7) && AreaModel(p, *d) != 0 && Int(p, "SizeMin") > 0;
         }},
        {"swirl diffuser with a square face and no diameter", [](P p, Dp d) {
             return d && Supply(p, 1, 7) && AreaModel(p, *d) != 0 && Int(p, "SizeMax") == 0 &&
                    Int(p, "LengthMin") > 0 && Int(p, "LengthMin") == Int(p, "WidthMin");
         }},
        {"circular diffuser with butterfly blow", [](P p, Dp d) {
             return d && Supply(p, 1, 9) && AreaModel(p, *d) != 0 && Int(*d, "Blow") == 1 && BothAngles(*d) &&
                    Int(*d, "HAngleMin") == 0 && Int(*d, "VAngleMin") == 0 &&
                    Int(*d, "HAngleMax") == Int(*d, "VAngleMax");
         }},
        {"hospital diffuser, directions 6", [](P p, Dp d) {
             return d && Supply(p, 1, 12) && AreaModel(p, *d) != 0 && Int(*d, "Directions") == 6;
         }},
        {"industrial high-height diffuser with a size designation that is not a number", [](P p, Dp d) {
             bool number = false;
             Str(p, "Size").trimmed().toInt(&number);
             return d && Supply(p, 1, 11) && AreaModel(p, *d) != 0 && !Str(p, "Size").isEmpty() && !number;
         }},
        {"wall grille with both angles", [](P p, Dp d) {
             return d && Supply(p, 2, 1) && AreaModel(p, *d) == 2 && BothAngles(*d);
         }},
        {"wall linear diffuser of the second model with a record too narrow for a positive area", [](P p, Dp d) {
             return d && Int(p, "GrillKind") == 1 && Int(p, "Mounting") == 2 && AreaModel(p, *d) == 4 &&
                    std::nearbyint(Dbl(*d, "AkLength")) == 2 && LinearAreaNotPositive(p, *d);
         }},
        {"ventilation inlet", [](P p, Dp d) { return d && Supply(p, 2, 10) && AreaModel(p, *d) != 0; }},
        {"flat displacement unit", [](P p, Dp d) {
             return d && Supply(p, 2, 13) && AreaModel(p, *d) != 0 && Int(*d, "Directions") != 5 &&
                    Int(*d, "Directions") != 52 && Int(*d, "Directions") != 54;
         }},
        {"semicircular displacement unit", [](P p, Dp d) {
             return d && Supply(p, 2, 13) && AreaModel(p, *d) != 0 && Int(*d, "Directions") == 52;
         }},
        {"corner displacement unit", [](P p, Dp d) {
             return d && Supply(p, 2, 13) && AreaModel(p, *d) != 0 && Int(*d, "Directions") == 54;
         }},
        {"floor grille", [](P p, Dp d) { return d && Supply(p, 3, 4) && AreaModel(p, *d) != 0; }},
        {"floor diffuser", [](P p, Dp d) { return d && Supply(p, 3, 5) && AreaModel(p, *d) != 0; }},
        {"duct diffuser", [](P p, Dp d) { return d && Supply(p, 4, 6) && AreaModel(p, *d) != 0; }},
        {"exhaust ceiling grille", [](P p, Dp d) { return d && Exhaust(p, 1) && AreaModel(p, *d) != 0; }},
        {"exhaust wall grille", [](P p, Dp d) { return d && Exhaust(p, 2) && AreaModel(p, *d) != 0; }},
        {"exhaust floor grille", [](P p, Dp d) { return d && Exhaust(p, 3) && AreaModel(p, *d) != 0; }},
        {"exhaust duct grille", [](P p, Dp d) { return d && Exhaust(p, 4) && AreaModel(p, *d) != 0; }},
        {"exhaust wall-and-ceiling grille", [](P p, Dp d) { return d && Exhaust(p, 5) && AreaModel(p, *d) != 0; }},
        {"abolished range", [](P p, Dp) {
             return !Str(p, "ValidUntil").isEmpty() && Str(p, "ValidUntil") < Today();
         }},
        {"range with an empty end of validity", [](P p, Dp) { return Str(p, "ValidUntil").isEmpty(); }},
        {"range in test", [](P p, Dp) { return Str(p, "ValidFrom") > Today(); }},
        {"product without performance record", [](P, Dp d) { return d == nullptr; }},
        {"product whose every area coefficient is 0", [](P, Dp d) {
             return d && Dbl(*d, "Ak") == 0 && Dbl(*d, "AkLengthWidth") == 0 && Dbl(*d, "AkSlotLength") == 0 &&
                    Dbl(*d, "AkLength") == 0;
         }},
        {"range only for tertiary application 5", [](P p, Dp) {
             return Int(p, "Tertiary") == 1 && Int(p, "TertiaryApp5") == 1 && Int(p, "TertiaryApp1") == 0 &&
                    Int(p, "TertiaryApp2") == 0 && Int(p, "TertiaryApp3") == 0 && Int(p, "TertiaryApp4") == 0;
         }},
        {"industry-only range", [](P p, Dp) {
             return Int(p, "Industry") == 1 && Int(p, "Tertiary") == 0 && Int(p, "Hospital") == 0;
         }},
        {"hospital-only range", [](P p, Dp) {
             return Int(p, "Hospital") == 1 && Int(p, "Tertiary") == 0 && Int(p, "Industry") == 0;
         }},
    };
    return kinds;
}

TEST(CatalogueDataTest, EveryListedKindOfRangeIsPresent)
{
    const TCatalogue& cat = Catalogue();
    for (const TRangeKind& kind : RangeKinds()) {
        bool found = false;
        for (const QJsonValue& v : cat.Products)
            found = found || kind.Matches(v.toObject(), cat.IndirectOf(v.toObject()));
        EXPECT_TRUE(found) << "missing: " << kind.Name;
    }
}

TEST(CatalogueDataTest, SomeRangesHaveSeveralSizeRecords)
{
    QHash<QString, int> records;
    for (const QJsonValue& v : Catalogue().Products)
        ++records[QString::number(Int(v.toObject(), "GrillKind")) + QLatin1Char('/') + Str(v.toObject(), "Range")];
    int several = 0;
    for (const int n : records)
        several += n > 1 ? 1 : 0;
    EXPECT_GE(several, 3);
}

} // namespace
