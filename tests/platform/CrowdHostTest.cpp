// Host services the crowd relies on: polygon slopes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Core/NavMesh.h"

namespace {

TEST(CrowdHost, PolygonSlopeAngleInDegrees) {
    struct Case {
        float rise;  // over 10 m
        float degrees;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{10.0f, 45.0f}, Case{10.0f * std::tan(0.6108652f), 35.0f}}) {
        // The quad spans 10 m in x and in z with its far edge raised by the rise, so its slope is
        // atan(rise / 10): a rise of 10 gives 45 degrees; OBJ face indices start at 1.
        const std::string text = "v 0 0 0\nv 10 0 0\nv 10 " + std::to_string(c.rise) + " 10\nv 0 " +
                                 std::to_string(c.rise) + " 10\nf 1 2 3 4\n";
        const auto mesh = Core::NavMesh::LoadObjText(text, "slope");
        ASSERT_NE(mesh, nullptr);
        EXPECT_NEAR(mesh->GetPolygons()[0]->GetSlopeAngle(), c.degrees, 1e-3f) << c.rise;
    }
}

}  // namespace
