// The jet simulation of one room, as the simulation screen runs it: simulate.

#include "Commands.h"
#include "MessageIds.h"

#include "AppMetaData.h"
#include "ComfortField.h"
#include "FileDBAccess.h"
#include "MsgManager.h"
#include "RoomInput.h"
#include "RoomSimulation.h"
#include "SimulationJson.h"

#include "ClRoom.h"
#include "ClSimSetting.h"

#include <QJsonDocument>

#include <algorithm>

namespace brisavent::cli {

namespace {

const QString kSimulateUsage =
    QStringLiteral("simulate [FILE.json | --project FILE --room NAME] [--section 1|3] [--season summer|winter] "
                   "[--profile velocity|temperature] [--comfort]");

struct TSimulateArgs {
    QString File;
    QString Project;
    QString RoomName;
    int Section = 0;      // 0: the one the screen shows first
    bool ForSummer = true;
    bool ForSpeed = true;
    bool Comfort = false;  // adds the comfort field of the occupied zone
};

bool ParseArgs(const QStringList& Args, TSimulateArgs& Out)
{
    for (qsizetype i = 0; i < Args.size(); ++i) {
        const QString& arg = Args[i];
        const bool option = arg.startsWith(QLatin1String("--"));
        if (arg == QLatin1String("--comfort")) {
            Out.Comfort = true;
            continue;
        }
        if (!option) {
            if (!Out.File.isEmpty())
                return false;
            Out.File = arg;
            continue;
        }
        if (i + 1 >= Args.size())
            return false;
        const QString value = Args[++i];
        if (arg == QLatin1String("--project"))
            Out.Project = value;
        else if (arg == QLatin1String("--room"))
            Out.RoomName = value;
        else if (arg == QLatin1String("--section") && (value == QLatin1String("1") || value == QLatin1String("3")))
            Out.Section = value.toInt();
        else if (arg == QLatin1String("--season") && (value == QLatin1String("summer") || value == QLatin1String("winter")))
            Out.ForSummer = value == QLatin1String("summer");
        else if (arg == QLatin1String("--profile")
                 && (value == QLatin1String("velocity") || value == QLatin1String("temperature")))
            Out.ForSpeed = value == QLatin1String("velocity");
        else
            return false;
    }
    // One source: a document, or a room of a project file.
    if (Out.File.isEmpty() == Out.Project.isEmpty() || Out.Project.isEmpty() != Out.RoomName.isEmpty())
        return false;
    return true;
}

int Refused(const QString& Text) { return Fail(Text, 1); }

int Simulate(const QStringList& Args)
{
    TSimulateArgs args;
    if (!ParseArgs(Args, args))
        return UsageError(kSimulateUsage);
    QJsonObject document;
    QString message;
    if (!args.File.isEmpty() && ReadJsonFile(args.File, document, message) != TInputResult::Ok)
        return Fail(message, 2);
    return WithRepository([&] {
        // The records live in memory; nothing is written.
        TDatabase& project = *TMetaData::GetMetaStructure()->GetDatabase(DB_SimulationProject);
        TBinFileDBAccess::AccessRegister(project);
        TBinFileDBAccess::SaveRegister(project);
        TRoomInput input;
        const TInputResult read = args.File.isEmpty() ? RoomFromProject(args.Project, args.RoomName, input, message)
                                                      : RoomFromJson(document, input, message);
        if (read == TInputResult::BadInput)
            return Fail(message, 2);
        if (read == TInputResult::Refused)
            return Refused(message);
        Cls_Room& room = *input.Room;
        if (const int notReady = TRoomSimulation::CheckReady(room))
            return Refused(TBaseMsg::GetUnicodeString(notReady));
        int section = args.Section;
        if (section == 0) {
            section = TRoomSimulation::FirstSimView(room);
        } else {
            const std::vector<int> views = TRoomSimulation::SimViews(room);
            if (std::find(views.begin(), views.end(), section) == views.end())
                return Fail(QStringLiteral("this layout is simulated in section %1 only").arg(views.front()), 2);
        }
        Cls_SimSetting* setting = room.FindSimSetting(section, args.ForSummer, args.ForSpeed);
        if (!setting)
            return Refused(TBaseMsg::GetUnicodeString(msg::CannotFindASelectedSupply));
        if (!ApplySimSetting(room, *setting, input.SimSetting, message))
            return Fail(message, 2);
        TRoomSimulation::PrepareSetting(room, *setting);
        TRoomSimulation simulation;
        if (const int notRun = simulation.Run(TSimulationInput::FromRoom(room, section, args.ForSummer, args.ForSpeed)))
            return Refused(TBaseMsg::GetUnicodeString(notRun));
        QJsonObject result = SimulationToJson(simulation);
        if (args.Comfort) {
            const TComfortField field = TComfortField::Compute(ComfortInputFrom(room, simulation),
                                                               ComfortSettingsFor(args.ForSummer));
            result.insert(QStringLiteral("comfort"), ComfortFieldToJson(field));
        }
        Print(QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)));
        return 0;
    });
}

} // namespace

std::vector<TCommand> SimulateCommands()
{
    return {{QStringLiteral("simulate"), kSimulateUsage, Simulate}};
}

} // namespace brisavent::cli
