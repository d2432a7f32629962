#pragma once
// The catalogue in memory: the product list (ranges and their sizes), the catalogue texts, the
// performance records and photos, and the accounts loaded with them, with the queries the
// product screens and the records use. The background worker fills it on the user-interface
// thread; tools and tests fill it from catalogue files. It knows nothing of where the lists came
// from.

#include "MetaData.h"

#include <QString>

#include <memory>
#include <vector>

namespace brisavent {

class Cls_IndirectData;
class Cls_Photo100;
class Cls_Product;
class Cls_User;

class TProductCatalogue {
public:
    TProductCatalogue() = delete;

    // ---- Filling ----
    // Keeps a loaded product list, each range in its state for today (ToDayDB as YYYY-MM-DD).
    // The user lists point into the old list: they are made again by SetupUserProducts.
    static void StoreProducts(TObjectList Products, const QString& ToDayDB);
    // Keeps a loaded translation list and picks the English and the current-language texts.
    static void StoreTranslations(TObjectList Translations);
    // Keeps the loaded performance records and points every product at its own, or at none: no
    // product keeps a record of an earlier load.
    static void StoreIndirect(TObjectList Indirect);
    static void StorePhotos(TObjectList Photos);
    // Keeps the loaded accounts; from then on GetUsers is not null.
    static void StoreUsers(TObjectList Users);
    // Appends a new account (not yet stored) and returns it.
    static Cls_User* AppendUser(std::unique_ptr<Cls_User> TheUser);
    // Replaces the catalogue with lists read elsewhere (a catalogue file for tools and tests):
    // the products get their states for today and their performance records, the translations
    // are split by language, as after a load from the server. The user lists are made again by
    // SetupUserProducts.
    static void LoadCatalogue(TObjectList Products, TObjectList Translations, TObjectList Indirect, TObjectList Photos,
                              const QString& ToDayDB);
    // Frees every list (the end of the program, another server, or a test).
    static void Clear();

    // ---- The lists ----
    // Null until the accounts are loaded (then the whole catalogue is in memory).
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

    // ---- Queries ----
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
    // CurrRange, when given and of that sub-category (by its own name or the catalogue's, without
    // the state's marker), comes first and stands for its name.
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
