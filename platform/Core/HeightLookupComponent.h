#pragma once
// Entity component that answers water heights around its owner.

#include "Core/Component.h"
#include "OrloMathLib/OrloMathLib.h"

namespace Core {

class HeightField;

/// Gives its owner the water height field; the owner says which box it will sample.
class HeightLookupComponent : public Component {
public:
    /// The field given here, else the engine's water field (null: flat water at y = 0).
    HeightField* AtHeightField() const;
    void SetHeightField(HeightField* heightField) { _heightField = heightField; }

    /// The box the owner is going to sample heights in.
    void RequestParams(const OrloMathLib::Vec3& min, const OrloMathLib::Vec3& max);
    const OrloMathLib::Vec3& GetRequestedMin() const { return _requestedMin; }
    const OrloMathLib::Vec3& GetRequestedMax() const { return _requestedMax; }

private:
    HeightField* _heightField = nullptr;
    OrloMathLib::Vec3 _requestedMin;
    OrloMathLib::Vec3 _requestedMax;
};

}  // namespace Core
