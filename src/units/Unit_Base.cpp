/*
 * Each TBaseUnit holds one quantity's table of display units and the index of the unit currently
 * chosen. Convert moves a value between two table entries by way of unit 0, the internal unit. The
 * string methods take an internal value, convert it to the current unit, round it to that unit's
 * decimals and add the unit's text. All lists the shared instance of each quantity, and ByWord
 * finds one by its word.
 */
#include "Unit_Base.h"

#include "Conversions.h"
#include "MsgManager.h"
#include "Units.h"

#include <algorithm>
#include <iterator>

namespace brisavent {

TBaseUnit::TBaseUnit(QString Word, int NameMsg, std::vector<TUnitEntry> Table)
    : v_Word(std::move(Word)), v_NameMsg(NameMsg), v_Table(std::move(Table))
{
}

QString TBaseUnit::AsString() const
{
    return TBaseMsg::GetUnicodeString(v_NameMsg);
}

QString TBaseUnit::DefaultDimAsString() const
{
    return DimAsString(0);
}

QString TBaseUnit::CurrentDimAsString() const
{
    return DimAsString(v_CurrentIndex);
}

QString TBaseUnit::DimAsString(int DimIndex) const
{
    return Valid(DimIndex) ? TBaseMsg::GetUnicodeString(v_Table[size_t(DimIndex)].TextMsg) : QString();
}

void TBaseUnit::SetCurrentIndex(int DimIndex)
{
    // An index outside the table falls back to unit 0 rather than being kept: with a two-unit
    // table, SetCurrentIndex(5) selects unit 0.
    v_CurrentIndex = Valid(DimIndex) ? DimIndex : 0;
}

int TBaseUnit::GetResolution(int DimIndex) const
{
    return Valid(DimIndex) ? v_Table[size_t(DimIndex)].Resolution : 0;
}

double TBaseUnit::Convert(int FromDimIndex, int ToDimIndex, double TheVal) const
{
    // Invalid indices and equal indices both return the value unchanged.
    if (!Valid(FromDimIndex) || !Valid(ToDimIndex) || FromDimIndex == ToDimIndex)
        return TheVal;
    // The source value loses its offset and is multiplied by its factor, then is divided by the
    // target's factor and gains its offset. Unit 0 is skipped on either side as the internal unit.
    // For temperature, 212 °F gives (212 − 32) × 0.5556 = 100 °C.
    if (FromDimIndex != 0) {
        const TUnitEntry& from = v_Table[size_t(FromDimIndex)];
        if (from.HasOffset)
            TheVal -= from.Offset;
        TheVal *= from.Factor;
    }
    if (ToDimIndex != 0) {
        const TUnitEntry& to = v_Table[size_t(ToDimIndex)];
        TheVal /= to.Factor;
        if (to.HasOffset)
            TheVal += to.Offset;
    }
    return TheVal;
}

void TBaseUnit::GetIncrements(double& SmallIncrement, double& LargeIncrement) const
{
    // This reads the table at the current index without a check.
    const TUnitEntry& e = v_Table[size_t(v_CurrentIndex)];
    if (v_CurrentIndex == 0) {
        SmallIncrement = e.SmallStep;
        LargeIncrement = e.LargeStep;
    } else {
        // Steps are scaled by the factor but not shifted by the offset, since they are
        // differences: 0.2 ft gives 0.2 × 0.3048 = 0.061 m.
        SmallIncrement = e.SmallStep * e.Factor;
        LargeIncrement = e.LargeStep * e.Factor;
    }
}

QString TBaseUnit::DimValueAsResString(double TheValue, int Resolution, int) const
{
    // The width argument is not used here.
    return TConversions::Number2String(Convert(0, v_CurrentIndex, TheValue), Resolution);
}

QString TBaseUnit::DimValueAsString(double TheValue, int TheWidth) const
{
    return DimValueAsResString(TheValue, GetResolution(v_CurrentIndex), TheWidth);
}

QString TBaseUnit::WithUnit(const QString& Number, const QString& Unit)
{
    // A space stands between a number and its unit, as in "25.0 °C" and "2.8 l/s"; only the
    // degree, minute and second marks follow it directly ("45°", and the inch as 19.69").
    static const QString kDirect[] = {QStringLiteral("°"), QStringLiteral("′"), QStringLiteral("″"), QStringLiteral("'"),
                                      QStringLiteral("\"")};
    if (Unit.isEmpty() || std::find(std::begin(kDirect), std::end(kDirect), Unit) != std::end(kDirect))
        return Number + Unit;
    return Number + QLatin1Char(' ') + Unit;
}

QString TBaseUnit::DimValueAsUnitResString(double TheValue, int Resolution, int TheWidth) const
{
    return WithUnit(DimValueAsResString(TheValue, Resolution, TheWidth), CurrentDimAsString());
}

QString TBaseUnit::DimValueAsUnitString(double TheValue, bool ZeroIsChar, QChar ZeroChar, int TheWidth) const
{
    // The negated test also catches zero, negative values and NaN, so each of them gives the
    // single ZeroChar.
    if (ZeroIsChar && !(TheValue > 0))
        return QString(ZeroChar);
    return WithUnit(DimValueAsString(TheValue, TheWidth), CurrentDimAsString());
}

const std::vector<TBaseUnit*>& TBaseUnit::All()
{
    // The list is built on the first call from each quantity's Unit(), so it holds the same
    // instances that the quantity classes use.
    static const std::vector<TBaseUnit*> all{
        &TLength::Unit(),      &TDimLength::Unit(), &TVelocity::Unit(),
        &TTemperature::Unit(), &TDeltaTemp::Unit(), &TAirflow::Unit(),
        &TPressure::Unit(),    &TVolume::Unit(),    &TEffectiveSurface::Unit(),
    };
    return all;
}

TBaseUnit* TBaseUnit::ByWord(const QString& Word)
{
    // The first quantity whose word matches, ignoring case, is returned; nullptr when none
    // matches.
    for (TBaseUnit* u : All())
        if (u->Word().compare(Word, Qt::CaseInsensitive) == 0)
            return u;
    return nullptr;
}

} // namespace brisavent
