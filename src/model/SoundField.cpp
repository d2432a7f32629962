/*
 * Computes sound pressure levels from a room's devices. LevelAt folds each device into a running
 * sum through TAcoustic at its exact distance. Screen narrows a list of floor places at one height
 * to those that may hold the highest or the lowest level. It merges bit-identical places and sums
 * the quick algebraic form once per distinct place. It then works out exact levels only for places
 * near either extreme, caching each distinct place's exact level so coinciding places cost one
 * LevelAt call.
 */
#include "SoundField.h"

#include "Acoustic.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>

namespace brisavent {

TSoundField::TSoundField(double Reverberation, std::vector<TSource> Sources)
    : v_Valid(true), v_Reverberation(Reverberation), v_Sources(std::move(Sources))
{
}

double TSoundField::LevelAt(const TPoint3D& P) const
{
    // A default-constructed field has no finite reverberant term and reports 0 everywhere.
    if (!v_Valid)
        return 0;
    double sum = 0;
    for (const TSource& s : v_Sources) {
        // Positions are floats; widening each one before subtracting keeps the difference in
        // double precision.
        const double dx = double(s.Position.X) - P.X, dy = double(s.Position.Y) - P.Y,
                     dz = double(s.Position.Z) - P.Z;
        // Devices are added in the stored order, so the sum is reproducible; GetSoundLevel turns
        // the final sum into a level.
        sum = TAcoustic::AddDeviceSound(sum, v_Reverberation, s.Power, s.Directivity,
                                        std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return TAcoustic::GetSoundLevel(sum);
}

std::vector<TSoundField::THeard> TSoundField::Screen(const std::vector<TPlace>& Places, float Y) const
{
    // Every place's exact level, once per distinct place.
    std::vector<double> exact;
    std::vector<char> known;
    // Lazily computes an exact level by distinct index; exact and known are sized below, before
    // any call.
    auto heard = [&](std::size_t Place, std::size_t Distinct) {
        if (!known[Distinct]) {
            exact[Distinct] = LevelAt({Places[Place].X, Y, Places[Place].Z});
            known[Distinct] = 1;
        }
        return THeard{Place, exact[Distinct]};
    };

    // Many probed places coincide (midpoints of pairs of a regular layout): each distinct place is
    // summed once.
    std::unordered_map<std::uint64_t, std::size_t> seen;
    std::vector<std::size_t> distinctOf(Places.size());
    std::vector<TPlace> distinct;
    for (std::size_t i = 0; i < Places.size(); ++i) {
        // The key packs the raw bits of X and Z, so only bit-identical places merge; 0.0 and -0.0
        // stay apart.
        const std::uint64_t key = std::uint64_t(std::bit_cast<std::uint32_t>(Places[i].X)) << 32 |
                                  std::bit_cast<std::uint32_t>(Places[i].Z);
        const auto [it, added] = seen.try_emplace(key, distinct.size());
        if (added)
            distinct.push_back(Places[i]);
        distinctOf[i] = it->second;
    }
    exact.resize(distinct.size());
    known.assign(distinct.size(), 0);
    auto everyPlace = [&] {
        std::vector<THeard> all;
        for (std::size_t i = 0; i < Places.size(); ++i)
            all.push_back(heard(i, distinctOf[i]));
        return all;
    };
    // Without a finite field or any source the quick sums cannot rank places, so every place gets
    // its exact level.
    if (!v_Valid || v_Sources.empty())
        return everyPlace();

    // Each device's term is 10^(Lw/10) * (Q / (4 pi r^2) + R): the sound power's intensity times
    // the direct and the reverberant field (the same relation DeviceSound evaluates through the
    // logarithm). The factors are worked out once per device.
    const std::size_t n = v_Sources.size();
    std::vector<double> sx(n), sz(n), dy2(n), weight(n), direct(n);
    for (std::size_t s = 0; s < n; ++s) {
        const TSource& src = v_Sources[s];
        sx[s] = src.Position.X;
        sz[s] = src.Position.Z;
        const double dy = double(src.Position.Y) - Y;
        dy2[s] = dy * dy;
        // The intensity factor 10^(Lw/10), e.g. 40 dB(A) gives 10^4.
        weight[s] = std::pow(10.0, src.Power / 10);
        direct[s] = src.Directivity / (4 * std::numbers::pi);
    }
    // Squared distances below MinSoundDistance² are raised to it, so a place on a device never
    // divides by zero.
    const double minR2 = TAcoustic::MinSoundDistance * TAcoustic::MinSoundDistance;
    std::vector<double> level(distinct.size());
    for (std::size_t p = 0; p < distinct.size(); ++p) {
        const double px = distinct[p].X, pz = distinct[p].Z;
        double sum = 0;
        for (std::size_t s = 0; s < n; ++s) {
            const double dx = sx[s] - px, dz = sz[s] - pz;
            const double r2 = std::max(dx * dx + dy2[s] + dz * dz, minR2);
            sum += weight[s] * (direct[s] / r2 + v_Reverberation);
        }
        level[p] = TAcoustic::GetSoundLevel(sum);
        // A non-finite quick level cannot be ranked, so exact levels are worked out for every
        // place instead.
        if (!std::isfinite(level[p]))
            return everyPlace();
    }

    const auto [lo, hi] = std::minmax_element(level.begin(), level.end());
    // Each quick sum may lie kScreenTolerance from the exact level, so two places can only swap
    // order within twice that. E.g. with a lowest quick level of 30 dB, low is 30.000002: a place
    // at 30.0000015 is kept and one at 30.000003 dropped.
    const double low = *lo + 2 * kScreenTolerance, high = *hi - 2 * kScreenTolerance;
    std::vector<THeard> kept;
    for (std::size_t i = 0; i < Places.size(); ++i) {
        const double l = level[distinctOf[i]];
        // Places are returned in the given order, each with its exact level, never the quick one.
        if (l <= low || l >= high)
            kept.push_back(heard(i, distinctOf[i]));
    }
    return kept;
}

} // namespace brisavent
