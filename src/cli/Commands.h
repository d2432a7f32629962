#pragma once
// The subcommands of brisavent-cli. Each takes its arguments (after the command words) and
// returns the process exit code: 0 success, 1 failure, 2 bad arguments.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace brisavent::cli {

struct TCommand {
    QString Name;      // the first command word
    QString Usage;     // one line of help
    std::function<int(const QStringList& Args)> Run;
    // The command draws text or pictures and so needs a GUI application (offscreen platform
    // unless QT_QPA_PLATFORM says otherwise).
    bool NeedsGui = false;
};

// Every command of the tool: the groups below, in this order.
const std::vector<TCommand>& AllCommands();

// Command groups, one source file each. A new group is declared here and listed in AllCommands.
std::vector<TCommand> FoundationCommands();
std::vector<TCommand> CalcCommands();
std::vector<TCommand> RepositoryCommands();
std::vector<TCommand> ServerCommands();
std::vector<TCommand> SizeCommands();
std::vector<TCommand> SimulateCommands();
// render: the 2D and 3D pictures of a room.
std::vector<TCommand> RenderCommands();
// pdf: a document described in JSON laid out and written as a PDF file.
std::vector<TCommand> PdfCommands();
// report: the project report of a project file or a project document as a PDF file.
std::vector<TCommand> ReportCommands();
// demo: a demo project made, simulated and saved.
std::vector<TCommand> DemoCommands();
// export: the project as an IFC4 file, a room's plan or section as a DXF drawing.
std::vector<TCommand> ExportCommands();
// sign: the publisher's signatures of program versions and their key.
std::vector<TCommand> SignCommands();

// Output helpers shared by the commands: UTF-8 on standard output and standard error.
void Print(const QString& Line);
int Fail(const QString& Message, int Code = 1);
// A remark on standard error that does not end the command.
void Note(const QString& Message);
int UsageError(const QString& Usage);

// Checks an output file before anything is written to it: one that is one of the command's
// Inputs (the same file by any name or link) is refused, and so is one that exists as something
// other than a regular file (a pipe, a device, a folder). 0 when Output may be written, else the
// exit code 2 after a message.
int CheckOutput(const QString& Output, const QStringList& Inputs);

// Reads an integer argument; false when it is not one.
bool ParseInt(const QString& Text, int& Value);
// Reads a number argument written with "." or ","; false when it is not one.
bool ParseNumber(const QString& Text, double& Value);
// A double in the shortest text that reads back exactly, with "." (JSON style).
QString JsonNumber(double Value);

// Runs Body with the program's repository set up; a repository error exits with its message and
// number.
int WithRepository(const std::function<int()>& Body);

} // namespace brisavent::cli
