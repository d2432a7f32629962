#include "RoomDataCheck.h"
#include "MessageIds.h"

#include "Acoustic.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClWall.h"
#include "Conversions.h"
#include "MessageNumbers.h"
#include "Units.h"

#include <QLocale>

#include <algorithm>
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

// The room's width, depth and height: numbers, above 0, within the bounds.
TRoomCheck SizeFailure(const TRoomDefs& Data)
{
    for (const TLengthCheck& d : kDimensions) {
        const double value = Data.*d.Value;
        if (!std::isfinite(value))
            return Fail(msg::NotANumber, {d.Field});
        if (!Positive(value))
            return Fail(msg::ARoomDimensionsCannotBe, {d.Field});
        if (value > (d.Field == TRoomField::Height ? TRoomDataCheck::MaxRoomHeight : TRoomDataCheck::MaxRoomSide))
            return Fail(msg::RoomTooLarge, {d.Field},
                        {TLength::DimValueAsUnitString(TRoomDataCheck::MaxRoomSide, false, QLatin1Char(' ')),
                         TLength::DimValueAsUnitString(TRoomDataCheck::MaxRoomHeight, false, QLatin1Char(' '))});
    }
    return {};
}

// The room data of a stored room.
TRoomDefs DefsOf(const Cls_Room& Room)
{
    TRoomDefs d;
    d.RoomNoiseRate = Room.GetMaxNoiseRate();
    d.SupplyAirflow = Room.GetRoomSupplyAirflow();
    d.ExhaustAirflow = Room.GetRoomExhaustAirflow();
    d.RoomSummerTemp = Room.GetRoomSummerTemp();
    d.RoomWinterTemp = Room.GetRoomWinterTemp();
    d.JetSummerTemp = Room.GetJetSummerTemp();
    d.JetWinterTemp = Room.GetJetWinterTemp();
    d.Width = Room.GetWidth();
    d.Depth = Room.GetDepth();
    d.Height = Room.GetHeight();
    d.DistLeft = Room.GetComfortDistanceLeft();
    d.DistRight = Room.GetComfortDistanceRight();
    d.DistFront = Room.GetComfortDistanceFront();
    d.DistBack = Room.GetComfortDistanceBack();
    d.ZoneHeight = Room.GetComfortHeight();
    return d;
}

// Each field of the room data with the name of the stored value it is.
struct TNamedValue {
    TRoomField Field;
    const char* Name;
    double TRoomDefs::*Value;
};

constexpr TNamedValue kRoomValues[] = {
    {TRoomField::SupplyAirflow, "RoomSupplyAirflow", &TRoomDefs::SupplyAirflow},
    {TRoomField::ExhaustAirflow, "RoomExhaustAirflow", &TRoomDefs::ExhaustAirflow},
    {TRoomField::NoiseRate, "MaxNoiseRate", &TRoomDefs::RoomNoiseRate},
    {TRoomField::RoomSummerTemp, "RoomSummerTemp", &TRoomDefs::RoomSummerTemp},
    {TRoomField::JetSummerTemp, "JetSummerTemp", &TRoomDefs::JetSummerTemp},
    {TRoomField::RoomWinterTemp, "RoomWinterTemp", &TRoomDefs::RoomWinterTemp},
    {TRoomField::JetWinterTemp, "JetWinterTemp", &TRoomDefs::JetWinterTemp},
    {TRoomField::Width, "Width", &TRoomDefs::Width},
    {TRoomField::Depth, "Depth", &TRoomDefs::Depth},
    {TRoomField::Height, "Height", &TRoomDefs::Height},
    {TRoomField::DistLeft, "ComfortDistanceLeft", &TRoomDefs::DistLeft},
    {TRoomField::DistRight, "ComfortDistanceRight", &TRoomDefs::DistRight},
    {TRoomField::DistFront, "ComfortDistanceFront", &TRoomDefs::DistFront},
    {TRoomField::DistBack, "ComfortDistanceBack", &TRoomDefs::DistBack},
    {TRoomField::ZoneHeight, "ComfortHeight", &TRoomDefs::ZoneHeight},
};

} // namespace

double TRoomDataCheck::MaxAirflow(double Width, double Depth, double Height)
{
    // m3 an hour to l/s.
    return Width * Depth * Height * MaxAirChanges / 3.6;
}

TRoomCheck TRoomDataCheck::CheckValues(const TRoomDefs& Data, bool WithExhaust)
{
    // The room's size bounds its airflows once it is known to be a size.
    const bool sized = !SizeFailure(Data).Failed();
    for (const auto& [field, value] : {std::pair{TRoomField::SupplyAirflow, Data.SupplyAirflow},
                                       std::pair{TRoomField::ExhaustAirflow, Data.ExhaustAirflow}}) {
        if (field == TRoomField::ExhaustAirflow && !WithExhaust)
            continue;
        if (!std::isfinite(value))
            return Fail(msg::NotANumber, {field});
        if (!Positive(value))
            return Fail(msg::TheTotalRequiredAirflowIn, {field});
        // (Within a rounding residue: the largest airflow itself passes.)
        if (const double most = MaxAirflow(Data.Width, Data.Depth, Data.Height); sized && value > most * (1 + 1e-9))
            return Fail(msg::AirflowTooLarge, {field}, {TAirflow::DimValueAsUnitString(most, false, QLatin1Char(' '))});
    }
    for (const TTempCheck& t : kTemperatures) {
        if (!std::isfinite(Data.*t.Value))
            return Fail(msg::NotANumber, {t.Field});
        QStringList limits;
        if (TemperatureOutside(Data.*t.Value, t.IsJet, limits))
            return Fail(t.IsJet ? 665 : 670, {t.Field}, limits);
    }
    return CheckGeometry(Data);
}

TRoomCheck TRoomDataCheck::CheckGeometry(const TRoomDefs& Data)
{
    if (const TRoomCheck size = SizeFailure(Data); size.Failed())
        return size;
    // A negative distance would put the comfort zone outside the room.
    for (const TLengthCheck& d : kDistances) {
        if (!std::isfinite(Data.*d.Value))
            return Fail(msg::NotANumber, {d.Field});
        if (!NotNegative(Data.*d.Value))
            return Fail(msg::NegativeComfortDistance, {d.Field});
    }
    if (!Fits(Data.Width, Data.DistLeft, Data.DistRight))
        return Fail(msg::TheComfortZoneWidthIs, {TRoomField::Width, TRoomField::DistLeft, TRoomField::DistRight});
    if (!Fits(Data.Depth, Data.DistFront, Data.DistBack))
        return Fail(msg::TheComfortZoneDepthIs, {TRoomField::Depth, TRoomField::DistFront, TRoomField::DistBack});
    if (!std::isfinite(Data.ZoneHeight))
        return Fail(msg::NotANumber, {TRoomField::ZoneHeight});
    if (!Positive(Data.ZoneHeight))
        return Fail(msg::AComfortZoneHeightCannot, {TRoomField::ZoneHeight});
    if (!Fits(Data.Height, Data.ZoneHeight, 0))
        return Fail(msg::TheComfortZoneHeightIs, {TRoomField::Height, TRoomField::ZoneHeight});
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
        return Fail(msg::AAbsorptionFactorMustBe, {TRoomField::Acoustic});
    default:
        if (std::isfinite(AcousticData) && AcousticData >= 0 && AcousticData < TAcoustic::RoomTypeCount)
            return {};
        return Fail(msg::PleaseSelectARoomType, {TRoomField::Acoustic});
    }
}

TRoomCheck TRoomDataCheck::CheckNoiseRate(double NoiseRate)
{
    if (!std::isfinite(NoiseRate))
        return Fail(msg::NotANumber, {TRoomField::NoiseRate});
    // The rating is kept as a whole number: the bounds apply to what it rounds to.
    const double rating = std::nearbyint(NoiseRate);
    if (rating < MinNoiseRate || rating > MaxNoiseRate)
        return Fail(msg::NoiseRateRange, {TRoomField::NoiseRate}, {QString::number(MinNoiseRate), QString::number(MaxNoiseRate)});
    return {};
}

TRoomCheck TRoomDataCheck::CheckSeasons(const TRoomDefs& Data)
{
    if (Data.JetSummerTemp > Data.RoomSummerTemp)
        return Fail(msg::SummerSupplyWarm, {TRoomField::JetSummerTemp});
    if (Data.JetWinterTemp < Data.RoomWinterTemp)
        return Fail(msg::WinterSupplyCold, {TRoomField::JetWinterTemp});
    return {};
}

TRoomCheck TRoomDataCheck::CheckStoredRoom(const Cls_Room& Room)
{
    const auto refuse = [&](const QString& Name, double Value) {
        return Fail(msg::StoredRoomRefused, {}, {Room.GetName(), Name, QString::number(Value, 'g', QLocale::FloatingPointShortest)});
    };
    const TRoomDefs data = DefsOf(Room);
    // The rating of a stored room: 0 when none was given, else what a rating can be; the room
    // panel asks more of a new one (CheckNoiseRate).
    if (!(data.RoomNoiseRate >= 0 && data.RoomNoiseRate <= StoredMaxNoiseRate))
        return refuse(QStringLiteral("MaxNoiseRate"), data.RoomNoiseRate);
    for (const TRoomCheck& check : {CheckValues(data, Room.GetSupplyAndExhaust())})
        if (check.Failed()) {
            const TRoomField field = check.Fields.front();
            for (const TNamedValue& v : kRoomValues)
                if (v.Field == field)
                    return refuse(QLatin1String(v.Name), data.*v.Value);
        }
    const int acousticKind = Room.GetAcousticType();
    if (acousticKind < AK_RoomType || acousticKind > AK_Absorption)
        return refuse(QStringLiteral("AcousticType"), acousticKind);
    // A room whose type is not chosen yet (-1) has no acoustic data to check.
    const bool noRoomType = acousticKind == AK_RoomType && Room.GetAcousticData() == -1;
    if (!noRoomType && CheckAcoustic(data, acousticKind, Room.GetAcousticData()).Failed())
        return refuse(QStringLiteral("AcousticData"), Room.GetAcousticData());
    const TObjectList settings = Room.GetAllSelSetting();
    for (const auto& record : settings)
        if (TRoomCheck check = CheckStoredSelSetting(*static_cast<const Cls_SelSetting*>(record.get()), Room.GetName());
            check.Failed())
            return check;
    // Device rows beyond what the settings can place (a file written by hand or damaged) would
    // make every picture and scan of the room cost without bound.
    size_t devices = 0;
    for (const auto& wall : Room.GetAllWall())
        devices += static_cast<const Cls_Wall*>(wall.get())->GetAllDevice().size();
    if (devices > size_t(MaxDevices) * std::max<size_t>(1, settings.size()))
        return refuse(QStringLiteral("Devices"), double(devices));
    return {};
}

TRoomCheck TRoomDataCheck::CheckStoredSelSetting(const Cls_SelSetting& Setting, const QString& RoomName)
{
    const auto refuse = [&](const QString& Name, double Value) {
        return Fail(msg::StoredRoomRefused, {}, {RoomName, Name, QString::number(Value, 'g', QLocale::FloatingPointShortest)});
    };
    const struct {
        const char* Name;
        double Value, Lowest, Highest;
    } bounds[] = {
        {"Length", double(Setting.GetLength()), 0, 10000}, {"Width", double(Setting.GetWidth()), 0, 10000},
        {"Diam", double(Setting.GetDiam()), 0, 10000},     {"Slots", double(Setting.GetSlots()), 0, 100},
        {"Rows", double(Setting.GetRows()), 0, 1000},      {"DuctRowsOrCols", double(Setting.GetDuctRowsOrCols()), 0, 1000},
        {"Quantity", double(Setting.GetQuantity()), 0, MaxDevices},
    };
    for (const auto& b : bounds)
        if (!(b.Value >= b.Lowest && b.Value <= b.Highest))
            return refuse(QLatin1String(b.Name), b.Value);
    // The outlet velocity divides by the effective area: none given, or one of a real device.
    const double ak = Setting.GetAk();
    if (!(ak == 0 || (ak >= 1e-4 && ak <= 100)))
        return refuse(QStringLiteral("Ak"), ak);
    return {};
}

TRoomDefs TRoomDataCheck::SafeRoomDefs(const TRoomDefs& Defaults)
{
    const TRoomDefs program;
    TRoomDefs safe = Defaults;
    for (double TRoomDefs::*airflow : {&TRoomDefs::SupplyAirflow, &TRoomDefs::ExhaustAirflow})
        if (!Positive(safe.*airflow) || safe.*airflow > MaxAirflow(MaxRoomSide, MaxRoomSide, MaxRoomHeight))
            safe.*airflow = program.*airflow;
    for (const TTempCheck& t : kTemperatures) {
        QStringList limits;
        if (TemperatureOutside(safe.*t.Value, t.IsJet, limits))
            safe.*t.Value = program.*t.Value;
    }
    if (CheckNoiseRate(safe.RoomNoiseRate).Failed())
        safe.RoomNoiseRate = program.RoomNoiseRate;
    for (const TLengthCheck& d : kDimensions)
        if (!Positive(safe.*d.Value) || safe.*d.Value > (d.Field == TRoomField::Height ? MaxRoomHeight : MaxRoomSide))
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
    // Airflows the room, as it is now, cannot take.
    for (double TRoomDefs::*airflow : {&TRoomDefs::SupplyAirflow, &TRoomDefs::ExhaustAirflow})
        if (safe.*airflow > MaxAirflow(safe.Width, safe.Depth, safe.Height))
            safe.*airflow = std::min(program.*airflow, MaxAirflow(safe.Width, safe.Depth, safe.Height));
    return safe;
}

} // namespace brisavent
