// The Preferences screen: what a committed field stores, the limits and checks typed values go
// through, the filter, the language, and the figure's measuring points.

#include "ComfortPreferences.h"
#include "Conversions.h"
#include "Frame_Preferences.h"
#include "Frame_ShortMessage.h"
#include "HumanFigure.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "Units.h"
#include "ViewBoxes.h"
#include "ViewMessages.h"
#include "screens/ScreenChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace brisavent;

namespace {

class PreferencesScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
        TConversions::SetDecimalSeparator(QLatin1Char('.'));
        for (TBaseUnit* u : TBaseUnit::All())
            u->SetCurrentIndex(0);
        TPreferences::SetLanguage(QStringLiteral("en"));
        TPreferences::SetRoomDefs(TRoomDefs{});
        TPreferences::SetFilterDefs(TFilterDefs{});
        TPreferences::SetSpeedsDefs(kDefaultSpeeds);
        TPreferences::SetDeltaTDefs(kDefaultDeltaTs);
        TPreferences::SetHumanPoints(kDefaultHumanPoints);
        TComfortPreferences::SetComfortDefs(TComfortDefs{});
        v_Screen.resize(1100, 760);
        v_Screen.SetupUnit(&v_Errors, [this] { ++v_Translations; }, {});
    }
    void TearDown() override
    {
        TPreferences::SetLanguage(QStringLiteral("en"));
        TBaseMsg::SetLoadFunction(nullptr);
    }

    static void Type(QLineEdit* Edit, const QString& Text) { Edit->setText(Text); }

    TFrm_ShortMessage v_Errors;
    TFrm_Preferences v_Screen;
    int v_Translations = 0;
};

TEST_F(PreferencesScreenTest, ContourValuesAreClampedAndSorted)
{
    struct Case {
        bool Speed;
        int Field;
        const char* Typed;
        TSimVals Stored;
    } cases[] = {
        {true, 2, "0.02", {0.5, 0.25, 0.05, 0}},
        {true, 3, "12", {10, 0.5, 0.25, 0.12}},
        {true, 1, "", {0.5, 0.12, 0, 0}},   // an empty field switches its contour off
        {false, 1, "20", {15, 6, 3, 2}},
        {false, 0, "0.05", {5, 3, 2, 0.1}},
        {false, 3, "", {6, 5, 3, 0}},
    };
    for (const Case& c : cases) {
        TPreferences::SetSpeedsDefs(kDefaultSpeeds);
        TPreferences::SetDeltaTDefs(kDefaultDeltaTs);
        v_Screen.UpdateDimensions();
        if (c.Speed) {
            Type(v_Screen.SpeedEdit(c.Field), QString::fromLatin1(c.Typed));
            v_Screen.CommitSpeed(c.Field);
        } else {
            Type(v_Screen.DeltaTEdit(c.Field), QString::fromLatin1(c.Typed));
            v_Screen.CommitDeltaT(c.Field);
        }
        const TSimVals stored = c.Speed ? TPreferences::GetSpeedDefs() : TPreferences::GetDeltaTDefs();
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(stored[i], c.Stored[i]) << c.Typed << " field " << i;
            QLineEdit* shown = c.Speed ? v_Screen.SpeedEdit(int(i)) : v_Screen.DeltaTEdit(int(i));
            const QString expected = c.Stored[i] > 0 ? (c.Speed ? TVelocity::DimValueAsString(c.Stored[i])
                                                                : TDeltaTemp::DimValueAsString(c.Stored[i]))
                                                     : QString();
            EXPECT_EQ(shown->text(), expected) << c.Typed << " field " << i;
        }
    }
}

TEST_F(PreferencesScreenTest, TextThatIsNoNumberIsRefused)
{
    Type(v_Screen.SpeedEdit(0), QStringLiteral("fast"));
    v_Screen.CommitSpeed(0);
    EXPECT_EQ(TPreferences::GetSpeedDefs(), kDefaultSpeeds);
    EXPECT_EQ(v_Screen.SpeedEdit(0)->text(), TVelocity::DimValueAsString(0.5));
    EXPECT_EQ(v_Errors.Text(), TBaseMsg::GetUnicodeString(MSG_NotANumber, {QStringLiteral("fast")}));

    Type(v_Screen.RoomEdit(TFrm_Preferences::RE_RoomTemp), QStringLiteral("warm"));
    v_Screen.CommitRoomEdit(TFrm_Preferences::RE_RoomTemp);
    EXPECT_EQ(TPreferences::GetRoomDefs().RoomSummerTemp, TRoomDefs{}.RoomSummerTemp) << "kept";
}

// The room defaults become every new room's values: they pass the room's own checks.
TEST_F(PreferencesScreenTest, RoomDefaultsPassTheRoomChecks)
{
    struct Case {
        int Field;
        const char* Typed;
        int Msg; // 0: stored
    } cases[] = {
        {TFrm_Preferences::RE_Width, "0", 663},
        {TFrm_Preferences::RE_Width, "-3", 663},
        {TFrm_Preferences::RE_DistLeft, "3", 0},
        {TFrm_Preferences::RE_DistRight, "3", 0},     // 3 + 3 = the width: passes
        {TFrm_Preferences::RE_DistRight, "3.01", 677},
        {TFrm_Preferences::RE_ZoneHeight, "2.5", 676},
        {TFrm_Preferences::RE_ZoneHeight, "0", 664},
        {TFrm_Preferences::RE_NoiseRate, "0", msg::NoiseRateRange},
        {TFrm_Preferences::RE_NoiseRate, "71", msg::NoiseRateRange},
        {TFrm_Preferences::RE_NoiseRate, "37.6", 0},
    };
    for (const Case& c : cases) {
        const TRoomDefs before = TPreferences::GetRoomDefs();
        Type(v_Screen.RoomEdit(c.Field), QString::fromLatin1(c.Typed));
        v_Screen.CommitRoomEdit(c.Field);
        const TRoomDefs after = TPreferences::GetRoomDefs();
        EXPECT_EQ(v_Errors.isVisible(), c.Msg != 0) << c.Typed;
        if (c.Msg) {
            const QStringList params = c.Msg == msg::NoiseRateRange ? QStringList{QStringLiteral("15"), QStringLiteral("70")} : QStringList{};
            EXPECT_EQ(v_Errors.Text(), TBaseMsg::GetUnicodeString(c.Msg, params)) << c.Typed;
            EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << c.Typed;
        }
    }
    EXPECT_EQ(TPreferences::GetRoomDefs().DistRight, 3);
    EXPECT_EQ(TPreferences::GetRoomDefs().RoomNoiseRate, 37.6);
    EXPECT_EQ(v_Screen.RoomEdit(TFrm_Preferences::RE_NoiseRate)->text(), QStringLiteral("38")); // shown rounded
}

TEST_F(PreferencesScreenTest, ARoomTemperatureAndAnAirflowSetBothDefaults)
{
    Type(v_Screen.RoomEdit(TFrm_Preferences::RE_RoomTemp), QStringLiteral("22"));
    v_Screen.CommitRoomEdit(TFrm_Preferences::RE_RoomTemp);
    Type(v_Screen.RoomEdit(TFrm_Preferences::RE_Airflow), QStringLiteral("250"));
    v_Screen.CommitRoomEdit(TFrm_Preferences::RE_Airflow);
    const TRoomDefs defs = TPreferences::GetRoomDefs();
    EXPECT_EQ(defs.RoomSummerTemp, 22);
    EXPECT_EQ(defs.RoomWinterTemp, 22);
    EXPECT_EQ(defs.SupplyAirflow, 250);
    EXPECT_EQ(defs.ExhaustAirflow, 250);
}

TEST_F(PreferencesScreenTest, FilterChoicesTakeEffectAtOnce)
{
    for (int i = 0; i < 5; ++i)
        v_Screen.Application(i)->setChecked(i == 0 || i == 4);
    v_Screen.ExhaustButton()->click();
    v_Screen.MarketButton(3)->click();
    v_Screen.MountingButton(4)->click();
    const TFilterDefs filter = TPreferences::GetFilterDefs();
    EXPECT_EQ(filter.TertiaryApps, 17);
    EXPECT_FALSE(filter.IsSupply);
    EXPECT_EQ(filter.Segment, 3);
    EXPECT_EQ(filter.Mounting, 4);

    // Codes the screen has no button for show as tertiary and duct.
    TPreferences::SetFilterDefs(TFilterDefs{true, 7, 0, 9});
    v_Screen.UpdateDimensions();
    EXPECT_TRUE(v_Screen.MarketButton(1)->isChecked());
    EXPECT_TRUE(v_Screen.MountingButton(4)->isChecked());
}

TEST_F(PreferencesScreenTest, ChangingTheLanguageTranslatesTheWindow)
{
    auto* title = v_Screen.findChild<QWidget*>(QStringLiteral("Rect_RoomDefaults"))->findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Room defaults"));
    // The list reads English, French, Portuguese, Romanian, Spanish.
    v_Screen.LanguageList()->setCurrentIndex(3);
    EXPECT_EQ(TPreferences::GetLanguage(), QStringLiteral("ro"));
    EXPECT_EQ(title->text(), QStringLiteral("Valori implicite încăpere"));
    EXPECT_EQ(v_Translations, 1);
    v_Screen.LanguageList()->setCurrentIndex(4);
    EXPECT_EQ(TPreferences::GetLanguage(), QStringLiteral("es"));
    v_Screen.UpdateDimensions();
    EXPECT_EQ(v_Screen.LanguageList()->currentIndex(), 4);
}

// Clicks on the figure: a point clicked is removed; a click on the figure adds one, up to five.
TEST_F(PreferencesScreenTest, FigureTakesAtMostFivePoints)
{
    TFigureBox* box = v_Screen.FigureBox();
    box->resize(240, 320);
    const QPointF head = box->PointToPixel(kDefaultHumanPoints[0].X, kDefaultHumanPoints[0].Y);
    box->ClickAt(head);
    THumanPoints stored = TPreferences::GetHumanPoints();
    EXPECT_EQ(stored[0], kDefaultHumanPoints[1]); // the later points moved down one place
    EXPECT_FALSE(box->Figure().IsPointSet(5));

    box->ClickAt(box->PointToPixel(0.3, 0.5));
    stored = TPreferences::GetHumanPoints();
    EXPECT_NEAR(stored[4].X, 0.3, 0.01);
    EXPECT_NEAR(stored[4].Y, 0.5, 0.01);
    // A sixth point is refused, and so is a click beside the figure.
    box->ClickAt(box->PointToPixel(0.3, 0.8));
    box->ClickAt(QPointF(2, 2));
    EXPECT_EQ(TPreferences::GetHumanPoints(), stored);

    v_Screen.ResetPoints();
    EXPECT_EQ(TPreferences::GetHumanPoints(), kDefaultHumanPoints);
}

TEST_F(PreferencesScreenTest, ComfortValuesAreKeptWithinTheirLimits)
{
    using F = TFrm_Preferences;
    struct Case {
        int Field;
        const char* Typed;
        bool Refused;
    } cases[] = {
        {F::CE_Height4, "1.5", false}, {F::CE_Height1, "0", true},     {F::CE_Height3, "3", true},
        {F::CE_Pitch, "0.5", false},   {F::CE_Pitch, "0.05", true},    {F::CE_Pitch, "1.5", true},
        {F::CE_Met, "2", false},       {F::CE_Met, "0.5", true},       {F::CE_SummerClo, "0.7", false},
        {F::CE_WinterClo, "2.5", true}, {F::CE_SummerClo, "-0.1", true}, {F::CE_RadiantTemp, "28", false},
        {F::CE_RadiantTemp, "60", true},
    };
    for (const Case& c : cases) {
        TComfortPreferences::SetComfortDefs(TComfortDefs{});
        v_Screen.UpdateDimensions();
        Type(v_Screen.ComfortEdit(c.Field), QString::fromLatin1(c.Typed));
        v_Screen.CommitComfort(c.Field);
        TComfortDefs stored = TComfortPreferences::GetComfortDefs();
        const double values[] = {stored.Heights[0], stored.Heights[1], stored.Heights[2], stored.Heights[3], stored.Pitch,
                                 stored.Met,        stored.SummerClo,  stored.WinterClo,  stored.RadiantTemp};
        TComfortDefs defaults;
        const double before[] = {defaults.Heights[0], defaults.Heights[1], defaults.Heights[2], defaults.Heights[3],
                                 defaults.Pitch,      defaults.Met,        defaults.SummerClo,  defaults.WinterClo,
                                 defaults.RadiantTemp};
        for (int i = 0; i < F::ComfortEditCount; ++i) {
            const double expected = i == c.Field && !c.Refused ? std::atof(c.Typed) : before[i];
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(values[i])) << c.Typed;
            else
                EXPECT_DOUBLE_EQ(values[i], expected) << c.Typed << " field " << i;
        }
        EXPECT_EQ(v_Errors.isVisible(), c.Refused) << c.Typed;
        EXPECT_EQ(v_Screen.ComfortLabel(c.Field)->property("brisaventInError").toBool(), c.Refused) << c.Typed;
    }
    // The message names the field and its limits in the display unit.
    TLength::Unit().SetCurrentIndex(1);
    v_Screen.UpdateDimensions();
    Type(v_Screen.ComfortEdit(F::CE_Pitch), QStringLiteral("50"));
    v_Screen.CommitComfort(F::CE_Pitch);
    EXPECT_TRUE(v_Errors.Text().contains(QStringLiteral("Grid pitch"))) << v_Errors.Text().toStdString();
    EXPECT_TRUE(v_Errors.Text().contains(TLength::CurrentDimAsString())) << v_Errors.Text().toStdString();
    EXPECT_EQ(TComfortPreferences::GetComfortDefs().Pitch, 0.2);
    TLength::Unit().SetCurrentIndex(0);

    // An emptied radiant temperature is the air's again; an emptied height keeps its value.
    TComfortDefs warm;
    warm.RadiantTemp = 30;
    TComfortPreferences::SetComfortDefs(warm);
    v_Screen.UpdateDimensions();
    EXPECT_FALSE(v_Screen.ComfortEdit(F::CE_RadiantTemp)->text().isEmpty());
    Type(v_Screen.ComfortEdit(F::CE_RadiantTemp), QString());
    v_Screen.CommitComfort(F::CE_RadiantTemp);
    EXPECT_TRUE(std::isnan(TComfortPreferences::GetComfortDefs().RadiantTemp));
    Type(v_Screen.ComfortEdit(F::CE_Height2), QString());
    v_Screen.CommitComfort(F::CE_Height2);
    EXPECT_EQ(TComfortPreferences::GetComfortDefs().Heights[1], 0.6);
    EXPECT_EQ(v_Screen.ComfortEdit(F::CE_Height2)->text(), TLength::Unit().DimValueAsString(0.6));
}

TEST_F(PreferencesScreenTest, EveryCaptionIsATerm)
{
    const QStringList missing = test::UntranslatedCaptions(v_Screen);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(PreferencesScreenTest, Screenshot)
{
    if (test::ScreenshotDir().isEmpty())
        GTEST_SKIP() << "BRISAVENT_SCREENSHOT_DIR not set";
    v_Screen.UpdateDimensions();
    test::SaveScreenshot(v_Screen, QStringLiteral("preferences.png"));
}

} // namespace
