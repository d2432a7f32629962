/*
 * Checks a room's size and comfort zone, and its noise rate, returning 0 when they pass or a
 * message number for the first failure. The geometry check also fills Culprits with the fields
 * that failure concerns.
 */
#include "RoomChecks.h"

namespace brisavent {

namespace {
constexpr int kSizeNotPositive = 663;
constexpr int kZoneHeightNotPositive = 664;
constexpr int kZoneDepthTooLarge = 675;
constexpr int kZoneHeightTooLarge = 676;
constexpr int kZoneWidthTooLarge = 677;
constexpr int kNoiseRateNotPositive = 105;
}

int CheckRoomGeometry(const TRoomDefs& Defs, std::vector<TRoomField>& Culprits)
{
    // Cleared first, so a room that passes leaves Culprits empty.
    Culprits.clear();
    auto fail = [&](int Msg, std::initializer_list<TRoomField> Fields) {
        Culprits.assign(Fields);
        return Msg;
    };
    // "Not positive" also catches a value that is not a number.
    if (!(Defs.Width > 0))
        return fail(kSizeNotPositive, {TRoomField::Width});
    if (!(Defs.Depth > 0))
        return fail(kSizeNotPositive, {TRoomField::Depth});
    if (!(Defs.Height > 0))
        return fail(kSizeNotPositive, {TRoomField::Height});
    // A width of 4 with distances 1 and 3 gives 0 and passes; with 1 and 3.5 it gives -0.5 and
    // fails with 677, naming all three fields. A NaN distance also fails, since the comparison is
    // false.
    if (!(Defs.Width - Defs.DistLeft - Defs.DistRight >= 0))
        return fail(kZoneWidthTooLarge, {TRoomField::Width, TRoomField::DistLeft, TRoomField::DistRight});
    if (!(Defs.Depth - Defs.DistFront - Defs.DistBack >= 0))
        return fail(kZoneDepthTooLarge, {TRoomField::Depth, TRoomField::DistFront, TRoomField::DistBack});
    // Checked only after the width and depth checks pass, so those are reported first.
    if (!(Defs.ZoneHeight > 0))
        return fail(kZoneHeightNotPositive, {TRoomField::ZoneHeight});
    if (!(Defs.Height - Defs.ZoneHeight >= 0))
        return fail(kZoneHeightTooLarge, {TRoomField::Height, TRoomField::ZoneHeight});
    return 0;
}

int CheckNoiseRate(double NoiseRate)
{
    return NoiseRate > 0 ? 0 : kNoiseRateNotPositive;
}

} // namespace brisavent
