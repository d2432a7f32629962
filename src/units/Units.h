#pragma once
// The nine quantities of the program. Unit 0 of each is its internal unit.

#include "Unit_Base.h"

namespace brisavent {

class TLength : public TQuantity<TLength> {};                     // m: room dimensions, distances, throws
class TDimLength : public TQuantity<TDimLength> {};               // mm: product dimensions
class TVelocity : public TQuantity<TVelocity> {};                 // m/s
class TTemperature : public TQuantity<TTemperature> {};           // °C
class TDeltaTemp : public TQuantity<TDeltaTemp> {};               // K
class TAirflow : public TQuantity<TAirflow> {};                   // l/s
class TPressure : public TQuantity<TPressure> {};                 // Pa
class TVolume : public TQuantity<TVolume> {};                     // m³
class TEffectiveSurface : public TQuantity<TEffectiveSurface> {}; // m²

template <> TBaseUnit& TQuantity<TLength>::Unit();
template <> TBaseUnit& TQuantity<TDimLength>::Unit();
template <> TBaseUnit& TQuantity<TVelocity>::Unit();
template <> TBaseUnit& TQuantity<TTemperature>::Unit();
template <> TBaseUnit& TQuantity<TDeltaTemp>::Unit();
template <> TBaseUnit& TQuantity<TAirflow>::Unit();
template <> TBaseUnit& TQuantity<TPressure>::Unit();
template <> TBaseUnit& TQuantity<TVolume>::Unit();
template <> TBaseUnit& TQuantity<TEffectiveSurface>::Unit();

} // namespace brisavent
