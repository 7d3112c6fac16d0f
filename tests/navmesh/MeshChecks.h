#pragma once
// Checks shared by the navigation-mesh tests: mesh topology and soundness of a found path.

#include <gtest/gtest.h>

#include <algorithm>

#include "Core/NavMesh.h"
#include "Core/Path.h"

namespace NavTest {

/// Every inner edge joins exactly two polygons that list it, and each polygon lists its neighbours.
inline void ExpectConsistentTopology(const Core::NavMesh& mesh) {
    for (const Core::NavEdge* edge : mesh.GetNavEdges()) {
        ASSERT_NE(edge->GetPolygon(0), nullptr);
        for (int side = 0; side < 2; ++side) {
            const Core::NavPolygon* polygon = edge->GetPolygon(side);
            if (polygon == nullptr) {
                continue;
            }
            const auto& edges = polygon->GetEdges();
            EXPECT_EQ(1, std::count(edges.begin(), edges.end(), edge));
        }
        if (!edge->IsBoundary()) {
            EXPECT_NE(edge->GetPolygon(0), edge->GetPolygon(1));
            EXPECT_TRUE(
                Core::NavMesh::ListContainsPoly(edge->GetPolygon(0)->GetNeighbours(), edge->GetPolygon(1)));
        }
    }
    for (const Core::NavPolygon* polygon : mesh.GetPolygons()) {
        EXPECT_GT(polygon->GetNormal().y, 0.0f);
        EXPECT_TRUE(Core::NavMesh::IsPointInPolygon(polygon->GetCentre(), polygon));
    }
}

/// Checks a polygon path: start and destination in the end polygons, adjacent polygons, each node on the
/// edge between them, bound to the polygon entered, wide enough for the agent, its point on the edge and
/// at least `wallMargin` from the outline.
inline void ExpectSoundPath(const Core::NavMesh& mesh, const Core::Path& path, float width,
                            float wallMargin) {
    const auto& polygons = path.GetPolygons();
    const auto& nodes = path.GetNodes();
    ASSERT_EQ(polygons.size(), nodes.size() + 1);
    EXPECT_TRUE(Core::NavMesh::IsPointInPolygon(path.GetStart(), polygons.front()));
    EXPECT_TRUE(Core::NavMesh::IsPointInPolygon(path.GetDestination(), polygons.back()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Core::NavEdge& node = nodes[i];
        EXPECT_EQ(polygons[i + 1], node.GetOtherPolygon(polygons[i]));
        EXPECT_EQ(polygons[i + 1], node.GetPolygon());
        EXPECT_GE(node.GetWidth(), width);
        const OrloMathLib::Vec3 onEdge = Core::NavMesh::GetClosestPoint(node.GetPoint(), node);
        EXPECT_LT((onEdge - node.GetPoint()).Length(), 1e-3f);
        OrloMathLib::Vec3 wall;
        ASSERT_TRUE(mesh.GetClosestPoint(node.GetPoint(), wall));
        EXPECT_GE((wall - node.GetPoint()).Length() + 1e-2f, wallMargin);
        if (i > 0) {
            EXPECT_GE(node.GetCostFromStart(), nodes[i - 1].GetCostFromStart());
        }
    }
}

}  // namespace NavTest
