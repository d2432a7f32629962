#pragma once
// The surface effect, one rule for the sizing, the report and the simulation.
//
// A jet that leaves within 0.3 m of the ceiling (or the floor) and along it clings to the surface
// (Coanda effect). Mirrored in the surface it behaves as half of a free jet from twice the outlet
// area, so its centre-line velocity at a distance is that of a free jet times √2 and its throw is
// √2 times as long: K becomes K·√2 (ASHRAE Handbook, Fundamentals, ch. 20 "Space air diffusion",
// surface effect). Ceiling diffusers blow along their ceiling by design and their catalogue K
// already holds the effect; wall grilles are catalogued as free jets.

namespace brisavent {

// A device this near a surface has its jet attached to it (m).
constexpr double kSurfaceAttachDistance = 0.3;
constexpr double kSurfaceEffect = 1.4142135623730951;

// The throw coefficient of a jet along a surface or free.
constexpr double SurfaceEffectK(double K, bool AlongSurface) { return AlongSurface ? K * kSurfaceEffect : K; }

// Whether a device at Height (m, its centre) on a wall of WallHeight blows along the ceiling or
// the floor.
constexpr bool WallJetAlongSurface(double Height, double WallHeight)
{
    return (Height >= WallHeight - kSurfaceAttachDistance && Height <= WallHeight)
           || (Height >= 0 && Height <= kSurfaceAttachDistance);
}

} // namespace brisavent
