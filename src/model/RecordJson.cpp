#include "RecordJson.h"

#include "RegularFile.h"

#include "MetaData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace brisavent {

bool FillRecordFromJson(TRepObject& Record, const QJsonObject& Object, QString& Error)
{
    const TMetaTable* table = Record.GetMetaTable();
    if (!table) {
        Error = QStringLiteral("no table for record");
        return false;
    }
    for (int i = 0; i < table->GetFieldCount(); ++i) {
        const TMetaField field = table->GetField(i);
        QString word = field.v_Name;
        if (word.startsWith(QLatin1String("Fld_")))
            word = word.mid(4);
        const auto it = Object.constFind(word);
        if (it == Object.constEnd())
            continue;
        const QJsonValue value = it.value();
        const auto bad = [&](const char* What) {
            Error = QStringLiteral("\"%1\" must be %2").arg(word, QLatin1String(What));
            return false;
        };
        switch (field.v_Type) {
        case FK_Boolean:
            if (!value.isBool() && !value.isDouble())
                return bad("a boolean");
            Record.SetBooleanVal(i, value.isBool() ? value.toBool() : value.toDouble() != 0);
            break;
        case FK_Integer: {
            const double number = value.toDouble(std::nan(""));
            if (!value.isDouble() || std::trunc(number) != number
                || std::abs(number) > std::numeric_limits<int>::max())
                return bad("an integer");
            if (field.v_IsPrimaryKey)
                Record.SetID(int(number));
            else
                Record.SetIntegerVal(i, int(number));
            break;
        }
        case FK_Double:
            if (!value.isDouble() || !std::isfinite(value.toDouble()))
                return bad("a number");
            Record.SetDoubleVal(i, value.toDouble());
            break;
        case FK_Text:
            if (!value.isString())
                return bad("a text");
            Record.SetUnicodeStringVal(i, value.toString());
            break;
        default:
            break; // binary content is not carried in these objects
        }
    }
    return true;
}

QJsonObject WithoutIdentity(QJsonObject Object)
{
    Object.remove(QStringLiteral("ID"));
    for (const QString& key : Object.keys())
        if (key.endsWith(QLatin1String("_REF")))
            Object.remove(key);
    return Object;
}

bool ReadJsonObject(QIODevice& Device, const QString& Name, qint64 MaxSize, QJsonObject& Object, QString& Error)
{
    // A pipe delivers its document in pieces: read to its end (or past the limit).
    QByteArray bytes;
    while (bytes.size() <= MaxSize) {
        const QByteArray piece = Device.read(MaxSize + 1 - bytes.size());
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > MaxSize) {
        Error = QStringLiteral("%1 is too large").arg(Name);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        Error = QStringLiteral("%1 is not a JSON object").arg(Name);
        return false;
    }
    Object = doc.object();
    return true;
}

bool ReadJsonObjectFile(const QString& Path, qint64 MaxSize, QJsonObject& Object, QString& Error)
{
    // Only regular files: a pipe or a device would make the reader wait or read for ever.
    QFile file;
    const platform::TOpenResult opened = platform::OpenRegularFile(file, Path);
    if (opened != platform::TOpenResult::Opened) {
        Error = opened == platform::TOpenResult::NotRegular ? QStringLiteral("%1 is not a regular file").arg(Path)
                                                            : QStringLiteral("cannot open %1").arg(Path);
        return false;
    }
    return ReadJsonObject(file, Path, MaxSize, Object, Error);
}

bool ReadRecordFile(const QString& Path, const QString& ArrayKey, const std::function<std::unique_ptr<TRepObject>()>& Make,
                    TObjectList& Records, QString& Error)
{
    QJsonObject root;
    if (!ReadJsonObjectFile(Path, MaxRecordFileSize, root, Error))
        return false;
    if (!root.value(ArrayKey).isArray()) {
        Error = QStringLiteral("%1 has no array \"%2\"").arg(Path, ArrayKey);
        return false;
    }
    for (const QJsonValue& item : root.value(ArrayKey).toArray()) {
        std::unique_ptr<TRepObject> record = Make();
        QString why;
        if (!item.isObject() || !FillRecordFromJson(*record, item.toObject(), why)) {
            Error = QStringLiteral("%1: %2").arg(Path, item.isObject() ? why : QStringLiteral("a record is not an object"));
            return false;
        }
        Records.push_back(std::move(record));
    }
    return true;
}

} // namespace brisavent
