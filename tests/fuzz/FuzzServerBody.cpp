// Fuzz target for the server's reading of insert and update bodies: any bytes, read as the body
// of a client record and of a photo record. A body is refused with a reason, or gives records
// whose every value belongs to a field of the table other than the key and fits its kind.

#include "ServerSchema.h"
#include "XmlBodies.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace brisavent::backend;

namespace {

void Check(const QByteArray& Body, const TServerTable& Table)
{
    const TBodyResult r = ParseRecordsBody(Body, Table);
    if (!r.Ok) {
        if (r.Error.isEmpty())
            std::abort();
        return;
    }
    if (r.Records.empty() || int(r.Records.size()) > kMaxResourcesPerRequest)
        std::abort();
    for (const TFieldValues& record : r.Records)
        for (const auto& [index, value] : record) {
            if (index <= 0 || index >= int(Table.Fields.size()))
                std::abort();
            const TFieldKind kind = Table.Fields[size_t(index)].Kind;
            const bool fits = kind == TFieldKind::Text     ? std::holds_alternative<QString>(value)
                              : kind == TFieldKind::Binary ? std::holds_alternative<QByteArray>(value) || std::holds_alternative<std::monostate>(value)
                              : kind == TFieldKind::Double ? std::holds_alternative<double>(value)
                                                           : std::holds_alternative<std::int64_t>(value);
            if (!fits)
                std::abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray body(reinterpret_cast<const char*>(Data), qsizetype(Size));
    Check(body, *FindByName(DefaultServerTables(), QStringLiteral("Tbl_Client")));
    Check(body, *FindByName(DefaultServerTables(), QStringLiteral("Tbl_Photo100")));
    return 0;
}
