// The lists of the catalogue in memory and the accounts loaded with them.

#include "ProductCatalogue.h"

#include "ClProduct.h"
#include "ClTranslation.h"
#include "ClUser.h"
#include "PreferenceStores.h"

#include <algorithm>

namespace brisavent {

namespace {

struct TLists {
    bool UsersLoaded = false;
    TObjectList Users;
    TObjectList Products;
    TObjectList Translations;
    TObjectList Indirect;
    TObjectList Photos;
    std::vector<Cls_Product*> Supply;
    std::vector<Cls_Product*> Exhaust;
    std::vector<TRepObject*> English;
    std::vector<TRepObject*> Current;
};

TLists& L()
{
    static TLists lists;
    return lists;
}

} // namespace

void TProductCatalogue::StoreProducts(TObjectList Products, const QString& ToDayDB)
{
    for (const auto& p : Products)
        static_cast<Cls_Product*>(p.get())->SetProductState(ToDayDB);
    L().Supply.clear();
    L().Exhaust.clear();
    L().Products = std::move(Products);
}

void TProductCatalogue::StoreTranslations(TObjectList Translations)
{
    TLists& l = L();
    l.English.clear();
    l.Current.clear();
    l.Translations = std::move(Translations);
    for (const auto& t : l.Translations)
        if (static_cast<Cls_Translation*>(t.get())->GetLangID().compare(u"en", Qt::CaseInsensitive) == 0)
            l.English.push_back(t.get());
    LoadLanguageTerms();
}

void TProductCatalogue::StoreIndirect(TObjectList Indirect)
{
    L().Indirect = std::move(Indirect);
    for (const auto& p : L().Products) {
        auto* product = static_cast<Cls_Product*>(p.get());
        product->SetCalcData(GetIndirectData(*product));
    }
}

void TProductCatalogue::StorePhotos(TObjectList Photos)
{
    L().Photos = std::move(Photos);
}

void TProductCatalogue::StoreUsers(TObjectList Users)
{
    L().Users = std::move(Users);
    L().UsersLoaded = true;
}

Cls_User* TProductCatalogue::AppendUser(std::unique_ptr<Cls_User> TheUser)
{
    Cls_User* user = TheUser.get();
    L().Users.push_back(std::move(TheUser));
    return user;
}

void TProductCatalogue::LoadCatalogue(TObjectList Products, TObjectList Translations, TObjectList Indirect,
                                      TObjectList Photos, const QString& ToDayDB)
{
    StoreProducts(std::move(Products), ToDayDB);
    StoreTranslations(std::move(Translations));
    StoreIndirect(std::move(Indirect));
    StorePhotos(std::move(Photos));
}

void TProductCatalogue::Clear()
{
    L() = TLists();
}

const TObjectList* TProductCatalogue::GetUsers()
{
    return L().UsersLoaded ? &L().Users : nullptr;
}

const TObjectList& TProductCatalogue::GetProducts() { return L().Products; }
const TObjectList& TProductCatalogue::GetTranslations() { return L().Translations; }
const TObjectList& TProductCatalogue::GetIndirectData() { return L().Indirect; }
const TObjectList& TProductCatalogue::GetPhotos() { return L().Photos; }
const std::vector<TRepObject*>& TProductCatalogue::GetEnglishTerms() { return L().English; }
const std::vector<TRepObject*>& TProductCatalogue::GetLanguageTerms() { return L().Current; }

void TProductCatalogue::LoadLanguageTerms()
{
    TLists& l = L();
    l.Current.clear();
    const QString language = TPreferences::GetLanguage();
    if (language.compare(u"en", Qt::CaseInsensitive) == 0)
        return;
    for (const auto& t : l.Translations)
        if (static_cast<Cls_Translation*>(t.get())->GetLangID().compare(language, Qt::CaseInsensitive) == 0)
            l.Current.push_back(t.get());
}

void TProductCatalogue::SetupUserProducts(int UserType)
{
    TLists& l = L();
    std::vector<Cls_Product*> sorted;
    sorted.reserve(l.Products.size());
    for (const auto& p : l.Products)
        sorted.push_back(static_cast<Cls_Product*>(p.get()));
    std::stable_sort(sorted.begin(), sorted.end(), [](const Cls_Product* a, const Cls_Product* b) {
        const int c = a->GetRange().compare(b->GetRange(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a->GetID() < b->GetID();
    });
    l.Supply.clear();
    l.Exhaust.clear();
    for (Cls_Product* p : sorted) {
        if (UserType == 1 && p->GetProductState() == TProductState::InTest)
            continue;
        (p->GetGrillKind() == 1 ? l.Supply : l.Exhaust).push_back(p);
    }
}

const std::vector<Cls_Product*>& TProductCatalogue::GetGrillList(int GrillKind)
{
    return GrillKind == 1 ? L().Supply : L().Exhaust;
}

Cls_User* TProductCatalogue::FindUser(const QString& Email)
{
    const QString wanted = Email.trimmed();
    for (const auto& u : L().Users) {
        auto* user = static_cast<Cls_User*>(u.get());
        if (user->GetEmail().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return user;
    }
    return nullptr;
}

} // namespace brisavent
