#pragma once
// The debug primitive renderer the AI's debug displays draw through.

#include <string>

#include "OrloMathLib/OrloMathLib.h"

namespace CoreFramework {

/// Receives debug primitives and labels; a display that wants nothing simply passes no renderer.
class DebugRenderer {
public:
    virtual ~DebugRenderer() = default;
    virtual void DrawSphere(const OrloMathLib::Vec3& centre, float radius,
                            const OrloMathLib::Vec4& colour) = 0;
    virtual void DrawText(const OrloMathLib::Vec3& position, const std::string& text,
                          const OrloMathLib::Vec4& colour) = 0;
};

}  // namespace CoreFramework
