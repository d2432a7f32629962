#include "RoomDataCheck.h"

#include "Acoustic.h"
#include "ClRoom.h"
#include "Conversions.h"
#include "MessageNumbers.h"
#include "Units.h"

#include <cmath>
#include <initializer_list>

namespace brisavent {

namespace {

// Above 0 and a number; NaN (a text that could not be read) is not.
bool Positive(double Value)
{
    return std::isfinite(Value) && Value > 0;
}

bool NotNegative(double Value)
{
    return std::isfinite(Value) && Value >= 0;
}

// Whether Whole holds both parts (within the length tolerance).
bool Fits(double Whole, double PartA, double PartB)
{
    return Whole - PartA - PartB >= -TRoomDataCheck::LengthTolerance;
}

TRoomCheck Fail(int MsgNr, std::initializer_list<TRoomField> Fields, QStringList Params = {})
{
    return TRoomCheck{MsgNr, std::move(Params), Fields};
}

struct TTempCheck {
    TRoomField Field;
    double TRoomDefs::*Value;
    bool IsJet;
};

constexpr TTempCheck kTemperatures[] = {
    {TRoomField::RoomSummerTemp, &TRoomDefs::RoomSummerTemp, false},
    {TRoomField::JetSummerTemp, &TRoomDefs::JetSummerTemp, true},
    {TRoomField::RoomWinterTemp, &TRoomDefs::RoomWinterTemp, false},
    {TRoomField::JetWinterTemp, &TRoomDefs::JetWinterTemp, true},
};

// The limits of a temperature are told in the user's unit, as the room's own checks do.
bool TemperatureOutside(double Celsius, bool IsJet, QStringList& Params)
{
    const double shown = TTemperature::Convert(0, TTemperature::GetCurrentIndex(), Celsius);
    return IsJet ? Cls_Room::CheckJetTemp(shown, Params) : Cls_Room::CheckRoomTemp(shown, Params);
}

struct TLengthCheck {
    TRoomField Field;
    double TRoomDefs::*Value;
};

constexpr TLengthCheck kDimensions[] = {
    {TRoomField::Width, &TRoomDefs::Width},
    {TRoomField::Depth, &TRoomDefs::Depth},
    {TRoomField::Height, &TRoomDefs::Height},
};

constexpr TLengthCheck kDistances[] = {
    {TRoomField::DistLeft, &TRoomDefs::DistLeft},
    {TRoomField::DistRight, &TRoomDefs::DistRight},
    {TRoomField::DistFront, &TRoomDefs::DistFront},
    {TRoomField::DistBack, &TRoomDefs::DistBack},
};

// One side of the comfort zone: the room's size and the two distances measured in it.
struct TAxis {
    double TRoomDefs::*Size;
    double TRoomDefs::*First;
    double TRoomDefs::*Second;
};

constexpr TAxis kAxes[] = {
    {&TRoomDefs::Width, &TRoomDefs::DistLeft, &TRoomDefs::DistRight},
    {&TRoomDefs::Depth, &TRoomDefs::DistFront, &TRoomDefs::DistBack},
};

} // namespace

TRoomCheck TRoomDataCheck::CheckValues(const TRoomDefs& Data, bool WithExhaust)
{
    if (!Positive(Data.SupplyAirflow))
        return Fail(662, {TRoomField::SupplyAirflow});
    if (WithExhaust && !Positive(Data.ExhaustAirflow))
        return Fail(662, {TRoomField::ExhaustAirflow});
    for (const TTempCheck& t : kTemperatures) {
        QStringList limits;
        if (TemperatureOutside(Data.*t.Value, t.IsJet, limits))
            return Fail(t.IsJet ? 665 : 670, {t.Field}, limits);
    }
    return CheckGeometry(Data);
}

TRoomCheck TRoomDataCheck::CheckGeometry(const TRoomDefs& Data)
{
    for (const TLengthCheck& d : kDimensions)
        if (!Positive(Data.*d.Value))
            return Fail(663, {d.Field});
    // A negative distance would put the comfort zone outside the room.
    for (const TLengthCheck& d : kDistances)
        if (!NotNegative(Data.*d.Value))
            return Fail(msg::NegativeComfortDistance, {d.Field});
    if (!Fits(Data.Width, Data.DistLeft, Data.DistRight))
        return Fail(677, {TRoomField::Width, TRoomField::DistLeft, TRoomField::DistRight});
    if (!Fits(Data.Depth, Data.DistFront, Data.DistBack))
        return Fail(675, {TRoomField::Depth, TRoomField::DistFront, TRoomField::DistBack});
    if (!Positive(Data.ZoneHeight))
        return Fail(664, {TRoomField::ZoneHeight});
    if (!Fits(Data.Height, Data.ZoneHeight, 0))
        return Fail(676, {TRoomField::Height, TRoomField::ZoneHeight});
    return {};
}

double TRoomDataCheck::MinReverberation(double Width, double Depth, double Height)
{
    return TAcoustic::ReverberationFromAbsorption(Width, Depth, Height, 1);
}

TRoomCheck TRoomDataCheck::CheckAcoustic(const TRoomDefs& Data, int AcousticKind, double AcousticData)
{
    switch (AcousticKind) {
    case AK_Reverberation: {
        // The sound level divides by the absorption the time implies and takes its logarithm:
        // the time must be positive and imply an absorption factor below 1.
        const double absorption = TAcoustic::AbsorptionFromReverberation(Data.Width, Data.Depth, Data.Height, AcousticData);
        if (Positive(AcousticData) && std::isfinite(absorption) && absorption < 1)
            return {};
        // The limit is shown rounded up, so that a time longer than the text says passes.
        const double shortest = std::ceil(MinReverberation(Data.Width, Data.Depth, Data.Height) * 100) / 100;
        return Fail(msg::ReverberationTooShort, {TRoomField::Acoustic},
                    {TConversions::Number2String(shortest, 2) + QLatin1Char('s')});
    }
    case AK_Absorption:
        if (std::isfinite(AcousticData) && AcousticData > 0 && AcousticData < 1)
            return {};
        return Fail(651, {TRoomField::Acoustic});
    default:
        if (std::isfinite(AcousticData) && AcousticData >= 0 && AcousticData < TAcoustic::RoomTypeCount)
            return {};
        return Fail(669, {TRoomField::Acoustic});
    }
}

TRoomCheck TRoomDataCheck::CheckNoiseRate(double NoiseRate)
{
    if (std::isnan(NoiseRate))
        return Fail(101, {TRoomField::NoiseRate});
    // The rating is kept as a whole number: what rounds to 0 is no rating either.
    if (std::nearbyint(NoiseRate) <= 0)
        return Fail(105, {TRoomField::NoiseRate});
    return {};
}

TRoomDefs TRoomDataCheck::SafeRoomDefs(const TRoomDefs& Defaults)
{
    const TRoomDefs program;
    TRoomDefs safe = Defaults;
    for (double TRoomDefs::*airflow : {&TRoomDefs::SupplyAirflow, &TRoomDefs::ExhaustAirflow})
        if (!Positive(safe.*airflow))
            safe.*airflow = program.*airflow;
    for (const TTempCheck& t : kTemperatures) {
        QStringList limits;
        if (TemperatureOutside(safe.*t.Value, t.IsJet, limits))
            safe.*t.Value = program.*t.Value;
    }
    if (CheckNoiseRate(safe.RoomNoiseRate).Failed())
        safe.RoomNoiseRate = program.RoomNoiseRate;
    for (const TLengthCheck& d : kDimensions)
        if (!Positive(safe.*d.Value))
            safe.*d.Value = program.*d.Value;
    for (const TLengthCheck& d : kDistances)
        if (!NotNegative(safe.*d.Value))
            safe.*d.Value = program.*d.Value;
    for (const TAxis& a : kAxes)
        if (!Fits(safe.*a.Size, safe.*a.First, safe.*a.Second))
            for (double TRoomDefs::*value : {a.Size, a.First, a.Second})
                safe.*value = program.*value;
    if (!Positive(safe.ZoneHeight))
        safe.ZoneHeight = program.ZoneHeight;
    if (!Fits(safe.Height, safe.ZoneHeight, 0)) {
        safe.Height = program.Height;
        safe.ZoneHeight = program.ZoneHeight;
    }
    return safe;
}

} // namespace brisavent
