/*
 * Holds the output, argument-parsing and output-file helpers shared by the tool's commands, the
 * six foundation subcommands built on them, and the table of every command. Each subcommand checks
 * its arguments and returns 2 through UsageError or Fail when they are wrong. It then calls the
 * program's message, translation, matching, conversion, unit or settings code, prints one result
 * with Print and returns 0. AllCommands gathers every group's commands into one static vector on
 * its first call, and later calls return that same vector.
 */
#include "Commands.h"

#include "AppMetaData.h"
#include "Conversions.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "RegularFile.h"
#include "SettingsManager.h"
#include "StringMatching.h"
#include "Translation.h"
#include "Units.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace brisavent::cli {

void Print(const QString& Line)
{
    const QByteArray bytes = Line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void Note(const QString& Message)
{
    const QByteArray bytes = (QStringLiteral("brisavent-cli: ") + Message).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
}

// Returning Code lets a command end with "return Fail(...)"; the header makes 1 the default.
int Fail(const QString& Message, int Code)
{
    Note(Message);
    return Code;
}

// The metadata object is released when Body returns or throws, so Body must not keep anything from
// it afterwards. A TMetaDBException from the setup or from Body becomes exit code 1, with the
// exception's message and its help-context number.
int WithRepository(const std::function<int()>& Body)
{
    try {
        std::unique_ptr<TAppMetaData> meta = TAppMetaData::SetupMetaData();
        return Body();
    } catch (const TMetaDBException& e) {
        return Fail(QStringLiteral("%1 (message %2)").arg(e.Message()).arg(e.HelpContext()));
    }
}

int UsageError(const QString& Usage)
{
    return Fail(QStringLiteral("usage: brisavent-cli ") + Usage, 2);
}

// The inputs are checked first, so an output that names an input is reported as that even when it
// is also not a regular file. With empty Inputs, only the regular-file check applies.
int CheckOutput(const QString& Output, const QStringList& Inputs)
{
    for (const QString& input : Inputs)
        if (platform::IsSameFile(Output, input))
            return Fail(QStringLiteral("%1 is the input %2: it is not written over").arg(Output, input), 2);
    if (!platform::IsRegularOrAbsent(Output))
        return Fail(QStringLiteral("%1 is not a regular file: it is not replaced").arg(Output), 2);
    return 0;
}

bool ParseInt(const QString& Text, int& Value)
{
    bool ok = false;
    // The base is fixed at 10, so "0x10" and "12abc" are refused, and so is an empty text. Value
    // is set to 0 on failure.
    Value = Text.toInt(&ok, 10);
    return ok;
}

bool ParseNumber(const QString& Text, double& Value)
{
    return TConversions::TryString2Number(Text, Value);
}

QString JsonNumber(double Value)
{
    // JSON has no literal for NaN or infinity, so these become null.
    if (!std::isfinite(Value))
        return QStringLiteral("null");
    char buf[64];
    // to_chars with no format gives the shortest text that reads back to the same double, e.g. 0.1
    // gives "0.1" and 1e21 gives "1e+21". 64 bytes is more than any double needs.
    const auto res = std::to_chars(buf, buf + sizeof buf, Value);
    return QString::fromLatin1(buf, res.ptr - buf);
}

namespace {

const QString kMsgUsage = QStringLiteral("msg N [P1 [P2 [P3]]] [--lang en|fr|pt|es|ro]");
const QString kTermUsage = QStringLiteral("term TEXT FROM TO   (language indexes 1 to 5)");
const QString kMatchUsage = QStringLiteral("match [--text] PATTERN TEXT");
const QString kNumUsage = QStringLiteral("num parse TEXT | num format VALUE DIGITS | num general VALUE");
const QString kUnitUsage = QStringLiteral("unit convert QUANTITY FROM TO VALUE | unit show QUANTITY INDEX VALUE");
const QString kSettingsUsage = QStringLiteral("settings dump | settings save");

int Msg(QStringList args)
{
    int language = 1;
    const qsizetype langAt = args.indexOf(QStringLiteral("--lang"));
    if (langAt >= 0) {
        if (langAt + 1 >= args.size())
            return UsageError(kMsgUsage);
        const QString code = args.at(langAt + 1);
        language = TTranslation::NameToIndex(code);
        // NameToIndex also yields 1 for a name it does not know, so a 1 is accepted only when the
        // code really is "en".
        if (language == 1 && code.compare(u"en", Qt::CaseInsensitive) != 0)
            return Fail(QStringLiteral("unknown language \"%1\"; use en, fr, pt, es or ro").arg(code), 2);
        // Removing the option and its value first lets the count check see only N and its
        // parameters, e.g. "12 a --lang fr" becomes "12 a".
        args.remove(langAt, 2);
    }
    int nr = 0;
    if (args.isEmpty() || args.size() > 4 || !ParseInt(args.first(), nr))
        return UsageError(kMsgUsage);
    const QStringList params = args.mid(1);
    // With no parameters, a null pointer is passed rather than an empty list.
    Print(TMessageCatalogue::GetUnicodeString(nr, params.isEmpty() ? nullptr : &params, language));
    return 0;
}

int Term(const QStringList& args)
{
    int from = 0;
    int to = 0;
    if (args.size() != 3 || !ParseInt(args[1], from) || !ParseInt(args[2], to) || from < 1 || from > 5 || to < 1 || to > 5)
        return UsageError(kTermUsage);
    Print(TTranslation::TermFor(args[0], from, to));
    return 0;
}

int Match(QStringList args)
{
    // The flag counts only as the first argument; anywhere else it is read as PATTERN or TEXT.
    const bool text = !args.isEmpty() && args.first() == u"--text";
    if (text)
        args.removeFirst();
    if (args.size() != 2)
        return UsageError(kMatchUsage);
    const bool m = text ? TStringMatching::WildCardMatchText(args[0], args[1]) : TStringMatching::WildCardMatch(args[0], args[1]);
    Print(m ? QStringLiteral("true") : QStringLiteral("false"));
    return 0;
}

int Num(const QStringList& args)
{
    double value = 0;
    if (args.size() == 2 && args[0] == u"parse") {
        // What is not a finite plain number is refused, not shown as the 0 the program falls back to.
        if (!ParseNumber(args[1], value))
            return Fail(QStringLiteral("\"%1\" is not a number").arg(args[1]), 2);
        Print(JsonNumber(value));
        return 0;
    }
    if (args.size() == 3 && args[0] == u"format") {
        int digits = 0;
        // Digits are limited to 0 to 15; a value or digit count that cannot be read is a usage
        // error, not a message about the number.
        if (!ParseNumber(args[1], value) || !ParseInt(args[2], digits) || digits < 0 || digits > 15)
            return UsageError(kNumUsage);
        Print(TConversions::Number2String(value, digits));
        return 0;
    }
    if (args.size() == 2 && args[0] == u"general") {
        if (!ParseNumber(args[1], value))
            return UsageError(kNumUsage);
        Print(TConversions::Number2String(value));
        return 0;
    }
    return UsageError(kNumUsage);
}

// An unknown word is reported here, together with every known quantity word, and null is returned.
// Callers then return 2 without a second message.
TBaseUnit* Quantity(const QString& word)
{
    TBaseUnit* unit = TBaseUnit::ByWord(word);
    if (!unit) {
        QStringList words;
        for (const TBaseUnit* u : TBaseUnit::All())
            words << u->Word();
        Fail(QStringLiteral("unknown quantity \"%1\"; one of: %2").arg(word, words.join(u", ")), 2);
    }
    return unit;
}

int Unit(const QStringList& args)
{
    double value = 0;
    if (args.size() == 5 && args[0] == u"convert") {
        TBaseUnit* unit = Quantity(args[1]);
        if (!unit)
            return 2;
        int from = 0;
        int to = 0;
        if (!ParseInt(args[2], from) || !ParseInt(args[3], to) || !ParseNumber(args[4], value))
            return UsageError(kUnitUsage);
        // Unit indexes count from 0, e.g. a quantity with Count 4 reports "has units 0 to 3".
        if (from < 0 || from >= unit->Count() || to < 0 || to >= unit->Count())
            return Fail(QStringLiteral("%1 has units 0 to %2").arg(unit->Word()).arg(unit->Count() - 1), 2);
        const double converted = unit->Convert(from, to, value);
        if (!std::isfinite(converted))
            return Fail(QStringLiteral("%1 is out of range in that unit").arg(args[4]), 2);
        Print(JsonNumber(converted));
        return 0;
    }
    if (args.size() == 4 && args[0] == u"show") {
        TBaseUnit* unit = Quantity(args[1]);
        if (!unit)
            return 2;
        int index = 0;
        if (!ParseInt(args[2], index) || !ParseNumber(args[3], value))
            return UsageError(kUnitUsage);
        if (index < 0 || index >= unit->Count())
            return Fail(QStringLiteral("%1 has units 0 to %2").arg(unit->Word()).arg(unit->Count() - 1), 2);
        // The conversion from unit 0 only tests whether the value stays finite in the chosen unit;
        // its result is not printed. What is printed comes from the value and the dimension text
        // of the unit selected here.
        unit->SetCurrentIndex(index);
        if (!std::isfinite(unit->Convert(0, index, value)))
            return Fail(QStringLiteral("%1 is out of range in that unit").arg(args[3]), 2);
        Print(unit->DimValueAsString(value) + QLatin1Char(' ') + unit->CurrentDimAsString());
        return 0;
    }
    return UsageError(kUnitUsage);
}

int Settings(const QStringList& args)
{
    if (args.size() != 1 || (args[0] != u"dump" && args[0] != u"save"))
        return UsageError(kSettingsUsage);
    // Both actions start from the loaded settings: save writes them back unchanged and prints
    // where they went.
    const TLoginTexts login = TSettingsManager::LoadSettings();
    if (args[0] == u"save") {
        TSettingsManager::SaveSettings(login);
        Print(TSettingsManager::FilePath());
        return 0;
    }
    QJsonObject sections;
    for (const TStoredValue& v : TSettingsManager::CurrentValues(login)) {
        // QJsonObject::value returns a copy, so each item's section is read, extended and put
        // back. A repeated section and item keeps the last text.
        QJsonObject section = sections.value(v.Section).toObject();
        section.insert(v.Item, v.Text);
        sections.insert(v.Section, section);
    }
    // The trailing newline that toJson adds is trimmed, so Print ends the output with exactly one.
    Print(QString::fromUtf8(QJsonDocument(sections).toJson(QJsonDocument::Indented)).trimmed());
    return 0;
}

} // namespace

std::vector<TCommand> FoundationCommands()
{
    // None of these entries sets NeedsGui, so each keeps false.
    return {
        {QStringLiteral("msg"), kMsgUsage, Msg},
        {QStringLiteral("term"), kTermUsage, Term},
        {QStringLiteral("match"), kMatchUsage, Match},
        {QStringLiteral("num"), kNumUsage, Num},
        {QStringLiteral("unit"), kUnitUsage, Unit},
        {QStringLiteral("settings"), kSettingsUsage, Settings},
    };
}

const std::vector<TCommand>& AllCommands()
{
    // The lambda runs once, on the first call; C++ static initialization makes this happen a
    // single time even under concurrent calls. Each group function returns a fresh vector whose
    // entries are moved over, in the listed order, and a repeated name is kept twice.
    static const std::vector<TCommand> commands = [] {
        std::vector<TCommand> all;
        for (auto group : {&FoundationCommands, &CalcCommands, &RepositoryCommands, &ServerCommands, &SizeCommands,
                           &SimulateCommands, &RenderCommands, &PdfCommands, &ReportCommands, &DemoCommands, &ExportCommands,
                           &SignCommands})
            for (TCommand& c : group())
                all.push_back(std::move(c));
        return all;
    }();
    return commands;
}

} // namespace brisavent::cli
