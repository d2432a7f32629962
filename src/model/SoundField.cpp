#include "SoundField.h"

#include "Acoustic.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>

namespace brisavent {

namespace {

// Distinct values of a list, and each entry's index among them (values equal to the bit).
template <class T>
struct TDistinct {
    std::vector<T> Values;
    std::vector<int> Index;

    explicit TDistinct(const std::vector<T>& List)
    {
        std::unordered_map<std::uint64_t, int> seen;
        Index.reserve(List.size());
        for (const T& v : List) {
            const auto [it, added] = seen.try_emplace(Key(v), int(Values.size()));
            if (added)
                Values.push_back(v);
            Index.push_back(it->second);
        }
    }
    static std::uint64_t Key(float V) { return std::bit_cast<std::uint32_t>(V); }
    static std::uint64_t Key(double V) { return std::bit_cast<std::uint64_t>(V); }
    static std::uint64_t Key(const TSoundField::TPlace& P)
    {
        return std::uint64_t(std::bit_cast<std::uint32_t>(P.X)) << 32 | std::bit_cast<std::uint32_t>(P.Z);
    }
    int Count() const { return int(Values.size()); }
};

// The squares of the distances along one axis between the places and the sources, as indices into
// their distinct values: Of(place, source).
struct TSquares {
    std::vector<double> Values;
    std::vector<int> Index;
    int Sources = 0;

    TSquares(const std::vector<float>& Places, const std::vector<float>& Sources)
        : Sources(int(Sources.size()))
    {
        std::vector<double> squares;
        squares.reserve(Places.size() * Sources.size());
        for (float p : Places)
            for (float s : Sources) {
                const double d = double(s) - p;
                squares.push_back(d * d);
            }
        TDistinct<double> distinct(squares);
        Values = std::move(distinct.Values);
        Index = std::move(distinct.Index);
    }
    int Of(int Place, int Source) const { return Index[size_t(Place) * size_t(Sources) + size_t(Source)]; }
};

// Above this many possible device terms the terms are not kept but worked out as they come.
constexpr size_t kMaxTerms = size_t(1) << 22;

} // namespace

TSoundField::TSoundField(double Reverberation, std::vector<TSource> Sources)
    : v_Valid(true), v_Reverberation(Reverberation), v_Sources(std::move(Sources))
{
}

double TSoundField::LevelAt(const TPoint3D& P) const
{
    if (!v_Valid)
        return 0;
    double sum = 0;
    for (const TSource& s : v_Sources) {
        const double dx = double(s.Position.X) - P.X, dy = double(s.Position.Y) - P.Y,
                     dz = double(s.Position.Z) - P.Z;
        sum = TAcoustic::AddDeviceSound(sum, v_Reverberation, s.Power, s.Directivity,
                                        std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return TAcoustic::GetSoundLevel(sum);
}

std::vector<double> TSoundField::Levels(const std::vector<TPlace>& Places, float Y) const
{
    const TDistinct<TPlace> places(Places);
    std::vector<double> levels(size_t(places.Count()), 0.0);
    if (v_Valid && !v_Sources.empty() && places.Count() > 0) {
        // The sources' coordinates and kinds (power, directivity and height), each by its
        // distinct values.
        std::vector<float> sourceX, sourceZ, placeX, placeZ;
        for (const TSource& s : v_Sources) {
            sourceX.push_back(s.Position.X);
            sourceZ.push_back(s.Position.Z);
        }
        for (const TPlace& p : places.Values) {
            placeX.push_back(p.X);
            placeZ.push_back(p.Z);
        }
        const TDistinct<float> sx(sourceX), sz(sourceZ), px(placeX), pz(placeZ);
        std::vector<int> kind;
        std::vector<size_t> firstOfKind;
        {
            using TKey = std::tuple<std::uint64_t, std::uint64_t, std::uint32_t>;
            std::map<TKey, int> seen;
            for (size_t i = 0; i < v_Sources.size(); ++i) {
                const TSource& s = v_Sources[i];
                const TKey key{std::bit_cast<std::uint64_t>(s.Power), std::bit_cast<std::uint64_t>(s.Directivity),
                               std::bit_cast<std::uint32_t>(s.Position.Y)};
                const auto [it, added] = seen.try_emplace(key, int(firstOfKind.size()));
                if (added)
                    firstOfKind.push_back(i);
                kind.push_back(it->second);
            }
        }
        const TSquares dx(px.Values, sx.Values), dz(pz.Values, sz.Values);
        const size_t nx = dx.Values.size(), nz = dz.Values.size(), kinds = firstOfKind.size();
        const bool keep = nx * nz <= kMaxTerms / kinds;
        std::vector<double> terms(keep ? kinds * nx * nz : 0);
        std::vector<char> known(terms.size(), 0);
        std::vector<double> dy2(kinds);
        for (size_t k = 0; k < kinds; ++k) {
            const double dy = double(v_Sources[firstOfKind[k]].Position.Y) - Y;
            dy2[k] = dy * dy;
        }
        auto term = [&](size_t Source, int Dx, int Dz) {
            const size_t k = size_t(kind[Source]);
            const TSource& s = v_Sources[Source];
            const auto compute = [&] {
                return TAcoustic::DeviceSound(v_Reverberation, s.Power, s.Directivity,
                                              std::sqrt(dx.Values[size_t(Dx)] + dy2[k] + dz.Values[size_t(Dz)]));
            };
            if (!keep)
                return compute();
            const size_t at = (k * nx + size_t(Dx)) * nz + size_t(Dz);
            if (!known[at]) {
                terms[at] = compute();
                known[at] = 1;
            }
            return terms[at];
        };
        for (int p = 0; p < places.Count(); ++p) {
            const int xi = px.Index[size_t(p)], zi = pz.Index[size_t(p)];
            double sum = 0;
            for (size_t s = 0; s < v_Sources.size(); ++s)
                sum += term(s, dx.Of(xi, sx.Index[s]), dz.Of(zi, sz.Index[s]));
            levels[size_t(p)] = TAcoustic::GetSoundLevel(sum);
        }
    }
    std::vector<double> result;
    result.reserve(Places.size());
    for (int index : places.Index)
        result.push_back(levels[size_t(index)]);
    return result;
}

} // namespace brisavent
