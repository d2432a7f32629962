#pragma once
// The manager of server work: one background worker runs the long requests strictly in the order
// they were started (HTTP and XML only) and hands plain records to the user-interface thread,
// where the persistent objects are made. It loads the catalogue and the accounts in a fixed
// chain at start and keeps them in memory.

#include "DreamFactory.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace brisavent {

class Cls_IndirectData;
class Cls_Photo100;
class Cls_Product;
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
    // Stops the worker and frees every list (the end of the program, or a test).
    static void Shutdown();

    // Products, translations, performance records, photos, then users: each step starts the next.
    static void LoadProductDB();
    static TLoadingState GetLoadingState();
    // Null until the chain has loaded the users (then the whole catalogue is in memory).
    static const TObjectList* GetUsers();
    static const TObjectList& GetProducts();
    static const TObjectList& GetTranslations();
    static const TObjectList& GetIndirectData();
    static const TObjectList& GetPhotos();
    // The translations in English and in the current language (empty for English).
    static const std::vector<TRepObject*>& GetEnglishTerms();
    static const std::vector<TRepObject*>& GetLanguageTerms();
    static void LoadLanguageTerms();

    // The ranges a user may choose, sorted by range name (letter case ignored), then identity:
    // supply (grill kind 1) and exhaust; ordinary users (type 1) do not see ranges in test.
    static void SetupUserProducts(int UserType);
    static const std::vector<Cls_Product*>& GetGrillList(int GrillKind);

    // The user with that e-mail address (letter case ignored), or null.
    static Cls_User* FindUser(const QString& Email);
    // Appends a new account to the users and inserts it in the background; Trigger receives it
    // once the server has given it its identity, OnError when that failed.
    static void AddUser(std::unique_ptr<Cls_User> TheUser, CB_ObjTrigger Trigger, CB_Error OnError = nullptr);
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

    // ---- The catalogue in memory and its queries ----
    // Replaces the catalogue with lists read elsewhere (a catalogue file for tools and tests):
    // the products get their states for today and their performance records, the translations
    // are split by language, as after a load from the server. The user lists are made again by
    // SetupUserProducts.
    static void LoadCatalogue(TObjectList Products, TObjectList Translations, TObjectList Indirect, TObjectList Photos,
                              const QString& ToDayDB);

    // The guided selection walks GetGrillList(GrillKind) in order and skips withdrawn ranges,
    // ranges outside the market (Segment 1 tertiary with the applications of the 5-bit mask
    // SubSegments, 2 industry, 3 hospital, 4 any) and, below the mounting choice, ranges of
    // another mounting (a wall-and-ceiling range, mounting 5, counts as ceiling and as wall).
    // The result lists refer to the loaded products; the caller owns the lists only.
    //
    // The mountings (bit n for mounting n; mounting 5 gives bits 1 and 2) of the ranges in the
    // market; Count receives how many ranges that is.
    static unsigned GetEnabledMounting(int GrillKind, int Segment, int SubSegments, int& Count);
    // The categories (bit n for category n, 0..15) offered for that mounting.
    static unsigned GetEnabledCategories(int GrillKind, int Segment, int SubSegments, int Mounting);
    // One product per sub-category (letter case ignored) of that category.
    static std::vector<Cls_Product*> GetSubcategories(int GrillKind, int Segment, int SubSegments, int Mounting, int Category);
    // One product per range name (letter case ignored) of that category and sub-category;
    // CurrRange, when given and of that sub-category, comes first and stands for its name.
    static std::vector<Cls_Product*> GetRanges(int GrillKind, int Segment, int SubSegments, int Mounting, int Category,
                                               const QString& SubCategory, Cls_Product* CurrRange);
    // The product with that identity in the kind's list, or null.
    static Cls_Product* GetRange(int GrillKind, int ObjID);
    // The size records of TheRange's range (same category, sub-category, name and mounting, in
    // any state), in list order.
    static std::vector<Cls_Product*> GetProducts(const Cls_Product& TheRange);
    // One product per range name (letter case ignored) whose name matches the star pattern
    // (letters a..z in either case), in any state.
    static std::vector<Cls_Product*> Match(const QString& Pattern, int GrillKind);
    // The product's performance record (respectively photo) among the loaded ones, or null.
    static Cls_IndirectData* GetIndirectData(const Cls_Product& TheProduct);
    static Cls_Photo100* GetPhoto100(const Cls_Product& TheProduct);
    // The catalogue text of that item in the current language, else in English, else empty.
    static QString GetDBText(int ItemID);
};

} // namespace brisavent
