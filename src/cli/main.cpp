// brisavent-cli: headless access to the program's libraries for scripts, power users and tests.

#include "AppMetaData.h"
#include "ClVersion.h"
#include "Commands.h"
#include "MsgManager.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <csignal>
#include <exception>
#include <memory>

using namespace brisavent;

namespace {
int Help()
{
    cli::Print(QStringLiteral("Usage: brisavent-cli COMMAND [ARGUMENTS]\n"
                              "Headless access to Brisavent's libraries for scripts and tests. Data is printed as JSON;\n"
                              "the exit code is 0 on success, 2 on bad arguments, 1 on failure.\n\n"
                              "Commands:"));
    for (const cli::TCommand& c : cli::AllCommands())
        cli::Print(QStringLiteral("  ") + c.Usage);
    cli::Print(QStringLiteral("\nOptions:\n"
                              "  -h, --help       print this help and end\n"
                              "  -v, --version    print the program's version and end"));
    return 0;
}

const cli::TCommand* FindCommand(const QString& Name)
{
    for (const cli::TCommand& c : cli::AllCommands())
        if (c.Name == Name)
            return &c;
    return nullptr;
}
}

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
    // A file larger than the process may write fails with an error the commands report, as a
    // full disk does, instead of ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Commands that draw get a GUI application, on the offscreen platform unless one is chosen.
    const cli::TCommand* command = argc > 1 ? FindCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
    std::unique_ptr<QCoreApplication> app;
    if (command && command->NeedsGui) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
    QStringList args = app->arguments().mid(1);
    if (!args.isEmpty() && (args.first() == u"--version" || args.first() == u"-v")) {
        cli::Print(QStringLiteral("brisavent-cli ") + Cls_Version::Version2String(TAppMetaData::ProgramVersion));
        return 0;
    }
    if (args.isEmpty() || args.first() == u"--help" || args.first() == u"-h" || args.first() == u"help")
        return args.isEmpty() ? (Help(), 2) : Help();
    const QString name = args.takeFirst();
    if (const cli::TCommand* c = FindCommand(name)) {
        try {
            return c->Run(args);
        } catch (const std::exception& e) {
            return cli::Fail(QString::fromUtf8(e.what()));
        }
    }
    return cli::Fail(QStringLiteral("unknown command \"%1\"; brisavent-cli --help lists the commands").arg(name), 2);
}
