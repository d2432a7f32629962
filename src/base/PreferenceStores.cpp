#include "PreferenceStores.h"

#include "ComfortPreferences.h"

#include "Translation.h"

#include <cmath>
#include <utility>

namespace brisavent {

namespace {

struct PreferenceState {
    QString Language = QStringLiteral("en");
    int LanguageIndex = 1;
    TRoomDefs RoomDefs;
    TNameDefs NameDefs;
    TFilterDefs FilterDefs;
    TSimVals Speeds = kDefaultSpeeds;
    TSimVals DeltaTs = kDefaultDeltaTs;
    THumanPoints HumanPoints = kDefaultHumanPoints;
    TComfortDefs ComfortDefs;
};

PreferenceState& State()
{
    static PreferenceState state;
    return state;
}

constexpr std::array<TColor, TColors::Count> kDefaultColors{
    0xFF006FAD, 0xFF5A82D2, 0xFF8CBEE6, 0xFFBEDCFA, // velocity contours, cooling
    0xFFAD0000, 0xFFD23C3C, 0xFFE67878, 0xFFFAB4B4, // velocity contours, heating
    0xFF00AD00, 0xFF3CD23C, 0xFF78E678, 0xFFB4FAB4, // temperature contours, cooling
    0xFFAD006F, 0xFFD25A82, 0xFFE68CBE, 0xFFFABEDC, // temperature contours, heating
    0xFFFFFFFF, // walls
    0xFFE6E6E6, // comfort zone
    0xFF4682B4, // ducts
    0xFF4078FF, // supply section lines
    0xFF000078, // supply devices
    0xFF32CD32, // exhaust section lines
    0xFF007800, // exhaust devices
    0xFFFF2080, // marker: jet meets the comfort zone
    0xFF006400, // marker: user point on the human figure
    0xFF8B4513, // marker: jet meets the human figure
    0xFF000000, // marker: jet meets an exhaust grille
    0xFF800080, // simulation end of a jet
    0xFF006FAD, 0xFF5781B9, 0xFF4A4A4A, // report headings 1..3
    0xFF4A4A4A, // report text
    0xFFFFFFFF, // table title text
    0xFF006FAD, // table title background
    0xFF5781B9, // table result title text
    0xFF4A4A4A, // table result text
    0xFFFFFFFF, // table background
};

std::array<TColor, TColors::Count>& Colors()
{
    static std::array<TColor, TColors::Count> colors = kDefaultColors;
    return colors;
}

void SortDescending(TSimVals& v)
{
    for (size_t i = 0; i + 1 < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            if (v[j] > v[i])
                std::swap(v[i], v[j]);
}

} // namespace

void TPreferences::SetLanguage(const QString& TheVal)
{
    State().Language = TheVal;
    State().LanguageIndex = TTranslation::NameToIndex(TheVal);
}

QString TPreferences::GetLanguage() { return State().Language; }
int TPreferences::GetLanguageIndex() { return State().LanguageIndex; }
void TComfortPreferences::SetComfortDefs(const TComfortDefs& ComfortDefs) { State().ComfortDefs = ComfortDefs; }
TComfortDefs TComfortPreferences::GetComfortDefs() { return State().ComfortDefs; }

bool TComfortDefs::Plausible() const
{
    auto within = [](double v, double Low, double High) { return std::isfinite(v) && v >= Low && v <= High; };
    for (double h : Heights)
        if (!within(h, MinHeight, MaxHeight))
            return false;
    return within(Pitch, MinPitch, MaxPitch) && within(Met, MinMet, MaxMet) && within(SummerClo, MinClo, MaxClo) &&
           within(WinterClo, MinClo, MaxClo) && (std::isnan(RadiantTemp) || within(RadiantTemp, MinRadiantTemp, MaxRadiantTemp));
}

void TPreferences::SetRoomDefs(const TRoomDefs& RoomDefs) { State().RoomDefs = RoomDefs; }
TRoomDefs TPreferences::GetRoomDefs() { return State().RoomDefs; }
void TPreferences::SetNameDefs(const TNameDefs& NameDefs) { State().NameDefs = NameDefs; }
TNameDefs TPreferences::GetNameDefs() { return State().NameDefs; }
void TPreferences::SetFilterDefs(const TFilterDefs& FilterDefs) { State().FilterDefs = FilterDefs; }
TFilterDefs TPreferences::GetFilterDefs() { return State().FilterDefs; }
void TPreferences::SetSpeedsDefs(const TSimVals& SpeedDefs) { State().Speeds = SpeedDefs; }
TSimVals TPreferences::GetSpeedDefs() { return State().Speeds; }
void TPreferences::SetDeltaTDefs(const TSimVals& DeltaTDefs) { State().DeltaTs = DeltaTDefs; }
TSimVals TPreferences::GetDeltaTDefs() { return State().DeltaTs; }
void TPreferences::SetHumanPoints(const THumanPoints& HumanPoints) { State().HumanPoints = HumanPoints; }
THumanPoints TPreferences::GetHumanPoints() { return State().HumanPoints; }
void TPreferences::SortSpeeds(TSimVals& Speeds) { SortDescending(Speeds); }
void TPreferences::SortDeltaTs(TSimVals& DeltaTs) { SortDescending(DeltaTs); }

TColor TColors::GetColor(int ColorIndex)
{
    if (ColorIndex < 0 || ColorIndex >= Count)
        return Invalid;
    return Colors()[size_t(ColorIndex)];
}

void TColors::SetColor(int ColorIndex, TColor Color)
{
    if (ColorIndex >= 0 && ColorIndex < Count)
        Colors()[size_t(ColorIndex)] = Color;
}

TColor TColors::DefaultColor(int ColorIndex)
{
    if (ColorIndex < 0 || ColorIndex >= Count)
        return Invalid;
    return kDefaultColors[size_t(ColorIndex)];
}

void TColors::ResetColors()
{
    Colors() = kDefaultColors;
}

} // namespace brisavent
