#pragma once
// The water surface: flat, or one travelling swell.

#include "OrloMathLib/OrloMathLib.h"

namespace Core {

/// Water height over the horizontal plane; the swell moves with the engine clock.
class HeightField {
public:
    /// Flat water at y = 0.
    HeightField() = default;
    /// A deep-water swell of the given amplitude and wavelength running along direction (x, z).
    HeightField(float amplitude, float wavelength, const OrloMathLib::Vec2& direction);

    /// Water height at the horizontal point (x, z).
    float GetHeight(const OrloMathLib::Vec2& xz) const;
    /// Sampling resolution asked for by a user (metres); kept for the renderer.
    void setResolution(float resolution) { _resolution = resolution; }
    float GetResolution() const { return _resolution; }

private:
    float _amplitude = 0.0f;
    float _wavenumber = 0.0f;
    float _angularSpeed = 0.0f;
    OrloMathLib::Vec2 _direction{1.0f, 0.0f};
    float _resolution = 1.0f;
};

}  // namespace Core
