// The Colors screen: the byte fields' reading, the editing panel's Continue and Back, and the
// reset to the built-in colours.

#include "Frame_Colors.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "ScreenKit.h"
#include "screens/ScreenChecks.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace brisavent;

namespace {

// The colour table is program-wide, so the fixture resets it both before and after each test.
// Otherwise one test's colours would leak into the next.
class ColorsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Captions are loaded from the message catalogue in the current language. TearDown sets
        // the loader back to null.
        TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
        TColors::ResetColors();
        // The screen is given a fixed size so that the panel can be checked to stay inside it.
        v_Screen.resize(1000, 700);
        v_Screen.SetupUnit({});
    }
    void TearDown() override
    {
        TColors::ResetColors();
        TBaseMsg::SetLoadFunction(nullptr);
    }
    // The colour a swatch shows.
    QRgb SwatchColor(int Index)
    {
        TRectangle* swatch = v_Screen.Swatch(Index);
        // Reads the pixel at the centre of the swatch's rendering, so the test checks what is
        // painted and not only what is stored.
        return swatch->grab().toImage().pixel(swatch->width() / 2, swatch->height() / 2);
    }
    void TypeByte(int Index, const QString& Text)
    {
        v_Screen.Panel()->ByteEdit(Index)->setText(Text);
        // The text is committed explicitly, as leaving the field would.
        v_Screen.Panel()->CommitByte(Index);
    }

    TFrm_Colors v_Screen;
};

TEST_F(ColorsScreenTest, ByteFieldsReadAnyTextAsAByte)
{
    struct Case {
        const char* Typed;
        int Byte;
    } cases[] = {{"abc", 0}, {"300", 255}, {"-5", 0}, {" 17 ", 17}, {"255", 255}, {"256", 255}, {"12.5", 0},
                 {"", 0}, {"99999999999999999999999", 255}, {"-99999999999999999999999", 0}};
    // Worked cases: text that is not a whole number reads as 0, numbers are clamped to 0..255,
    // blanks around a number are ignored, and numbers too large for an int still clamp to 255 or
    // 0.
    for (const Case& c : cases)
        EXPECT_EQ(TFrm_EditColor::ReadByte(QString::fromLatin1(c.Typed)), c.Byte) << c.Typed;

    // A committed field shows the value read and replaces its byte only; alpha stays.
    v_Screen.EditColor(18); // 0xFF4682B4
    TypeByte(1, QStringLiteral("300"));
    EXPECT_EQ(v_Screen.Panel()->ByteEdit(1)->text(), QStringLiteral("255"));
    // Byte 1 is the green byte: 0x82 becomes 0xFF, giving 0xFF46FFB4. Byte 0, red, then goes from
    // 0x46 to 0, giving 0xFF00FFB4.
    EXPECT_EQ(v_Screen.Panel()->Preview(), 0xFF46FFB4u);
    TypeByte(0, QStringLiteral("abc"));
    EXPECT_EQ(v_Screen.Panel()->Preview(), 0xFF00FFB4u);
}

TEST_F(ColorsScreenTest, BackLeavesTheColourAndContinueStoresIt)
{
    const TColor before = TColors::GetColor(5);
    v_Screen.EditColor(5);
    EXPECT_TRUE(v_Screen.IsEditing());
    // The reset button is disabled while a colour is being edited.
    EXPECT_FALSE(v_Screen.ResetButton()->isEnabled());
    TypeByte(2, QStringLiteral("0"));
    v_Screen.Panel()->Picker()->SetColor(QColor(10, 200, 30));
    // Back discards both the typed byte and the colour set on the picker.
    v_Screen.Panel()->BackButton()->click();
    EXPECT_FALSE(v_Screen.IsEditing());
    EXPECT_TRUE(v_Screen.ResetButton()->isEnabled());
    EXPECT_EQ(TColors::GetColor(5), before);
    EXPECT_EQ(SwatchColor(5), QRgb(before));

    v_Screen.EditColor(5);
    EXPECT_EQ(v_Screen.Panel()->Preview(), before); // the panel starts from the stored colour again
    TypeByte(0, QStringLiteral("1"));
    TypeByte(1, QStringLiteral("2"));
    TypeByte(2, QStringLiteral("3"));
    v_Screen.Panel()->ContinueButton()->click();
    // Red 1, green 2 and blue 3 give 0xFF010203, with alpha kept at 0xFF.
    EXPECT_EQ(TColors::GetColor(5), 0xFF010203u);
    EXPECT_EQ(SwatchColor(5), 0xFF010203u);
}

TEST_F(ColorsScreenTest, PickerFeedsTheFieldsAndThePreview)
{
    v_Screen.EditColor(30);
    TColorPicker* picker = v_Screen.Panel()->Picker();
    picker->HueBar()->setValue(120); // green
    picker->Surface()->SetSaturationValue(255, 255);
    // The surface is set without a mouse, so its Changed is called here to pass the new value on
    // to the fields and the preview.
    picker->Surface()->Changed();
    EXPECT_EQ(v_Screen.Panel()->ByteEdit(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(v_Screen.Panel()->ByteEdit(1)->text(), QStringLiteral("255"));
    EXPECT_EQ(v_Screen.Panel()->Preview(), 0xFF00FF00u);
}

TEST_F(ColorsScreenTest, ResetPutsTheBuiltInColoursBack)
{
    TColors::SetColor(18, 0xFF010101);
    TColors::SetColor(36, 0xFF020202);
    // SetColor only changes the stored table; ShowColors redraws the swatches from it.
    v_Screen.ShowColors();
    EXPECT_EQ(SwatchColor(18), 0xFF010101u);
    v_Screen.ResetButton()->click();
    for (int i = 0; i < TColors::Count; ++i)
        EXPECT_EQ(TColors::GetColor(i), TColors::DefaultColor(i)) << i;
    EXPECT_EQ(SwatchColor(18), QRgb(TColors::DefaultColor(18)));
}

TEST_F(ColorsScreenTest, EveryEntryHasASwatchAndAnEditButton)
{
    for (int i = 0; i < TColors::Count; ++i) {
        ASSERT_NE(v_Screen.Swatch(i), nullptr) << i;
        // Each entry's edit button opens the panel on that entry. BackEdit closes it again before
        // the next entry.
        v_Screen.EditButton(i)->click();
        EXPECT_EQ(v_Screen.EditedEntry(), i);
        EXPECT_EQ(v_Screen.Panel()->Preview(), TColors::GetColor(i));
        // The panel stays inside the screen.
        EXPECT_TRUE(v_Screen.rect().contains(v_Screen.Panel()->geometry())) << i;
        v_Screen.BackEdit();
    }
}

TEST_F(ColorsScreenTest, EveryCaptionIsATerm)
{
    // Lists every caption on the screen that is not a known term.
    const QStringList missing = test::UntranslatedCaptions(v_Screen);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(ColorsScreenTest, Screenshot)
{
    // Pictures are only taken when a screenshot folder is set.
    if (test::ScreenshotDir().isEmpty())
        GTEST_SKIP() << "BRISAVENT_SCREENSHOT_DIR not set";
    test::SaveScreenshot(v_Screen, QStringLiteral("colors.png"));
    v_Screen.EditColor(1);
    test::SaveScreenshot(v_Screen, QStringLiteral("colors-edit.png"));
}

} // namespace
