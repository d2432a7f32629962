#include "ServerSchema.h"

#include "MetaData.h"

namespace brisavent::backend {

namespace {

using K = TFieldKind;

// A table from its word and its fields after the key; the key "Fld_ID" comes first.
TServerTable Table(const char* Word, std::initializer_list<std::pair<const char*, K>> Fields)
{
    TServerTable t;
    t.Name = QStringLiteral("Tbl_") + QLatin1String(Word);
    t.Fields.push_back({kKeyField, K::Integer});
    for (const auto& [name, kind] : Fields)
        t.Fields.push_back({QStringLiteral("Fld_") + QLatin1String(name), kind});
    return t;
}

std::vector<TServerTable> MakeTables()
{
    std::vector<TServerTable> tables;
    tables.push_back(Table("Client", {{"Name", K::Text}, {"LastChange", K::Double}, {"Address", K::Text},
                                      {"Telephone", K::Text}, {"User_CLS_REF", K::Integer},
                                      {"User_OBJ_REF", K::Integer}, {"Image_CLS_REF", K::Integer},
                                      {"Image_OBJ_REF", K::Integer}}));
    tables.push_back(Table("Content", {{"Data", K::Binary}}));
    tables.push_back(Table("User", {{"Name", K::Text}, {"Email", K::Text}, {"Telephone", K::Text},
                                    {"Address", K::Text}, {"UserType", K::Integer},
                                    {"Image_CLS_REF", K::Integer}, {"Image_OBJ_REF", K::Integer}}));
    tables.push_back(Table("Project", {{"Name", K::Text}, {"LastChange", K::Double}, {"Address", K::Text},
                                       {"CreationDate", K::Integer}, {"Reference", K::Text},
                                       {"Version", K::Text}, {"Description", K::Text},
                                       {"Diffusers", K::Integer}, {"Buildings", K::Integer},
                                       {"Floors", K::Integer}, {"Rooms", K::Integer},
                                       {"Client_CLS_REF", K::Integer}, {"Client_OBJ_REF", K::Integer},
                                       {"Image_CLS_REF", K::Integer}, {"Image_OBJ_REF", K::Integer},
                                       {"Content_CLS_REF", K::Integer}, {"Content_OBJ_REF", K::Integer}}));
    tables.push_back(Table("Image", {{"ImageData", K::Binary}, {"Width", K::Integer}, {"Height", K::Integer}}));
    tables.push_back(Table("Translation", {{"ItemID", K::Integer}, {"LangID", K::Text}, {"Text", K::Text}}));
    tables.push_back(Table("IndirectData",
        {{"LengthStep", K::Integer}, {"WidthStep", K::Integer}, {"SlotStep", K::Integer},
         {"LengthIntern", K::Integer}, {"WidthIntern", K::Integer}, {"AkSlotLength", K::Double},
         {"AkLength", K::Double}, {"AkLengthWidth", K::Double}, {"Ak", K::Double}, {"K", K::Double},
         {"Kz", K::Double}, {"Kr", K::Double}, {"Kp", K::Double}, {"K1", K::Double}, {"K2", K::Double},
         {"K3", K::Double}, {"StitchLength", K::Integer}, {"StitchWidth", K::Integer},
         {"StitchDiam", K::Integer}, {"LengthAuto", K::Text}, {"Blow", K::Integer},
         {"Directions", K::Integer}, {"HasVAngle", K::Integer}, {"HasHAngle", K::Integer},
         {"HAngleStep", K::Integer}, {"HAngleMax", K::Integer}, {"HAngleMin", K::Integer},
         {"VAngleMin", K::Integer}, {"VAngleMax", K::Integer}, {"VangleStep", K::Integer},
         {"LengthInstall", K::Integer}, {"WidthInstall", K::Integer}, {"DiamInstall", K::Integer},
         {"K500", K::Double}, {"K250", K::Double}, {"K2000", K::Double}, {"K8000", K::Double},
         {"K4000", K::Double}, {"K63", K::Double}, {"K125", K::Double}, {"K1000", K::Double}}));
    tables.push_back(Table("Product",
        {{"GrillKind", K::Integer}, {"Mounting", K::Integer}, {"SubCategory", K::Text}, {"Range", K::Text},
         {"Category", K::Integer}, {"Industry", K::Integer}, {"Tertiary", K::Integer},
         {"Hospital", K::Integer}, {"TertiaryApp3", K::Integer}, {"TertiaryApp5", K::Integer},
         {"TertiaryApp1", K::Integer}, {"TertiaryApp4", K::Integer}, {"TertiaryApp2", K::Integer},
         {"LengthMin", K::Integer}, {"LengthMax", K::Integer}, {"WidthMin", K::Integer},
         {"WidthMax", K::Integer}, {"SizeMax", K::Integer}, {"SizeMin", K::Integer},
         {"SlotMax", K::Integer}, {"SlotMin", K::Integer}, {"Size", K::Text},
         {"SubCatItemID", K::Integer}, {"RangeItemID", K::Integer}, {"FullItemID", K::Integer},
         {"ValidFrom", K::Text}, {"ValidUntil", K::Text}, {"Status", K::Integer},
         {"Photo100_CLS_REF", K::Integer}, {"Photo100_OBJ_REF", K::Integer},
         {"IndirectData_CLS_REF", K::Integer}, {"IndirectData_OBJ_REF", K::Integer}}));
    tables.push_back(Table("Photo100", {{"Picture100x100", K::Binary}}));
    tables.push_back(Table("Version", {{"ProgramName", K::Text}, {"ProgramSubVersion", K::Integer},
                                       {"ProgramVersion", K::Integer}, {"ProductDBVersion", K::Integer},
                                       {"ProductDBSubVersion", K::Integer}, {"UserDBVersion", K::Integer},
                                       {"UserDBSubVersion", K::Integer}}));
    // The records of the portal's users and what hangs from them.
    for (TServerTable& t : tables)
        if (t.Name == u"Tbl_User" || t.Name == u"Tbl_Client" || t.Name == u"Tbl_Project" || t.Name == u"Tbl_Image" ||
            t.Name == u"Tbl_Content") {
            t.Access = TTableAccess::Owned;
            t.Fields.push_back({kOwnerField, K::Text});
            t.Fields.push_back({kRevisionField, K::Integer});
        }
    return tables;
}

} // namespace

const std::vector<TServerTable>& DefaultServerTables()
{
    static const std::vector<TServerTable> tables = MakeTables();
    return tables;
}

std::vector<TServerTable> ServerTablesFrom(const TMetaData& Meta, const QStringList& LogicalDBNames)
{
    std::vector<TServerTable> tables;
    for (const QString& db : LogicalDBNames)
        for (const TMetaTable* meta : Meta.GetDBTables(db)) {
            TServerTable t;
            t.Name = meta->GetName();
            for (int i = 0; i < meta->GetFieldCount(); ++i) {
                const TMetaField f = meta->GetField(i);
                switch (f.v_Type) {
                case FK_Boolean: t.Fields.push_back({f.v_Name, K::Boolean}); break;
                case FK_Integer: t.Fields.push_back({f.v_Name, K::Integer}); break;
                case FK_Double: t.Fields.push_back({f.v_Name, K::Double}); break;
                case FK_Text: t.Fields.push_back({f.v_Name, K::Text}); break;
                case FK_Binary: t.Fields.push_back({f.v_Name, K::Binary}); break;
                default: break;
                }
            }
            tables.push_back(std::move(t));
        }
    return tables;
}

} // namespace brisavent::backend
