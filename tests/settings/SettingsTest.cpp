/*
 * Tests loading, saving and the typed reads of the settings store, along with the scrambling of
 * stored login texts. The fixture points XDG_CONFIG_HOME at a temporary folder before opening the
 * settings, so the file lands under that folder (see FilePath). Before and after each test, every
 * unit index and preference store goes back to its built-in state. The static stores outlive each
 * test, and without this reset one test's values would reach the next.
 */
#include "ComfortPreferences.h"
#include "Conversions.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "SettingsManager.h"
#include "Units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace brisavent;

namespace {

// Each test gets an empty configuration folder and the built-in state of every store.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v_Dir.isValid());
        v_SavedConfig = qgetenv("XDG_CONFIG_HOME");
        // The previous value is kept so that TearDown can restore it for whatever runs later.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(v_Dir.path()));
        TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
        // Opened after the environment change, so the settings file lands in the temporary folder.
        TSettingsManager::OpenSettings(u"Delmaro"_qs, u"Brisavent"_qs);
        Reset();
    }
    void TearDown() override
    {
        Reset();
        TConversions::SetDecimalSeparator(QLatin1Char('.'));
        TBaseMsg::SetLoadFunction(nullptr);
        qputenv("XDG_CONFIG_HOME", v_SavedConfig);
    }
    static void Reset()
    {
        for (TBaseUnit* u : TBaseUnit::All())
            u->SetCurrentIndex(0);
        TPreferences::SetLanguage(u"en"_qs);
        TPreferences::SetRoomDefs({});
        TPreferences::SetNameDefs({});
        TPreferences::SetFilterDefs({});
        TPreferences::SetSpeedsDefs(kDefaultSpeeds);
        TPreferences::SetDeltaTDefs(kDefaultDeltaTs);
        TPreferences::SetHumanPoints(kDefaultHumanPoints);
        TComfortPreferences::SetComfortDefs({});
        TColors::ResetColors();
    }
    QString FilePath() const { return v_Dir.path() + u"/Delmaro/Brisavent.conf"_qs; }

    QTemporaryDir v_Dir;
    QByteArray v_SavedConfig;
};

} // namespace

TEST_F(SettingsTest, FirstRunGivesEveryDefaultAndCreatesNothing)
{
    const TLoginTexts login = TSettingsManager::LoadSettings();
    EXPECT_TRUE(login.Mail.isEmpty());
    EXPECT_TRUE(login.Password.isEmpty());
    // Reset set index 0, yet a load with no stored key gives 1, so LoadSettings applies its own
    // defaults for missing keys.
    EXPECT_EQ(TAirflow::GetCurrentIndex(), 1);
    EXPECT_EQ(TLength::GetCurrentIndex(), 0);
    EXPECT_EQ(TPreferences::GetRoomDefs().Height, 2.4);
    EXPECT_EQ(TPreferences::GetRoomDefs().SupplyAirflow, 138.88888888888889);
    EXPECT_EQ(TPreferences::GetNameDefs().DefStorey, TBaseMsg::GetUnicodeString(455));
    EXPECT_TRUE(TPreferences::GetFilterDefs().IsSupply);
    EXPECT_EQ(TPreferences::GetFilterDefs().TertiaryApps, 31);
    EXPECT_EQ(TPreferences::GetSpeedDefs(), kDefaultSpeeds);
    EXPECT_EQ(TPreferences::GetHumanPoints(), kDefaultHumanPoints);
    EXPECT_EQ(TColors::GetColor(0), 0xFF006FAD);
    EXPECT_EQ(TColors::GetColor(36), 0xFFFFFFFF);
    // A load with nothing stored must not create the file or its folder.
    EXPECT_TRUE(QDir(v_Dir.path()).isEmpty()) << "a read created files";
}

TEST_F(SettingsTest, SaveWritesEveryValueAsTextOwnerOnly)
{
    TSettingsManager::LoadSettings();
    TSettingsManager::SaveSettings({u"anne@example.com"_qs, u"pässwörd"_qs});
    const QFileInfo info(FilePath());
    ASSERT_TRUE(info.exists());
    // The mask keeps only the permission bits. Qt reports the current user's rights both as Owner
    // and as User flags.
    EXPECT_EQ(info.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    const std::vector<TStoredValue> values = TSettingsManager::CurrentValues({});
    // The number of values is the sum over sections, so adding or removing a stored key means
    // changing this sum.
    EXPECT_EQ(values.size(), 2u + 7u + 1u + 15u + 3u + 4u + 8u + 10u + 9u + 37u);
    for (const TStoredValue& v : values)
        EXPECT_FALSE(TSettingsManager::GetKey(v.Section, v.Item, u"<missing>"_qs) == u"<missing>") << v.Section.toStdString() << "/" << v.Item.toStdString();
    // Colours are stored as unsigned decimals: 0xFF006FAD = 4278190080 + 28589 = 4278218669.
    EXPECT_EQ(TSettingsManager::GetKey(u"Colors"_qs, u"Color0"_qs, {}), u"4278218669");
    // Doubles are written with five decimals.
    EXPECT_EQ(TSettingsManager::GetKey(u"RoomDefs"_qs, u"Height"_qs, {}), u"2.40000");

    // Everything comes back, the login included.
    TPreferences::SetRoomDefs({});
    // The room defaults were cleared just above, and this load must bring back both them and the
    // login.
    const TLoginTexts login = TSettingsManager::LoadSettings();
    EXPECT_EQ(login.Mail, u"anne@example.com");
    EXPECT_EQ(login.Password, u"pässwörd");
    EXPECT_EQ(TAirflow::GetCurrentIndex(), 1);
}

TEST_F(SettingsTest, TypedReadsFallBackToTheirDefaults)
{
    const QString s = u"FilterDefs"_qs;
    TSettingsManager::SetKey(s, u"IsSupply"_qs, u"2"_qs);
    // "2" reads as false even though the fallback is true, while "yes" reads as true.
    EXPECT_FALSE(TSettingsManager::GetBoolKey(s, u"IsSupply"_qs, true));
    TSettingsManager::SetKey(s, u"IsSupply"_qs, u"yes"_qs);
    EXPECT_TRUE(TSettingsManager::GetBoolKey(s, u"IsSupply"_qs, true));
    TSettingsManager::SetKey(s, u"Segment"_qs, u"two"_qs);
    // Text that is not a whole number falls back to the default given.
    EXPECT_EQ(TSettingsManager::GetIntKey(s, u"Segment"_qs, 1), 1);
    TSettingsManager::SetKey(s, u"Big"_qs, u"99999999999"_qs);
    // 99999999999 does not fit an int, so the default 7 comes back. GetCardKey keeps the low 32
    // bits instead: 99999999999 - 23·4294967296 = 1215752191.
    EXPECT_EQ(TSettingsManager::GetIntKey(s, u"Big"_qs, 7), 7);
    EXPECT_EQ(TSettingsManager::GetCardKey(s, u"Big"_qs, 7), std::uint32_t(99999999999ULL & 0xFFFFFFFFu));
    TSettingsManager::SetKey(s, u"Width"_qs, u"6 m"_qs);
    // Trailing text after the number makes the read fall back to 6.
    EXPECT_EQ(TSettingsManager::GetDoubleKey(s, u"Width"_qs, 6), 6);
    EXPECT_EQ(TSettingsManager::GetKey(s, u"Absent"_qs, u"dflt"_qs), u"dflt");

    // An Airflow index the unit does not accept loads as 0, while the valid Pressure index 3 is
    // kept.
    TSettingsManager::SetIntKey(u"Units"_qs, u"Airflow"_qs, 7);
    TSettingsManager::SetIntKey(u"Units"_qs, u"Pressure"_qs, 3);
    TSettingsManager::LoadSettings();
    EXPECT_EQ(TAirflow::GetCurrentIndex(), 0);
    EXPECT_EQ(TPressure::GetCurrentIndex(), 3);
}

TEST_F(SettingsTest, ComfortPreferencesRoundTripAndImplausibleOnesKeepTheirDefaults)
{
    TComfortDefs defs;
    defs.Heights = {0.1, 0.6, 1.1, 1.3};
    defs.Pitch = 0.3;
    defs.Met = 1.6;
    defs.SummerClo = 0.6;
    defs.WinterClo = 1.2;
    TComfortPreferences::SetComfortDefs(defs);
    TSettingsManager::SaveSettings({});
    // RadiantTemp holds NaN, which the inline comment calls the air's own temperature, and it is
    // saved as an empty text.
    EXPECT_EQ(TSettingsManager::GetKey(u"Comfort"_qs, u"RadiantTemp"_qs, u"<missing>"_qs), QString()); // the air's
    TComfortPreferences::SetComfortDefs({});
    TSettingsManager::LoadSettings();
    TComfortDefs loaded = TComfortPreferences::GetComfortDefs();
    EXPECT_EQ(loaded.Heights, defs.Heights);
    EXPECT_EQ(loaded.Pitch, 0.3);
    EXPECT_EQ(loaded.Met, 1.6);
    EXPECT_EQ(loaded.SummerClo, 0.6);
    EXPECT_EQ(loaded.WinterClo, 1.2);
    EXPECT_TRUE(std::isnan(loaded.RadiantTemp));
    EXPECT_TRUE(loaded.Plausible());

    const QString c = u"Comfort"_qs;
    // Each implausible value keeps its own default. Plausible neighbours such as Height4 (1.3) and
    // RadiantTemp (27.5) are still taken, so the check works value by value.
    TSettingsManager::SetKey(c, u"Pitch"_qs, u"0.01"_qs);
    TSettingsManager::SetKey(c, u"Met"_qs, u"nan"_qs);
    TSettingsManager::SetKey(c, u"Height2"_qs, u"-4"_qs);
    TSettingsManager::SetKey(c, u"WinterClo"_qs, u"9"_qs);
    TSettingsManager::SetKey(c, u"RadiantTemp"_qs, u"27.5"_qs);
    TSettingsManager::LoadSettings();
    loaded = TComfortPreferences::GetComfortDefs();
    const TComfortDefs defaults;
    EXPECT_EQ(loaded.Pitch, defaults.Pitch);
    EXPECT_EQ(loaded.Met, defaults.Met);
    EXPECT_EQ(loaded.Heights[1], defaults.Heights[1]);
    EXPECT_EQ(loaded.Heights[3], 1.3);
    EXPECT_EQ(loaded.WinterClo, defaults.WinterClo);
    EXPECT_EQ(loaded.RadiantTemp, 27.5);
    EXPECT_TRUE(loaded.Plausible());
}

TEST_F(SettingsTest, DoublesCrossLocales)
{
    TConversions::SetDecimalSeparator(QLatin1Char(','));
    TSettingsManager::SetDoubleKey(u"RoomDefs"_qs, u"Width"_qs, 7.125);
    // Writing uses the current separator, and reading accepts either separator whatever the
    // current one is.
    EXPECT_EQ(TSettingsManager::GetKey(u"RoomDefs"_qs, u"Width"_qs, {}), u"7,12500");
    TConversions::SetDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(TSettingsManager::GetDoubleKey(u"RoomDefs"_qs, u"Width"_qs, 0), 7.125);
    TSettingsManager::SetDoubleKey(u"RoomDefs"_qs, u"Depth"_qs, 3.5);
    TConversions::SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(TSettingsManager::GetDoubleKey(u"RoomDefs"_qs, u"Depth"_qs, 0), 3.5);
}

TEST_F(SettingsTest, LanguageAndNamePrefixesFollowTheStoredLanguage)
{
    // Storing "fr" gives language index 2, and the name defaults are then read in French.
    TSettingsManager::SetKey(u"Language"_qs, u"CurrentLanguage"_qs, u"fr"_qs);
    TSettingsManager::LoadSettings();
    EXPECT_EQ(TPreferences::GetLanguage(), u"fr");
    EXPECT_EQ(TPreferences::GetLanguageIndex(), 2);
    EXPECT_EQ(TPreferences::GetNameDefs().DefBuilding, u"Bâtiment");
}

TEST(Scrambling, RoundTripsAndKeepsItsForm)
{
    for (const QString& text : {QString(), u"a"_qs, u"demo@example.com"_qs, u"Ünïcødé ș ț €"_qs, QString(120, QLatin1Char('x'))}) {
        const QString stored = TSettingsManager::Scramble(text);
        // Scrambled text holds two uppercase hex digits per UTF-8 byte.
        EXPECT_EQ(stored.size(), text.toUtf8().size() * 2);
        for (QChar c : stored)
            EXPECT_TRUE((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
        EXPECT_EQ(TSettingsManager::Unscramble(stored), text);
    }
    // A trailing odd digit is ignored.
    EXPECT_EQ(TSettingsManager::Unscramble(TSettingsManager::Scramble(u"ab"_qs) + u"7"_qs), u"ab");
    EXPECT_NE(TSettingsManager::Scramble(u"secret"_qs), u"secret");
}
