// Fuzz target: answers of the product server, read as the REST back end reads them and filled into
// catalogue records. Any input must be refused with a repository error or read; nothing else.

#include "AppMetaData.h"
#include "ClProduct.h"
#include "DreamFactory.h"
#include "MetaException.h"

#include <cstddef>
#include <cstdint>

using namespace brisavent;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const std::unique_ptr<TAppMetaData> meta = TAppMetaData::SetupMetaData();
    TTableAnswer answer;
    if (!TRestProtocol::TryParseAnswer(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)), answer))
        return 0;
    TMetaTable& table = *meta->GetTable(Cls_Product::TID);
    for (const TPlainRecord& record : answer.Records) {
        Cls_Product product;
        try {
            TRestProtocol::FillObject(product, table, record);
        } catch (const TMetaServerException&) {
            // a number that does not read: refused, as it should be
        }
    }
    return 0;
}
