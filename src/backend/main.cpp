// brisavent-server --data DIR [--listen ADDRESS:PORT] [--plain-http] [--database postgresql://...]
//                  [--seed] [--catalogue DIR] [--parent-pid PID]
// The tables are kept in DIR/brisavent-server.sqlite, or in the PostgreSQL database that
// --database (else $BRISAVENT_DATABASE) names, which several servers may share.
// Prints its base URL on one line once it answers; ends cleanly on SIGTERM or SIGINT (requests in
// flight are finished within a few seconds), and, with --parent-pid, when that process ends.
// A port another program listens on and a damaged database are refused at start.
// The hidden option --limit NAME=VALUE (repeatable) sets one of the server's bounds (see SetLimit),
// so that tests can make them small.

#include "AppMetaData.h"
#include "BackendServer.h"
#include "ClVersion.h"
#include "Paths.h"
#include "PostgresStore.h"
#include "Seed.h"
#include "ServerMessages.h"
#include "TableStore.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

using namespace brisavent::backend;

namespace {

constexpr const char* kUsage =
    "usage: brisavent-server --data DIR [--listen ADDRESS:PORT] [--plain-http] [--database postgresql://...] [--seed] "
    "[--catalogue DIR] [--parent-pid PID]";

constexpr const char* kHelp =
    "Usage: brisavent-server --data DIR [OPTION]...\n"
    "The product and user database of Brisavent behind the application's table API, the program\n"
    "download path and the customer portal, stored in SQLite (DIR/brisavent-server.sqlite) or in a\n"
    "PostgreSQL database that several servers share.\n"
    "\n"
    "Options:\n"
    "  --data DIR               the server's data folder: certificate, downloads, request log, SQLite\n"
    "                           database (made when missing, readable by its owner only)\n"
    "  --listen ADDRESS:PORT    the address to answer on (127.0.0.1 and a free port by default)\n"
    "  --plain-http             answer in plain HTTP instead of HTTPS (loopback addresses only)\n"
    "  --database postgresql://USER@HOST[:PORT]/NAME\n"
    "                           keep the tables in that PostgreSQL database instead of SQLite\n"
    "  --seed                   fill empty tables from the sample catalogue, with the version record\n"
    "                           and two demo accounts\n"
    "  --catalogue DIR          the catalogue folder --seed reads\n"
    "  --parent-pid PID         end when the process PID ends\n"
    "  -h, --help               print this help and end\n"
    "  -v, --version            print the server's version and end\n"
    "\n"
    "It prints its base URL on one line once it answers, and ends cleanly on SIGTERM or SIGINT,\n"
    "finishing the requests in flight.\n"
    "\n"
    "Environment:\n"
    "  BRISAVENT_DATABASE   the PostgreSQL database when --database is not given\n"
    "  BRISAVENT_API_KEY    the API key the server accepts\n"
    "  PGPASSFILE           libpq's password file, where the database's password belongs\n";

void Note(const QString& Message)
{
    const QByteArray bytes = (QStringLiteral("brisavent-server: ") + Message + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

int Fail(const QString& Message, int Code = 1)
{
    Note(Message);
    return Code;
}

// ADDRESS:PORT, [IPv6]:PORT or PORT alone.
bool ParseListen(const QString& Text, QString& Host, int& Port)
{
    const qsizetype colon = Text.lastIndexOf(u':');
    QString host = colon < 0 ? Host : Text.left(colon);
    const QString port = colon < 0 ? Text : Text.mid(colon + 1);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const int n = port.toInt(&ok);
    if (!ok || n < 0 || n > 65535 || host.isEmpty())
        return false;
    Host = host;
    Port = n;
    return true;
}

// A password written into the address on the command line: said to be readable by every user,
// and blanked in the process's own copy of its arguments, which the process list shows.
void HidePassword(char* Argument)
{
    const QByteArray address(Argument);
    const auto spans = PasswordSpans(address);
    if (spans.empty())
        return;
    Note(ServerText(brisavent::kMsgPasswordOnCommandLine));
    for (const auto& [offset, length] : spans)
        std::memset(Argument + offset, '*', size_t(length));
}

} // namespace

int main(int argc, char** argv)
{
    TServerOptions options;
    bool seed = false;
    bool databaseGiven = false;
    QString catalogue;
    pid_t parent = 0;
    const auto usage = [] { return Fail(QString::fromLatin1(kUsage), 2); };
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == u"--help" || arg == u"-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == u"--version" || arg == u"-v") {
            std::printf("brisavent-server %s\n", qPrintable(brisavent::Cls_Version::Version2String(brisavent::TAppMetaData::ProgramVersion)));
            return 0;
        }
        if (arg == u"--data" && hasValue) {
            options.DataDir = QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[++i])));
        } else if (arg == u"--listen" && hasValue) {
            if (!ParseListen(QString::fromLocal8Bit(argv[++i]), options.Host, options.Port))
                return usage();
        } else if (arg == u"--catalogue" && hasValue) {
            catalogue = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[++i]));
        } else if (arg == u"--parent-pid" && hasValue) {
            bool ok = false;
            parent = pid_t(QString::fromLocal8Bit(argv[++i]).toInt(&ok));
            if (!ok || parent <= 1)
                return usage();
        } else if (arg == u"--limit" && hasValue) {
            const QString setting = QString::fromLocal8Bit(argv[++i]);
            bool ok = false;
            const qint64 value = setting.section(u'=', 1).toLongLong(&ok);
            if (!ok || !SetLimit(options, setting.section(u'=', 0, 0), value))
                return usage();
        } else if (arg == u"--database" && hasValue) {
            options.Database = QString::fromLocal8Bit(argv[++i]);
            databaseGiven = true;
            HidePassword(argv[i]);
        } else if (arg == u"--plain-http") {
            options.PlainHttp = true;
        } else if (arg == u"--seed") {
            seed = true;
        } else {
            return usage();
        }
    }
    if (options.DataDir.isEmpty())
        return usage();
    if (!databaseGiven)
        options.Database = qEnvironmentVariable("BRISAVENT_DATABASE");
    if (!options.Database.isEmpty() && !IsPostgresAddress(options.Database)) {
        Note(ServerText(brisavent::kMsgDatabaseAddress));
        return usage();
    }
    options.ApiKey = ConfiguredApiKey();

    // The signals are taken by the main thread alone, through sigtimedwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    TBackendServer server(options);
    try {
        server.Open();
        if (seed) {
            if (catalogue.isEmpty())
                catalogue = brisavent::platform::SampleCatalogueDir();
            if (catalogue.isEmpty() || !QFileInfo(catalogue).isDir())
                Note(QStringLiteral("no sample catalogue found; seeding accounts and version only"));
            for (const auto& [table, count] : SeedStore(server.Store(), catalogue))
                if (count > 0)
                    Note(QStringLiteral("seeded %1 records into %2").arg(count).arg(table));
        }
        server.Start();
    } catch (const std::exception& e) {
        return Fail(QString::fromUtf8(e.what()));
    }

    const QByteArray url = server.BaseUrl().toUtf8() + '\n';
    std::fwrite(url.constData(), 1, size_t(url.size()), stdout);
    std::fflush(stdout);

    for (;;) {
        const timespec wait{0, 250'000'000};
        if (sigtimedwait(&stopSignals, nullptr, &wait) > 0)
            break;
        if (parent > 0 && getppid() != parent)
            break;
    }
    server.Stop();
    return 0;
}
