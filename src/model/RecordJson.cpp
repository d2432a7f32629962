#include "RecordJson.h"

#include "MetaData.h"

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

} // namespace brisavent
