#pragma once
// The manager of server work: one background worker runs the long requests strictly in the order
// they were started (HTTP and XML only) and hands plain records to the user-interface thread,
// where the persistent objects are made. It loads the catalogue and the accounts in a fixed
// chain at start into the catalogue in memory (TProductCatalogue).

#include "DreamFactory.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace brisavent {

class Cls_User;
class Cls_Version;

// How the loading chain stands, for the login screen that waits on it.
struct TLoadingState {
    enum Kind { Loading, Loaded, Failed } State = Loading;
    int MsgNr = 0;            // with Failed: why
    QStringList Params;
};

class TBrisaventDB {
public:
    TBrisaventDB() = delete;

    using CB_ListTrigger = std::function<void(const TObjectList& TheList)>;
    using CB_ObjTrigger = std::function<void(TRepObject* TheObj)>;
    using CB_Error = std::function<void(int MsgNr, const QStringList& Params)>;

    // The server of the background requests; starts the worker. Call on the user-interface
    // thread with the repository's structure current.
    static void Setup(const TRestEndpoint& End);
    // Stops the worker and empties the catalogue in memory (the end of the program, or a test).
    static void Shutdown();

    // Products, translations, performance records, photos, then users into TProductCatalogue:
    // each step starts the next.
    static void LoadProductDB();
    static TLoadingState GetLoadingState();
    // Appends a new account to the users and inserts it in the background; Trigger receives it
    // once the server has given it its identity, OnError when that failed.
    static void AddUser(std::unique_ptr<Cls_User> TheUser, CB_ObjTrigger Trigger, CB_Error OnError = nullptr);
    // Downloads the program file of the server's version record into FileName (a full path; the
    // server is asked for its name part) on the worker, with the checks of
    // TDreamFactory::DownloadVersion. Progress (bytes received, total or -1) and then Done (message
    // number 0 on success, else why it failed) run on the user-interface thread. Cancelling, or
    // stopping the worker, ends a running download and leaves no file.
    using CB_Progress = std::function<void(qint64 Received, qint64 Total)>;
    using CB_Download = std::function<void(int MsgNr, const QStringList& Params)>;
    static void DownloadVersion(const QString& FileName, CB_Progress Progress, CB_Download Done);
    static void CancelDownload();

    // The version record of a program (read now, on this thread); null when there is none.
    // Raises TMetaServerException with the message of the failure when the server cannot be read.
    static std::unique_ptr<Cls_Version> FindVersion(const QString& ProgName);

    // Stops accepting requests and waits for the running one; with RequestTerminate the requests
    // not yet begun are dropped. Results that arrive later are not delivered.
    static void GracefullStopThread(bool RequestTerminate);
    static bool IsAccepting();
    // Waits (running the event loop) until no request is queued or running, at most TimeoutMs.
    static bool WaitIdle(int TimeoutMs);
    // Waits (running the event loop) until the loading chain has loaded or failed; false when it
    // is still loading after TimeoutMs.
    static bool WaitLoaded(int TimeoutMs);
};

} // namespace brisavent
