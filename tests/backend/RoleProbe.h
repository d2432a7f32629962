#pragma once
// One request of any role to any table by any method, aimed at a record of either of two accounts
// (or at none), with fields and values of the caller's choosing, sent to a running server; then the
// invariant of the role table checked on the stored records themselves, read beside the server:
// - an unknown key and the program's key change nothing; the program's key reads the catalogue only;
// - a user's key leaves the catalogue and every record of another account (or of none) as it was,
//   reads only its own records, and what it writes is its own and refers only to its own records;
// - no request is answered 500.
// The fuzz target over the role table drives it with any bytes; a test of the backend's suite with
// a fixed series of inputs.

#include "BackendServer.h"
#include "Passwords.h"
#include "TableStore.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brisavent::backend::test {

class TRoleProbe {
public:
    TRoleProbe()
    {
        TServerOptions options;
        options.DataDir = v_Dir.path() + QStringLiteral("/data");
        options.PlainHttp = true;
        options.AdminKey = QString::fromLatin1(kAdmin);
        v_Server = std::make_unique<TBackendServer>(options);
        v_Server->Open();
        TTableStore& store = v_Server->Store();
        const std::int64_t now = 0, never = std::int64_t(1) << 60;
        for (int a = 0; a < 2; ++a) {
            store.AddAccount({Account(a), QStringLiteral("probe"), HashPassword(QStringLiteral("not used here")), false});
            const std::string key = UserKey(a);
            store.AddSession(QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256).toHex()),
                             Account(a), never, now);
        }
        // A record of each account (and one of none) in every owned table, one in every catalogue table.
        for (const TServerTable& table : store.Tables()) {
            const TServerField* owner = table.FindField(kOwnerField);
            const int ownerIndex = owner ? int(owner - table.Fields.data()) : -1;
            for (int a = 0; a < (owner ? 3 : 1); ++a) {
                TFieldValues values;
                if (owner && a < 2)
                    values.emplace_back(ownerIndex, Account(a));
                const std::int64_t id = store.Insert(table, values);
                if (owner && a < 2)
                    v_Seeded[table.Name].push_back({a, id});
                v_SeedMax[table.Name] = std::max(v_SeedMax[table.Name], id);
            }
        }
        v_Server->Start();
        v_Client = std::make_unique<httplib::Client>("127.0.0.1", v_Server->Port());
        v_Client->set_read_timeout(10);
    }

    // Sends the request the bytes describe and checks the invariant; the violation, or empty.
    std::string Run(const std::uint8_t* Data, size_t Size)
    {
        TReader in{Data, Size};
        TTableStore& store = v_Server->Store();
        const std::vector<TServerTable>& tables = store.Tables();
        const TServerTable& table = tables[in.Byte() % tables.size()];
        const int role = in.Byte() % 5;  // 0 unknown key, 1 program, 2 user A, 3 user B, 4 administrator
        static const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE"};
        const std::string method = kMethods[in.Byte() % 4];
        // The filter: a record of A, of B, of none, any record, a field's value, or no filter.
        const int aim = in.Byte() % 6;
        std::string filter;
        const auto& seeded = v_Seeded[table.Name];
        if (aim < 2 && !seeded.empty())
            filter = "Fld_ID=" + std::to_string(seeded[size_t(aim)].second);
        else if (aim == 2)
            filter = "Fld_ID=" + std::to_string(v_SeedMax[table.Name]);
        else if (aim == 3)
            filter = "Fld_ID>0";
        else if (aim == 4)
            filter = Field(table, in) + "=" + Value(in);
        // The body: a few fields of the table (the owner and references included) with any values.
        std::string body = "<RecordsRequest><resource>";
        for (int n = in.Byte() % 4; n > 0; --n) {
            const std::string name = Field(table, in);
            body += "<" + name + ">" + Value(in) + "</" + name + ">";
        }
        body += "</resource></RecordsRequest>";

        const std::map<QString, TSnapshot> before = Snapshot();
        std::string path = "/api/v2/products/_table/" + table.Name.toStdString() + "?fields=*";
        if (!filter.empty())
            path += "&filter=" + QUrl::toPercentEncoding(QString::fromStdString(filter)).toStdString();
        const httplib::Headers headers = {{"X-DreamFactory-API-Key", Key(role)}};
        httplib::Result res = method == "GET"    ? v_Client->Get(path.c_str(), headers)
                              : method == "POST" ? v_Client->Post(path.c_str(), headers, body, "application/xml")
                              : method == "PUT"  ? v_Client->Put(path.c_str(), headers, body, "application/xml")
                                                 : v_Client->Delete(path.c_str(), headers);
        if (!res)
            return "no answer to " + method + " " + path;
        const std::map<QString, TSnapshot> after = Snapshot();
        const std::string what = method + " " + path + " as role " + std::to_string(role) + " (" + body + "): ";
        if (res->status >= 500)
            return what + "answered " + std::to_string(res->status);
        for (const TServerTable& t : tables) {
            const TSnapshot& b = before.at(t.Name);
            const TSnapshot& a = after.at(t.Name);
            const bool owned = t.Access == TTableAccess::Owned;
            if ((role <= 1 || (!owned && role != 4)) && a.Rows != b.Rows)
                return what + "changed " + t.Name.toStdString();
            if (role == 2 || role == 3) {
                const QString mine = Account(role - 2);
                for (const auto& [id, row] : b.Rows)
                    if (row.Owner != mine && (!a.Rows.count(id) || a.Rows.at(id) != row))
                        return what + "changed a record of another account in " + t.Name.toStdString();
                for (const auto& [id, row] : a.Rows) {
                    if (b.Rows.count(id))
                        continue;
                    if (row.Owner != mine)
                        return what + "made a record of another account in " + t.Name.toStdString();
                }
            }
        }
        if (method == "GET" && res->status == 200) {
            if (role <= 1 && table.Access == TTableAccess::Owned)
                return what + "read an owned table";
            if ((role == 2 || role == 3) && table.Access == TTableAccess::Owned) {
                const std::string other = "<Fld_Owner>" + Account(3 - role).toStdString() + "</Fld_Owner>";
                if (res->body.find(other) != std::string::npos || res->body.find("<Fld_Owner></Fld_Owner>") != std::string::npos ||
                    res->body.find("<Fld_Owner/>") != std::string::npos)
                    return what + "read a record of another account";
            }
        }
        // A reference a user's request sets names a record of the same account (or none).
        if (role == 2 || role == 3)
            if (std::string wrong = ForeignReference(before, after, Account(role - 2)); !wrong.empty())
                return what + wrong;
        Trim();
        return {};
    }

private:
    static constexpr const char* kAdmin = "role-probe-administrator-key-0123456789";

    struct TReader {
        const std::uint8_t* Data;
        size_t Size;
        size_t At = 0;
        std::uint8_t Byte() { return At < Size ? Data[At++] : 0; }
    };

    struct TRow {
        QString Owner;
        std::string Values;
        std::map<QString, std::int64_t> Refs;  // the "_OBJ_REF" fields
        bool operator==(const TRow& Other) const { return Owner == Other.Owner && Values == Other.Values; }
        bool operator!=(const TRow& Other) const { return !(*this == Other); }
    };
    struct TSnapshot {
        bool Owned = false;
        std::map<std::int64_t, TRow> Rows;
    };

    static QString Account(int A) { return A == 0 ? QStringLiteral("ann@example.com") : QStringLiteral("bob@example.com"); }
    static std::string UserKey(int A) { return std::string(63, A == 0 ? 'a' : 'b') + "0"; }
    std::string Key(int Role) const
    {
        switch (Role) {
        case 1: return DefaultApiKey().toStdString();
        case 2: return UserKey(0);
        case 3: return UserKey(1);
        case 4: return kAdmin;
        default: return "not-a-key";
        }
    }

    static std::string Field(const TServerTable& Table, TReader& In)
    {
        return Table.Fields[In.Byte() % Table.Fields.size()].Name.toStdString();
    }
    // A value: a number near the seeded identities, an account, or a few bytes as text.
    std::string Value(TReader& In)
    {
        switch (In.Byte() % 4) {
        case 0: return std::to_string(In.Byte() % 40);
        case 1: return Account(In.Byte() % 2).toStdString();
        case 2: return "-" + std::to_string(In.Byte());
        default: {
            std::string text;
            for (int n = In.Byte() % 6; n > 0; --n) {
                const char c = char(In.Byte());
                text += c == '<' || c == '&' || (unsigned char)c < 0x20 || (unsigned char)c >= 0x80 ? 'x' : c;
            }
            return text;
        }
        }
    }

    std::map<QString, TSnapshot> Snapshot()
    {
        std::map<QString, TSnapshot> all;
        TTableStore& store = v_Server->Store();
        for (const TServerTable& table : store.Tables()) {
            TSnapshot& s = all[table.Name];
            s.Owned = table.Access == TTableAccess::Owned;
            const TServerField* owner = table.FindField(kOwnerField);
            for (const TRecord& record : store.Select(table, {})) {
                TRow row;
                for (size_t i = 0; i < record.size(); ++i) {
                    const QString text = CellToText(table.Fields[i].Kind, record[i]);
                    if (owner && i == size_t(owner - table.Fields.data()))
                        row.Owner = text;
                    else
                        row.Values += text.toStdString() + '\x1f';
                    if (const auto* n = std::get_if<std::int64_t>(&record[i]); n && table.Fields[i].Name.endsWith(u"_OBJ_REF"))
                        row.Refs[table.Fields[i].Name] = *n;
                }
                s.Rows[std::get<std::int64_t>(record.at(0))] = row;
            }
        }
        return all;
    }

    // A reference that the request set (in a new record of the account, or changed in one of its
    // records) and that names an owned record of another account or of none.
    static std::string ForeignReference(const std::map<QString, TSnapshot>& Before, const std::map<QString, TSnapshot>& After,
                                        const QString& Mine)
    {
        for (const auto& [table, snapshot] : After)
            for (const auto& [id, row] : snapshot.Rows) {
                if (row.Owner != Mine)
                    continue;
                const auto old = Before.at(table).Rows.find(id);
                for (const auto& [field, target] : row.Refs) {
                    if (old != Before.at(table).Rows.end() && old->second.Refs.at(field) == target)
                        continue;
                    const QString targetTable = QStringLiteral("Tbl_") + field.mid(4, field.size() - 4 - 8);
                    const auto it = After.find(targetTable);
                    if (target == 0 || it == After.end() || !it->second.Owned || !it->second.Rows.count(target))
                        continue;
                    if (it->second.Rows.at(target).Owner != Mine)
                        return field.toStdString() + " of a record of " + Mine.toStdString() + " names a record of another account";
                }
            }
        return {};
    }

    // Records the requests made beyond a few are removed, so that the tables stay small.
    void Trim()
    {
        TTableStore& store = v_Server->Store();
        for (const TServerTable& table : store.Tables()) {
            if (store.Count(table) <= 64)
                continue;
            const TFilterResult filter = ParseFilter(QStringLiteral("Fld_ID>%1").arg(v_SeedMax[table.Name]), table);
            if (filter.Ok)
                store.Delete(table, filter.Filter);
        }
    }

    QTemporaryDir v_Dir;
    std::unique_ptr<TBackendServer> v_Server;
    std::unique_ptr<httplib::Client> v_Client;
    std::map<QString, std::vector<std::pair<int, std::int64_t>>> v_Seeded;  // account, identity
    std::map<QString, std::int64_t> v_SeedMax;
};

} // namespace brisavent::backend::test
