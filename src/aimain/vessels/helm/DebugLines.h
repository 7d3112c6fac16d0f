#pragma once
// Lines and outlines for debug displays that only draw spheres: dotted at a fixed spacing.

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/vessels/VesselGeometry.h"

namespace CoreFramework {
class DebugRenderer;
}

namespace DebugLines {

/// Small spheres every two metres from one point to the other.
void DrawDottedLine(CoreFramework::DebugRenderer* renderer, const OrloMathLib::Vec3& from,
                    const OrloMathLib::Vec3& to, const OrloMathLib::Vec4& colour);
/// The four sides of a box, dotted.
void DrawOutline(CoreFramework::DebugRenderer* renderer, const VesselGeometry::BoxCorners& box,
                 const OrloMathLib::Vec4& colour);

}  // namespace DebugLines
