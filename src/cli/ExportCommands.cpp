// A project's rooms and devices as BIM and CAD files: export --ifc (IFC4) and export --dxf (a
// room's plan or a simulated section as DXF).

#include "Commands.h"
#include "MessageIds.h"

#include "AppMetaData.h"
#include "DxfExport.h"
#include "FileDBAccess.h"
#include "IfcExport.h"
#include "MsgManager.h"
#include "RoomInput.h"
#include "RoomSimulation.h"

#include "ClRoom.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace brisavent::cli {

namespace {

const QString kExportUsage = QStringLiteral(
    "export --ifc OUT.ifc (--project FILE | FILE.json) [--scope project|building|storey|room NAME] | "
    "export --dxf OUT.dxf [--room NAME] --view plan|section1|section3 [--season summer|winter] "
    "[--profile velocity|temperature] (--project FILE | FILE.json)");

struct TExportArgs {
    QString Ifc;
    QString Dxf;
    QString Project;
    QString Json;
    QString Scope = QStringLiteral("project");
    QString ScopeName;
    QString Room;
    QString View;
    bool Summer = true;
    bool Speed = true;
};

bool ParseArgs(const QStringList& Args, TExportArgs& R)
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
        if (a == u"--ifc") {
            R.Ifc = v;
        } else if (a == u"--dxf") {
            R.Dxf = v;
        } else if (a == u"--project") {
            R.Project = v;
        } else if (a == u"--room") {
            R.Room = v;
        } else if (a == u"--view") {
            if (v != u"plan" && v != u"section1" && v != u"section3")
                return false;
            R.View = v;
        } else if (a == u"--season") {
            if (v != u"summer" && v != u"winter")
                return false;
            R.Summer = v == u"summer";
        } else if (a == u"--profile") {
            if (v != u"velocity" && v != u"temperature")
                return false;
            R.Speed = v == u"velocity";
        } else if (a == u"--scope") {
            if (!ParseScope(v, Args, i, R.Scope, R.ScopeName))
                return false;
        } else {
            return false;
        }
    }
    if (R.Ifc.isEmpty() == R.Dxf.isEmpty())
        return false;
    if (!R.Dxf.isEmpty() && R.View.isEmpty())
        return false;
    if (R.Project.isEmpty() ? plain.size() != 1 : !plain.isEmpty())
        return false;
    if (R.Project.isEmpty())
        R.Json = plain.front();
    return true;
}

// An output that would replace the input, or that is not a regular file, is refused.
bool CheckOutput(const QString& Out, const QString& In, QString& Message)
{
    const QFileInfo out(Out), in(In);
    if (out.exists() && !out.isFile()) {
        Message = QStringLiteral("%1 is not a regular file; give the name of a file to write").arg(Out);
        return false;
    }
    if (out.exists() && in.exists() && out.canonicalFilePath() == in.canonicalFilePath()) {
        Message = QStringLiteral("%1 is the input; give another name for the export").arg(Out);
        return false;
    }
    return true;
}

Cls_Room* FindRoom(const std::vector<Cls_Room*>& Rooms, const QString& Name)
{
    if (Name.isEmpty())
        return Rooms.size() == 1 ? Rooms.front() : nullptr;
    for (bool exact : {true, false})
        for (Cls_Room* room : Rooms)
            if (room->GetName().compare(Name, exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
                return room;
    return nullptr;
}

int ExportDxf(const TExportArgs& Args, Cls_SimProject& Project)
{
    std::vector<Cls_Room*> rooms;
    Project.CollectRooms(rooms);
    Cls_Room* room = FindRoom(rooms, Args.Room);
    if (!room)
        return Fail(Args.Room.isEmpty() ? QStringLiteral("the project has several rooms; name one with --room")
                                        : QStringLiteral("the project has no room named \"%1\"").arg(Args.Room),
                    2);
    QByteArray data;
    if (Args.View == u"plan") {
        data = TDxfExport::Plan(*room);
    } else {
        const int view = Args.View == u"section1" ? 1 : 3;
        if (room->RoomIsEmpty() && room->MountingIsSet())
            room->LoadWalls();
        if (const int notReady = TRoomSimulation::CheckReady(*room))
            return Fail(TBaseMsg::GetUnicodeString(notReady));
        const std::vector<int> views = TRoomSimulation::SimViews(*room);
        if (std::find(views.begin(), views.end(), view) == views.end())
            return Fail(QStringLiteral("the layout of \"%1\" cannot be simulated in section %2").arg(room->GetName()).arg(view),
                        2);
        Cls_SimSetting* setting = room->FindSimSetting(view, Args.Summer, Args.Speed);
        if (!setting)
            return Fail(TBaseMsg::GetUnicodeString(msg::CannotFindASelectedSupply));
        TRoomSimulation::PrepareSetting(*room, *setting);
        TRoomSimulation simulation;
        if (const int notRun = simulation.Run(TSimulationInput::FromRoom(*room, view, Args.Summer, Args.Speed)))
            return Fail(TBaseMsg::GetUnicodeString(notRun));
        data = TDxfExport::Section(*room, simulation);
    }
    QString error;
    if (data.isEmpty() || !SaveExportFile(Args.Dxf, data, error))
        return Fail(error.isEmpty() ? QStringLiteral("the drawing could not be made") : error);
    Print(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("dxf"), Args.Dxf},
                                                      {QStringLiteral("room"), room->GetName()},
                                                      {QStringLiteral("view"), Args.View},
                                                      {QStringLiteral("bytes"), qint64(data.size())}})
                                .toJson(QJsonDocument::Compact)));
    return 0;
}

int Export(const QStringList& Args)
{
    TExportArgs args;
    if (!ParseArgs(Args, args))
        return UsageError(kExportUsage);
    QString message;
    const QString out = args.Ifc.isEmpty() ? args.Dxf : args.Ifc;
    if (!CheckOutput(out, args.Json.isEmpty() ? args.Project : args.Json, message))
        return Fail(message, 2);
    QJsonObject document;
    if (!args.Json.isEmpty() && ReadJsonFile(args.Json, document, message) != TInputResult::Ok)
        return Fail(message, 2);
    return WithRepository([&] {
        // The records live in memory; nothing is written but the export.
        TDatabase& db = *TMetaData::GetMetaStructure()->GetDatabase(DB_SimulationProject);
        TBinFileDBAccess::AccessRegister(db);
        TBinFileDBAccess::SaveRegister(db);
        TRoomInput input;
        std::unique_ptr<Cls_SimProject> fileProject;
        std::vector<TReportRoom> given;
        if (args.Json.isEmpty()) {
            if (ProjectFromFile(args.Project, fileProject, message) != TInputResult::Ok)
                return Fail(message, 2);
        } else {
            const TInputResult read = ProjectFromJson(document, input, given, message);
            if (read != TInputResult::Ok)
                return Fail(message, read == TInputResult::BadInput ? 2 : 1);
            for (const TReportRoom& r : given) {
                if (r.SimSetting.isEmpty() || TRoomSimulation::CheckReady(*r.Room) != 0)
                    continue;
                Cls_SimSetting* setting =
                    r.Room->FindSimSetting(TRoomSimulation::FirstSimView(*r.Room), args.Summer, args.Speed);
                if (setting && !ApplySimSetting(*r.Room, *setting, r.SimSetting, message))
                    return Fail(message, 2);
            }
        }
        Cls_SimProject& project = fileProject ? *fileProject : *input.Project;
        if (!args.Dxf.isEmpty())
            return ExportDxf(args, project);

        std::vector<Cls_Room*> rooms;
        const TRepObject* main = nullptr;
        if (!ScopeRooms(project, args.Scope, args.ScopeName, rooms, main))
            return Fail(QStringLiteral("the project has no %1 named \"%2\"").arg(args.Scope, args.ScopeName), 2);
        TIfcResult result;
        if (!TIfcExport::Write(project, rooms, args.Ifc, result))
            return Fail(result.ErrorText);
        Print(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("ifc"), args.Ifc},
                                                          {QStringLiteral("spaces"), result.Spaces},
                                                          {QStringLiteral("terminals"), result.Terminals},
                                                          {QStringLiteral("types"), result.Types},
                                                          {QStringLiteral("bytes"), result.Bytes}})
                                    .toJson(QJsonDocument::Compact)));
        return 0;
    });
}

} // namespace

std::vector<TCommand> ExportCommands()
{
    // The sections' occupant is measured with the view's fonts.
    return {{QStringLiteral("export"), kExportUsage, &Export, true}};
}

} // namespace brisavent::cli
