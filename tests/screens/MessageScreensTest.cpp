#include "FormTranslation.h"
#include "Frame_Message.h"
#include "Frame_Msgs.h"
#include "Frame_ShortMessage.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "ScreenKit.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace brisavent;

TEST(NoticeBar, CountsLines)
{
    // Every character is 10 wide.
    const auto width = [](const QString& s) { return 10.0 * s.size(); };
    struct Case { const char* text; qreal available; int lines; };
    const Case cases[]{
        {"", 100, 1},
        {"short", 100, 1},
        {"aaaa bbbb", 90, 1},          // exactly fits
        {"aaaa bbbb", 80, 2},          // breaks at the blank, which is dropped
        {"aaaa bbbb cccc", 90, 2},
        {"aaaaaaaaaaaaaaa", 50, 3},    // a word wider than the line is cut
        {"aaaa bbbb", 0, 1},           // no width yet
        {"aaaa bbbb", 5, 1},           // not one character fits
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFrm_ShortMessage::CountLines(QString::fromLatin1(c.text), width, c.available), c.lines)
            << c.text << " @ " << c.available;
}

TEST(NoticeBar, HeightFollowsTheText)
{
    TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
    QWidget window;
    window.resize(400, 200);
    TFrm_ShortMessage bar(&window);
    bar.resize(400, 18);
    bar.ShowErrorMessage(56);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.Text(), TMessageCatalogue::EnglishText(56));
    bar.ShowErrorMessage(95, {u"Products"_qs});
    EXPECT_GE(bar.LineCount(), 2);
    EXPECT_EQ(bar.height(), 13 * bar.LineCount() + 8);
    EXPECT_TRUE(bar.Text().contains(u"Products"));
    bar.resize(2000, bar.height());
    bar.ResizeMessage();
    EXPECT_EQ(bar.LineCount(), 1);
    EXPECT_EQ(bar.height(), 21);
    bar.ShowErrorMessage(0);
    EXPECT_TRUE(bar.isHidden());

    QLabel hovered;
    SetHoverMessage(&hovered, 289);
    bar.HoverControls(&hovered);
    EXPECT_EQ(bar.Text(), TMessageCatalogue::EnglishText(289));
    TBaseMsg::SetLoadFunction(nullptr);
}

TEST(MessagePanel, ButtonsAndAnswers)
{
    TFrm_Message panel;
    int answers = 0;
    bool last = false;
    const auto answer = [&](bool positive) { ++answers; last = positive; };
    struct Case { int buttons; std::vector<const char*> shown; };
    const Case cases[]{{0, {}}, {1, {"Btn_OK"}}, {2, {"Btn_Cancel"}}, {3, {"Btn_Yes", "Btn_No"}}, {9, {"Btn_OK", "Btn_Cancel"}}};
    for (const Case& c : cases) {
        panel.ShowMessage(u"Question?"_qs, TFrm_Message::Question, 0xFF000000, c.buttons, answer);
        EXPECT_EQ(panel.AnswerRowVisible(), c.buttons != 0);
        for (const char* name : {"Btn_OK", "Btn_Cancel", "Btn_Yes", "Btn_No"}) {
            auto* b = panel.findChild<QPushButton*>(QLatin1String(name));
            ASSERT_NE(b, nullptr);
            const bool expected = std::find_if(c.shown.begin(), c.shown.end(), [&](const char* s) { return qstrcmp(s, name) == 0; }) != c.shown.end();
            EXPECT_EQ(!b->isHidden(), expected) << name << " with buttons " << c.buttons;
        }
    }
    panel.ShowMessage(u"Sure?"_qs, TFrm_Message::Question, 0xFF000000, 3, answer);
    panel.findChild<QPushButton*>(u"Btn_Yes"_qs)->click();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(last);
    panel.findChild<QPushButton*>(u"Btn_No"_qs)->click();
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(last);
    // Without an answer callback both buttons are harmless.
    panel.ShowMessage(u"Fatal"_qs, TFrm_Message::Error, 0xFFDC143C, 3, nullptr);
    panel.Btn_PositiveClick();
    panel.Btn_NegativeClick();
    EXPECT_EQ(answers, 2);
    // A longer text makes a taller panel; no buttons make it shorter.
    panel.ShowMessage(u"x"_qs, 0, 0xFF000000, 1, nullptr);
    const int small = panel.height();
    panel.ShowMessage(TMessageCatalogue::EnglishText(95).repeated(3), 0, 0xFF000000, 1, nullptr);
    EXPECT_GT(panel.height(), small);
    panel.ShowMessage(u"x"_qs, 0, 0xFF000000, 0, nullptr);
    EXPECT_EQ(panel.height(), small - TFrm_Message::AnswerRowHeight);
}

TEST(CatalogueScreen, AnswersInItsLanguage)
{
    TFrm_Msgs msgs;
    const QStringList params{u"A $2"_qs, u"X"_qs, u"Y"_qs};
    EXPECT_EQ(msgs.GetUnicodeString(614, &params), u"A $2 - Simulation results (X - Y)");
    EXPECT_TRUE(msgs.GetUnicodeString(0, nullptr).isEmpty());
    EXPECT_TRUE(msgs.GetUnicodeString(TMessageCatalogue::Count() + 1, nullptr).isEmpty());
    FormToTranslate(&msgs, 2);
    EXPECT_EQ(msgs.GetUnicodeString(453, nullptr), u"Bâtiment");
    EXPECT_TRUE(msgs.GetUnicodeString(581, nullptr).isEmpty());
    FormToTranslate(&msgs, 5);
    EXPECT_EQ(msgs.GetUnicodeString(453, nullptr), u"Clădire");
    FormToTranslate(&msgs, 1);
    EXPECT_EQ(msgs.GetUnicodeString(453, nullptr), u"Building");
}
