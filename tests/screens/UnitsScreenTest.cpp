/*
 * Drives the units screen through its radio buttons and checks three things: the example texts
 * each panel shows, the current index each unit class keeps, and the change callback. The unit
 * indices are static and shared by every test. The fixture therefore sets each one to 0 and
 * installs a message loader and a '.' decimal separator before the screen is set up. It puts every
 * index back to 0 afterwards so that no choice leaks into the next test.
 */
#include "Conversions.h"
#include "Frame_Units.h"
#include "MsgManager.h"
#include "Units.h"

#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace brisavent;

namespace {
class UnitsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
        TConversions::SetDecimalSeparator(QLatin1Char('.'));
        for (TBaseUnit* u : TBaseUnit::All())
            u->SetCurrentIndex(0);
        // The first argument is null. The callback counts every change the screen reports, and the
        // tests read v_Changes to see that clicks reach it.
        v_Screen.SetupUnit(nullptr, [this] { ++v_Changes; });
    }
    void TearDown() override
    {
        for (TBaseUnit* u : TBaseUnit::All())
            u->SetCurrentIndex(0);
        TBaseMsg::SetLoadFunction(nullptr);
    }
    // Finds a panel by its object name. findChild gives null for a name the screen does not hold.
    TFrm_UnitPanel* Panel(const char* name) { return v_Screen.findChild<TFrm_UnitPanel*>(QLatin1String(name)); }
    QString Example(const char* panel, int index) { return Panel(panel)->Example(index)->text(); }

    TFrm_Units v_Screen;
    int v_Changes = 0;
};
}

TEST_F(UnitsScreenTest, TemperatureExamples)
{
    // At index 0 the row shows 25.0 °C, with its Fahrenheit twin 25·9/5+32 = 77.0 °F.
    EXPECT_EQ(Example("Frm_Temperature", 0), u"25.0 °C");
    EXPECT_EQ(Example("Frm_Temperature", 1), u"77.0 °F");
    Panel("Frm_Temperature")->Radio(1)->click();
    EXPECT_EQ(TTemperature::GetCurrentIndex(), 1);
    // Once °F is chosen, the round value is 75.0 °F, and the Celsius row follows: (75-32)·5/9 =
    // 23.89, shown as 23.9 °C.
    EXPECT_EQ(Example("Frm_Temperature", 0), u"23.9 °C");
    EXPECT_EQ(Example("Frm_Temperature", 1), u"75.0 °F");
    EXPECT_GT(v_Changes, 9);
}

TEST_F(UnitsScreenTest, AirflowExamples)
{
    Panel("Frm_Airflow")->Radio(5)->click();
    EXPECT_EQ(TAirflow::GetCurrentIndex(), 5);
    EXPECT_EQ(Example("Frm_Airflow", 0), u"4.7 l/s");
    EXPECT_EQ(Example("Frm_Airflow", 5), u"10.00 cfm");
    Panel("Frm_Airflow")->Radio(0)->click();
    // Back at l/s the round value is 1.0 l/s, which gives 1·3600/1000 = 3.6 m³/h.
    EXPECT_EQ(Example("Frm_Airflow", 1), u"3.6 m³/h");
    EXPECT_EQ(Example("Frm_Airflow", 0), u"1.0 l/s");
}

TEST_F(UnitsScreenTest, RestoreBringsBackTheDefaults)
{
    Panel("Frm_Temperature")->Radio(1)->click();
    Panel("Frm_Length")->Radio(1)->click();
    Panel("Frm_Airflow")->Radio(5)->click();
    const int before = v_Changes;
    // Restore does not set every index to 0 as SetUp does: Airflow and DeltaTemp come back at
    // index 1. The radio buttons must follow the restored indices too.
    v_Screen.Btn_RestoreClick();
    EXPECT_EQ(TTemperature::GetCurrentIndex(), 0);
    EXPECT_EQ(TLength::GetCurrentIndex(), 0);
    EXPECT_EQ(TAirflow::GetCurrentIndex(), 1);
    EXPECT_EQ(TDeltaTemp::GetCurrentIndex(), 1);
    EXPECT_TRUE(Panel("Frm_Airflow")->Radio(1)->isChecked());
    EXPECT_TRUE(Panel("Frm_Temperature")->Radio(0)->isChecked());
    EXPECT_GT(v_Changes, before);
    // Nine panels, each matched by one of the nine Rect_ widgets checked below.
    ASSERT_EQ(v_Screen.Panels().size(), 9u);
    for (const char* rect : {"Rect_Temperature", "Rect_DeltaTemp", "Rect_Velocity", "Rect_DimLength", "Rect_Length",
                             "Rect_EffectiveSurface", "Rect_Airflow", "Rect_Volume", "Rect_Pressure"})
        EXPECT_NE(v_Screen.findChild<QWidget*>(QLatin1String(rect)), nullptr) << rect;
}
