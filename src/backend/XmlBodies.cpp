#include "XmlBodies.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <set>

namespace brisavent::backend {

namespace {

TBodyResult Refuse(const QString& Why)
{
    TBodyResult r;
    r.Error = QStringLiteral("Invalid request body: ") + Why + u'.';
    return r;
}

// Writes <?xml ...?><dfapi> ... </dfapi> around what Body writes.
template <typename F>
QByteArray Document(F&& Body)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("dfapi"));
    Body(w);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace

TBodyResult ParseRecordsBody(const QByteArray& Body, const TServerTable& Table)
{
    QXmlStreamReader reader(Body);
    TBodyResult result;
    int depth = 0;  // 1 root, 2 resource, 3 field
    const TServerField* field = nullptr;
    QString text;
    std::set<int> seen;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return Refuse(QStringLiteral("document type declarations are not accepted"));
        case QXmlStreamReader::EntityReference:
            return Refuse(QStringLiteral("unknown entity"));
        case QXmlStreamReader::StartElement: {
            const QString name = reader.name().toString();
            ++depth;
            if (depth == 1) {
                if (name != u"RecordsRequest" && name != u"dfapi")
                    return Refuse(QStringLiteral("the root element must be RecordsRequest"));
            } else if (depth == 2) {
                if (name != u"resource")
                    return Refuse(QStringLiteral("unexpected element \"%1\"").arg(name.left(64)));
                if (int(result.Records.size()) >= kMaxResourcesPerRequest)
                    return Refuse(QStringLiteral("too many records"));
                result.Records.emplace_back();
                seen.clear();
            } else if (depth == 3) {
                field = Table.FindField(name);
                if (!field)
                    return Refuse(QStringLiteral("\"%1\" is not a field of %2").arg(name.left(64), Table.Name));
                const int index = int(field - Table.Fields.data());
                if (!seen.insert(index).second)
                    return Refuse(QStringLiteral("field %1 given twice").arg(field->Name));
                text.clear();
            } else {
                return Refuse(QStringLiteral("field %1 holds an element").arg(field ? field->Name : QString()));
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (depth == 3)
                text += reader.text();
            else if (!reader.isWhitespace())
                return Refuse(QStringLiteral("text outside a field"));
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 3 && field && field->Name != kKeyField) {
                TCellValue value;
                QString why;
                if (!TextToCell(field->Kind, text, value, why))
                    return Refuse(QStringLiteral("%1 is %2").arg(field->Name, why));
                result.Records.back().emplace_back(int(field - Table.Fields.data()), std::move(value));
            }
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return Refuse(QStringLiteral("malformed XML (%1)").arg(reader.errorString()));
    if (result.Records.empty())
        return Refuse(QStringLiteral("no resource element"));
    result.Ok = true;
    return result;
}

TRecordsXml::TRecordsXml(const TServerTable& Table, std::vector<int> Fields, qsizetype MaxBytes)
    : v_Table(Table), v_Fields(std::move(Fields)), v_MaxBytes(MaxBytes), v_Writer(std::make_unique<QXmlStreamWriter>(&v_Out))
{
    v_Writer->writeStartDocument();
    v_Writer->writeStartElement(QStringLiteral("dfapi"));
}

TRecordsXml::~TRecordsXml() = default;

bool TRecordsXml::Add(const TRecord& Record)
{
    if (v_Overflowed)
        return false;
    QXmlStreamWriter& w = *v_Writer;
    w.writeStartElement(QStringLiteral("resource"));
    for (int i : v_Fields) {
        const TServerField& f = v_Table.Fields[size_t(i)];
        w.writeTextElement(f.Name, CellToText(f.Kind, Record[size_t(i)]));
    }
    w.writeEndElement();
    if (v_Out.size() > v_MaxBytes) {
        v_Overflowed = true;
        QByteArray().swap(v_Out);
    }
    return !v_Overflowed;
}

QByteArray TRecordsXml::Finish()
{
    v_Writer->writeEndElement();
    v_Writer->writeEndDocument();
    return std::move(v_Out);
}

QByteArray IdsXml(const std::vector<std::int64_t>& Ids)
{
    return Document([&](QXmlStreamWriter& w) {
        for (std::int64_t id : Ids) {
            w.writeStartElement(QStringLiteral("resource"));
            w.writeTextElement(kKeyField, QString::number(id));
            w.writeEndElement();
        }
    });
}

QByteArray ErrorXml(int Code, const QString& Message)
{
    return Document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("error"));
        w.writeTextElement(QStringLiteral("code"), QString::number(Code));
        w.writeTextElement(QStringLiteral("message"), Message);
        w.writeEndElement();
    });
}

} // namespace brisavent::backend
