// Fuzz target for the server's role table: any bytes pick a key (unknown, the program's, one of two
// accounts', the administrator's), a table, a method, the record aimed at and the fields and values
// of the body; the request goes to a running server and the stored records are checked against the
// role table (see RoleProbe.h). A violation aborts with what was sent.

#include "../backend/RoleProbe.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size)
{
    static brisavent::backend::test::TRoleProbe* const probe = new brisavent::backend::test::TRoleProbe();
    const std::string violation = probe->Run(Data, Size);
    if (!violation.empty()) {
        std::fprintf(stderr, "role table violated: %s\n", violation.c_str());
        std::abort();
    }
    return 0;
}
