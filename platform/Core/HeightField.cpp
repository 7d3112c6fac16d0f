/*
 * Computes water height as one sine swell that travels along a unit direction, with its phase
 * driven by the engine clock, or zero for flat water.
 */
#include "Core/HeightField.h"

#include <cmath>

#include "Core/EngineClock.h"
#include "OrloMathLib/HorizontalGeometry.h"

namespace Core {
namespace {

using HorizontalGeometry::kTwoPi;
constexpr float kGravity = 9.81f;

}  // namespace

HeightField::HeightField(float amplitude, float wavelength, const OrloMathLib::Vec2& direction)
    : _direction(direction.Normalized()) {
    // A non-positive wavelength or a zero direction leaves the amplitude at 0, so GetHeight
    // reports flat water.
    if (wavelength > 0.0f && _direction.LengthSq() > 0.0f) {
        _amplitude = amplitude;
        _wavenumber = kTwoPi / wavelength;
        // A wavelength of 2π m gives wavenumber 1 and angular speed √9.81 ≈ 3.13 rad/s.
        _angularSpeed = std::sqrt(kGravity * _wavenumber);  // deep-water dispersion
    }
}

float HeightField::GetHeight(const OrloMathLib::Vec2& xz) const {
    if (_amplitude == 0.0f) {
        return 0.0f;
    }
    const double phase = _wavenumber * _direction.Dot(xz) - _angularSpeed * EngineClock::NowSeconds();
    return _amplitude * static_cast<float>(std::sin(phase));
}

}  // namespace Core
