#pragma once
// First contents of a server: the sample catalogue (products, performance records, photos,
// translations), the version record of the program and the demo portal accounts.

#include "TableStore.h"

#include <QString>

#include <map>

namespace brisavent::backend {

// The catalogue files: each a JSON object whose one array holds records keyed by field name
// without "Fld_" ("ID" is the identity, kept as given). Binary fields name a file relative to
// the catalogue folder.
struct TCatalogueFile {
    const char* FileName;
    const char* ArrayKey;
    const char* Table;
};
inline constexpr TCatalogueFile kCatalogueFiles[] = {
    {"products.json", "products", "Tbl_Product"},
    {"indirect.json", "indirectData", "Tbl_IndirectData"},
    {"translations.json", "translations", "Tbl_Translation"},
    {"photos.json", "photos", "Tbl_Photo100"},
};

struct TDemoAccount {
    const char* Email;
    const char* Password;
    const char* Name;
    bool Privileged;
};
inline constexpr TDemoAccount kDemoAccounts[] = {
    {"demo@example.com", "demo1234", "Demo User", false},
    {"expert@example.com", "expert1234", "Expert User", true},
};

// Seeds every table that is still empty and adds the demo accounts that are missing, all in one
// transaction. A missing catalogue folder or file seeds no catalogue table; a damaged one throws
// std::runtime_error naming the file and nothing is stored. Returns the records added per table.
std::map<QString, int> SeedStore(TTableStore& Store, const QString& CatalogueDir);

} // namespace brisavent::backend
