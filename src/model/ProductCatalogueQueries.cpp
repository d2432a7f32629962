// The catalogue queries over the loaded lists: the guided selection (market, mounting, category,
// sub-category, range), the sizes of a range, the search by range name, and the records and
// texts a product refers to.

#include "ProductCatalogue.h"

#include "ClIndirectData.h"
#include "ClPhoto100.h"
#include "ClProduct.h"
#include "ClTranslation.h"
#include "StringMatching.h"

#include <QSet>

namespace brisavent {

namespace {

// The products of the kind's list that the guided selection offers: not withdrawn, in the
// market and, when Mounting is given (above 0), fitting it.
template <typename Visit>
void ForEachOffered(int GrillKind, int Segment, int SubSegments, int Mounting, Visit visit)
{
    for (Cls_Product* p : TProductCatalogue::GetGrillList(GrillKind)) {
        if (p->GetProductState() == TProductState::Abolished || !p->IsInMarket(Segment, SubSegments))
            continue;
        if (Mounting > 0 && !p->FitsMounting(Mounting))
            continue;
        visit(p);
    }
}

// Remembers the names met, letter case ignored.
class TFirstPerName {
public:
    // True when the name had not been met before.
    bool Meet(const QString& Name)
    {
        const qsizetype before = v_Met.size();
        v_Met.insert(Name.toCaseFolded());
        return v_Met.size() > before;
    }

private:
    QSet<QString> v_Met;
};

// The first record of the list whose identity is the link's object identity; null without a link.
template <typename T>
T* FindLinked(const TObjectList& TheList, int ObjID)
{
    if (ObjID <= 0)
        return nullptr;
    for (const auto& obj : TheList)
        if (obj->GetID() == ObjID)
            return static_cast<T*>(obj.get());
    return nullptr;
}

const Cls_Translation* FindText(const std::vector<TRepObject*>& Terms, int ItemID)
{
    for (TRepObject* t : Terms) {
        const auto* translation = static_cast<const Cls_Translation*>(t);
        if (translation->GetItemID() == ItemID)
            return translation;
    }
    return nullptr;
}

bool SameName(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

unsigned TProductCatalogue::GetEnabledMounting(int GrillKind, int Segment, int SubSegments, int& Count)
{
    unsigned mountings = 0;
    Count = 0;
    ForEachOffered(GrillKind, Segment, SubSegments, 0, [&](const Cls_Product* p) {
        ++Count;
        const int mounting = p->GetMounting();
        if (mounting == 5)
            mountings |= (1u << 1) | (1u << 2);
        else if (mounting >= 0 && mounting <= 7)
            mountings |= 1u << mounting;
    });
    return mountings;
}

unsigned TProductCatalogue::GetEnabledCategories(int GrillKind, int Segment, int SubSegments, int Mounting)
{
    unsigned categories = 0;
    ForEachOffered(GrillKind, Segment, SubSegments, Mounting, [&](const Cls_Product* p) {
        const int category = p->GetCategory();
        if (category >= 0 && category <= 15)
            categories |= 1u << category;
    });
    return categories;
}

std::vector<Cls_Product*> TProductCatalogue::GetSubcategories(int GrillKind, int Segment, int SubSegments, int Mounting, int Category)
{
    std::vector<Cls_Product*> result;
    TFirstPerName met;
    ForEachOffered(GrillKind, Segment, SubSegments, Mounting, [&](Cls_Product* p) {
        if (p->GetCategory() == Category && met.Meet(p->GetSubCategory()))
            result.push_back(p);
    });
    return result;
}

std::vector<Cls_Product*> TProductCatalogue::GetRanges(int GrillKind, int Segment, int SubSegments, int Mounting, int Category,
                                                       const QString& SubCategory, Cls_Product* CurrRange)
{
    std::vector<Cls_Product*> result;
    TFirstPerName met;
    // The room's range belongs here also when it has been withdrawn or is in test since: its
    // sub-category then carries the state's marker, which the sub-category asked for does not.
    if (CurrRange
        && (SameName(CurrRange->GetSubCategory(), SubCategory) || SameName(CurrRange->GetCatalogueSubCategory(), SubCategory))) {
        result.push_back(CurrRange);
        met.Meet(CurrRange->GetRange());
    }
    ForEachOffered(GrillKind, Segment, SubSegments, Mounting, [&](Cls_Product* p) {
        if (p->GetCategory() == Category && SameName(p->GetSubCategory(), SubCategory) && met.Meet(p->GetRange()))
            result.push_back(p);
    });
    return result;
}

Cls_Product* TProductCatalogue::GetRange(int GrillKind, int ObjID)
{
    for (Cls_Product* p : GetGrillList(GrillKind))
        if (p->GetID() == ObjID)
            return p;
    return nullptr;
}

std::vector<Cls_Product*> TProductCatalogue::GetProducts(const Cls_Product& TheRange)
{
    std::vector<Cls_Product*> result;
    for (Cls_Product* p : GetGrillList(TheRange.GetGrillKind()))
        if (p->GetCategory() == TheRange.GetCategory() && p->GetSubCategory() == TheRange.GetSubCategory()
            && p->GetRange() == TheRange.GetRange() && p->GetMounting() == TheRange.GetMounting())
            result.push_back(p);
    return result;
}

std::vector<Cls_Product*> TProductCatalogue::Match(const QString& Pattern, int GrillKind)
{
    std::vector<Cls_Product*> result;
    TFirstPerName met;
    for (Cls_Product* p : GetGrillList(GrillKind))
        if (TStringMatching::WildCardMatchText(Pattern, p->GetRange()) && met.Meet(p->GetRange()))
            result.push_back(p);
    return result;
}

Cls_IndirectData* TProductCatalogue::GetIndirectData(const Cls_Product& TheProduct)
{
    int tid = 0;
    int objID = 0;
    TheProduct.GetIndirectDataRef(tid, objID);
    return FindLinked<Cls_IndirectData>(GetIndirectData(), objID);
}

Cls_Photo100* TProductCatalogue::GetPhoto100(const Cls_Product& TheProduct)
{
    int tid = 0;
    int objID = 0;
    TheProduct.GetPhoto100Ref(tid, objID);
    return FindLinked<Cls_Photo100>(GetPhotos(), objID);
}

QString TProductCatalogue::GetDBText(int ItemID)
{
    const Cls_Translation* found = FindText(GetLanguageTerms(), ItemID);
    if (!found)
        found = FindText(GetEnglishTerms(), ItemID);
    return found ? found->GetText() : QString();
}

} // namespace brisavent
