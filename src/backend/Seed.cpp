#include "Seed.h"

#include "Passwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <stdexcept>

namespace brisavent::backend {

namespace {

constexpr qint64 kMaxCatalogueFile = 256LL * 1024 * 1024;

[[noreturn]] void Damaged(const QString& File, const QString& Why)
{
    throw std::runtime_error(QStringLiteral("catalogue file %1: %2").arg(File, Why).toStdString());
}

QByteArray ReadAll(const QString& Path, const QString& Name)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        Damaged(Name, QStringLiteral("cannot be read"));
    if (file.size() > kMaxCatalogueFile)
        Damaged(Name, QStringLiteral("too large"));
    return file.readAll();
}

// The bytes of a file named relative to the catalogue folder, which it may not leave.
QByteArray ReadRelative(const QString& CatalogueDir, const QString& Relative, const QString& Name)
{
    const QString root = QFileInfo(CatalogueDir).canonicalFilePath();
    const QString path = QFileInfo(QDir(root).filePath(Relative)).canonicalFilePath();
    if (QDir::isAbsolutePath(Relative) || path.isEmpty() || !path.startsWith(root + u'/'))
        Damaged(Name, QStringLiteral("\"%1\" is not a file inside the catalogue").arg(Relative));
    return ReadAll(path, Relative);
}

TCellValue JsonToCell(const TServerField& Field, const QJsonValue& Value, const QString& CatalogueDir, const QString& Name)
{
    const auto wrong = [&] { Damaged(Name, QStringLiteral("value of %1 does not fit its kind").arg(Field.Name)); };
    switch (Field.Kind) {
    case TFieldKind::Text:
        if (!Value.isString())
            wrong();
        return Value.toString();
    case TFieldKind::Binary:
        if (!Value.isString())
            wrong();
        if (Value.toString().isEmpty())
            return std::monostate{};
        return ReadRelative(CatalogueDir, Value.toString(), Name);
    case TFieldKind::Integer:
    case TFieldKind::Boolean: {
        if (Value.isBool())
            return std::int64_t(Value.toBool() ? 1 : 0);
        const double d = Value.toDouble(std::nan(""));
        if (!Value.isDouble() || d != std::floor(d) || std::fabs(d) > 9.0e15)
            wrong();
        return Field.Kind == TFieldKind::Boolean ? std::int64_t(d > 0 ? 1 : 0) : std::int64_t(d);
    }
    case TFieldKind::Double:
        if (!Value.isDouble())
            wrong();
        return Value.toDouble();
    }
    wrong();
    return {};
}

int SeedCatalogueFile(TTableStore& Store, const TCatalogueFile& File, const QString& CatalogueDir)
{
    const QString name = QString::fromLatin1(File.FileName);
    const QString path = QDir(CatalogueDir).filePath(name);
    const TServerTable* table = Store.FindTable(QString::fromLatin1(File.Table));
    if (!table || !QFile::exists(path) || Store.Count(*table) > 0)
        return 0;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(ReadAll(path, name), &error);
    if (error.error != QJsonParseError::NoError)
        Damaged(name, error.errorString());
    const QJsonValue array = doc.object().value(QLatin1String(File.ArrayKey));
    if (!array.isArray())
        Damaged(name, QStringLiteral("no array \"%1\"").arg(QLatin1String(File.ArrayKey)));
    int count = 0;
    for (const QJsonValue& item : array.toArray()) {
        if (!item.isObject())
            Damaged(name, QStringLiteral("a record is not an object"));
        const QJsonObject record = item.toObject();
        std::optional<std::int64_t> id;
        TFieldValues values;
        for (auto it = record.begin(); it != record.end(); ++it) {
            if (it.key() == u"ID") {
                const double d = it.value().toDouble(-1);
                if (!it.value().isDouble() || d < 1 || d != std::floor(d) || d > 9.0e15)
                    Damaged(name, QStringLiteral("invalid ID"));
                id = std::int64_t(d);
                continue;
            }
            const TServerField* field = table->FindField(QStringLiteral("Fld_") + it.key());
            if (!field || field->Name == kKeyField)
                Damaged(name, QStringLiteral("unknown field \"%1\"").arg(it.key()));
            values.emplace_back(int(field - table->Fields.data()), JsonToCell(*field, it.value(), CatalogueDir, name));
        }
        Store.Insert(*table, values, id);
        ++count;
    }
    return count;
}

// Values by field name; names the table does not have are left out.
TFieldValues Named(const TServerTable& Table, std::initializer_list<std::pair<const char*, TCellValue>> Values)
{
    TFieldValues out;
    for (const auto& [name, value] : Values)
        if (const TServerField* f = Table.FindField(QLatin1String(name)))
            out.emplace_back(int(f - Table.Fields.data()), value);
    return out;
}

} // namespace

std::map<QString, int> SeedStore(TTableStore& Store, const QString& CatalogueDir)
{
    std::map<QString, int> added;
    // Exclusive: servers started together on one database seed it once.
    Store.InExclusiveTransaction([&] {
        if (!CatalogueDir.isEmpty() && QFileInfo(CatalogueDir).isDir())
            for (const TCatalogueFile& file : kCatalogueFiles)
                added[QString::fromLatin1(file.Table)] += SeedCatalogueFile(Store, file, CatalogueDir);

        // The version record of the current program: "Brisavent 4D" 6.6, product database 1.1,
        // user database 2.1 (each number stored as major and minor).
        if (const TServerTable* version = Store.FindTable(QStringLiteral("Tbl_Version")); version && Store.Count(*version) == 0) {
            Store.Insert(*version, Named(*version, {{"Fld_ProgramName", QStringLiteral("Brisavent 4D")},
                                                    {"Fld_ProgramVersion", std::int64_t(6)}, {"Fld_ProgramSubVersion", std::int64_t(6)},
                                                    {"Fld_ProductDBVersion", std::int64_t(1)}, {"Fld_ProductDBSubVersion", std::int64_t(1)},
                                                    {"Fld_UserDBVersion", std::int64_t(2)}, {"Fld_UserDBSubVersion", std::int64_t(1)}}));
            added[version->Name] += 1;
        }

        // The demo accounts on the portal, and their user records (the privileged one of type 2),
        // each its account's own.
        const TServerTable* users = Store.FindTable(QStringLiteral("Tbl_User"));
        for (const TDemoAccount& demo : kDemoAccounts) {
            const QString email = QString::fromLatin1(demo.Email);
            if (Store.FindAccount(email))
                continue;
            Store.AddAccount({email, QString::fromLatin1(demo.Name), HashPassword(QString::fromLatin1(demo.Password)), demo.Privileged});
            if (!users)
                continue;
            Store.Insert(*users, Named(*users, {{"Fld_Name", QString::fromLatin1(demo.Name)}, {"Fld_Email", email},
                                                {"Fld_UserType", std::int64_t(demo.Privileged ? 2 : 1)}, {"Fld_Owner", email}}));
            added[users->Name] += 1;
        }
    });
    return added;
}

} // namespace brisavent::backend
