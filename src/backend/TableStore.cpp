#include "TableStore.h"

#include "PostgresStore.h"
#include "ServerMessages.h"
#include "SqliteStore.h"

#include <algorithm>
#include <map>

namespace brisavent::backend {

TTableStore::TTableStore(std::vector<TServerTable> Tables) : v_Tables(std::move(Tables)) {}

TTableStore::~TTableStore() = default;

const TServerTable* TTableStore::FindTable(const QString& Name) const
{
    return FindByName(v_Tables, Name);
}

void TTableStore::Select(const TServerTable& Table, const TFilter& Filter, const std::function<bool(const TRecord&)>& Row)
{
    std::vector<TFieldKind> kinds;
    for (const TServerField& f : Table.Fields)
        kinds.push_back(f.Kind);
    Run(SelectSql(Dialect(), Table, Filter), kinds, Row);
}

std::vector<TRecord> TTableStore::Select(const TServerTable& Table, const TFilter& Filter)
{
    std::vector<TRecord> records;
    Select(Table, Filter, [&](const TRecord& Row) {
        records.push_back(Row);
        return true;
    });
    return records;
}

std::vector<std::int64_t> TTableStore::Identities(const TSqlText& Statement)
{
    std::vector<std::int64_t> ids;
    Run(Statement, {TFieldKind::Integer}, [&](const TRecord& Row) {
        ids.push_back(std::get<std::int64_t>(Row.at(0)));
        return true;
    });
    // RETURNING gives them in the order the database touched them.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::int64_t TTableStore::Count(const TServerTable& Table)
{
    const std::vector<std::int64_t> count = Identities({CountSql(Table), {}});
    if (count.size() != 1)
        throw TStoreError("the database gave no count of " + Table.Name.toStdString());
    return count.front();
}

std::int64_t TTableStore::Insert(const TServerTable& Table, const TFieldValues& Values, std::optional<std::int64_t> ExplicitId)
{
    std::vector<std::int64_t> id;
    const auto insert = [&] { id = Identities(InsertSql(Dialect(), Table, Values, ExplicitId)); };
    if (!ExplicitId) {
        insert();
    } else {
        InTransaction([&] {
            for (const QString& sql : ExplicitIdBeforeSql(Dialect(), Table))
                Execute({sql, {}});
            insert();
            if (const TSqlText after = ExplicitIdAfterSql(Dialect(), Table); !after.Sql.isEmpty())
                Execute(after);
        });
    }
    if (id.size() != 1)
        throw TStoreError("the database gave no identity for a record of " + Table.Name.toStdString());
    return id.front();
}

std::vector<std::int64_t> TTableStore::Update(const TServerTable& Table, const TFilter& Filter, const TFieldValues& Values)
{
    // Nothing to set: the records that would have been updated.
    if (Values.empty())
        return Identities(SelectSql(Dialect(), Table, Filter, true));
    return Identities(UpdateSql(Dialect(), Table, Filter, Values));
}

std::vector<std::int64_t> TTableStore::Delete(const TServerTable& Table, const TFilter& Filter)
{
    return Identities(DeleteSql(Dialect(), Table, Filter));
}

bool TTableStore::AddAccount(const TAccount& Account)
{
    bool added = false;
    Run(AddAccountSql(Dialect(), Account.Email, Account.Name, Account.PasswordHash, Account.Privileged), {TFieldKind::Integer},
        [&](const TRecord&) { return added = true; });
    return added;
}

std::optional<TAccount> TTableStore::FindAccount(const QString& Email)
{
    std::optional<TAccount> found;
    using K = TFieldKind;
    Run(FindAccountSql(Dialect(), Email), {K::Text, K::Text, K::Text, K::Integer}, [&](const TRecord& Row) {
        found = TAccount{std::get<QString>(Row[0]), std::get<QString>(Row[1]), std::get<QString>(Row[2]),
                         std::get<std::int64_t>(Row[3]) != 0};
        return false;
    });
    return found;
}

void TTableStore::AddSession(const QString& KeyHash, const QString& Email, std::int64_t ExpiresMs, std::int64_t NowMs)
{
    InTransaction([&] {
        Execute(PurgeSessionsSql(Dialect(), NowMs));
        Execute(AddSessionSql(Dialect(), KeyHash, Email, ExpiresMs));
    });
}

std::optional<QString> TTableStore::FindSession(const QString& KeyHash, std::int64_t NowMs)
{
    std::optional<QString> email;
    Run(FindSessionSql(Dialect(), KeyHash, NowMs), {TFieldKind::Text}, [&](const TRecord& Row) {
        email = std::get<QString>(Row.at(0));
        return false;
    });
    return email;
}

int TTableStore::SchemaVersion()
{
    int version = 0;
    Run({QStringLiteral("SELECT max(version) FROM brisavent_schema"), {}}, {TFieldKind::Integer}, [&](const TRecord& Row) {
        if (const auto* n = std::get_if<std::int64_t>(&Row.at(0)))
            version = int(*n);
        return false;
    });
    return version;
}

void TTableStore::UpgradeSchema()
{
    InExclusiveTransaction([&] {
        Execute({SchemaVersionTableSql(), {}});
        const int version = SchemaVersion();
        if (version > kSchemaVersion)
            throw TStoreError(ServerText(kMsgDatabaseNewer, {Description(), QString::number(version), QString::number(kSchemaVersion)})
                                  .toStdString());
        for (int step = version + 1; step <= kSchemaVersion; ++step) {
            for (const QString& sql : SchemaStepSql(Dialect(), step))
                Execute({sql, {}});
            Execute(RecordSchemaVersionSql(Dialect(), step));
        }

        // The tables of the schema list, as the database has them: table, column, type.
        std::map<QString, std::map<QString, QString>> existing;
        using K = TFieldKind;
        Run({ColumnsSql(Dialect()), {}}, {K::Text, K::Text, K::Text}, [&](const TRecord& Row) {
            existing[std::get<QString>(Row[0])][std::get<QString>(Row[1])] = std::get<QString>(Row[2]);
            return true;
        });
        bool ownersAdded = false;
        for (const TServerTable& table : v_Tables) {
            const auto columns = existing.find(table.Name);
            if (columns == existing.end()) {
                Execute({CreateTableSql(Dialect(), table), {}});
                continue;
            }
            for (const TServerField& field : table.Fields) {
                const auto column = columns->second.find(field.Name);
                if (column == columns->second.end() && field.Name != kKeyField) {
                    Execute({AddColumnSql(Dialect(), table, field), {}});
                    ownersAdded = ownersAdded || (table.Access == TTableAccess::Owned && field.Name == kOwnerField);
                    continue;
                }
                const QString needed = ColumnType(Dialect(), field.Kind);
                const QString has = column == columns->second.end() ? QStringLiteral("-") : column->second;
                if (has.compare(needed, Qt::CaseInsensitive) != 0)
                    throw TStoreError(ServerText(kMsgColumnType, {field.Name, table.Name, Description(), has, needed}).toStdString());
            }
        }
        // Records stored before the server kept owners keep them.
        if (ownersAdded)
            for (const QString& sql : OwnerFillSql(Dialect(), v_Tables))
                Execute({sql, {}});
    });
}

bool IsPostgresAddress(const QString& Database)
{
    return Database.startsWith(u"postgresql://", Qt::CaseInsensitive) || Database.startsWith(u"postgres://", Qt::CaseInsensitive);
}

std::unique_ptr<TTableStore> OpenTableStore(std::vector<TServerTable> Tables, const TStoreOptions& Options)
{
    if (Options.Database.isEmpty()) {
        auto store = std::make_unique<TSqliteStore>(std::move(Tables));
        store->Open(Options.SqliteFile, Options.BusyTimeoutMs);
        return store;
    }
    if (!IsPostgresAddress(Options.Database))
        throw TStoreError(ServerText(kMsgDatabaseAddress).toStdString());
    auto store = std::make_unique<TPostgresStore>(std::move(Tables), Options.BusyTimeoutMs, Options.MaxConnections, Options.AnswerTimeoutMs);
    store->Open(Options.Database);
    return store;
}

} // namespace brisavent::backend
