// brisavent-cli: headless access to the program's libraries for scripts, power users and tests.

#include "Commands.h"
#include "MsgManager.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <exception>
#include <memory>

using namespace brisavent;

namespace {
int Help()
{
    cli::Print(QStringLiteral("Usage: brisavent-cli COMMAND [ARGUMENTS]"));
    for (const cli::TCommand& c : cli::AllCommands())
        cli::Print(QStringLiteral("  ") + c.Usage);
    return 0;
}
}

int main(int argc, char** argv)
{
    // Pictures need the font machinery of a GUI application, which runs without a display on
    // the offscreen platform; every other command stays a plain core application.
    const bool pictures = argc > 1 && qstrcmp(argv[1], "render") == 0;
    if (pictures && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        pictures ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == u"--help" || args.first() == u"-h" || args.first() == u"help")
        return args.isEmpty() ? (Help(), 2) : Help();
    const QString name = args.takeFirst();
    for (const cli::TCommand& c : cli::AllCommands()) {
        if (c.Name == name) {
            try {
                return c.Run(args);
            } catch (const std::exception& e) {
                return cli::Fail(QString::fromUtf8(e.what()));
            }
        }
    }
    return cli::Fail(QStringLiteral("unknown command \"%1\"; brisavent-cli --help lists the commands").arg(name), 2);
}
