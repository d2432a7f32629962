#pragma once
// The section view's reading of the jet engine's results. The engine keeps its zones, contours
// and labels in its own types; these templates show them to TSimProjectionView through
// TSectionZone and TSectionLabel without the view depending on the engine.
//
// A zone type must offer:
//   GetContours()              four contours, by reference (the view keeps pointers into them),
//                              each with Velocity and Points[0] / Points[1] (the two sides)
//   GetSecZone1(), GetSecZone2()  lists of pointers to zones of the same type
// A label type: SpeedType, TextPos (0 centred, 1 leading, 2 trailing), SpeedAtPoint, TempAtPoint, P.
// A section's results: SupplyDucts, ExhaustDucts (section pointers), Diffusers, Exhausts (each
// with a Device pointer), Zones (owning pointers to primary zones) and Labels().

#include "SectionZones.h"
#include "SimProjection2D.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace brisavent {

template <class Zone>
class TZoneOutline final : public TSectionZone {
    static_assert(std::is_reference_v<decltype(std::declval<const Zone&>().GetContours())>,
                  "the outline keeps pointers into the zone's contours: they must not be copies");

public:
    // Zone must outlive the outline (the owner of the results is kept in TSimData::Source).
    explicit TZoneOutline(const Zone& TheZone) : v_Zone(TheZone)
    {
        for (const Zone* z : TheZone.GetSecZone1())
            if (z)
                v_Sec1.push_back(std::make_unique<TZoneOutline>(*z));
        for (const Zone* z : TheZone.GetSecZone2())
            if (z)
                v_Sec2.push_back(std::make_unique<TZoneOutline>(*z));
    }

    TContourOutline GetContour(int Index) const override
    {
        const auto& contours = v_Zone.GetContours();
        if (Index < 1 || Index > int(std::size(contours)))
            return {};
        const auto& c = contours[size_t(Index - 1)];
        return {c.Velocity, &c.Points[0], &c.Points[1]};
    }
    std::vector<const TSectionZone*> GetSecZone1() const override { return Pointers(v_Sec1); }
    std::vector<const TSectionZone*> GetSecZone2() const override { return Pointers(v_Sec2); }

private:
    static std::vector<const TSectionZone*> Pointers(const std::vector<std::unique_ptr<TZoneOutline>>& List)
    {
        std::vector<const TSectionZone*> result;
        for (const auto& z : List)
            result.push_back(z.get());
        return result;
    }

    const Zone& v_Zone;
    std::vector<std::unique_ptr<TZoneOutline>> v_Sec1;
    std::vector<std::unique_ptr<TZoneOutline>> v_Sec2;
};

template <class Label>
TSectionLabel ToSectionLabel(const Label& L)
{
    TSectionLabel result;
    result.SpeedType = L.SpeedType;
    const int pos = int(L.TextPos);
    result.TextPos = pos == LP_Leading ? AlignLeading : pos == LP_Trailing ? AlignTrailing : AlignCentre;
    result.SpeedAtPoint = L.SpeedAtPoint;
    result.TempAtPoint = L.TempAtPoint;
    result.P = L.P;
    return result;
}

// Fills SimData from one simulated section: its ducts, devices, zones and labels. Owner keeps the
// results (Section among them) alive as long as SimData refers to them.
template <class Section>
void TakeSectionResults(const Section& TheSection, std::shared_ptr<const void> Owner, TSimData& SimData)
{
    TSimProjectionView::ClearSimData(SimData);
    SimData.SupplyDucts.assign(TheSection.SupplyDucts.begin(), TheSection.SupplyDucts.end());
    SimData.ExhaustDucts.assign(TheSection.ExhaustDucts.begin(), TheSection.ExhaustDucts.end());
    for (const auto& d : TheSection.Diffusers)
        if (d.Device)
            SimData.Diffusers.push_back(d.Device);
    for (const auto& d : TheSection.Exhausts)
        if (d.Device)
            SimData.Exhausts.push_back(d.Device);
    for (const auto& z : TheSection.Zones)
        if (z)
            SimData.Zones.push_back(std::make_unique<TZoneOutline<std::decay_t<decltype(*z)>>>(*z));
    for (const auto& l : TheSection.Labels())
        SimData.SpeedData.push_back(ToSectionLabel(l));
    SimData.Source = std::move(Owner);
}

} // namespace brisavent
