#pragma once
// The program's repository set up fresh for each test, with binary file engines on the
// project and exchange databases.

#include "AppMetaData.h"
#include "FileDBAccess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brisavent::test {

// The catalogue number of the error Body raises, or 0 when it raises none.
template <class F>
int ErrorOf(F Body, QString* Message = nullptr)
{
    try {
        Body();
    } catch (const TMetaDBException& e) {
        if (Message)
            *Message = e.Message();
        return e.HelpContext();
    }
    return 0;
}

class RepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v_Dir.isValid());
        v_Meta = TAppMetaData::SetupMetaData();
        for (int db : {DB_ExportImport, DB_SimulationProject}) {
            TBinFileDBAccess::AccessRegister(*v_Meta->GetDatabase(db));
            TBinFileDBAccess::SaveRegister(*v_Meta->GetDatabase(db));
        }
    }
    void TearDown() override { v_Meta.reset(); }

    TDatabase& ProjectDB() { return *v_Meta->GetDatabase(DB_SimulationProject); }
    TMetaTable& Table(int TID) { return *v_Meta->GetTable(TID); }
    QString Path(const QString& Name) const { return v_Dir.filePath(Name); }

    QTemporaryDir v_Dir;
    std::unique_ptr<TAppMetaData> v_Meta;
};

} // namespace brisavent::test
