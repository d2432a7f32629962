#include "FormTranslation.h"
#include "Translation.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace brisavent;

namespace {

// A small screen with every kind of text the translation reaches, and user data beside it.
struct TestForm {
    std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
    QLabel* Lbl_Title = new QLabel(u"Building"_qs, Form.get());
    QLabel* Lbl_Empty = new QLabel(Form.get());
    QPushButton* Btn_Continue = new QPushButton(u"Continue"_qs, Form.get());
    QPushButton* Btn_Cancel = new QPushButton(u"   Cancel"_qs, Form.get());
    QGroupBox* Grp_Room = new QGroupBox(u"Room defaults"_qs, Form.get());
    QLineEdit* Edt_Name = new QLineEdit(u"Building"_qs, Grp_Room); // typed by the user
    QComboBox* Cmb_Kind = new QComboBox(Form.get());
    QListWidget* Lst_Lines = new QListWidget(Form.get());
    QListWidget* Lst_Clients = new QListWidget(Form.get());        // names of the user's records
    QPlainTextEdit* Mem_Info = new QPlainTextEdit(Form.get());
    QAction* Act_Delete = new QAction(u"Delete"_qs, Form.get());

    TestForm()
    {
        Form->setWindowTitle(u"Preferences"_qs);
        Btn_Continue->setToolTip(u"Storey"_qs);
        Edt_Name->setPlaceholderText(u"Building name"_qs);
        Cmb_Kind->addItems({u"Supply only"_qs, u"Supply and Exhaust"_qs});
        Lst_Lines->addItems({u"Heating"_qs, QString(), u"Cooling"_qs});
        Lst_Clients->addItems({u"Building"_qs, u"Storey"_qs});
        SetUserData(Lst_Clients);
        Mem_Info->setReadOnly(true);
        Mem_Info->setPlainText(u"Summary\n\nNo such line in the table"_qs);
    }

    QStringList Texts() const
    {
        return {Form->windowTitle(), Lbl_Title->text(), Lbl_Empty->text(), Btn_Continue->text(), Btn_Continue->toolTip(),
                Btn_Cancel->text(), Grp_Room->title(), Edt_Name->text(), Edt_Name->placeholderText(), Cmb_Kind->itemText(0),
                Cmb_Kind->itemText(1), Lst_Lines->item(0)->text(), Lst_Lines->item(1)->text(), Lst_Lines->item(2)->text(),
                Lst_Clients->item(0)->text(), Lst_Clients->item(1)->text(), Mem_Info->toPlainText(), Act_Delete->text()};
    }
};

} // namespace

TEST(FormTranslation, TranslatesCaptionsAndKeepsUserData)
{
    TestForm f;
    FormToTranslate(f.Form.get(), 2);
    EXPECT_EQ(FormLanguage(f.Form.get()), 2);
    EXPECT_EQ(f.Lbl_Title->text(), u"Bâtiment");
    EXPECT_EQ(f.Btn_Continue->text(), u"Continuer");
    EXPECT_EQ(f.Btn_Continue->toolTip(), u"Étage");
    EXPECT_EQ(f.Btn_Cancel->text(), TTranslation::TermFor(u"   Cancel"_qs, 1, 2));
    EXPECT_TRUE(f.Btn_Cancel->text().startsWith(u"   "));
    EXPECT_EQ(f.Form->windowTitle(), TTranslation::TermFor(u"Preferences"_qs, 1, 2));
    EXPECT_EQ(f.Edt_Name->text(), u"Building");                 // typed text stays
    EXPECT_EQ(f.Edt_Name->placeholderText(), TTranslation::TermFor(u"Building name"_qs, 1, 2));
    EXPECT_EQ(f.Lst_Lines->item(1)->text(), QString());         // empty lines stay empty
    EXPECT_EQ(f.Lst_Clients->item(0)->text(), u"Building");     // the user's records stay
    EXPECT_EQ(f.Mem_Info->toPlainText(), TTranslation::TermFor(u"Summary"_qs, 1, 2) + u"\n\nNo such line in the table"_qs);
    EXPECT_EQ(f.Act_Delete->text(), TTranslation::TermFor(u"Delete"_qs, 1, 2));
    EXPECT_TRUE(f.Lbl_Empty->text().isEmpty());
}

TEST(FormTranslation, ViaFrenchEqualsDirectAndBackGivesEnglish)
{
    TestForm english;
    TestForm viaFrench;
    TestForm direct;
    FormToTranslate(viaFrench.Form.get(), 2);
    FormToTranslate(viaFrench.Form.get(), 4);
    FormToTranslate(direct.Form.get(), 4);
    EXPECT_EQ(viaFrench.Texts(), direct.Texts());
    EXPECT_NE(direct.Texts(), english.Texts());
    FormToTranslate(direct.Form.get(), 1);
    EXPECT_EQ(direct.Texts(), english.Texts());
}

TEST(FormTranslation, OwnedScreensKeepTheirOwnLanguage)
{
    // A window holding a screen that keeps its own language: translating the window leaves the
    // screen alone, and the screen's own FormToTranslate then brings it over from its language.
    QWidget window;
    auto* title = new QLabel(u"Continue"_qs, &window);
    auto* screen = new QWidget(&window);
    auto* inner = new QLabel(u"Building"_qs, screen);
    FormToTranslate(screen, 1);
    FormToTranslate(&window, 2);
    EXPECT_EQ(title->text(), u"Continuer");
    EXPECT_EQ(inner->text(), u"Building");
    FormToTranslate(screen, 2);
    EXPECT_EQ(inner->text(), u"Bâtiment");
    FormToTranslate(&window, 4);
    FormToTranslate(screen, 4);
    EXPECT_EQ(title->text(), u"Continuar");
    EXPECT_EQ(inner->text(), u"Edificio");
}

TEST(FormTranslation, NeverTranslatedScreenAskedForEnglishIsUntouched)
{
    TestForm f;
    const QStringList before = f.Texts();
    EXPECT_EQ(FormLanguage(f.Form.get()), 1);
    FormToTranslate(f.Form.get(), 1);
    EXPECT_EQ(f.Texts(), before);
    EXPECT_EQ(f.Form->property("brisaventLanguage").toInt(), 1);
}
