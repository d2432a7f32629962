// Checks over the whole five-language term table.

#include "Translation.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace brisavent;

namespace {

const char* const kLanguageNames[] = {"", "EN", "FR", "PT", "ES", "RO"};

// Texts that read the same in every language: numbers, unit symbols, signs and names.
const QSet<QString>& SameInEveryLanguage()
{
    static const QSet<QString> same = [] {
        QSet<QString> s{
            QString(),                                  // message 581 is empty
            u"\""_qs, u"*"_qs, u"<r-t>"_qs,             // signs
            u"0.02m"_qs, u"0.05m"_qs, u"0.10m"_qs,      // grid steps
            u"Brisavent"_qs,                            // the program's name
            u"Total"_qs,                                // the same word in all five
            u"Ak"_qs, u"Vk"_qs, u"Vt"_qs, u"X"_qs, u"K"_qs, u"NR"_qs, u"Pa"_qs, u"Lw (dBA)"_qs, // symbols
            u"ΔPt"_qs, u"ΔT1"_qs, u"ΔT2"_qs, u"ΔT3"_qs, u"ΔT4"_qs,
            u"ADPI"_qs, u"PMV"_qs, u"PMV / PPD"_qs,     // the standards' indices
            u"cfh"_qs, u"cfm"_qs, u"cfs"_qs, u"ft"_qs, u"ft/s"_qs, u"ft²"_qs, u"ft³"_qs, u"inH2O"_qs, // units
            u"l/s"_qs, u"m"_qs, u"m/s"_qs, u"mBar"_qs, u"mm"_qs, u"mmH2O"_qs, u"m²"_qs, u"m³"_qs,
            u"m³/h"_qs, u"m³/min"_qs, u"m³/s"_qs, u"s"_qs, u"°C"_qs, u"°CΔT"_qs, u"°F"_qs, u"°FΔT"_qs,
        };
        for (int n = 1; n <= 20; ++n)                   // numbers and octave bands
            s.insert(QString::number(n));
        for (int band : {63, 125, 250, 500, 1000, 2000, 4000, 8000})
            s.insert(QString::number(band));
        return s;
    }();
    return same;
}

// Words that one language writes exactly as English does (language index -> texts).
const QHash<int, QSet<QString>>& SpelledAsInEnglish()
{
    static const QHash<int, QSet<QString>> same{
        {2, {u"Angle"_qs, u"Client"_qs, u"Configuration"_qs, u"Description"_qs, u"Distance X"_qs, u"Jet"_qs,
             u"Grilles"_qs, u"Logo"_qs, u"Maximum"_qs, u"Minimum"_qs, u"OK"_qs, u"Page"_qs, u"Photo"_qs, u"Point"_qs,
             u"Projection"_qs, u"Restaurant"_qs, u"Simulation"_qs, u"Surface"_qs, u"Volume"_qs,
             // the maker's postal address is French already
             u"Delmaro Air Diffusion S.A. | 27 Rue des Ateliers, 69007 Lyon, France | www.delmaro-air.example"_qs}},
        {3, {u"Industrial"_qs, u"OK"_qs, u"Volume"_qs}},
        {4, {u"Industrial"_qs, u"No"_qs, u"N/A"_qs}},
        {5, {u"Client"_qs, u"Industrial"_qs, u"Jet"_qs, u"OK"_qs, u"Restaurant"_qs}},
    };
    return same;
}

QString Placeholders(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("\\$[1-9]"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found.join(u',');
}

qsizetype LeadingBlanks(const QString& s)
{
    qsizetype n = 0;
    while (n < s.size() && s.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

qsizetype TrailingBlanks(const QString& s)
{
    qsizetype n = 0;
    while (n < s.size() && s.at(s.size() - 1 - n) == QLatin1Char(' '))
        ++n;
    return n;
}

} // namespace

TEST(TermTable, EveryLanguageKeepsPlaceholdersAndBlanks)
{
    for (int row = 1; row < TTranslation::RowCount(); ++row) {
        const QString english = TTranslation::Cell(row, 1);
        for (int lang = 2; lang <= 5; ++lang) {
            const QString cell = TTranslation::Cell(row, lang);
            if (cell.isEmpty())
                continue;
            EXPECT_EQ(Placeholders(cell), Placeholders(english)) << kLanguageNames[lang] << ": " << english.toStdString();
            EXPECT_EQ(LeadingBlanks(cell), LeadingBlanks(english)) << kLanguageNames[lang] << ": " << english.toStdString();
            EXPECT_EQ(TrailingBlanks(cell), TrailingBlanks(english)) << kLanguageNames[lang] << ": " << english.toStdString();
            EXPECT_FALSE(cell.contains(u'\n') || cell.contains(u'\t'));
        }
    }
}

TEST(TermTable, NoRowLeftInEnglishUnlessListed)
{
    for (int row = 1; row < TTranslation::RowCount(); ++row) {
        const QString english = TTranslation::Cell(row, 1);
        if (SameInEveryLanguage().contains(english))
            continue;
        for (int lang = 2; lang <= 5; ++lang) {
            const QString shown = TTranslation::TermFor(english, 1, lang);
            if (SpelledAsInEnglish().value(lang).contains(english))
                EXPECT_EQ(shown, english) << "listed as the same in " << kLanguageNames[lang] << ": " << english.toStdString();
            else
                EXPECT_NE(shown, english) << "untranslated in " << kLanguageNames[lang] << ": " << english.toStdString();
        }
    }
}

TEST(TermTable, GivenRowsStandAsGiven)
{
    struct Row { const char16_t* english; const char16_t* cells[4]; };
    const Row rows[]{
        {u"Building", {u"Bâtiment", u"Edifício", u"Edificio", u"Clădire"}},
        {u"Storey", {u"Étage", u"Piso", u"Piso", u"Etaj"}},
        {u"Connect", {u"Se connecter", u"Conectar", u"Conectar", u"Conectare"}},
        {u"Continue", {u"Continuer", u"Continuar", u"Continuar", u"Continuare"}},
        {u"* = Required field", {u"* = Champ requis", u"* = Campo obrigatório", u"* = Campo obligatorio", u"* = Camp de completat"}},
        {u"$1 - Diffuser data", {u"$1 - Données du diffuseur", u"$1 - Características do difusor", u"$1 - Datos del difusor", u"$1 - Datele difuzorului"}},
    };
    for (const Row& r : rows)
        for (int lang = 2; lang <= 5; ++lang)
            EXPECT_EQ(TTranslation::TermFor(QString::fromUtf16(r.english), 1, lang), QString::fromUtf16(r.cells[lang - 2]));
    EXPECT_EQ(TTranslation::TermFor(u"$1 - Simulation results ($2 - $3)"_qs, 1, 2), u"$1 - Résultats de simulation ($2 - $3)");
}

TEST(TermTable, RomanianUsesCommaBelowLetters)
{
    for (int row = 1; row < TTranslation::RowCount(); ++row) {
        const QString ro = TTranslation::Cell(row, 5);
        for (char16_t cedilla : {u'\u015E', u'\u015F', u'\u0162', u'\u0163'})
            EXPECT_FALSE(ro.contains(QChar(cedilla))) << ro.toStdString();
    }
}

TEST(TermTable, TranslatingBackGivesTheEnglishWhereUnique)
{
    for (int lang = 2; lang <= 5; ++lang) {
        QHash<QString, int> uses;
        for (int row = 1; row < TTranslation::RowCount(); ++row)
            ++uses[TTranslation::Cell(row, lang)];
        for (int row = 1; row < TTranslation::RowCount(); ++row) {
            const QString english = TTranslation::Cell(row, 1);
            const QString cell = TTranslation::Cell(row, lang);
            if (cell.isEmpty() || uses.value(cell) != 1)
                continue;
            EXPECT_EQ(TTranslation::TermFor(TTranslation::TermFor(english, 1, lang), lang, 1), english)
                << kLanguageNames[lang] << ": " << english.toStdString();
        }
    }
}
