#pragma once
// A brisavent server per test: a temporary data folder, a free loopback port, seeded with the
// small catalogue of tests/data/backend, and a client that speaks to it. StorageServerFixture
// runs the tests of a suite on each storage: SQLite in the data folder, and PostgreSQL.

#include "BackendServer.h"
#include "Seed.h"
#include "TableStore.h"
#include "TestDatabase.h"

#include <httplib.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace brisavent::backend::test {

inline const QString kCatalogue = QStringLiteral(BRISAVENT_TEST_DATA "/backend/catalogue");

class ServerFixture : public ::testing::Test {
protected:
    // Tests change these before StartServer().
    TServerOptions v_Options;

    void SetUp() override
    {
        ASSERT_TRUE(v_Dir.isValid());
        v_Options.DataDir = v_Dir.path() + QStringLiteral("/data");
        v_Options.PlainHttp = true;
        v_Options.AdminKey = kAdminKey;
    }

    void StartServer(bool Seed = true)
    {
        v_Server = std::make_unique<TBackendServer>(v_Options);
        v_Server->Open();
        if (Seed)
            SeedStore(v_Server->Store(), kCatalogue);
        v_Server->Start();
        if (v_Options.PlainHttp)
            v_Client = std::make_unique<httplib::Client>("127.0.0.1", v_Server->Port());
        else
            v_Client = std::make_unique<httplib::Client>(v_Server->BaseUrl().toStdString());
        v_Client->set_connection_timeout(5);
        v_Client->set_read_timeout(10);
    }

    void TearDown() override
    {
        v_Client.reset();
        if (v_Server)
            v_Server->Stop();
    }

    // The administrator key the tests' servers have.
    static inline const QString kAdminKey = QStringLiteral("test-administrator-key-0123456789abcdef");

    // The program's shared key, the administrator's, and any other.
    httplib::Headers KeyHeader() const { return {{"X-DreamFactory-API-Key", v_Options.ApiKey.toStdString()}}; }
    httplib::Headers AdminHeader() const { return {{"X-DreamFactory-API-Key", v_Options.AdminKey.toStdString()}}; }
    static httplib::Headers KeyHeader(const std::string& Key) { return {{"X-DreamFactory-API-Key", Key}}; }

    // The key of a portal login of that account (empty when the login is refused).
    std::string LoginKey(const QString& Email, const QString& Password)
    {
        const QString body = QStringLiteral("{\"meta\":{\"email\":\"%1\",\"password\":\"%2\"}}").arg(Email, Password);
        const auto res = v_Client->Post("/api/login", body.toStdString(), "application/vnd.api+json");
        if (!res || res->status != 200)
            return {};
        const QJsonValue key = QJsonDocument::fromJson(QByteArray::fromStdString(res->body))
                                   .object().value(QStringLiteral("meta")).toObject().value(QStringLiteral("apiKey"));
        return key.toString().toStdString();
    }

    // The path of a table request with its query, every value percent-encoded.
    static std::string TablePath(const QString& Table, const QString& Query = {})
    {
        return ("/api/v2/products/_table/" + Table + (Query.isEmpty() ? QString() : u'?' + Query)).toStdString();
    }
    static QString Enc(const QString& Value) { return QString::fromLatin1(QUrl::toPercentEncoding(Value)); }

    // A read with the program's key, or with the Headers given.
    httplib::Result Get(const QString& Table, const QString& Filter = {}, const httplib::Headers& Headers = {})
    {
        QString query = QStringLiteral("fields=*");
        if (!Filter.isNull())
            query += QStringLiteral("&filter=") + Enc(Filter);
        query += QStringLiteral("&accept=application/xml");
        return v_Client->Get(TablePath(Table, query).c_str(), Headers.empty() ? KeyHeader() : Headers);
    }

    QTemporaryDir v_Dir;
    std::unique_ptr<TBackendServer> v_Server;
    std::unique_ptr<httplib::Client> v_Client;
};

// The same server on the storage of the test's parameter (instantiate the suite with
// testing::Values(TStorage::SQLite, TStorage::PostgreSQL), StorageName).
class StorageServerFixture : public ServerFixture, public ::testing::WithParamInterface<TStorage> {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        v_Database.emplace(GetParam(), v_Options.DataDir + QStringLiteral("/brisavent-server.sqlite"));
        BRISAVENT_USE_DATABASE(*v_Database);
        v_Options.Database = v_Database->Database();
    }

    void TearDown() override
    {
        ServerFixture::TearDown();
        v_Server.reset();
    }

    std::optional<TTestDatabase> v_Database;
};

} // namespace brisavent::backend::test
