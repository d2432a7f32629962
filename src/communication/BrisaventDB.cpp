#include "BrisaventDB.h"
#include "MessageIds.h"

#include "AppMetaData.h"
#include "ClUser.h"
#include "ClVersion.h"
#include "MessageNumbers.h"
#include "MetaException.h"
#include "MsgManager.h"
#include "ProductCatalogue.h"
#include "SelfUpdate.h"
#include "UpdateLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDate>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace brisavent {

namespace {

// One request of the worker: runs on the worker thread and gives back what the user-interface
// thread needs.
struct Job {
    QByteArray Method;
    QUrl Url;
    QByteArray Body;
    QString Table;
    QString Database;
    int FailMsg = kMsgReadRefused;
    // Other work than a table request: runs on the worker thread and returns what then runs on
    // the user-interface thread.
    std::function<std::function<void()>()> Work;
    // Runs on the user-interface thread with the parsed answer.
    std::function<void(const TTableAnswer&)> Done;
    std::function<void(int MsgNr, const QStringList& Params)> Failed;
};

// Results posted to the user-interface thread and not yet delivered there.
std::atomic<int> g_Undelivered{0};

class Worker : public QThread {
public:
    explicit Worker(TRestEndpoint End, QObject* Context) : v_End(std::move(End)), v_Context(Context) {}
    // The thread ends before its queue and wake-up go: a program that exits without shutting the
    // worker down (the window system gone, for one) would otherwise wait for ever on them.
    ~Worker() override { Finish(); }

    void Push(Job job)
    {
        {
            const std::lock_guard lock(v_Mutex);
            v_Jobs.push_back(std::move(job));
        }
        v_Wake.notify_one();
    }
    // Drops the requests not yet begun; the running one finishes.
    void Drop()
    {
        const std::lock_guard lock(v_Mutex);
        v_Jobs.clear();
    }
    void Finish()
    {
        {
            const std::lock_guard lock(v_Mutex);
            v_Stopping = true;
        }
        v_Wake.notify_one();
        wait();
    }
    bool Idle()
    {
        const std::lock_guard lock(v_Mutex);
        return v_Jobs.empty() && !v_Busy;
    }
    // Blocks until nothing is queued or running. Results are posted, never waited for, so the
    // worker never waits for the caller.
    void WaitIdle()
    {
        std::unique_lock lock(v_Mutex);
        v_Idle.wait(lock, [this] { return v_Jobs.empty() && !v_Busy; });
    }

protected:
    void run() override
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(v_Mutex);
                v_Wake.wait(lock, [this] { return v_Stopping || !v_Jobs.empty(); });
                if (v_Jobs.empty())
                    break;
                job = std::move(v_Jobs.front());
                v_Jobs.pop_front();
                v_Busy = true;
            }
            Perform(std::move(job));
            const std::lock_guard lock(v_Mutex);
            v_Busy = false;
            v_Idle.notify_all();
        }
        platform::THttpClient::ReleaseThread();
    }

private:
    void Perform(Job job)
    {
        // HTTP and XML only: no persistent object is touched on this thread.
        // Message texts are fetched on the user-interface thread only: failures travel as numbers.
        if (job.Work) {
            std::function<void()> then = job.Work();
            ++g_Undelivered;
            QMetaObject::invokeMethod(
                v_Context,
                [then = std::move(then)] {
                    --g_Undelivered;
                    if (then)
                        then();
                },
                Qt::QueuedConnection);
            return;
        }
        TTableAnswer answer;
        platform::THttpResponse response;
        int failMsg = TRestProtocol::TrySend(v_End, job.Method, job.Url, job.Body, job.FailMsg, response);
        if (failMsg == 0 && !TRestProtocol::TryParseAnswer(response.Body, answer))
            failMsg = kMsgAnswerUnreadable;
        if (failMsg == 0 && answer.ErrorCode != 0 && answer.ErrorCode != 404)
            failMsg = job.FailMsg;
        ++g_Undelivered;
        QMetaObject::invokeMethod(
            v_Context,
            [job = std::move(job), answer = std::move(answer), failMsg] {
                --g_Undelivered;
                if (failMsg != 0) {
                    if (job.Failed)
                        job.Failed(failMsg, TRestProtocol::FailureParams(failMsg, job.Table, job.Database));
                } else if (job.Done) {
                    job.Done(answer);
                }
            },
            Qt::QueuedConnection);
    }

    TRestEndpoint v_End;
    QObject* v_Context;
    std::mutex v_Mutex;
    std::condition_variable v_Wake;
    std::condition_variable v_Idle;
    std::deque<Job> v_Jobs;
    bool v_Busy = false;
    bool v_Stopping = false;
};

struct State {
    TRestEndpoint End;
    std::unique_ptr<QObject> Context;  // lives on the user-interface thread; results are posted to it
    std::unique_ptr<Worker> Thread;
    bool Accepting = false;
    TLoadingState Loading;
    // Set to end the download that runs now.
    std::shared_ptr<std::atomic<bool>> DownloadCancel;
    int Generation = 0; // results of an earlier Setup are dropped
};

State& S()
{
    static State s;
    return s;
}

TMetaTable& Table(int TID)
{
    TMetaData* meta = TMetaData::GetMetaStructure();
    TMetaTable* table = meta ? meta->GetTable(TID) : nullptr;
    if (!table)
        TMetaDBException::MetaRaise(msg::MetaStructureHasAMissing);
    return *table;
}

void Fail(int msg, const QStringList& params)
{
    S().Loading = {TLoadingState::Failed, msg, params};
}

// Starts the read of a whole table; Store runs on the user-interface thread with the objects.
void LoadTable(int TID, std::function<void(TObjectList)> Store)
{
    State& s = S();
    if (!s.Accepting || !s.Thread)
        return;
    TMetaTable& table = Table(TID);
    Job job;
    job.Method = "GET";
    job.Url = TRestProtocol::ReadUrl(s.End, table.GetName());
    job.Table = table.GetName();
    job.Database = table.GetLogicalDBName();
    const int generation = s.Generation;
    job.Done = [TID, Store = std::move(Store), generation](const TTableAnswer& answer) {
        if (generation != S().Generation || !S().Accepting)
            return;
        try {
            Store(TRestProtocol::MakeObjects(Table(TID), answer));
        } catch (const TMetaDBException& e) {
            Fail(e.HelpContext(), TRestProtocol::FailureParams(e.HelpContext(), Table(TID).GetName(), Table(TID).GetLogicalDBName()));
        }
    };
    job.Failed = [generation](int msg, const QStringList& params) {
        if (generation == S().Generation)
            Fail(msg, params);
    };
    s.Thread->Push(std::move(job));
}

} // namespace

void TBrisaventDB::Setup(const TRestEndpoint& End)
{
    Shutdown();
    State& s = S();
    s.End = End;
    s.Context = std::make_unique<QObject>();
    s.Thread = std::make_unique<Worker>(End, s.Context.get());
    s.Thread->start();
    s.Accepting = true;
    s.Loading = {};
    ++s.Generation;
}

void TBrisaventDB::Shutdown()
{
    State& s = S();
    GracefullStopThread(true);
    if (s.Thread)
        s.Thread->Finish();
    s.Thread.reset();
    // Results still on their way to the old context are dropped with it.
    s.Context.reset();
    g_Undelivered = 0;
    TProductCatalogue::Clear();
    s.Loading = {};
    ++s.Generation;
}

void TBrisaventDB::LoadProductDB()
{
    S().Loading = {};
    // Each step starts the next before it stores its own result.
    LoadTable(16, [](TObjectList products) {
        LoadTable(14, [](TObjectList translations) {
            LoadTable(15, [](TObjectList indirect) {
                TProductCatalogue::StoreIndirect(std::move(indirect));
                LoadTable(17, [](TObjectList photos) {
                    TProductCatalogue::StorePhotos(std::move(photos));
                    // The users' records are not the catalogue's: each comes with its login.
                    S().Loading = {TLoadingState::Loaded, 0, {}};
                });
            });
            TProductCatalogue::StoreTranslations(std::move(translations));
        });
        if (!products.empty())
            TProductCatalogue::StoreProducts(std::move(products), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    });
}

TLoadingState TBrisaventDB::GetLoadingState()
{
    return S().Loading;
}

void TBrisaventDB::AddUser(std::unique_ptr<Cls_User> TheUser, CB_ObjTrigger Trigger, CB_Error OnError)
{
    State& s = S();
    if (!s.Thread)
        TMetaServerException::MetaRaise(msg::DatabaseDoesNotHaveA79, QStringLiteral("ActiveUser"));
    Cls_User* user = TheUser.get();
    TMetaTable& table = Table(Cls_User::TID);
    Job job;
    job.Method = "POST";
    job.Url = TRestProtocol::InsertUrl(s.End, table.GetName());
    job.Body = TRestProtocol::RecordBody(*user, table);
    job.Table = table.GetName();
    job.Database = table.GetLogicalDBName();
    job.FailMsg = 70;
    TProductCatalogue::AppendUser(std::move(TheUser));
    const int generation = s.Generation;
    job.Done = [user, Trigger, OnError, generation, tableName = table.GetName()](const TTableAnswer& answer) {
        if (generation != S().Generation)
            return;
        const int id = TRestProtocol::AnswerID(answer, QStringLiteral("Fld_ID"));
        if (id <= 0) {
            if (OnError)
                OnError(70, {tableName, QStringLiteral("ActiveUser")});
            return;
        }
        user->SetID(id);
        if (Trigger)
            Trigger(user);
    };
    job.Failed = [OnError, generation](int msg, const QStringList& params) {
        if (generation == S().Generation && OnError)
            OnError(msg, params);
    };
    // A new account is inserted even after the worker stopped accepting other requests.
    s.Thread->Push(std::move(job));
}

std::unique_ptr<Cls_Version> TBrisaventDB::FindVersion(const QString& ProgName)
{
    TObjectList versions = TRepObject::GetRecords(Cls_Version::TID);
    for (auto& v : versions) {
        if (static_cast<Cls_Version*>(v.get())->GetProgramName().compare(ProgName, Qt::CaseInsensitive) == 0)
            return std::unique_ptr<Cls_Version>(static_cast<Cls_Version*>(v.release()));
    }
    return nullptr;
}

void TBrisaventDB::DownloadVersion(const QString& FileName, CB_Progress Progress, CB_Download Done)
{
    State& s = S();
    if (!s.Thread)
        TMetaServerException::MetaRaise(msg::DatabaseDoesNotHaveA79, QStringLiteral("ActiveUser"));
    CancelDownload();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    s.DownloadCancel = cancel;
    Job job;
    const int generation = s.Generation;
    QObject* context = s.Context.get();
    job.Work = [End = s.End, Key = TSelfUpdate::ReleaseKey(), FileName, cancel, generation, context,
                Progress = std::move(Progress),
                Done = std::move(Done)]() -> std::function<void()> {
        // Progress goes to the user-interface thread at most every 100 ms and at the end.
        qint64 lastPosted = 0;
        const auto report = [&](qint64 Received, qint64 Total) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (Progress && (now - lastPosted >= 100 || Received == Total)) {
                lastPosted = now;
                QMetaObject::invokeMethod(
                    context,
                    [Progress, Received, Total, generation] {
                        if (generation == S().Generation)
                            Progress(Received, Total);
                    },
                    Qt::QueuedConnection);
            }
            return !cancel->load();
        };
        const QString name = QFileInfo(FileName).fileName();
        platform::AppendUpdateLog(QStringLiteral("downloading %1 from %2 into %3").arg(name, End.Server.toDisplayString(), FileName));
        const TDreamFactory::TDownloadResult result = TDreamFactory::DownloadVersion(End, FileName, Key, report);
        if (result.MsgNr == 0) {
            platform::AppendUpdateLog(QStringLiteral("downloaded %1: checksum and signature good").arg(name));
        } else {
            // The English text of the message the user sees, with what else is known.
            const QString text = FillPlaceholders(TMessageCatalogue::EnglishText(result.MsgNr), result.Params);
            platform::AppendUpdateLog(QStringLiteral("download of %1 failed: %2%3")
                                          .arg(name, text, result.Detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(result.Detail)));
        }
        return [Done, result, generation] {
            if (generation == S().Generation && Done)
                Done(result.MsgNr, result.Params);
        };
    };
    // A download runs even when the worker no longer takes other requests (an outdated program
    // loads no catalogue).
    s.Thread->Push(std::move(job));
}

void TBrisaventDB::CancelDownload()
{
    if (S().DownloadCancel)
        S().DownloadCancel->store(true);
    S().DownloadCancel.reset();
}

void TBrisaventDB::GracefullStopThread(bool RequestTerminate)
{
    State& s = S();
    s.Accepting = false;
    if (!s.Thread)
        return;
    if (RequestTerminate) {
        // A download in progress would hold the caller for as long as it runs.
        CancelDownload();
        s.Thread->Drop();
    }
    s.Thread->WaitIdle();
}

bool TBrisaventDB::IsAccepting()
{
    return S().Accepting;
}

bool TBrisaventDB::WaitIdle(int TimeoutMs)
{
    const QDeadlineTimer deadline(TimeoutMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Idle: nothing queued or running, and every result delivered (a delivered result may
        // have started the next request).
        if (!S().Thread || (S().Thread->Idle() && g_Undelivered.load() == 0))
            return true;
        QThread::msleep(1);
    }
    return false;
}

bool TBrisaventDB::WaitLoaded(int TimeoutMs)
{
    const QDeadlineTimer deadline(TimeoutMs);
    while (S().Loading.State == TLoadingState::Loading) {
        if (deadline.hasExpired() || !S().Thread)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

} // namespace brisavent
