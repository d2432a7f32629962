// Turns the text data files of data/ into C++ sources that are compiled into the program.
//
//   brisavent-gen-tables messages IN.txt OUT.cpp COUNT [IDS.h]
//       one message a line, message n on line n; at least COUNT lines (the catalogue's numbered
//       texts, which may not shrink; the program's own messages follow; a message may be empty).
//       IDS.h names every message for the code: brisavent::msg::<Name> = n, the name made of the
//       first words of the English text ("Product Selection for \"$1\"" is ProductSelectionFor).
//       A name met again gets its number appended (RightWall668), so names of earlier messages
//       stay as they are when messages are appended. Code that refers to a message uses its name,
//       and a changed English text changes the name: the compiler then shows every place to check.
//   brisavent-gen-tables terms IN.tsv OUT.cpp ROWS
//       a header line of five language codes, then at least ROWS lines of five tab-separated cells.
//       The rows are sorted by the English cell comparing UTF-16 code units, so that the
//       lookup can binary-search them; an English text that occurs twice is an error.
//
// Any fault in the data stops the build with a message that names the file and line.

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <set>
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

// Writes only when the content differs, so that a change of a message's text does not rebuild
// every file that includes the names.
void WriteIfChanged(const QString& path, const QByteArray& content)
{
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == content)
        return;
    old.close();
    Write(path, content);
}

// The code name of a message: its first five words of letters and digits, each capitalised, the
// placeholders $1..$9 left out; a name that would start with a digit starts with N.
QByteArray MessageName(const QString& text)
{
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("\\$[0-9]")));
    QByteArray name;
    int words = 0;
    qsizetype i = 0;
    while (i < plain.size() && words < 5) {
        while (i < plain.size() && !(plain[i].unicode() < 0x80 && plain[i].isLetterOrNumber()))
            ++i;
        const qsizetype start = i;
        while (i < plain.size() && plain[i].unicode() < 0x80 && plain[i].isLetterOrNumber())
            ++i;
        if (i == start)
            break;
        const QByteArray word = plain.mid(start, i - start).toLatin1();
        name += char(std::toupper(static_cast<unsigned char>(word[0])));
        for (qsizetype k = 1; k < word.size(); ++k)
            name += char(std::tolower(static_cast<unsigned char>(word[k])));
        ++words;
    }
    if (!name.isEmpty() && std::isdigit(static_cast<unsigned char>(name[0])))
        name.prepend('N');
    return name;
}

void MessageIds(const QStringList& lines, const QString& out)
{
    QByteArray src = "// Generated from data/messages.txt by brisavent-gen-tables. Do not edit.\n"
                     "// The messages by name: brisavent::msg::<first words of the English text>.\n"
                     "#pragma once\n"
                     "namespace brisavent::msg {\n";
    std::set<QByteArray> used;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray name = MessageName(lines[i]);
        if (name.isEmpty())
            continue;
        if (!used.insert(name).second) {
            name += QByteArray::number(i + 1);
            used.insert(name);
        }
        // The text as a comment, cut short; a trailing backslash would continue the comment.
        QByteArray shown = lines[i].left(70).toUtf8();
        shown.replace('\\', '/');
        src += "inline constexpr int " + name + " = " + QByteArray::number(i + 1) + "; // " + shown + "\n";
    }
    src += "}\n";
    WriteIfChanged(out, src);
}

int ParseCount(const char* text)
{
    bool ok = false;
    const int n = QString::fromLocal8Bit(text).toInt(&ok);
    if (!ok || n <= 0)
        Fail(QStringLiteral("bad count %1").arg(QString::fromLocal8Bit(text)));
    return n;
}

void Messages(const QString& in, const QString& out, int count, const QString& ids)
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
    if (!ids.isEmpty())
        MessageIds(lines, ids);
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
    if (argc != 5 && !(argc == 6 && QByteArray(argv[1]) == "messages"))
        Fail(QStringLiteral("usage: brisavent-gen-tables (messages|terms) IN OUT COUNT [IDS.h]"));
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QString in = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    const int count = ParseCount(argv[4]);
    if (kind == u"messages")
        Messages(in, out, count, argc == 6 ? QString::fromLocal8Bit(argv[5]) : QString());
    else if (kind == u"terms")
        Terms(in, out, count);
    else
        Fail(QStringLiteral("unknown table kind %1").arg(kind));
    return 0;
}
