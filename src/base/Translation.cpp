/*
 * Translates whole texts through a compiled term table whose row 0 holds the language codes and
 * whose later rows hold one term in each of five columns, language index i being column i - 1. A
 * lookup from English uses a binary search over column 0, which depends on that column being
 * sorted by UTF-16 code units as CompareUnits compares them. A lookup from any other language
 * scans its column row by row. CurrentLanguage works apart from the table, reading the environment
 * and falling back to Qt's system locale.
 */
#include "Translation.h"

#include <QLocale>

#include <cstddef>

namespace brisavent {
namespace data {
extern const std::size_t kTermRows;
extern const char16_t* const kTerms[][5];
}

namespace {

// Compares by UTF-16 code units, the order in which the table is sorted at build time.
int CompareUnits(QStringView a, const char16_t* b)
{
    return QStringView(a).compare(QStringView(b), Qt::CaseSensitive);
}

bool CellEquals(QStringView a, const char16_t* b)
{
    return a == QStringView(b);
}

int LastRow()
{
    return int(data::kTermRows) - 1;
}

} // namespace

int TTranslation::NameToIndex(const QString& LanguageName)
{
    // The scan runs from the last column down to the first; an empty name or an unknown code falls
    // through to 1.
    for (int i = LanguageCount; i >= 1; --i)
        if (LanguageName.compare(QStringView(data::kTerms[0][i - 1]), Qt::CaseInsensitive) == 0)
            return i;
    return 1;
}

QString TTranslation::IndexToName(int LanguageIndex)
{
    if (LanguageIndex < 1 || LanguageIndex > LanguageCount)
        LanguageIndex = 1;
    return QString::fromUtf16(data::kTerms[0][LanguageIndex - 1]);
}

QString TTranslation::CurrentLanguage()
{
    // The desktop's message language, by the POSIX order of precedence; read each time, since the
    // locale Qt caches for the process does not follow later changes.
    QString name;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            break;
    }
    if (name.isEmpty())
        name = QLocale::system().name();
    QString code = name.left(2).toUpper();
    // A name shorter than two characters, or one not starting with two letters, gives "EN";
    // "POSIX" needs its own test because "PO" passes the letter test. For example "de_DE.UTF-8"
    // gives "DE".
    if (code.size() != 2 || !code.at(0).isLetter() || !code.at(1).isLetter() || name == u"C" || name == u"POSIX")
        return QStringLiteral("EN");
    if (code == u"SP")
        code = QStringLiteral("ES");
    return code;
}

QString TTranslation::TermFor(const QString& UITerm, int OldLanguageIndex, int NewLanguageIndex)
{
    if (OldLanguageIndex < 1 || OldLanguageIndex > LanguageCount || NewLanguageIndex < 1 || NewLanguageIndex > LanguageCount)
        return UITerm;
    int found = -1;
    // English source: a binary search over rows 1..last that skips row 0 of codes, comparing
    // case-sensitively, so "ok" does not find "OK".
    if (OldLanguageIndex == 1) {
        int low = 1;
        int high = LastRow();
        while (low <= high) {
            const int middle = (low + high) / 2;
            const int c = CompareUnits(UITerm, data::kTerms[middle][0]);
            if (c == 0) {
                found = middle;
                break;
            }
            if (c < 0)
                high = middle - 1;
            else
                low = middle + 1;
        }
    } else {
        // The other columns are not sorted, so they are scanned linearly and the first row with an
        // equal cell wins.
        for (int row = 1; row <= LastRow(); ++row) {
            if (CellEquals(UITerm, data::kTerms[row][OldLanguageIndex - 1])) {
                found = row;
                break;
            }
        }
    }
    if (found < 0)
        return UITerm;
    const char16_t* cell = data::kTerms[found][NewLanguageIndex - 1];
    // An empty target cell falls back to the English text of the same row.
    if (cell[0] == u'\0')
        cell = data::kTerms[found][0];
    return QString::fromUtf16(cell);
}

int TTranslation::RowCount()
{
    return int(data::kTermRows);
}

QString TTranslation::Cell(int Row, int LanguageIndex)
{
    // Out of range gives an empty string, the same as an empty cell inside the table.
    if (Row < 0 || Row > LastRow() || LanguageIndex < 1 || LanguageIndex > LanguageCount)
        return {};
    return QString::fromUtf16(data::kTerms[Row][LanguageIndex - 1]);
}

} // namespace brisavent
