#pragma once
// The tables the server keeps: plain data (names and ordered fields with their kinds), so that the
// server can be given any schema. DefaultServerTables() is the list the application's REST
// databases use; it is the one place to replace when the schema comes from elsewhere.

#include <QString>
#include <QStringList>

#include <vector>

namespace brisavent {
class TMetaData;
}

namespace brisavent::backend {

enum class TFieldKind { Integer, Double, Text, Boolean, Binary };

// The item of that name in a list of named items (fields, tables): the exact spelling first,
// then ignoring ASCII case; nullptr when there is none.
template <typename T>
const T* FindByName(const std::vector<T>& Items, const QString& Name)
{
    for (const T& item : Items)
        if (item.Name == Name)
            return &item;
    for (const T& item : Items)
        if (item.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

struct TServerField {
    QString Name;
    TFieldKind Kind = TFieldKind::Integer;
};

// Who may touch a table's records (see the role table in BackendServer.h).
enum class TTableAccess {
    Catalogue,  // read by every key, written with the administrator key only
    Owned,      // each record belongs to one portal account (its "Fld_Owner"), whose key alone reaches it
};

struct TServerTable {
    QString Name;                      // "Tbl_" + word
    std::vector<TServerField> Fields;  // index 0 is the key "Fld_ID"; an owned table ends with "Fld_Owner", "Fld_Revision"
    TTableAccess Access = TTableAccess::Catalogue;

    // The field of that name (exact spelling, then ignoring ASCII case), or nullptr.
    const TServerField* FindField(const QString& FieldName) const { return FindByName(Fields, FieldName); }
};

// The key field of every table.
inline const QString kKeyField = QStringLiteral("Fld_ID");
// The last field of an owned table: the e-mail address of the portal account the record belongs
// to, as the account is registered. The server sets it; the application does not declare it.
inline const QString kOwnerField = QStringLiteral("Fld_Owner");

// The field after it in an owned table: the record's revision, 0 when it is made and one more
// with every update. An update that carries a revision is the change of the record as it was at
// that revision: it is refused (409) once the record has moved on, so that of two clients that
// read a record and write it back, the second learns of the first instead of undoing its change.
inline const QString kRevisionField = QStringLiteral("Fld_Revision");

// The server tables of the application: users, clients, projects, images, contents, versions
// (the user database) and products, translations, performance records, photos (the product
// database), with the fields in the order the application declares them. Users, clients,
// projects, images and contents are owned tables; the others are catalogue tables.
const std::vector<TServerTable>& DefaultServerTables();

// The same kind of list read from a repository structure: every table of the named databases,
// with its declared fields in order (fields of unknown kind are left out); no table is owned.
std::vector<TServerTable> ServerTablesFrom(const TMetaData& Meta, const QStringList& LogicalDBNames);

} // namespace brisavent::backend
