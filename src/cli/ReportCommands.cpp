// The project report written as a PDF file without a display: report.

#include "Commands.h"

#include "AppMetaData.h"
#include "FileDBAccess.h"
#include "MetaException.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "ReportArtwork.h"
#include "Reporting.h"
#include "RoomInput.h"
#include "RoomSimulation.h"
#include "Translation.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClRoom.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"

#include <QDate>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

namespace brisavent::cli {

namespace {

// Printed by UsageError whenever ParseArgs refuses the arguments; the section names listed here
// are the words ParseSections accepts.
const QString kReportUsage = QStringLiteral(
    "report (--project FILE | FILE.json) OUT.pdf [--scope project|building|storey|room NAME] "
    "[--sections NAME,...] [--lang en|fr|pt|es|ro]   (section names: summary selection positioning "
    "summer-velocity summer-temperature winter-velocity winter-temperature front left intersections comfort)");

// Message numbers for the report's structure heading; Report picks one of the four by the scope
// word, with anything other than building, storey or room taking the project one.
constexpr int kMsgStructureProject = TReporting::StructureMsgProject;
constexpr int kMsgStructureBuilding = TReporting::StructureMsgBuilding;
constexpr int kMsgStructureStorey = TReporting::StructureMsgStorey;
constexpr int kMsgStructureRoom = TReporting::StructureMsgRoom;

// Filled by ParseArgs: exactly one of Project and Json ends up set, Scope and Language keep
// "project" and "en" unless given, and Sections keeps the TReportSections defaults unless
// --sections replaces them.
struct TReportArgs {
    QString Project;
    QString Json;
    QString Out;
    QString Scope = QStringLiteral("project");
    QString ScopeName;
    QString Language = QStringLiteral("en");
    TReportSections Sections;
};

bool ParseSections(const QString& Text, TReportSections& S)
{
    // Starts from the default sections, then switches off summary, selection, positioning, the
    // four season and profile sections and intersections, so those appear only when named; front,
    // left and comfort keep their defaults from TReportSections{}. A list of only commas leaves
    // all the cleared flags off and still succeeds.
    S = TReportSections{};
    S.AddOverView = S.AddSelection = S.AddPositioning = false;
    S.AddSummerVelocity = S.AddSummerTemp = S.AddWinterVelocity = S.AddWinterTemp = false;
    S.AddJetIntersections = false;
    for (const QString& word : Text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString w = word.trimmed();
        // Each trimmed word picks one flag, e.g. " summary,comfort" sets AddOverView and
        // AddComfort; a repeated word just sets its flag again, and any unknown word fails the
        // whole list.
        bool* flag = w == u"summary"              ? &S.AddOverView
                     : w == u"selection"          ? &S.AddSelection
                     : w == u"positioning"        ? &S.AddPositioning
                     : w == u"summer-velocity"    ? &S.AddSummerVelocity
                     : w == u"summer-temperature" ? &S.AddSummerTemp
                     : w == u"winter-velocity"    ? &S.AddWinterVelocity
                     : w == u"winter-temperature" ? &S.AddWinterTemp
                     : w == u"front"              ? &S.AddFrontView
                     : w == u"left"               ? &S.AddLeftView
                     : w == u"intersections"      ? &S.AddJetIntersections
                     : w == u"comfort"            ? &S.AddComfort
                                                  : nullptr;
        if (!flag)
            return false;
        *flag = true;
    }
    return true;
}

// Every option takes a value, so an option given as the last argument fails; words without "--"
// are collected in order as plain arguments.
bool ParseArgs(const QStringList& Args, TReportArgs& R)
{
    QStringList plain;
    for (qsizetype i = 0; i < Args.size(); ++i) {
        const QString& a = Args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            plain << a;
            continue;
        }
        if (i + 1 >= Args.size())
            return false;
        const QString v = Args[++i];
        if (a == u"--project") {
            R.Project = v;
        } else if (a == u"--scope") {
            // ParseScope is handed the whole list and the index of the scope word's value, and
            // fills both the scope and its name.
            if (!ParseScope(v, Args, i, R.Scope, R.ScopeName))
                return false;
        } else if (a == u"--sections") {
            if (!ParseSections(v, R.Sections))
                return false;
        } else if (a == u"--lang") {
            R.Language = v;
        } else {
            return false;
        }
    }
    // With --project only the output remains (one plain word); without it the JSON input comes
    // first and the output second, e.g. "room.json out.pdf" gives Json room.json and Out out.pdf.
    if (R.Project.isEmpty() ? plain.size() != 2 : plain.size() != 1)
        return false;
    if (R.Project.isEmpty())
        R.Json = plain.takeFirst();
    R.Out = plain.takeFirst();
    return !R.Out.isEmpty();
}

int Report(const QStringList& Args)
{
    TReportArgs args;
    if (!ParseArgs(Args, args))
        return UsageError(kReportUsage);
    // A JSON input of "-" is passed as an empty path, so only a real input file or the project
    // file is checked against the output.
    if (const int refused = CheckOutput(args.Out, {args.Json == u"-" ? QString() : args.Json, args.Project}))
        return refused;
    // NameToIndex gives 1 for English; the code takes a 1 for any name other than "en" (in any
    // case) as an unknown language and fails with code 2.
    const int language = TTranslation::NameToIndex(args.Language);
    if (language == 1 && args.Language.compare(u"en", Qt::CaseInsensitive) != 0)
        return Fail(QStringLiteral("unknown language \"%1\"; use en, fr, pt, es or ro").arg(args.Language), 2);
    QJsonObject document;
    QString message;
    if (!args.Json.isEmpty() && ReadJsonFile(args.Json, document, message) != TInputResult::Ok)
        return Fail(message, 2);
    // The lambda's return value is the command's exit code.
    return WithRepository([&] {
        TPreferences::SetLanguage(args.Language);
        // Messages fetched while the report is built come from the catalogue in the chosen
        // language.
        TBaseMsg::SetLoadFunction([language](int Nr, const QStringList* Params) {
            return TMessageCatalogue::GetUnicodeString(Nr, Params, language);
        });
        // The records live in memory; nothing is written.
        TDatabase& db = *TMetaData::GetMetaStructure()->GetDatabase(DB_SimulationProject);
        TBinFileDBAccess::AccessRegister(db);
        TBinFileDBAccess::SaveRegister(db);
        TRoomInput input;
        std::unique_ptr<Cls_SimProject> fileProject;
        std::vector<TReportRoom> given;
        TReportIntro intro;
        // A project file gives only the project; a JSON document also gives the rooms it describes
        // and the intro texts, where an absent or non-ISO date leaves a null QDate.
        if (args.Json.isEmpty()) {
            const TInputResult read = ProjectFromFile(args.Project, fileProject, message);
            if (read != TInputResult::Ok)
                return Fail(message, 2);
        } else {
            const TInputResult read = ProjectFromJson(document, input, given, message);
            if (read != TInputResult::Ok)
                return Fail(message, read == TInputResult::BadInput ? 2 : 1);
            intro.Description = document.value(QLatin1String("description")).toString();
            intro.Version = document.value(QLatin1String("version")).toString();
            intro.UserName = document.value(QLatin1String("user")).toString();
            intro.ClientName = document.value(QLatin1String("client")).toString();
            intro.Reference = document.value(QLatin1String("reference")).toString();
            intro.Address = document.value(QLatin1String("address")).toString();
            intro.Created = QDate::fromString(document.value(QLatin1String("created")).toString(), Qt::ISODate);
            intro.LastChange = QDate::fromString(document.value(QLatin1String("changed")).toString(), Qt::ISODate);
        }
        // Exactly one of the two sources was read above, so one of these pointers is set here.
        Cls_SimProject& project = fileProject ? *fileProject : *input.Project;
        intro.ProjectName = project.GetName();
        // The simulation values a room document gives, applied as `simulate` applies them.
        for (const TReportRoom& r : given) {
            if (r.SimSetting.isEmpty() || TRoomSimulation::CheckReady(*r.Room) != 0)
                continue;
            const int view = TRoomSimulation::FirstSimView(*r.Room);
            Cls_SimSetting* setting = r.Room->FindSimSetting(view, true, true);
            if (setting && !ApplySimSetting(*r.Room, *setting, r.SimSetting, message))
                return Fail(message, 2);
        }

        // Starts as the whole project; ScopeRooms may narrow it to the named building, storey or
        // room and lists the rooms to report.
        const TRepObject* main = &project;
        std::vector<Cls_Room*> rooms;
        if (!ScopeRooms(project, args.Scope, args.ScopeName, rooms, main))
            return Fail(QStringLiteral("the project has no %1 named \"%2\"").arg(args.Scope, args.ScopeName), 2);
        const int msgNr = args.Scope == u"building" ? kMsgStructureBuilding
                          : args.Scope == u"storey" ? kMsgStructureStorey
                          : args.Scope == u"room"   ? kMsgStructureRoom
                                                    : kMsgStructureProject;
        // A report of one room has no project overview.
        if (args.Scope == u"room")
            args.Sections.AddOverView = false;
        // build_ms covers only building the report; total_ms also includes writing the PDF.
        QElapsedTimer timer;
        timer.start();
        TReporting report(intro, &project);
        report.BuildReport(msgNr, main, TReportArtwork::FrontLogo(), TReportArtwork::IntroPicture(), rooms,
                           args.Sections);
        const qint64 built = timer.elapsed();
        TPdfResult result;
        // A writer error text is reported when there is one, else a generic line, with Fail's
        // default exit code.
        if (!report.InterpretForPdf(args.Out, TReportArtwork::PrintLogo(), &result))
            return Fail(result.ErrorText.isEmpty() ? QStringLiteral("the report could not be written") : result.ErrorText);
        // One compact JSON line summarising the written PDF.
        const QJsonObject out{{QStringLiteral("pdf"), args.Out},
                              {QStringLiteral("rooms"), int(rooms.size())},
                              {QStringLiteral("pages"), result.PageCount},
                              {QStringLiteral("bytes"), result.Bytes},
                              {QStringLiteral("build_ms"), built},
                              {QStringLiteral("total_ms"), timer.elapsed()}};
        Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
        return 0;
    });
}

} // namespace

// Registers the single report command with its usage text, flagged the same way as render.
std::vector<TCommand> ReportCommands()
{
    return {{QStringLiteral("report"), kReportUsage, &Report, true}};
}

} // namespace brisavent::cli
