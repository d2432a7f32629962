#pragma once
// The XML of the table API: request bodies (<RecordsRequest><resource><Fld_X>...</Fld_X>...
// </resource></RecordsRequest>) read with QXmlStreamReader (no DTD, no entities beyond XML's
// own), and answers under a "dfapi" root: records as "resource" elements, failures as an "error"
// element with "code" and "message".

#include "ServerSchema.h"
#include "TableStore.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QXmlStreamWriter;

namespace brisavent::backend {

inline constexpr int kMaxResourcesPerRequest = 1000;

struct TBodyResult {
    bool Ok = false;
    std::vector<TFieldValues> Records; // one per "resource", key field left out
    QString Error;
};

// Reads the records of an insert or update body for Table. Every element must name a field of
// the table and hold a value of its kind; "Fld_ID" is ignored (the server owns identities).
TBodyResult ParseRecordsBody(const QByteArray& Body, const TServerTable& Table);

// The answer of a read, written as the records arrive. Fields lists the field indexes to write
// (in that order). The answer stops growing once it passes MaxBytes, so that a read over large
// records is refused before it holds much more than that.
class TRecordsXml {
public:
    TRecordsXml(const TServerTable& Table, std::vector<int> Fields, qsizetype MaxBytes);
    ~TRecordsXml();
    // Adds a record; false once the answer is over MaxBytes (it is then Overflowed()).
    bool Add(const TRecord& Record);
    bool Overflowed() const { return v_Overflowed; }
    // The whole document (not to be called when Overflowed()).
    QByteArray Finish();

private:
    const TServerTable& v_Table;
    std::vector<int> v_Fields;
    qsizetype v_MaxBytes;
    bool v_Overflowed = false;
    QByteArray v_Out;
    std::unique_ptr<QXmlStreamWriter> v_Writer;
};

// Answers.
QByteArray IdsXml(const std::vector<std::int64_t>& Ids);
QByteArray ErrorXml(int Code, const QString& Message);

} // namespace brisavent::backend
