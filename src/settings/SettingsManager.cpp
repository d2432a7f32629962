/*
 * Reads and writes the program's preferences as text values grouped in sections of a settings
 * store. The typed getters parse a stored text and fall back to a default when it is missing or
 * unreadable, and the setters turn each value into text. LoadSettings walks every section in a
 * fixed order, pushes each value into the preference holders and returns the login texts.
 * CurrentValues gathers the same sections and items from those holders, and SaveSettings writes
 * that list in one call. The login mail and password pass through a reversible byte scramble, and
 * each access opens the store afresh from the names held in Key().
 */
#include "SettingsManager.h"
#include "MessageIds.h"

#include "ComfortPreferences.h"
#include "Conversions.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "SettingsStore.h"
#include "Translation.h"
#include "Units.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace brisavent {

namespace {

// The names that pick the store; they start as the program's own pair and OpenSettings replaces
// them.
struct StoreKey {
    QString Vendor = QStringLiteral("Delmaro");
    QString Application = QStringLiteral("Brisavent");
};

StoreKey& Key()
{
    // One pair shared by every call, made on first use.
    static StoreKey key;
    return key;
}

platform::TSettingsStore Store()
{
    // A new store object for each call, built from the names current at that moment, so a change
    // made by OpenSettings holds for every later read or write.
    return platform::TSettingsStore(Key().Vendor, Key().Application);
}

std::optional<QString> Stored(const QString& section, const QString& item)
{
    return Store().Read(section, item);
}

// Base-10 whole numbers only, with surrounding blanks allowed: " 12 " gives 12, while "1.5" or an
// empty text gives no value.
std::optional<qint64> ParseInteger(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// The program's own key for the login texts: any fixed 54 bytes serve.
constexpr std::array<unsigned char, 54> kScrambleKey{
    0x5B, 0xC2, 0x17, 0x9E, 0x33, 0x6A, 0xD4, 0x08, 0x71, 0xAF, 0x2C, 0xE5, 0x94, 0x3D, 0x60, 0xB8, 0x1F, 0xCA,
    0x47, 0x8D, 0xF2, 0x29, 0x5E, 0x93, 0x0C, 0xB1, 0x76, 0xDB, 0x42, 0xE9, 0x15, 0x88, 0x3F, 0xA6, 0x6D, 0xC0,
    0x24, 0x99, 0xFE, 0x51, 0x0A, 0xB7, 0x7C, 0xE3, 0x38, 0x85, 0xDA, 0x13, 0x6F, 0xA2, 0x4B, 0xF0, 0x2E, 0x97,
};

// Section and value names.
const QString kLogin = QStringLiteral("Login");
// LoadSettings and CurrentValues both use these names, so a value is read back from the same
// section it is written to.
const QString kUnits = QStringLiteral("Units");
const QString kLanguage = QStringLiteral("Language");
const QString kRoomDefs = QStringLiteral("RoomDefs");
const QString kNameDefs = QStringLiteral("NameDefs");
const QString kFilterDefs = QStringLiteral("FilterDefs");
const QString kSimulate = QStringLiteral("Simulate");
const QString kHumanFigure = QStringLiteral("HumanFigure");
const QString kColors = QStringLiteral("Colors");
const QString kComfort = QStringLiteral("Comfort");

// The quantities whose display unit is stored, with their value names.
struct UnitSetting {
    // The value name in the Units section.
    const char* Item;
    // Returns the unit object whose current index is stored and restored.
    TBaseUnit& (*Unit)();
    // The index used when nothing readable is stored.
    int Default;
};
// Load and save walk this one table, so a quantity added here is both read and written under its
// item name.
const std::array<UnitSetting, 7> kUnitSettings{{
    {"Temperature", &TTemperature::Unit, 0},
    {"Velocity", &TVelocity::Unit, 0},
    {"Length", &TLength::Unit, 0},
    {"DimLength", &TDimLength::Unit, 0},
    {"Surface", &TEffectiveSurface::Unit, 0},
    {"Airflow", &TAirflow::Unit, 1},
    {"Pressure", &TPressure::Unit, 0},
}};

// The room defaults in their stored order.
struct RoomSetting {
    const char* Item;
    // A pointer to the member of TRoomDefs that the value fills, so one loop serves every field.
    double TRoomDefs::*Field;
};
// Load and save walk this table in the same order, each value passing through DoubleText.
const std::array<RoomSetting, 15> kRoomSettings{{
    {"Width", &TRoomDefs::Width},
    {"Depth", &TRoomDefs::Depth},
    {"Height", &TRoomDefs::Height},
    {"DistLeft", &TRoomDefs::DistLeft},
    {"DistRight", &TRoomDefs::DistRight},
    {"DistFront", &TRoomDefs::DistFront},
    {"DistBack", &TRoomDefs::DistBack},
    {"ZoneHeight", &TRoomDefs::ZoneHeight},
    {"RoomSummerTemp", &TRoomDefs::RoomSummerTemp},
    {"RoomWinterTemp", &TRoomDefs::RoomWinterTemp},
    {"JetSummerTemp", &TRoomDefs::JetSummerTemp},
    {"JetWinterTemp", &TRoomDefs::JetWinterTemp},
    {"SupplyAirflow", &TRoomDefs::SupplyAirflow},
    {"ExhaustAirflow", &TRoomDefs::ExhaustAirflow},
    {"RoomNoiseRate", &TRoomDefs::RoomNoiseRate},
}};

// The item name plus the number, e.g. ("XP", 2) gives "XP2".
QString Indexed(const char* item, int index)
{
    return QLatin1String(item) + QString::number(index);
}

QString DoubleText(double v)
{
    // Every double of the store goes through this one conversion with the same precision argument,
    // so load and save agree on the text.
    return TConversions::Number2String(v, 5);
}

} // namespace

void TSettingsManager::OpenSettings(const QString& VendorName, const QString& ApplName)
{
    // Replaces the shared names; every later Store() opens the store under them.
    Key() = {VendorName, ApplName};
}

// Nothing to release: each access opens and drops its own store.
void TSettingsManager::CloseSettings() {}

QString TSettingsManager::FilePath()
{
    return Store().FilePath();
}

void TSettingsManager::SetKey(const QString& TheSection, const QString& TheItem, const QString& TheVal)
{
    // Written at once through its own store object.
    Store().Write(TheSection, TheItem, TheVal);
}

QString TSettingsManager::GetKey(const QString& TheSection, const QString& TheItem, const QString& DefaultVal)
{
    // A stored empty text is returned as it is; only a missing item gives DefaultVal.
    return Stored(TheSection, TheItem).value_or(DefaultVal);
}

void TSettingsManager::SetBoolKey(const QString& TheSection, const QString& TheItem, bool TheVal)
{
    SetKey(TheSection, TheItem, TheVal ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TSettingsManager::GetBoolKey(const QString& TheSection, const QString& TheItem, bool DefaultVal)
{
    // Only a stored 1 is true: "2" or "-1" gives false, while a non-number or a missing item gives
    // DefaultVal.
    const auto text = Stored(TheSection, TheItem);
    const auto v = text ? ParseInteger(*text) : std::nullopt;
    return v ? *v == 1 : DefaultVal;
}

void TSettingsManager::SetIntKey(const QString& TheSection, const QString& TheItem, int TheVal)
{
    SetKey(TheSection, TheItem, QString::number(TheVal));
}

int TSettingsManager::GetIntKey(const QString& TheSection, const QString& TheItem, int DefaultVal)
{
    const auto text = Stored(TheSection, TheItem);
    const auto v = text ? ParseInteger(*text) : std::nullopt;
    // Values beyond int give the default rather than being cut: "3000000000" gives DefaultVal.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return DefaultVal;
    return int(*v);
}

void TSettingsManager::SetCardKey(const QString& TheSection, const QString& TheItem, std::uint32_t TheVal)
{
    SetKey(TheSection, TheItem, QString::number(TheVal));
}

std::uint32_t TSettingsManager::GetCardKey(const QString& TheSection, const QString& TheItem, std::uint32_t DefaultVal)
{
    const auto text = Stored(TheSection, TheItem);
    const auto v = text ? ParseInteger(*text) : std::nullopt;
    // The low 32 bits of the parsed number are kept: "-1" gives 0xFFFFFFFF and "4294967296" gives
    // 0; a non-number gives DefaultVal.
    return v ? std::uint32_t(quint64(*v) & 0xFFFFFFFFu) : DefaultVal;
}

void TSettingsManager::SetDoubleKey(const QString& TheSection, const QString& TheItem, double TheVal)
{
    SetKey(TheSection, TheItem, DoubleText(TheVal));
}

double TSettingsManager::GetDoubleKey(const QString& TheSection, const QString& TheItem, double DefaultVal)
{
    const auto text = Stored(TheSection, TheItem);
    double v = 0;
    // TryString2Number decides what text counts as a number; when it fails or the item is missing,
    // DefaultVal is returned.
    return text && TConversions::TryString2Number(*text, v) ? v : DefaultVal;
}

QString TSettingsManager::Scramble(const QString& Plain)
{
    // The key works on the UTF-8 bytes, so a character outside ASCII spans several key positions.
    const QByteArray bytes = Plain.toUtf8();
    QString out;
    out.reserve(bytes.size() * 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Byte i is XORed with key byte i mod 54, so the 55th byte reuses the first key byte.
        const unsigned char b = static_cast<unsigned char>(bytes[i]) ^ kScrambleKey[size_t(i % 54)];
        // Two upper-case hex digits per byte: a text of n UTF-8 bytes gives 2n characters, and an
        // empty text gives an empty one.
        out += QStringLiteral("%1").arg(uint(b), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString TSettingsManager::Unscramble(const QString& Stored)
{
    // Digits map to 0..9 and upper-case letters, as Scramble writes them, to 10..15 ('A' is 65,
    // less 55).
    auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - u'0' : c.unicode() - 55; };
    QByteArray bytes;
    // Characters are taken in pairs; an odd last character has no partner and is dropped.
    for (qsizetype i = 0; i + 1 < Stored.size(); i += 2) {
        const int value = 16 * digit(Stored.at(i)) + digit(Stored.at(i + 1));
        // The same XOR at the same key position undoes Scramble, since pair i came from byte i.
        bytes += char((value & 0xFF) ^ kScrambleKey[size_t((i / 2) % 54)]);
    }
    // Texts stored by older versions held one byte per character: keep those readable.
    const QString text = QString::fromUtf8(bytes);
    // Bytes that are not valid UTF-8 do not survive the round trip through fromUtf8, so they are
    // then read one byte per character.
    return text.toUtf8() == bytes ? text : QString::fromLatin1(bytes);
}

QString TSettingsManager::DefaultLanguage()
{
    const QString code = TTranslation::CurrentLanguage();
    // When the current language's index is 1 the code "en" is used; any other code is kept in
    // lower case.
    return TTranslation::NameToIndex(code) == 1 ? QStringLiteral("en") : code.toLower();
}

TLoginTexts TSettingsManager::LoadSettings()
{
    // Loading uses the program's own names, whatever OpenSettings set before.
    OpenSettings(QStringLiteral("Delmaro"), QStringLiteral("Brisavent"));
    TLoginTexts login;
    // Missing login texts read as empty and unscramble to empty.
    login.Mail = Unscramble(GetKey(kLogin, QStringLiteral("Mail"), QString()));
    login.Password = Unscramble(GetKey(kLogin, QStringLiteral("Password"), QString()));

    // Each unit's index is read as an int, with the table's default when it is missing or
    // unreadable.
    for (const UnitSetting& u : kUnitSettings)
        u.Unit().SetCurrentIndex(GetIntKey(kUnits, QLatin1String(u.Item), u.Default));

    TPreferences::SetLanguage(GetKey(kLanguage, QStringLiteral("CurrentLanguage"), DefaultLanguage()));

    TRoomDefs room;
    // Each field starts at TRoomDefs' own value, which stays when the item is missing or
    // unreadable.
    for (const RoomSetting& r : kRoomSettings)
        room.*r.Field = GetDoubleKey(kRoomDefs, QLatin1String(r.Item), room.*r.Field);
    TPreferences::SetRoomDefs(room);

    TNameDefs names;
    // The name prefixes fall back to catalogue texts when nothing is stored.
    names.DefBuilding = GetKey(kNameDefs, QStringLiteral("BuildingPrefix"), TBaseMsg::GetUnicodeString(msg::Building));
    names.DefStorey = GetKey(kNameDefs, QStringLiteral("StoreyPrefix"), TBaseMsg::GetUnicodeString(msg::Storey));
    names.DefRoom = GetKey(kNameDefs, QStringLiteral("RoomPrefix"), TBaseMsg::GetUnicodeString(msg::Room));
    TPreferences::SetNameDefs(names);

    TFilterDefs filter;
    // Each filter field passes its own value as the default, so missing items leave the
    // TFilterDefs defaults.
    filter.IsSupply = GetBoolKey(kFilterDefs, QStringLiteral("IsSupply"), filter.IsSupply);
    filter.Segment = GetIntKey(kFilterDefs, QStringLiteral("Segment"), filter.Segment);
    filter.TertiaryApps = GetIntKey(kFilterDefs, QStringLiteral("Tertiary"), filter.TertiaryApps);
    filter.Mounting = GetIntKey(kFilterDefs, QStringLiteral("Mounting"), filter.Mounting);
    TPreferences::SetFilterDefs(filter);

    TSimVals speeds = kDefaultSpeeds;
    // Items are numbered from 1: Velocity1..Velocity4 fill indexes 0..3, and DeltaTemp likewise
    // below.
    for (int i = 0; i < 4; ++i)
        speeds[size_t(i)] = GetDoubleKey(kSimulate, Indexed("Velocity", i + 1), speeds[size_t(i)]);
    TPreferences::SetSpeedsDefs(speeds);
    TSimVals deltas = kDefaultDeltaTs;
    for (int i = 0; i < 4; ++i)
        deltas[size_t(i)] = GetDoubleKey(kSimulate, Indexed("DeltaTemp", i + 1), deltas[size_t(i)]);
    TPreferences::SetDeltaTDefs(deltas);
    THumanPoints points = kDefaultHumanPoints;
    // Five points, XP1/YP1 to XP5/YP5, each coordinate falling back to the built-in point on its
    // own.
    for (int i = 0; i < 5; ++i) {
        points[size_t(i)].X = GetDoubleKey(kHumanFigure, Indexed("XP", i + 1), points[size_t(i)].X);
        points[size_t(i)].Y = GetDoubleKey(kHumanFigure, Indexed("YP", i + 1), points[size_t(i)].Y);
    }
    TPreferences::SetHumanPoints(points);

    // A comfort value that is unreadable or outside its limits keeps its default.
    TComfortDefs comfort;
    // The current value is passed as the default, so a missing item leaves Value as it was.
    auto comfortValue = [](const QString& Item, double& Value, double Low, double High) {
        const double v = TSettingsManager::GetDoubleKey(kComfort, Item, Value);
        // NaN and infinities fail isfinite; a value outside Low..High is dropped rather than
        // clamped.
        if (std::isfinite(v) && v >= Low && v <= High)
            Value = v;
    };
    // Heights are numbered from Height1 up to HeightCount.
    for (size_t i = 0; i < TComfortDefs::HeightCount; ++i)
        comfortValue(Indexed("Height", int(i) + 1), comfort.Heights[i], TComfortDefs::MinHeight, TComfortDefs::MaxHeight);
    comfortValue(QStringLiteral("Pitch"), comfort.Pitch, TComfortDefs::MinPitch, TComfortDefs::MaxPitch);
    comfortValue(QStringLiteral("Met"), comfort.Met, TComfortDefs::MinMet, TComfortDefs::MaxMet);
    comfortValue(QStringLiteral("SummerClo"), comfort.SummerClo, TComfortDefs::MinClo, TComfortDefs::MaxClo);
    comfortValue(QStringLiteral("WinterClo"), comfort.WinterClo, TComfortDefs::MinClo, TComfortDefs::MaxClo);
    comfortValue(QStringLiteral("RadiantTemp"), comfort.RadiantTemp, TComfortDefs::MinRadiantTemp, TComfortDefs::MaxRadiantTemp);
    TComfortPreferences::SetComfortDefs(comfort);

    // Colours are numbered from 0 (Color0), unlike the other indexed items, which start at 1.
    for (int i = 0; i < TColors::Count; ++i)
        TColors::SetColor(i, GetCardKey(kColors, Indexed("Color", i), TColors::DefaultColor(i)));
    CloseSettings();
    return login;
}

// Builds the full list of section, item and text that LoadSettings reads, from the preference
// holders as they are now; nothing is written here.
std::vector<TStoredValue> TSettingsManager::CurrentValues(const TLoginTexts& Login)
{
    std::vector<TStoredValue> v;
    // A capacity hint only; the list grows past it if the tables grow.
    v.reserve(96);
    auto add = [&v](const QString& section, const QString& item, const QString& text) { v.push_back({section, item, text}); };
    // Stored scrambled; LoadSettings unscrambles them.
    add(kLogin, QStringLiteral("Mail"), Scramble(Login.Mail));
    add(kLogin, QStringLiteral("Password"), Scramble(Login.Password));
    for (const UnitSetting& u : kUnitSettings)
        add(kUnits, QLatin1String(u.Item), QString::number(u.Unit().GetCurrentIndex()));
    add(kLanguage, QStringLiteral("CurrentLanguage"), TPreferences::GetLanguage());
    const TRoomDefs room = TPreferences::GetRoomDefs();
    for (const RoomSetting& r : kRoomSettings)
        add(kRoomDefs, QLatin1String(r.Item), DoubleText(room.*r.Field));
    const TNameDefs names = TPreferences::GetNameDefs();
    add(kNameDefs, QStringLiteral("BuildingPrefix"), names.DefBuilding);
    add(kNameDefs, QStringLiteral("StoreyPrefix"), names.DefStorey);
    add(kNameDefs, QStringLiteral("RoomPrefix"), names.DefRoom);
    const TFilterDefs filter = TPreferences::GetFilterDefs();
    // The same "1"/"0" form as SetBoolKey, so GetBoolKey reads it back.
    add(kFilterDefs, QStringLiteral("IsSupply"), filter.IsSupply ? QStringLiteral("1") : QStringLiteral("0"));
    add(kFilterDefs, QStringLiteral("Segment"), QString::number(filter.Segment));
    add(kFilterDefs, QStringLiteral("Tertiary"), QString::number(filter.TertiaryApps));
    add(kFilterDefs, QStringLiteral("Mounting"), QString::number(filter.Mounting));
    const TSimVals speeds = TPreferences::GetSpeedDefs();
    for (int i = 0; i < 4; ++i)
        add(kSimulate, Indexed("Velocity", i + 1), DoubleText(speeds[size_t(i)]));
    const TSimVals deltas = TPreferences::GetDeltaTDefs();
    for (int i = 0; i < 4; ++i)
        add(kSimulate, Indexed("DeltaTemp", i + 1), DoubleText(deltas[size_t(i)]));
    const THumanPoints points = TPreferences::GetHumanPoints();
    for (int i = 0; i < 5; ++i) {
        add(kHumanFigure, Indexed("XP", i + 1), DoubleText(points[size_t(i)].X));
        add(kHumanFigure, Indexed("YP", i + 1), DoubleText(points[size_t(i)].Y));
    }
    const TComfortDefs comfort = TComfortPreferences::GetComfortDefs();
    for (size_t i = 0; i < TComfortDefs::HeightCount; ++i)
        add(kComfort, Indexed("Height", int(i) + 1), DoubleText(comfort.Heights[i]));
    add(kComfort, QStringLiteral("Pitch"), DoubleText(comfort.Pitch));
    add(kComfort, QStringLiteral("Met"), DoubleText(comfort.Met));
    add(kComfort, QStringLiteral("SummerClo"), DoubleText(comfort.SummerClo));
    add(kComfort, QStringLiteral("WinterClo"), DoubleText(comfort.WinterClo));
    // Empty: the air temperature.
    add(kComfort, QStringLiteral("RadiantTemp"), std::isnan(comfort.RadiantTemp) ? QString() : DoubleText(comfort.RadiantTemp));
    for (int i = 0; i < TColors::Count; ++i)
        add(kColors, Indexed("Color", i), QString::number(TColors::GetColor(i)));
    return v;
}

void TSettingsManager::SaveSettings(const TLoginTexts& Login)
{
    // The same fixed names as LoadSettings, so values go back where they are read from.
    OpenSettings(QStringLiteral("Delmaro"), QStringLiteral("Brisavent"));
    std::vector<platform::TSettingsStore::TValue> values;
    for (const TStoredValue& v : CurrentValues(Login))
        values.push_back({v.Section, v.Item, v.Text});
    // All values go in one write call, unlike SetKey, which opens a store object per item.
    Store().WriteAll(values);
    CloseSettings();
}

} // namespace brisavent
