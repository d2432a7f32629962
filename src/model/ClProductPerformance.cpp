// The product's size grid and the formulas that turn a size and an airflow into effective area,
// jet values, sound and pressure drop, and a required area back into candidate sizes.

#include "ClIndirectData.h"
#include "ClProduct.h"
#include "RoomTypes.h"
#include "UnitAirflow.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brisavent {

namespace {

// 1 / ln 10: a natural logarithm times this is the base-10 logarithm.
constexpr double Log10Factor = 0.43429448190325;
// 10 / ln 10: ln(x) times this is 10·log10(x) in decibels; ln 2 gives about 3.01 dB.
constexpr double DbFactor = 4.3429448190325;

// Saturates a 64-bit sum of catalogue values and steps into int, so it cannot wrap; the lower
// bound is -INT_MAX, one above INT_MIN.
int ClampToInt(qint64 Value)
{
    constexpr qint64 limit = std::numeric_limits<int>::max();
    return int(std::clamp(Value, -limit, limit));
}

// The first value Min, Min + Step, … that reaches Target, never beyond Max (ends at Max when
// Max lies off the grid). A step of 0 or less, or Max below Min, leaves Min.
int WalkToTarget(qint64 Min, qint64 Max, qint64 Step, qint64 Target)
{
    // A target at or below Min also gives Min, so a request below the catalogue minimum rounds up
    // to it.
    if (Step <= 0 || Max < Min || Target <= Min)
        return ClampToInt(Min);
    // The step count computed rather than walked, so a fine grid over a wide range costs nothing.
    const qint64 steps = (Target - Min + Step - 1) / Step;
    return ClampToInt(std::min(Min + steps * Step, Max));
}

// Area per mm of effective length of a linear diffuser of effective width We (mm).
double AkPerLength(int Model, double We)
{
    // Model 1 and every other model use different straight-line fits in We; the second turns
    // negative below about 65 mm, and GetCalcLWL skips such widths through IsUsableArea.
    if (Model == 1)
        return We * 0.000000558 + 0.000000583;
    return We * 0.00000063 - 0.000041;
}

// The nominal width at which a linear diffuser of effective length Le reaches TargetAk.
qint64 WidthForAk(int Model, double Le, int WI, double TargetAk)
{
    // Inverts AkPerLength for the effective width, rounds it, then subtracts WI to give a nominal
    // width; the caller adds WI back before rounding onto the grid.
    if (Model == 1)
        return qint64(RoundToInt(((TargetAk / Le) - 0.000000583) / 0.000000558)) - WI;
    return qint64(RoundToInt(((TargetAk / Le) + 0.000041) / 0.00000063)) - WI;
}

// Rejects zero, negatives, NaN and infinities, so a division by zero upstream never becomes a
// candidate.
bool IsUsableArea(double Ak) { return std::isfinite(Ak) && Ak > 0; }

// Adds a candidate row when both its effective length and its area are positive and finite.
void AddRow(TSelTable& Table, int EffLength, int Length, int Width, int Slots, double Ak)
{
    // EffLength is only checked, not stored; a row keeps the nominal length and width.
    if (EffLength <= 0 || !IsUsableArea(Ak))
        return;
    TSelProductDims row;
    row.Length = Length;
    row.Width = Width;
    row.Slots = Slots;
    row.Ak = Ak;
    Table.push_back(row);
}

} // namespace

int Cls_Product::GetSlotWidth(int Slots) const
{
    if (GetWidthMin() == GetWidthMax() || !v_CalcData)
        return GetWidthMin();
    // Each slot past the first adds one width step: WidthMin 20, step 15 and 3 slots give 20 +
    // 15·2 = 50.
    return ClampToInt(qint64(GetWidthMin()) + qint64(v_CalcData->GetWidthStep()) * (qint64(Slots) - 1));
}

bool Cls_Product::HasAutoLengths() const
{
    // Auto lengths apply only when the record lists them and the slot count is fixed (SlotMin
    // equals SlotMax).
    return v_CalcData && !v_CalcData->GetLengthAuto().isEmpty() && GetSlotMin() == GetSlotMax();
}

std::vector<int> Cls_Product::ParseAutoLengths(const QString& TheText)
{
    std::vector<int> lengths;
    if (TheText.isEmpty())
        return lengths;
    const QStringList pieces = TheText.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // A trailing '/' leaves one empty last piece, which is dropped: "600/900/" gives 600 and
        // 900, while "600//900" still yields a 0 in the middle.
        if (i == pieces.size() - 1 && pieces[i].isEmpty())
            break;
        bool ok = false;
        // The C locale parses the digits whatever the user's locale; trimmed() lets spaces around
        // a piece pass.
        const int value = QLocale::c().toInt(pieces[i].trimmed(), &ok);
        lengths.push_back(ok ? value : 0);
    }
    return lengths;
}

int Cls_Product::GetProductLength() const
{
    if (!v_CalcData || v_CalcData->GetLengthAuto().isEmpty())
        return GetLengthMin();
    // With a list, the first listed value is the product length, 0 when that piece is not a
    // number.
    const std::vector<int> lengths = ParseAutoLengths(v_CalcData->GetLengthAuto());
    return lengths.empty() ? 0 : lengths.front();
}

int Cls_Product::CheckUserLength(int UserLength) const
{
    // Without a performance record the step is 0, so every request gives LengthMin.
    return WalkToTarget(GetLengthMin(), GetLengthMax(), v_CalcData ? v_CalcData->GetLengthStep() : 0, UserLength);
}

int Cls_Product::CheckUserWidth(int UserWidth) const
{
    return WalkToTarget(GetWidthMin(), GetWidthMax(), v_CalcData ? v_CalcData->GetWidthStep() : 0, UserWidth);
}

int Cls_Product::GetEffLength(int UserLength) const
{
    // Adds the record's internal offset to a nominal length: 600 with LengthIntern -20 gives 580.
    return ClampToInt(qint64(UserLength) + (v_CalcData ? v_CalcData->GetLengthIntern() : 0));
}

int Cls_Product::RoundUpLength(int Target, int Intern, int Step) const
{
    // Works on the effective grid: both ends are shifted by Intern before walking and the result
    // stays effective, so callers subtract Intern to get the catalogue length.
    return WalkToTarget(qint64(GetLengthMin()) + Intern, qint64(GetLengthMax()) + Intern, Step, Target);
}

int Cls_Product::RoundUpWidth(int Target, int Intern, int Step) const
{
    return WalkToTarget(qint64(GetWidthMin()) + Intern, qint64(GetWidthMax()) + Intern, Step, Target);
}

int Cls_Product::GetAkType() const
{
    const Cls_IndirectData* d = v_CalcData;
    if (!d)
        return 0;
    // Models are tested in a fixed order, so a fixed Ak makes model 1 even when other coefficients
    // are set; models 2 and 3 give 0 rather than a later model when the minimum size they need is
    // missing.
    if (d->GetAk() > 0)
        return 1;
    if (d->GetAkLengthWidth() > 0)
        return GetLengthMin() > 0 && GetWidthMin() > 0 ? 2 : 0;
    if (d->GetAkSlotLength() > 0)
        return GetLengthMin() > 0 && GetSlotMin() > 0 ? 3 : 0;
    if (d->GetAkLength() > 0 && GetWidthMin() > 0)
        return 4;
    return 0;
}

bool Cls_Product::GetIsFullAk(double RoomAirflow, double MaxSoundPower, int Quantity, int AkType, double& Ak) const
{
    const Cls_IndirectData* d = v_CalcData;
    Ak = 0;
    if (!d)
        return false;
    const int lmin = GetLengthMin(), lmax = GetLengthMax();
    // A fixed Ak is full regardless of airflow and sound.
    if (AkType == 1) {
        Ak = d->GetAk();
        return true;
    }
    // A length-width or slot product offered in one size only also has a full area, computed from
    // that size.
    if (AkType == 2 && lmin > 0 && GetWidthMin() > 0 && lmin == lmax && GetWidthMin() == GetWidthMax()) {
        Ak = GetUserAkLW(lmin, GetWidthMin());
        return true;
    }
    if (AkType == 3 && lmin > 0 && GetSlotMin() > 0 && lmin == lmax && GetSlotMin() == GetSlotMax()) {
        Ak = GetUserAkLSlots(lmin, GetSlotMin());
        return true;
    }
    // Model 0 and unknown models return true with Ak left at 0.
    if (AkType < 1 || AkType > 4)
        return true;
    // The area at which one unit makes the sound power allowed per unit. Any arithmetic fault
    // leaves Ak at 0, which the sizing reads as "no candidate".
    if (Quantity <= 0 || !(RoomAirflow > 0) || d->GetK3() == 0 || !std::isfinite(MaxSoundPower))
        return false;
    // l/s times 3.6 / 3600 gives m³/s: 100 l/s gives 0.1.
    const double q = AirflowPerDevice(RoomAirflow, Quantity) * 3.6 / 3600;
    // The room limit is shared by Quantity units: subtracting 10·log10(Quantity) dB gives each
    // unit's share, about 3 dB less for two.
    const double allowed = MaxSoundPower - std::log(double(Quantity)) * DbFactor;
    // Solves GetLwA for the surface: K1 + K2·log10(q) − K3·log10(Ak) = allowed gives log10(Ak) =
    // (K1 + K2·log10(q) − allowed) / K3.
    const double exponent = (d->GetK1() + d->GetK2() * std::log(q) * Log10Factor - allowed) / d->GetK3();
    const double result = std::pow(10.0, exponent);
    if (IsUsableArea(result))
        Ak = result;
    // The return stays false whether or not an area was found; callers tell success by Ak above 0.
    return false;
}

TSelTable Cls_Product::GetCalcLWAk(double TargetAk, bool IsSquare) const
{
    TSelTable table;
    const Cls_IndirectData* d = v_CalcData;
    if (!d || !IsUsableArea(TargetAk) || !(d->GetAkLengthWidth() > 0))
        return table;
    const double akLW = d->GetAkLengthWidth();
    const int li = d->GetLengthIntern(), wi = d->GetWidthIntern();
    const int ls = d->GetLengthStep(), ws = d->GetWidthStep();
    const int lmin = GetLengthMin(), lmax = GetLengthMax(), wmax = GetWidthMax();
    // a is the product of effective length and width that the area needs; its square root is the
    // side of a square reaching it.
    const double a = TargetAk / akLW;
    auto area = [akLW](int L, int W) { return double(L) * akLW * double(W); };

    if (IsSquare) {
        // Effective sides from the smallest one reaching the area, ten steps at most, then the
        // largest catalogue side; every side is on the catalogue grid or its maximum.
        const int effMax = ClampToInt(qint64(lmax) + li);
        // For example a = 250000 gives a side of 500, rounded up onto the effective length grid.
        int s = RoundUpLength(RoundToInt(std::sqrt(a)), li, ls);
        int rows = 0;
        while (s <= effMax) {
            // Square rows use the same effective side for both dimensions, each turned back into a
            // nominal size with its own offset.
            AddRow(table, s, s - li, s - wi, 0, area(s, s));
            ++rows;
            if (s == effMax)
                break;
            // After ten rows, or with no usable step, the next side jumps to the maximum, so the
            // loop ends after one more row.
            s = (rows >= 10 || ls <= 0) ? effMax : ClampToInt(std::min(qint64(s) + ls, qint64(effMax)));
        }
        return table;
    }

    // Non-square: first the shortest length near the square side, then the width on the width grid
    // that completes the area.
    int L = RoundUpLength(RoundToInt(std::sqrt(a)), li, ls);
    if (L <= 0)
        return table;
    int W = RoundUpWidth(RoundToInt(a / L), wi, ws);
    // The smaller effective side is passed so that a row with either side not positive is dropped.
    AddRow(table, std::min(L, W), L - li, W - wi, 0, area(L, W));
    const int effWMax = ClampToInt(qint64(wmax) + wi);
    // A fixed length gets at most one more row, at the widest width.
    if (lmin == lmax) {
        if (effWMax > W)
            AddRow(table, std::min(L, effWMax), L - li, wmax, 0, area(L, effWMax));
        return table;
    }
    const int effLMax = ClampToInt(qint64(lmax) + li);
    // Otherwise a row at the longest length with the narrowest width that still reaches the area.
    if (L < effLMax) {
        L = effLMax;
        if (L <= 0)
            return table;
        W = RoundUpWidth(RoundToInt(a / L), wi, ws);
        AddRow(table, std::min(L, W), lmax, W - wi, 0, area(L, W));
    }
    // Then a row at the widest width with the shortest length reaching the area, skipped when the
    // length and width maxima are equal.
    if (effWMax > W && lmax != wmax && effWMax > 0) {
        W = effWMax;
        L = RoundUpLength(RoundToInt(a / W), li, ls);
        AddRow(table, std::min(L, W), L - li, wmax, 0, area(L, W));
    }
    return table;
}

TSelTable Cls_Product::GetCalcLWL(double TargetAk) const
{
    TSelTable table;
    const Cls_IndirectData* d = v_CalcData;
    if (!d || !IsUsableArea(TargetAk))
        return table;
    // The rounded AkLength selects the AkPerLength fit; 0 gives no rows.
    const int m = RoundToInt(d->GetAkLength());
    if (m == 0)
        return table;
    const int li = d->GetLengthIntern(), wi = d->GetWidthIntern();
    const int ls = d->GetLengthStep(), ws = d->GetWidthStep();

    // At the smallest and the largest width: the length that reaches the area.
    for (int width : {GetWidthMin(), GetWidthMax()}) {
        const double perLength = AkPerLength(m, double(wi) + width);
        if (!IsUsableArea(perLength) || double(wi) + width <= 0)
            continue;
        // Length needed is area over area per mm: 0.05 m² at 0.0001 m² per mm needs 500 mm, then
        // rounded up onto the effective grid.
        const int L = RoundUpLength(RoundToInt(TargetAk / perLength), li, ls);
        // The area is taken at the rounded length, so it can exceed TargetAk.
        AddRow(table, L, L - li, width, 0, perLength * L);
    }
    // At the shortest and the longest length: the width that reaches the area.
    for (int length : {GetLengthMin(), GetLengthMax()}) {
        const qint64 le = qint64(li) + length;
        if (le <= 0)
            continue;
        // WidthForAk returns a nominal width, so wi is added back to round on the effective grid
        // and subtracted again for the row.
        const int W = RoundUpWidth(ClampToInt(wi + WidthForAk(m, double(le), wi, TargetAk)), wi, ws);
        const double perLength = AkPerLength(m, W);
        if (W <= 0 || !IsUsableArea(perLength))
            continue;
        AddRow(table, ClampToInt(le), length, W - wi, 0, perLength * double(le));
    }
    return table;
}

TSelTable Cls_Product::GetCalcSlotLAk(double TargetAk) const
{
    TSelTable table;
    const Cls_IndirectData* d = v_CalcData;
    if (!d || !IsUsableArea(TargetAk) || !(d->GetAkSlotLength() > 0))
        return table;
    const double a = d->GetAkSlotLength();
    const int li = d->GetLengthIntern(), ls = d->GetLengthStep();
    // The slot count is held within 1 to MaxSlots (15), so a SlotMin of 0 still starts at one slot
    // and the divisions below never divide by zero slots.
    const int smin = std::max(GetSlotMin(), 1), smax = std::min(GetSlotMax(), MaxSlots);

    const QString autoText = d->GetLengthAuto();
    if (autoText.isEmpty()) {
        for (int s = smin; s <= smax; ++s) {
            // Each slot count gets the length that reaches the area: 0.03 m² at 0.00002 m² per mm
            // per slot with 3 slots needs 500 mm.
            const int L = RoundUpLength(RoundToInt(TargetAk / (s * a)), li, ls);
            AddRow(table, L, L - li, GetSlotWidth(s), s, double(L) * a * s);
        }
        return table;
    }
    // With a list, only listed lengths up to LengthMax are offered, and a slot count only where
    // the length plus offset covers the needed effective length; nothing is rounded onto the step
    // grid.
    for (int length : ParseAutoLengths(autoText)) {
        if (length <= 0 || length > GetLengthMax())
            continue;
        for (int s = smin; s <= smax; ++s) {
            if (RoundToInt(TargetAk / (s * a)) <= qint64(length) + li)
                AddRow(table, ClampToInt(qint64(length) + li), length, GetSlotWidth(s), s, double(length) * a * s);
        }
    }
    return table;
}

double Cls_Product::GetUserAkLW(int UserLength, int UserWidth) const
{
    if (!v_CalcData)
        return 0;
    // Nominal sizes in, each shifted by its internal offset before multiplying by the coefficient.
    return (double(UserLength) + v_CalcData->GetLengthIntern()) * v_CalcData->GetAkLengthWidth()
           * (double(UserWidth) + v_CalcData->GetWidthIntern());
}

double Cls_Product::GetUserAkL(int UserLength, int UserWidth) const
{
    if (!v_CalcData)
        return 0;
    const int m = RoundToInt(v_CalcData->GetAkLength());
    return (double(UserLength) + v_CalcData->GetLengthIntern())
           * AkPerLength(m, double(UserWidth) + v_CalcData->GetWidthIntern());
}

double Cls_Product::GetUserAkLSlots(int UserLength, int UserSlots) const
{
    if (!v_CalcData)
        return 0;
    return (double(UserLength) + v_CalcData->GetLengthIntern()) * v_CalcData->GetAkSlotLength() * UserSlots;
}

double Cls_Product::GetStitchArea() const
{
    if (!v_CalcData)
        return 0;
    const double diam = v_CalcData->GetStitchDiam();
    // A positive diameter wins: 200 mm gives π·200²/4/10⁶ ≈ 0.0314 m²; otherwise length times
    // width in mm², over 10⁶ for m².
    if (diam > 0)
        return M_PI * diam * diam / 4 / 1000000;
    return double(v_CalcData->GetStitchLength()) * v_CalcData->GetStitchWidth() / 1000000;
}

double Cls_Product::GetArea(double Ak) const
{
    // Displacement units use their outlet area when it is non-zero; every other product, and a
    // displacement unit without outlet sizes, keeps Ak.
    if (GetCategory() == PC_Displacement) {
        const double stitch = GetStitchArea();
        if (stitch != 0)
            return stitch;
    }
    return Ak;
}

double Cls_Product::GetVk(double UnitAirflow, double Ak) const
{
    if (!(Ak > 0))
        return 0;
    // l/s over 1000 gives m³/s, so 100 l/s through 0.05 m² gives 2 m/s.
    return UnitAirflow / (Ak * 1000);
}

double Cls_Product::GetX(double UnitAirflow, double Ak, double Vt) const
{
    if (!v_CalcData || !(Vt > 0) || !(Ak > 0))
        return 0;
    const double q = UnitAirflow * 3.6 / 3600;
    // GetX and GetVt solve the same relation K·q = X·Vt·√Ak for each unknown: K 3, q 0.1, Vt 0.25
    // and Ak 0.04 give 0.3 / 0.05 = 6 m.
    return v_CalcData->GetK() * q / (Vt * std::sqrt(Ak));
}

double Cls_Product::GetVt(double UnitAirflow, double Ak, double X) const
{
    if (!v_CalcData || !(X > 0) || !(Ak > 0))
        return 0;
    const double q = UnitAirflow * 3.6 / 3600;
    return v_CalcData->GetK() * q / (X * std::sqrt(Ak));
}

double Cls_Product::GetDeltaP(double Vk) const
{
    // Quadratic in velocity: doubling Vk quadruples the result.
    return v_CalcData ? v_CalcData->GetKp() * Vk * Vk : 0;
}

double Cls_Product::GetLwA(double UnitAirflow, double Surface) const
{
    if (!v_CalcData)
        return 0;
    const double q = UnitAirflow * 3.6 / 3600;
    // A zero airflow or surface makes a logarithm infinite, and a negative one makes it NaN.
    return v_CalcData->GetK1() + v_CalcData->GetK2() * std::log(q) * Log10Factor
           - v_CalcData->GetK3() * std::log(Surface) * Log10Factor;
}

double Cls_Product::GetIncrLwA(int Quantity)
{
    // Two units add 10·log10(2) ≈ 3.01 dB, three or more a flat 4 dB, one or fewer nothing.
    if (Quantity <= 1)
        return 0;
    if (Quantity == 2)
        return std::log(2.0) * DbFactor;
    return 4;
}

TSoundTable Cls_Product::GetSoundData(double UnitDBA) const
{
    const Cls_IndirectData* d = v_CalcData;
    // Without a record every one of the eight values is the unit level; with one, each adds its
    // own correction from K63 to K8000.
    if (!d)
        return {UnitDBA, UnitDBA, UnitDBA, UnitDBA, UnitDBA, UnitDBA, UnitDBA, UnitDBA};
    return {UnitDBA + d->GetK63(),  UnitDBA + d->GetK125(),  UnitDBA + d->GetK250(),  UnitDBA + d->GetK500(),
            UnitDBA + d->GetK1000(), UnitDBA + d->GetK2000(), UnitDBA + d->GetK4000(), UnitDBA + d->GetK8000()};
}

double Cls_Product::GetK1() const { return v_CalcData ? v_CalcData->GetK() : 0; }

// ---- Outlet sizes, air directions and blow angles ----

namespace {


} // namespace

void Cls_Product::GetStitchSizes(int& Length, int& Width, int& Diam) const
{
    Length = v_CalcData ? v_CalcData->GetStitchLength() : 0;
    Width = v_CalcData ? v_CalcData->GetStitchWidth() : 0;
    Diam = v_CalcData ? v_CalcData->GetStitchDiam() : 0;
}

void Cls_Product::GetInstallOffsets(int& LengthInstall, int& WidthInstall, int& DiamInstall) const
{
    LengthInstall = v_CalcData ? v_CalcData->GetLengthInstall() : 0;
    WidthInstall = v_CalcData ? v_CalcData->GetWidthInstall() : 0;
    DiamInstall = v_CalcData ? v_CalcData->GetDiamInstall() : 0;
}

int Cls_Product::GetDiffuserDimensions(int& LengthMin, int& LengthMax, int& WidthMin, int& WidthMax, int& DiamMin,
                                       int& DiamMax) const
{
    LengthMin = GetLengthMin();
    LengthMax = GetLengthMax();
    WidthMin = GetWidthMin();
    WidthMax = GetWidthMax();
    DiamMin = GetSizeMin();
    DiamMax = GetSizeMax();
    // Only when every catalogue range is 0 are the outlet sizes used, each as a one-value range.
    if (LengthMin == 0 && LengthMax == 0 && WidthMin == 0 && WidthMax == 0 && DiamMin == 0 && DiamMax == 0) {
        GetStitchSizes(LengthMin, WidthMin, DiamMin);
        LengthMax = LengthMin;
        WidthMax = WidthMin;
        DiamMax = DiamMin;
    }
    // A diameter range makes the outlet round even when widths are also set.
    if (DiamMin > 0 && DiamMax > 0)
        return 0;
    // A width range without slots is rectangular; slot products fall through as linear.
    if (WidthMin > 0 && WidthMax > 0 && GetSlotMin() == 0)
        return 2;
    // A slot product without a width maximum gets one from its slot count: WidthMin 20, step 15,
    // SlotMax 4 give 20 + 15·3 = 65.
    if (WidthMin > 0 && WidthMax == 0) {
        const qint64 step = v_CalcData ? v_CalcData->GetWidthStep() : 0;
        WidthMax = ClampToInt(step * (qint64(GetSlotMax()) - 1) + WidthMin);
    }
    return 1;
}

bool Cls_Product::BlowsPerpendicular() const { return v_CalcData && v_CalcData->GetBlow() == 1; }

int Cls_Product::GetSimDirections() const
{
    // Slot products give 1 even without a performance record.
    if (GetCategory() == PC_Slot)
        return 1;
    if (!v_CalcData)
        return 0;
    const int directions = v_CalcData->GetDirections();
    int code = 0;
    // Several record codes share one simulation code, e.g. 2, 20 and 52 all give 2; unlisted codes
    // give 0.
    switch (directions) {
    case 1: case 6: code = 1; break;
    case 2: case 20: case 52: code = 2; break;
    case 22: case 54: code = 3; break;
    case 3: return 4; // kept also when the jet leaves perpendicular
    case 4: case 7: code = 5; break;
    case 5: code = 6; break;
    default: code = 0; break;
    }
    // A perpendicular blow turns every code but 4 into 0.
    return BlowsPerpendicular() ? 0 : code;
}

int Cls_Product::GetAirDisplacementDirections() const
{
    // Only displacement units with a record and direction 5, 52 or 54 get a shape code.
    if (GetCategory() != PC_Displacement || !v_CalcData)
        return 0;
    switch (v_CalcData->GetDirections()) {
    case 5: return 1;
    case 52: return 2;
    case 54: return 3;
    default: return 0;
    }
}

int Cls_Product::GetAirDisplacementPosView(double DevDiam, double DevLength, double DevWidth, double& Width,
                                           double& Height) const
{
    const int code = GetAirDisplacementDirections();
    Height = DevLength;
    // Shaped displacement units show diameter by length; every other product, code 0, shows length
    // by width.
    if (code >= 1 && code <= 3) {
        Width = DevDiam;
    } else {
        Width = DevLength;
        Height = DevWidth;
    }
    return code;
}

int Cls_Product::GetAngleCount() const
{
    if (!v_CalcData)
        return 0;
    // Counts the adjustable axes, 0 to 2; only a flag of exactly 1 counts.
    return (v_CalcData->GetHasHAngle() == 1 ? 1 : 0) + (v_CalcData->GetHasVAngle() == 1 ? 1 : 0);
}

bool Cls_Product::HasAngleRange(bool Rotation, int& MinAngle, int& MaxAngle, int& StepAngle) const
{
    MinAngle = MaxAngle = StepAngle = 0;
    if (!v_CalcData)
        return false;
    const Cls_IndirectData& d = *v_CalcData;
    // Slot products always use the vertical range, whatever Rotation says.
    const bool horizontal = GetCategory() != PC_Slot && Rotation;
    if ((horizontal ? d.GetHasHAngle() : d.GetHasVAngle()) != 1)
        return false;
    MinAngle = horizontal ? d.GetHAngleMin() : d.GetVAngleMin();
    MaxAngle = horizontal ? d.GetHAngleMax() : d.GetVAngleMax();
    StepAngle = horizontal ? d.GetHAngleStep() : d.GetVangleStep();
    return true;
}

std::vector<int> Cls_Product::GetAngleList(bool Rotation) const
{
    int lowest = 0, highest = 0, step = 0;
    if (!HasAngleRange(Rotation, lowest, highest, step))
        return {};
    std::vector<int> angles{lowest};
    if (step <= 0)
        return angles;
    // The counter is long long so adding a step near INT_MAX cannot overflow; min 0, max 30 and
    // step 10 give 0, 10, 20, 30. The cap counts the first entry too.
    for (long long angle = (long long)lowest + step; angle <= highest && int(angles.size()) < MaxAngleEntries;
         angle += step)
        angles.push_back(int(angle));
    return angles;
}

bool Cls_Product::HasButterflyBlow() const
{
    if (!v_CalcData)
        return false;
    const Cls_IndirectData& d = *v_CalcData;
    // Only minima and maxima are compared; the two steps may differ.
    return d.GetBlow() == 1 && d.GetHasHAngle() == 1 && d.GetHasVAngle() == 1 && d.GetHAngleMin() == 0
           && d.GetVAngleMin() == 0 && d.GetHAngleMax() == d.GetVAngleMax();
}

} // namespace brisavent
