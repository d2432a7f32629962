#include "MsgManager.h"
#include "Translation.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace brisavent;

TEST(Translation, NameToIndex)
{
    const std::vector<std::pair<QString, int>> cases{
        {u"EN"_qs, 1}, {u"fr"_qs, 2}, {u"Fr"_qs, 2}, {u"FR"_qs, 2}, {u"pt"_qs, 3},
        {u"es"_qs, 4}, {u"ro"_qs, 5}, {u"de"_qs, 1}, {QString(), 1}, {u"fra"_qs, 1},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(TTranslation::NameToIndex(name), index) << name.toStdString();
}

TEST(Translation, TermFor)
{
    struct Case { QString term; int from; int to; QString expected; };
    const std::vector<Case> cases{
        {u"Building"_qs, 1, 2, u"Bâtiment"_qs},
        {u"Bâtiment"_qs, 2, 4, u"Edificio"_qs},
        {u"Storey"_qs, 1, 5, u"Etaj"_qs},
        {u"building"_qs, 1, 2, u"building"_qs},            // case matters
        {u"No such text anywhere"_qs, 1, 3, u"No such text anywhere"_qs},
        {u"Connect"_qs, 1, 1, u"Connect"_qs},
        {u"Continuar"_qs, 3, 1, u"Continue"_qs},            // found in the Portuguese column
        {u"$1 - Diffuser data"_qs, 1, 3, u"$1 - Características do difusor"_qs},
        {u"Building"_qs, 1, 9, u"Building"_qs},             // no such language
    };
    for (const Case& c : cases)
        EXPECT_EQ(TTranslation::TermFor(c.term, c.from, c.to), c.expected) << c.term.toStdString();
}

TEST(Translation, TableIsSortedByCodeUnitsAndHoldsEveryMessage)
{
    // The codes, the catalogue's texts and the screens' texts (the build checks the exact count).
    ASSERT_GT(TTranslation::RowCount(), TMessageCatalogue::Count());
    EXPECT_EQ(TTranslation::Cell(0, 1), u"EN");
    EXPECT_EQ(TTranslation::Cell(0, 5), u"RO");
    for (int row = 2; row < TTranslation::RowCount(); ++row)
        ASSERT_LT(TTranslation::Cell(row - 1, 1), TTranslation::Cell(row, 1)) << row;

    QSet<QString> english;
    for (int row = 1; row < TTranslation::RowCount(); ++row)
        english.insert(TTranslation::Cell(row, 1));
    QSet<QString> messages;
    for (int nr = 1; nr <= TMessageCatalogue::Count(); ++nr) {
        messages.insert(TMessageCatalogue::EnglishText(nr));
        EXPECT_TRUE(english.contains(TMessageCatalogue::EnglishText(nr))) << "message " << nr << " has no row";
    }
    // The catalogue repeats some texts (701 numbers, 671 texts); the program's own messages are new.
    EXPECT_EQ(messages.size(), 671 + TMessageCatalogue::Count() - 701);
    // Every English text is found by the binary search.
    for (const QString& e : english)
        EXPECT_EQ(TTranslation::TermFor(e, 1, 1), e);
}

TEST(Translation, KeepsLeadingBlanks)
{
    const QString cancel = TTranslation::TermFor(u"   Cancel"_qs, 1, 2);
    EXPECT_TRUE(cancel.startsWith(u"   ")) << cancel.toStdString();
    EXPECT_EQ(TTranslation::TermFor(cancel, 2, 1), u"   Cancel");
    // "Cancel" without blanks is another text.
    EXPECT_EQ(TTranslation::TermFor(u"  Cancel"_qs, 1, 2), u"  Cancel");
}

TEST(Translation, CurrentLanguageComesFromTheDesktop)
{
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "pt_BR.UTF-8");
    EXPECT_EQ(TTranslation::CurrentLanguage(), u"PT");
    qputenv("LC_ALL", "C");
    EXPECT_EQ(TTranslation::CurrentLanguage(), u"EN");
    if (saved.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", saved);
}
