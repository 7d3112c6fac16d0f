/*
 * Tests queries on loaded meshes. They cover finding the polygon under a point by height, depth
 * and search distance, nearest outline points, clamping, containment, segment crossing and random
 * points. SetUp builds two meshes for every test. One is a grid whose prelude gives cells with x
 * index below 5 depth 3 and all other cells depth 20. The other is a mesh with a floor at y 0 and
 * a deck at y 5 over the same 10 m square.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "GridMesh.h"
#include "support/QuietLog.h"

namespace {

using Core::NavMesh;
using OrloMathLib::Vec3;

/// A flat 100 m square of 10 m cells at y = 0, with a deeper half, and a ramp plus an upper deck beside it.
class NavMeshQuery : public SeasimTest::QuietLog<> {
protected:
    // The base SetUp must run first. A failed ASSERT_TRUE here ends SetUp, and gtest then skips
    // the test body.
    void SetUp() override {
        QuietLog::SetUp();
        NavTest::GridMesh grid;
        grid.prelude = [](int x, int) {
            return x < 5 ? std::string("#nav depth 3\n") : std::string("#nav depth 20\n");
        };
        mesh = NavMesh::LoadObjText(grid.Text(), "grid.obj");
        ASSERT_TRUE(mesh);
        // Two levels over the same ground: a floor at 0 and a deck at 5, joined by nothing.
        layered = NavMesh::LoadObjText(
            "v 0 0 0\nv 10 0 0\nv 10 0 10\nv 0 0 10\nv 0 5 0\nv 10 5 0\nv 10 5 10\nv 0 5 10\n"
            "g floor\nf 1 2 3 4\ng deck\nf 5 6 7 8\n",
            "layered.obj");
        ASSERT_TRUE(layered);
    }

    std::unique_ptr<NavMesh> mesh;
    std::unique_ptr<NavMesh> layered;
};

TEST_F(NavMeshQuery, PolygonUnderPointHonoursHeightDepthAndSearchDistance) {
    const Core::NavPolygon* polygon = mesh->FindPolygon({15, 0, 25}, 0.5f);
    ASSERT_NE(nullptr, polygon);
    EXPECT_TRUE(NavMesh::IsPointInPolygon({15, 0, 25}, polygon));
    // At y 3 a 0.5 height tolerance finds nothing. With -1 the same polygon is found, so a
    // negative tolerance places no limit on height.
    EXPECT_EQ(nullptr, mesh->FindPolygon({15, 3, 25}, 0.5f));
    EXPECT_EQ(polygon, mesh->FindPolygon({15, 3, 25}, -1.0f));

    // Off the mesh: only a search distance finds the nearest point.
    EXPECT_EQ(nullptr, mesh->FindPolygon({-20, 0, 50}, 0.5f));
    Vec3 closest;
    // The point lies 20 m west of the x = 0 outline. A search distance of 10000 finds the closest
    // point (0, 50). A distance of 5 m is less than the 20 m gap, so it finds nothing.
    const Core::NavPolygon* nearest = mesh->FindPolygon({-20, 0, 50}, 0.5f, &closest, 10000.0f);
    ASSERT_NE(nullptr, nearest);
    EXPECT_NEAR(0.0f, closest.x, 1e-4f);
    EXPECT_NEAR(50.0f, closest.z, 1e-4f);
    EXPECT_EQ(nullptr, mesh->FindPolygon({-20, 0, 50}, 0.5f, &closest, 5.0f));

    // Depth: a vessel drawing 5 m finds no polygon in the 3 m half, one in the 20 m half.
    EXPECT_EQ(nullptr, mesh->FindPolygonAtDepth({15, 0, 25}, -5.0f));
    // A draught of 2 m, or none at all, fits the 3 m half.
    EXPECT_NE(nullptr, mesh->FindPolygonAtDepth({15, 0, 25}, -2.0f));
    EXPECT_NE(nullptr, mesh->FindPolygonAtDepth({75, 0, 25}, -5.0f));
    EXPECT_NE(nullptr, mesh->FindPolygonAtDepth({15, 0, 25}, 0.0f));

    // Two levels: the height picks the level.
    EXPECT_EQ("deck", layered->FindPolygon({5, 5.1f, 5}, 0.5f)->GetRegion()->GetName());
    EXPECT_EQ("floor", layered->FindPolygon({5, 0.2f, 5}, 0.5f)->GetRegion()->GetName());
    // PointToTriangle answers deck only for the point above the deck. It answers floor for y 3.0,
    // which is nearer the deck, and for y -2.0, which is below the floor.
    EXPECT_EQ("deck", layered->PointToTriangle({5, 6.8f, 5})->GetRegion()->GetName());
    EXPECT_EQ("floor", layered->PointToTriangle({5, 3.0f, 5})->GetRegion()->GetName());
    EXPECT_EQ("floor", layered->PointToTriangle({5, -2.0f, 5})->GetRegion()->GetName());
}

TEST_F(NavMeshQuery, QueriesOutsideTheMeshAnswerNotFound) {
    // Points far outside the mesh, NaN in x or y, and infinity must each answer nullptr from all
    // three queries.
    const Vec3 outside[] = {{-1000, 0, 0}, {50, 0, 1e9f}, {NAN, 0, 0}, {50, NAN, 50}, {INFINITY, 0, 0}};
    for (const Vec3& point : outside) {
        EXPECT_EQ(nullptr, mesh->FindPolygon(point, -1.0f));
        EXPECT_EQ(nullptr, mesh->FindPolygonAtDepth(point, 0.0f));
        EXPECT_EQ(nullptr, mesh->PointToTriangle(point));
    }
    // A default-constructed mesh was never loaded, so each query answers false, nullptr or 0.
    NavMesh empty;
    Vec3 closest;
    EXPECT_FALSE(empty.GetClosestPoint({0, 0, 0}, closest));
    EXPECT_FALSE(empty.ClampToTriangle(closest));
    EXPECT_EQ(nullptr, empty.FindPolygon({0, 0, 0}, -1.0f, &closest, 1e6f));
    EXPECT_EQ(nullptr, empty.GetRandomPointNear(nullptr, 100.0f, closest));
    EXPECT_EQ(0, empty.ContainsObject({0, 0, 0}, NavMesh::kContainCorrect, closest));
}

TEST_F(NavMeshQuery, OutlinePointsClampingAndContainment) {
    Vec3 closest;
    Core::NavEdge* edge = nullptr;
    // (40, 103) lies 3 m outside the z = 100 outline, and its nearest point is (40, 100) on a
    // boundary edge.
    ASSERT_TRUE(mesh->GetClosestPoint({40, 0, 103}, closest, &edge));
    ASSERT_NE(nullptr, edge);
    EXPECT_TRUE(edge->IsBoundary());
    EXPECT_NEAR(100.0f, closest.z, 1e-4f);
    EXPECT_NEAR(40.0f, closest.x, 1e-4f);
    // From inside too: the nearest wall.
    ASSERT_TRUE(mesh->GetClosestPoint({50, 0, 2}, closest, &edge));
    EXPECT_NEAR(0.0f, closest.z, 1e-4f);
    // The static overload projects onto the segment: (3, 7, −2) on the segment from (0, 0, 0) to
    // (10, 0, 0) gives (3, 0, 0), so height and offset are both dropped.
    EXPECT_EQ(Vec3(3, 0, 0), NavMesh::GetClosestPoint({3, 7, -2}, Core::NavEdge({0, 0, 0}, {10, 0, 0})));

    Vec3 point{-5, 4, 55};
    const Core::NavPolygon* cell = mesh->FindPolygon({5, 0, 55}, 0.5f);
    // Clamping moves the point onto the outline at x 0 and down to the mesh height, the same with
    // or without a hint polygon.
    ASSERT_TRUE(mesh->ClampToTriangle(point, cell));
    EXPECT_EQ(Vec3(0, 0, 55), point);
    point = {-5, 4, 55};
    ASSERT_TRUE(mesh->ClampToTriangle(point));
    EXPECT_EQ(Vec3(0, 0, 55), point);

    Vec3 corrected;
    EXPECT_EQ(1, mesh->ContainsObject({50, 0, 50}, NavMesh::kContainCorrect, corrected));
    // With flags 0, an outside point answers 0 and corrected equals Vec3() afterwards. With
    // kContainCorrect the answer is still 0, but corrected becomes a point that tests inside,
    // close to x = 100.
    EXPECT_EQ(0, mesh->ContainsObject({120, 0, 50}, 0, corrected));
    EXPECT_EQ(Vec3(), corrected);
    EXPECT_EQ(0, mesh->ContainsObject({120, 0, 50}, NavMesh::kContainCorrect, corrected));
    EXPECT_EQ(1, mesh->ContainsObject(corrected, 0, corrected));
    EXPECT_NEAR(100.0f, corrected.x, 0.6f);
}

TEST_F(NavMeshQuery, SegmentCrossingNeedsMatchingHeights) {
    Vec3 hit;
    // The square's two diagonals at height 0 cross at (5, 5). The last argument is a height
    // tolerance: segments 3 m apart miss at 0.5 and meet at 100. A segment that stops short of the
    // crossing, and a parallel pair, do not intersect.
    EXPECT_TRUE(NavMesh::Intersection3D({0, 0, 0}, {10, 0, 10}, {0, 0, 10}, {10, 0, 0}, &hit));
    EXPECT_NEAR(5.0f, hit.x, 1e-5f);
    EXPECT_NEAR(5.0f, hit.z, 1e-5f);
    EXPECT_FALSE(NavMesh::Intersection3D({0, 0, 0}, {10, 0, 10}, {0, 3, 10}, {10, 3, 0}, &hit, 0.5f));
    EXPECT_TRUE(NavMesh::Intersection3D({0, 0, 0}, {10, 0, 10}, {0, 3, 10}, {10, 3, 0}, &hit, 100.0f));
    EXPECT_FALSE(NavMesh::Intersection3D({0, 0, 0}, {4, 0, 4}, {0, 0, 10}, {10, 0, 0}, &hit));
    EXPECT_FALSE(NavMesh::Intersection3D({0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {10, 0, 1}, &hit));
}

TEST_F(NavMeshQuery, RandomPointsStayOnTheMeshWithinReachAndDepth) {
    // A fixed seed makes the 200 draws repeatable.
    Core::EngineRandom::Seed(7);
    const Core::NavPolygon* origin = mesh->FindPolygon({75, 0, 55}, 0.5f);
    for (int i = 0; i < 200; ++i) {
        Vec3 point;
        // The draws reach 25 m from the cell at (75, 55) with a 5 m draught. Each polygon's centre
        // must lie within 25 m in x, and no point may fall in a depth-3 cell.
        const Core::NavPolygon* polygon = mesh->GetRandomPointNear(origin, 25.0f, point, -5.0f);
        ASSERT_NE(nullptr, polygon);
        EXPECT_TRUE(NavMesh::IsPointInPolygon(point, polygon));
        EXPECT_LE(std::fabs(polygon->GetCentre().x - origin->GetCentre().x), 25.0f);
        EXPECT_GE(point.x, 50.0f);  // never into the 3 m half
        const Vec3 inPolygon = polygon->GetRandomPoint();
        EXPECT_TRUE(NavMesh::IsPointInPolygon(inPolygon, polygon));
        const Core::NavRegion* region = mesh->GetRegions()[i % mesh->GetRegions().size()];
        // A region's random point must lie on the mesh within a height tolerance of 0.15.
        EXPECT_NE(nullptr, mesh->FindPolygon(region->GetRandomPoint(), 0.15f));
    }
    // Reproducible from the engine's seed.
    Core::EngineRandom::Seed(11);
    Vec3 first;
    // A null origin with zero reach; seeding the same value again must give the same point.
    mesh->GetRandomPointNear(nullptr, 0.0f, first);
    Core::EngineRandom::Seed(11);
    Vec3 second;
    mesh->GetRandomPointNear(nullptr, 0.0f, second);
    EXPECT_EQ(first, second);
}

}  // namespace
