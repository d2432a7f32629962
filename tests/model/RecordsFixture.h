#pragma once
// The repository with an in-memory store for the user database that records every deletion, a
// stored user, and a data folder of its own for the project file.

#include "../repository/RepositoryFixture.h"

#include "ClClient.h"
#include "ClImage.h"
#include "ClProject.h"
#include "ClUser.h"

#include <utility>
#include <vector>

namespace brisavent::test {

// Keeps the records in memory (nothing is opened), notes (TID, identity) of every deletion and,
// when asked, refuses to insert records of one table as a failing server would.
class TRecordingAccess : public TBinFileDBAccess {
public:
    explicit TRecordingAccess(std::vector<std::pair<int, int>>& Log, const int& FailingTID)
        : v_Log(Log), v_FailingTID(FailingTID) {}
    void DeleteObject(TRepObject& TheObj, TMetaTable& TheMetaTable) override
    {
        v_Log.emplace_back(TheObj.GetTID(), TheObj.GetID());
        TBinFileDBAccess::DeleteObject(TheObj, TheMetaTable);
    }
    void InsertObject(TRepObject& TheObj, TMetaTable& TheMetaTable, bool ReadbackID) override
    {
        if (TheObj.GetTID() == v_FailingTID)
            throw TMetaServerException(QStringLiteral("insert refused"), 70);
        TBinFileDBAccess::InsertObject(TheObj, TheMetaTable, ReadbackID);
    }

private:
    std::vector<std::pair<int, int>>& v_Log;
    const int& v_FailingTID;
};

class RecordsTestBase : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        v_OldDataDir = qgetenv("BRISAVENT_DATA_DIR");
        qputenv("BRISAVENT_DATA_DIR", Path(QStringLiteral("data")).toUtf8());
        v_Meta->GetDatabase(DB_ActiveUser)->SetAccessEngine(std::make_unique<TRecordingAccess>(v_Deleted, v_FailingTID));
        v_User = NewUser(QStringLiteral("ann@example.com"));
    }
    void TearDown() override
    {
        v_Users.clear();
        THandleProjects::CloseSimProject();
        qputenv("BRISAVENT_DATA_DIR", v_OldDataDir);
        RepositoryTest::TearDown();
    }

    Cls_User* NewUser(const QString& EMail)
    {
        auto user = std::make_unique<Cls_User>();
        user->SetEmail(EMail);
        user->Insert();
        v_Users.push_back(std::move(user));
        return v_Users.back().get();
    }

    static QImage Picture(QRgb Colour, int Width = 4, int Height = 3)
    {
        QImage image(Width, Height, QImage::Format_ARGB32);
        image.fill(QColor::fromRgba(Colour));
        return image;
    }

    static TImageControl Control(const QImage& Bitmap = {}) { return TImageControl{Bitmap, 120.4, 80.6}; }

    Cls_Client* NewClient(Cls_User& User, const QString& Name, const QImage& Logo = {})
    {
        return Cls_Client::SaveClient(User, nullptr, Name, QStringLiteral("555"), QStringLiteral("Quay 1"), Control(Logo));
    }

    static Cls_Project* NewProject(Cls_Client& Client, const QString& Name, const QImage& Picture = {})
    {
        return Cls_Project::SaveProject(Client, nullptr, 45000.75, Name, QStringLiteral("R-") + Name,
                                        QStringLiteral("v2"), QStringLiteral("Site"), QStringLiteral("Desc"),
                                        Control(Picture));
    }

    // Gives the project a content: a real project file.
    static void GiveContent(Cls_Project& Project)
    {
        Project.LoadProjectContent();
        Project.SaveProjectContent();
    }

    static QStringList Names(const TClientList& List)
    {
        QStringList names;
        for (const auto& c : List)
            names << c->GetName();
        return names;
    }

    int StoredCount(int TID) { return int(Table(TID).GetObjects().size()); }

    std::vector<std::pair<int, int>> v_Deleted;
    int v_FailingTID = NoTable; // inserts into this table fail
    std::vector<std::unique_ptr<Cls_User>> v_Users;
    Cls_User* v_User = nullptr;
    QByteArray v_OldDataDir;
};

} // namespace brisavent::test
