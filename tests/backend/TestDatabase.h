#pragma once
// The two storages the back end's tests run on: SQLite (a file of the test's own) and PostgreSQL,
// the database that $BRISAVENT_TEST_POSTGRES names (scripts/test-postgres.sh starts a private
// one; scripts/test.sh does so for the whole suite), each test in a schema of its own that is
// dropped at its end. Without that variable the PostgreSQL cases are skipped, saying so; with
// BRISAVENT_TEST_POSTGRES_REQUIRED set they fail instead.

#include "TableStore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <ostream>
#include <string>

namespace brisavent::backend::test {

enum class TStorage { SQLite, PostgreSQL };

inline void PrintTo(TStorage Storage, std::ostream* Out)
{
    *Out << (Storage == TStorage::SQLite ? "SQLite" : "PostgreSQL");
}

inline std::string StorageName(const ::testing::TestParamInfo<TStorage>& Info)
{
    return ::testing::PrintToString(Info.param);
}

class TTestDatabase {
public:
    // SqliteFile: where the SQLite case keeps its tables.
    TTestDatabase(TStorage Storage, QString SqliteFile) : v_Storage(Storage), v_SqliteFile(std::move(SqliteFile))
    {
        if (Storage == TStorage::SQLite)
            return;
        const QByteArray base = qgetenv("BRISAVENT_TEST_POSTGRES");
        if (base.isEmpty()) {
            v_Unavailable = QStringLiteral("No PostgreSQL for this test: BRISAVENT_TEST_POSTGRES is not set. "
                                           "Start one with eval \"$(bash scripts/test-postgres.sh start)\" (scripts/test.sh does).");
            return;
        }
        v_Admin = PQconnectdb(base.constData());
        if (PQstatus(v_Admin) != CONNECTION_OK) {
            v_Unavailable = QStringLiteral("Cannot connect to the PostgreSQL of BRISAVENT_TEST_POSTGRES: ") +
                            QString::fromUtf8(PQerrorMessage(v_Admin)).trimmed();
            return;
        }
        PQsetNoticeProcessor(v_Admin, [](void*, const char*) {}, nullptr);
        v_Schema = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate());
        if (const QString error = Exec(QStringLiteral("CREATE SCHEMA ") + v_Schema); !error.isEmpty()) {
            v_Unavailable = error;
            v_Schema.clear();
            return;
        }
        // The schema goes first on the search path, and names the connections too.
        v_Address = QString::fromUtf8(base) + (base.contains('?') ? u'&' : u'?') + QStringLiteral("options=-csearch_path%3D") +
                    v_Schema + QStringLiteral("&application_name=") + v_Schema;
    }

    ~TTestDatabase()
    {
        if (!v_Schema.isEmpty())
            Exec(QStringLiteral("DROP SCHEMA ") + v_Schema + QStringLiteral(" CASCADE"));
        if (v_Admin)
            PQfinish(v_Admin);
    }

    TTestDatabase(const TTestDatabase&) = delete;
    TTestDatabase& operator=(const TTestDatabase&) = delete;

    static bool Required() { return !qEnvironmentVariableIsEmpty("BRISAVENT_TEST_POSTGRES_REQUIRED"); }

    TStorage Storage() const { return v_Storage; }
    bool Ready() const { return v_Unavailable.isEmpty(); }
    const QString& Unavailable() const { return v_Unavailable; }
    // brisavent-server's --database: empty for SQLite.
    const QString& Database() const { return v_Address; }
    // The schema of the test (PostgreSQL), which also names its connections.
    const QString& Schema() const { return v_Schema; }

    TStoreOptions StoreOptions() const
    {
        TStoreOptions options;
        options.Database = v_Address;
        options.SqliteFile = v_SqliteFile;
        return options;
    }
    std::unique_ptr<TTableStore> Open(std::vector<TServerTable> Tables = DefaultServerTables(), int BusyTimeoutMs = 5000) const
    {
        TStoreOptions options = StoreOptions();
        options.BusyTimeoutMs = BusyTimeoutMs;
        return OpenTableStore(std::move(Tables), options);
    }

    // Runs SQL of the test's own on the database, beside the stores (PostgreSQL: in the test's
    // schema; SQLite: on a connection of its own to the file); the error, or an empty text.
    QString Exec(const QString& Sql)
    {
        if (v_Storage == TStorage::SQLite) {
            sqlite3* db = nullptr;
            char* message = nullptr;
            QString error;
            if (sqlite3_open(QFile::encodeName(v_SqliteFile).constData(), &db) != SQLITE_OK ||
                sqlite3_exec(db, Sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
                error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
            sqlite3_free(message);
            sqlite3_close(db);
            return error;
        }
        const QString sql = v_Schema.isEmpty() ? Sql : QStringLiteral("SET search_path = ") + v_Schema + QStringLiteral("; ") + Sql;
        PGresult* result = PQexec(v_Admin, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        const QString error = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? QString()
                                                                                       : QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        return error;
    }

    // The first value of a query of the test's own (PostgreSQL), as text.
    QString Value(const QString& Sql)
    {
        PGresult* result = PQexec(v_Admin, (QStringLiteral("SET search_path = ") + v_Schema + QStringLiteral("; ") + Sql).toUtf8().constData());
        const QString value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
        PQclear(result);
        return value;
    }

private:
    TStorage v_Storage;
    QString v_SqliteFile;
    QString v_Unavailable;
    QString v_Address;
    QString v_Schema;
    PGconn* v_Admin = nullptr;
};

} // namespace brisavent::backend::test

// In a fixture's SetUp: the test's database, or the test skipped (failed where PostgreSQL is
// required) when there is none.
#define BRISAVENT_USE_DATABASE(Database)                                                                                   \
    do {                                                                                                                   \
        if (!(Database).Ready()) {                                                                                         \
            if (::brisavent::backend::test::TTestDatabase::Required())                                                     \
                FAIL() << (Database).Unavailable().toStdString();                                                         \
            GTEST_SKIP() << (Database).Unavailable().toStdString();                                                       \
        }                                                                                                                  \
    } while (false)
