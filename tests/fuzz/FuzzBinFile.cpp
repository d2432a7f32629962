// Fuzz target for the binary file store's loader: any bytes, loaded as a project file and as an
// exchange file. A load either succeeds or raises a catalogue error; a loaded project's rooms
// pass the checks of a stored room or are refused with its message; a loaded file saved again
// must load again and save to the very same bytes.

#include "AppMetaData.h"
#include "FileDBAccess.h"
#include "MessageNumbers.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

using namespace brisavent;

namespace {

TAppMetaData& Meta()
{
    static std::unique_ptr<TAppMetaData> meta = TAppMetaData::SetupMetaData();
    return *meta;
}

bool Load(TDatabase& db, const QByteArray& bytes)
{
    TBinFileDBAccess::AccessRegister(db);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    try {
        static_cast<TFileDBAccess*>(db.GetAccessEngine())->LoadFromDevice(db, buffer, QStringLiteral("fuzz"));
        return true;
    } catch (const TMetaDBException& e) {
        // A load may only fail with the file store's own messages.
        switch (e.HelpContext()) {
        case 60:
        case 87:
        case 88:
        case kMsgDamagedFile:
        case kMsgUnknownFileVersion:
        case kMsgFileOfOtherDatabase:
        case kMsgFileWithoutTables: break;
        default: std::abort();
        }
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TAppMetaData& meta = Meta();
    const QByteArray input(reinterpret_cast<const char*>(Data), qsizetype(Size));
    for (int id : {DB_SimulationProject, DB_ExportImport}) {
        TDatabase& db = *meta.GetDatabase(id);
        if (!Load(db, input))
            continue;
        // The values of a loaded project's rooms pass the checks of a stored room or refuse it
        // with their own message, whatever they hold.
        if (id == DB_SimulationProject) {
            try {
                THandleProjects::CheckStoredRooms();
            } catch (const TMetaDBException& e) {
                if (e.HelpContext() != msg::StoredRoomRefused)
                    std::abort();
            }
        }
        TBinFileDBAccess engine;
        const QByteArray first = engine.EncodeDatabase(db);
        if (!Load(db, first) || engine.EncodeDatabase(db) != first)
            std::abort();
    }
    return 0;
}
