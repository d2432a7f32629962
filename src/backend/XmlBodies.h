#pragma once
// The XML of the table API: request bodies (<RecordsRequest><resource><Fld_X>...</Fld_X>...
// </resource></RecordsRequest>) read with QXmlStreamReader (no DTD, no entities beyond XML's
// own), and answers under a "dfapi" root: records as "resource" elements, failures as an "error"
// element with "code" and "message".

#include "ServerSchema.h"
#include "TableStore.h"

#include <QByteArray>
#include <QString>

#include <vector>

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

// Answers. Fields lists the field indexes to write (in that order).
QByteArray RecordsXml(const TServerTable& Table, const std::vector<TRecord>& Records, const std::vector<int>& Fields);
QByteArray IdsXml(const std::vector<std::int64_t>& Ids);
QByteArray ErrorXml(int Code, const QString& Message);

} // namespace brisavent::backend
