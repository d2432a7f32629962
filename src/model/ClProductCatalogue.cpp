// The classification of a catalogue range: markets, tertiary applications, mounting, category.

#include "ClProduct.h"

#include "ProductCatalogue.h"
#include "MsgManager.h"

#include <array>

namespace brisavent {

// Codes 1 to 12 index the table at Category - 1; code 0, 13 and every other value fall back to
// message 40. Code 3, for example, gives message 48.
int Cls_Product::CategoryMessage(int Category)
{
    // Message numbers of the category names, by code 1..12.
    static constexpr std::array<int, 12> kNames{51, 42, 48, 44, 43, 41, 49, 47, 39, 50, 45, 46};
    return Category >= 1 && Category <= int(kNames.size()) ? kNames[std::size_t(Category - 1)] : 40;
}

QString Cls_Product::Category2String(int Category)
{
    return TBaseMsg::GetUnicodeString(CategoryMessage(Category));
}

int Cls_Product::GetSegment() const
{
    // Tertiary wins over industry; a range flagged for neither is reported as hospital (3)
    // whatever its hospital flag says.
    if (GetTertiary() == 1)
        return 1;
    return GetIndustry() == 1 ? 2 : 3;
}

bool Cls_Product::MatchesTertiaryApps(int SubSegments) const
{
    // Bit i of SubSegments selects application i + 1: mask 5 (bits 0 and 2) matches when
    // TertiaryApp1 or TertiaryApp3 is 1. A mask of 0 never matches.
    const std::array<int, 5> apps{GetTertiaryApp1(), GetTertiaryApp2(), GetTertiaryApp3(), GetTertiaryApp4(), GetTertiaryApp5()};
    for (std::size_t i = 0; i < apps.size(); ++i)
        if ((SubSegments & (1 << i)) != 0 && apps[i] == 1)
            return true;
    return false;
}

bool Cls_Product::IsInMarket(int Segment, int SubSegments) const
{
    switch (Segment) {
    // Only the tertiary market also checks applications, so a tertiary range lacking every
    // requested application is left out.
    case 1: return GetTertiary() != 0 && MatchesTertiaryApps(SubSegments);
    case 2: return GetIndustry() != 0;
    case 3: return GetHospital() != 0;
    default: return true;
    }
}

bool Cls_Product::FitsMounting(int Mounting) const
{
    const int own = GetMounting();
    return own == Mounting || (own == 5 && (Mounting == 1 || Mounting == 2));
}

QString Cls_Product::GetSubCatDescription() const
{
    return TProductCatalogue::GetDBText(GetSubCatItemID());
}

QString Cls_Product::GetRangeDescription() const
{
    return TProductCatalogue::GetDBText(GetRangeItemID());
}

} // namespace brisavent
