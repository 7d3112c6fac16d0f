/*
 * Holds an optional height field and the box its owner will sample, falling back to the engine's
 * field when none is set.
 */
#include "Core/HeightLookupComponent.h"

#include "Core/CoreEngine.h"

namespace Core {

HeightField* HeightLookupComponent::AtHeightField() const {
    return _heightField ? _heightField : CoreEngine::Instance().GetHeightField();
}

void HeightLookupComponent::RequestParams(const OrloMathLib::Vec3& min, const OrloMathLib::Vec3& max) {
    _requestedMin = min;
    _requestedMax = max;
}

}  // namespace Core
