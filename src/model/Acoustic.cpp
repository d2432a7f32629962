#include "Acoustic.h"

#include "Conversions.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "Translation.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {

constexpr double kSabine = 0.161;         // s/m
constexpr double kFourPi = 12.566370614359172;

const std::array<TRoomType, TAcoustic::RoomTypeCount> kRoomTypes{{
    {17, 0.3, 0.3, 0.2},  // Office
    {1, 0.3, 0.3, 0.2},   // Administration room
    {15, 0.3, 0.3, 0.2},  // Meeting room
    {13, 0.3, 0.3, 0.2},  // Library
    {4, 0.3, 0.3, 0.2},   // Documentation center
    {10, 0.3, 0.3, 0.2},  // Information center
    {25, 0.3, 0.3, 0.2},  // Teaching room
    {19, 0.3, 0.3, 0.2},  // Residence
    {14, 0.3, 0.3, 0.2},  // Medical room
    {22, 0.3, 0.3, 0.2},  // Social room
    {9, 0.3, 0.3, 0.2},   // Infirmary
    {21, 0.3, 0.3, 0.2},  // Sanitary
    {11, 0.3, 0.3, 0.2},  // Kindergarten room
    {27, 0.3, 0.3, 0.2},  // Trading
    {20, 0.3, 0.3, 0.2},  // Restaurant
    {8, 0.3, 0.3, 0.2},   // Hotel room
    {7, 0.3, 0.3, 0.2},   // Hospital room
    {16, 0.3, 0.3, 0.2},  // Multipurpose room
    {18, 0.3, 0.3, 0.15}, // Other large premises
    {12, 0.3, 0.3, 0.15}, // Large restaurant
    {23, 0.1, 0.15, 0.15}, // Sport hall
    {26, 0.4, 0.4, 0.4},  // Theatre room
    {28, 0.4, 0.4, 0.4},  // TV studio
    {6, 0.1, 0.1, 0.1},   // Gymnasium
    {2, 0.1, 0.1, 0.1},   // Church
    {3, 0.2, 0.3, 0.2},   // Concert hall
    {24, 0.1, 0.1, 0.1},  // Swimming pool
    {5, 0.1, 0.1, 0.1},   // Factory
}};

double Surface(double W, double D, double H)
{
    return 2 * (W * D + W * H + D * H);
}

// Equivalent absorption area (m²) of a room of the type.
double AbsorptionArea(double W, double D, double H, const TRoomType& Type)
{
    return W * D * (Type.Alpha1 + Type.Alpha2) + 2 * W * H * Type.AlphaW + 2 * D * H * Type.AlphaW;
}

bool ValidRoomType(int RoomType)
{
    return RoomType >= 0 && RoomType < TAcoustic::RoomTypeCount;
}

QString Seconds(double T)
{
    return TConversions::Number2String(T, 1) + QStringLiteral(" s");
}

} // namespace

const std::array<TRoomType, TAcoustic::RoomTypeCount>& TAcoustic::RoomTypes()
{
    return kRoomTypes;
}

std::vector<TNameValue> TAcoustic::GetSortedRoomsTypes()
{
    std::vector<TNameValue> list;
    list.reserve(kRoomTypes.size());
    for (size_t i = 0; i < kRoomTypes.size(); ++i)
        list.push_back({TBaseMsg::GetUnicodeString(kRoomTypes[i].MsgNr), QString::number(i)});
    const QCollator collator(QLocale(TTranslation::IndexToName(TPreferences::GetLanguageIndex()).toLower()));
    std::stable_sort(list.begin(), list.end(),
                     [&](const TNameValue& a, const TNameValue& b) { return collator.compare(a.Name, b.Name) < 0; });
    return list;
}

int TAcoustic::GetDefaultRoomType(double TheWidth, double TheDepth, double TheHeight)
{
    const double v = TheWidth * TheDepth * TheHeight;
    if (v <= 250)
        return 0;
    if (v <= 512)
        return 18;
    return 27;
}

double TAcoustic::AbsorptionFromRoomSelect(double TheWidth, double TheDepth, double TheHeight, int RoomType)
{
    if (!ValidRoomType(RoomType))
        return 0;
    return AbsorptionArea(TheWidth, TheDepth, TheHeight, kRoomTypes[size_t(RoomType)])
           / Surface(TheWidth, TheDepth, TheHeight);
}

double TAcoustic::AbsorptionFromReverberation(double TheWidth, double TheDepth, double TheHeight,
                                              double Reverberation)
{
    return kSabine * TheWidth * TheDepth * TheHeight / (Surface(TheWidth, TheDepth, TheHeight) * Reverberation);
}

double TAcoustic::ReverberationFromAbsorption(double TheWidth, double TheDepth, double TheHeight, double Absorption)
{
    return kSabine * TheWidth * TheDepth * TheHeight / (Surface(TheWidth, TheDepth, TheHeight) * Absorption);
}

QString TAcoustic::CheckRoomType(double TheWidth, double TheDepth, double TheHeight, int RoomType,
                                 bool& RTimeOutOfRange)
{
    if (!ValidRoomType(RoomType)) {
        RTimeOutOfRange = true;
        return QString();
    }
    const double t = kSabine * TheWidth * TheDepth * TheHeight
                     / AbsorptionArea(TheWidth, TheDepth, TheHeight, kRoomTypes[size_t(RoomType)]);
    return CheckReverberationTime(TheWidth, TheDepth, TheHeight, t, RoomType == SportHall, RTimeOutOfRange);
}

QString TAcoustic::CheckReverberationTime(double TheWidth, double TheDepth, double TheHeight, double Reverberation,
                                          bool IsSportHall, bool& RTimeOutOfRange)
{
    const double v = TheWidth * TheDepth * TheHeight;
    // A time that is not a number (a room without size or absorption) is never in range and has
    // no text.
    if (!std::isfinite(Reverberation) || !std::isfinite(v)) {
        RTimeOutOfRange = true;
        return QString();
    }
    double tMin = 0.6;
    double tMax = (IsSportHall ? 0.14 : 0.15) * std::cbrt(v);
    if (v <= 250) {
        tMin = 0.2;
        tMax = 0.8;
    } else if (v <= 512) {
        tMin = 0.4;
        tMax = 1.2;
    }
    RTimeOutOfRange = Reverberation < tMin || Reverberation > tMax;
    if (Reverberation > tMax)
        return Seconds(Reverberation) + QStringLiteral(" > ") + Seconds(tMax);
    // Too short: the inequality is stated the right way round.
    if (Reverberation < tMin)
        return Seconds(Reverberation) + QStringLiteral(" < ") + Seconds(tMin);
    return Seconds(tMin) + QStringLiteral(" < ") + Seconds(Reverberation) + QStringLiteral(" <= ") + Seconds(tMax);
}

double TAcoustic::DeviceSound(double Reverberation, double SoundPower, double Directivity, double Distance)
{
    const double r = std::max(Distance, MinSoundDistance);
    const double lp = SoundPower + 10 * std::log10(Directivity / (kFourPi * r * r) + Reverberation);
    return std::pow(10.0, lp / 10);
}

double TAcoustic::AddDeviceSound(double PowerSum, double Reverberation, double SoundPower, double Directivity,
                                 double Distance)
{
    return PowerSum + DeviceSound(Reverberation, SoundPower, Directivity, Distance);
}

double TAcoustic::GetSoundLevel(double PowerSum)
{
    return PowerSum > 0 ? 10 * std::log10(PowerSum) : 0;
}

double TAcoustic::ReduceNR(double NRValue)
{
    return std::clamp(NRValue, 15.0, 60.0);
}

QString TAcoustic::DBAToString(double SoundValue)
{
    if (SoundValue < 20)
        return QStringLiteral("< 20 dB(A)");
    if (SoundValue <= 65)
        return TConversions::Number2String(SoundValue, 1) + QStringLiteral(" dB(A)");
    return QStringLiteral("> 65 dB(A)");
}

QString TAcoustic::NRToString(double NoiseRate)
{
    if (NoiseRate < 15)
        return QStringLiteral("< NR 15");
    if (NoiseRate <= 60)
        return QStringLiteral("NR ") + QString::number(std::nearbyint(NoiseRate), 'f', 0);
    return QStringLiteral("> NR 60");
}

} // namespace brisavent
