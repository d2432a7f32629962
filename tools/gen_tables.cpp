// Turns the text data files of data/ into C++ sources that are compiled into the program.
//
//   brisavent-gen-tables messages IN.txt OUT.cpp COUNT
//       one message a line, message n on line n; at least COUNT lines (the catalogue's numbered
//       texts, which may not shrink; the program's own messages follow; a message may be empty).
//   brisavent-gen-tables terms IN.tsv OUT.cpp ROWS
//       a header line of five language codes, then at least ROWS lines of five tab-separated cells.
//       The rows are sorted by the English cell comparing UTF-16 code units, so that the
//       lookup can binary-search them; an English text that occurs twice is an error.
//
// Any fault in the data stops the build with a message that names the file and line.

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const QString& text)
{
    std::fprintf(stderr, "brisavent-gen-tables: %s\n", qPrintable(text));
    std::exit(1);
}

QStringList ReadLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        Fail(QStringLiteral("%1 is not valid UTF-8").arg(path));
    if (text.contains(QLatin1Char('\r')))
        Fail(QStringLiteral("%1 has carriage returns; use plain line feeds").arg(path));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A char16_t literal; characters outside printable ASCII as universal character names.
QByteArray Literal(const QString& s)
{
    QByteArray out = "u\"";
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
            const char32_t cp = QChar::surrogateToUcs4(c, s.at(i + 1).unicode());
            out += QStringLiteral("\\U%1").arg(uint(cp), 8, 16, QLatin1Char('0')).toLatin1();
            ++i;
        } else if (c < 0x20 || c == 0x7F || QChar::isSurrogate(c)) {
            Fail(QStringLiteral("control or lone surrogate character U+%1 in \"%2\"").arg(uint(c), 4, 16, QLatin1Char('0')).arg(s));
        } else {
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0')).toLatin1();
        }
    }
    out += '"';
    return out;
}

void Write(const QString& path, const QByteArray& content)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit())
        Fail(QStringLiteral("cannot write %1").arg(path));
}

int ParseCount(const char* text)
{
    bool ok = false;
    const int n = QString::fromLocal8Bit(text).toInt(&ok);
    if (!ok || n <= 0)
        Fail(QStringLiteral("bad count %1").arg(QString::fromLocal8Bit(text)));
    return n;
}

void Messages(const QString& in, const QString& out, int count)
{
    const QStringList lines = ReadLines(in);
    // The catalogue's numbered texts come first and may not shrink; the program's own follow.
    if (lines.size() < count)
        Fail(QStringLiteral("%1 holds %2 messages, expected at least %3").arg(in).arg(lines.size()).arg(count));
    QByteArray src = "// Generated from data/messages.txt by brisavent-gen-tables. Do not edit.\n"
                     "#include <cstddef>\n"
                     "namespace brisavent::data {\n"
                     "extern const std::size_t kMessageCount;\n"
                     "extern const char16_t* const kMessages[];\n"
                     "const std::size_t kMessageCount = " + QByteArray::number(lines.size()) + ";\n"
                     "const char16_t* const kMessages[] = {\n";
    for (int i = 0; i < lines.size(); ++i) {
        src += "    " + Literal(lines[i]) + ", // " + QByteArray::number(i + 1) + "\n";
    }
    src += "};\n}\n";
    Write(out, src);
}

void Terms(const QString& in, const QString& out, int rows)
{
    const QStringList lines = ReadLines(in);
    if (lines.isEmpty())
        Fail(QStringLiteral("%1 is empty").arg(in));
    const QStringList header = lines.first().split(QLatin1Char('\t'));
    if (header != (QStringList{QStringLiteral("EN"), QStringLiteral("FR"), QStringLiteral("PT"), QStringLiteral("ES"), QStringLiteral("RO")}))
        Fail(QStringLiteral("%1:1: the header must be EN FR PT ES RO separated by tabs").arg(in));
    if (lines.size() - 1 < rows)
        Fail(QStringLiteral("%1 holds %2 terms, expected at least %3").arg(in).arg(lines.size() - 1).arg(rows));

    std::vector<QStringList> table;
    table.reserve(size_t(lines.size()));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        if (cells.size() != 5)
            Fail(QStringLiteral("%1:%2: %3 cells instead of 5").arg(in).arg(i + 1).arg(cells.size()));
        table.push_back(cells);
    }
    // QString's operator< compares UTF-16 code units, which is the order the lookup needs.
    std::sort(table.begin(), table.end(), [](const QStringList& a, const QStringList& b) { return a[0] < b[0]; });
    for (size_t i = 1; i < table.size(); ++i)
        if (table[i - 1][0] == table[i][0])
            Fail(QStringLiteral("%1: the English text \"%2\" occurs twice").arg(in, table[i][0]));

    QByteArray src = "// Generated from data/terms.tsv by brisavent-gen-tables. Do not edit.\n"
                     "#include <cstddef>\n"
                     "namespace brisavent::data {\n"
                     "extern const std::size_t kTermRows;\n"
                     "extern const char16_t* const kTerms[][5];\n"
                     "const std::size_t kTermRows = " + QByteArray::number(lines.size()) + ";\n"
                     "const char16_t* const kTerms[][5] = {\n"
                     "    {u\"EN\", u\"FR\", u\"PT\", u\"ES\", u\"RO\"},\n";
    for (const QStringList& row : table) {
        src += "    {";
        for (int c = 0; c < 5; ++c)
            src += (c ? ", " : "") + Literal(row[c]);
        src += "},\n";
    }
    src += "};\n}\n";
    Write(out, src);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        Fail(QStringLiteral("usage: brisavent-gen-tables (messages|terms) IN OUT COUNT"));
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QString in = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    const int count = ParseCount(argv[4]);
    if (kind == u"messages")
        Messages(in, out, count);
    else if (kind == u"terms")
        Terms(in, out, count);
    else
        Fail(QStringLiteral("unknown table kind %1").arg(kind));
    return 0;
}
