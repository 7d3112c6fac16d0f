/*
 * Loads the navigation meshes bundled with the scenes and checks each one's polygon, edge and
 * region counts, its topology and an empty error log. On the quay, each ramp region's sloped faces
 * must match the slope in its name, and the ramp must touch only the quay. On the large harbour,
 * the region-level route between random points is compared with a flat polygon search. A straight
 * crossing of open water must also keep to its line.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "Core/Path.h"
#include "MeshChecks.h"
#include "support/QuietLog.h"

namespace {

using Core::NavMesh;
using Core::Path;
using CustomEnums::PathFindState;
using OrloMathLib::Vec3;

// Reports the loader's error text as a non-fatal failure and still returns the possibly null mesh,
// so each caller asserts on it.
std::unique_ptr<NavMesh> LoadBundled(const std::string& name) {
    std::string error;
    auto mesh = NavMesh::LoadObj(std::string(SEASIM_SOURCE_DIR) + "/scenes/meshes/" + name + ".obj", &error);
    EXPECT_TRUE(mesh) << error;
    return mesh;
}

struct BundledCounts {
    const char* name;
    std::size_t polygons;
    std::size_t edges;
    std::size_t regions;
};

class BundledMesh : public SeasimTest::QuietLog<::testing::TestWithParam<BundledCounts>> {};

TEST_P(BundledMesh, LoadsWithExpectedCountsAndSoundTopology) {
    const BundledCounts& expected = GetParam();
    auto mesh = LoadBundled(expected.name);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(expected.polygons, mesh->GetPolygons().size());
    EXPECT_EQ(expected.edges, mesh->GetNavEdges().size());
    EXPECT_EQ(expected.regions, mesh->GetRegions().size());
    NavTest::ExpectConsistentTopology(*mesh);
    EXPECT_TRUE(Core::ErrorLog::Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, BundledMesh,
    ::testing::Values(BundledCounts{"open_sea", 702, 1093, 16}, BundledCounts{"channel", 666, 1123, 8},
                      BundledCounts{"harbour_small", 1846, 3137, 32},
                      BundledCounts{"harbour_large", 17547, 29150, 290}, BundledCounts{"quay", 132, 302, 5},
                      BundledCounts{"deck", 921, 1474, 14}),
    [](const ::testing::TestParamInfo<BundledCounts>& param) { return param.param.name; });

TEST(BundledScenes, QuayRampsHaveTheirSlopesAndJoinTheQuay) {
    auto quay = LoadBundled("quay");
    ASSERT_TRUE(quay);
    for (const Core::NavRegion* region : quay->GetRegions()) {
        const std::string& name = region->GetName();
        // A region other than the quay has its slope in degrees read as a number after the first
        // four characters of its name.
        const float degrees = name == "quay" ? 0.0f : std::stof(name.substr(4));
        int sloped = 0;
        for (const Core::NavPolygon* polygon : region->GetPolygons()) {
            // The normal's y is the cosine of the face's tilt. Clamping at 1 keeps acos defined
            // against rounding, and the factor turns radians into degrees.
            const float slope = std::acos(std::min(1.0f, polygon->GetNormal().y)) * 57.29578f;
            // Faces tilted by 0.01 degrees or less count as level.
            if (slope > 0.01f) {
                EXPECT_NEAR(degrees, slope, 0.01f) << name;
                ++sloped;
            }
        }
        // Two quads of run on a sloped ramp; the landing is level.
        EXPECT_EQ(degrees > 0.0f ? 2 : 0, sloped) << name;
        if (name != "quay") {
            // A ramp must border exactly one region, the quay.
            ASSERT_EQ(1u, region->GetNeighbourRegions().size());
            EXPECT_EQ("quay", region->GetNeighbourRegions()[0]->GetName());
        }
    }
}

TEST(BundledScenes, HarbourPathsAreSoundAtBothLevels) {
    auto harbour = LoadBundled("harbour_large");
    ASSERT_TRUE(harbour);
    EXPECT_GE(harbour->GetPolygons().size(), 10000u);
    constexpr float kWidth = 12.0f;
    constexpr float kDepth = -5.0f;
    // A fixed seed makes the twelve random start and end points the same on every run.
    Core::EngineRandom::Seed(99);
    for (int i = 0; i < 12; ++i) {
        Vec3 from;
        Vec3 to;
        Core::NavPolygon* fromPolygon = harbour->GetRandomPointNear(nullptr, 0.0f, from, kDepth);
        Core::NavPolygon* toPolygon = harbour->GetRandomPointNear(nullptr, 0.0f, to, kDepth);
        Path flat;
        // The flat search is the reference: all its polygons must admit the width and depth, and
        // its length bounds the stitched route below.
        flat.SetParameters(from, to, fromPolygon, toPolygon, kWidth, 3.0f, kDepth, -1.0f);
        ASSERT_EQ(PathFindState::OK, harbour->FindPolygonPath(&flat));
        NavTest::ExpectSoundPath(*harbour, flat, kWidth, 0.0f);
        for (const Core::NavPolygon* polygon : flat.GetPolygons()) {
            EXPECT_TRUE(polygon->Admits(kWidth, kDepth));
        }

        Path path;
        path.SetParameters(from, to, fromPolygon, toPolygon, kWidth, 3.0f, kDepth, -1.0f);
        // FindMainPath yields only region crossings, and each must be an entrance at least as wide
        // as the path width.
        ASSERT_EQ(PathFindState::OK, harbour->FindMainPath(&path));
        std::vector<Core::NavEdge> legs = path.GetPathNodesCopy();
        for (const Core::NavEdge& crossing : legs) {
            EXPECT_TRUE(crossing.IsEntrance());
            EXPECT_GE(crossing.GetWidth(), kWidth);
        }
        // A final leg to the end point lets the loop cover the last stretch. Each leg is searched
        // from the previous crossing with FindPreparedPath, and the lengths are summed.
        legs.emplace_back(to, to);
        legs.back().SetPolygon(toPolygon);
        Vec3 position = from;
        Core::NavPolygon* polygon = fromPolygon;
        float length = 0.0f;
        for (const Core::NavEdge& leg : legs) {
            path.SetParameters(position, leg.GetPoint(), polygon, leg.GetPolygon(), kWidth, 3.0f, kDepth,
                               -1.0f);
            ASSERT_EQ(PathFindState::OK, harbour->FindPreparedPath(&path));
            NavTest::ExpectSoundPath(*harbour, path, kWidth, 0.0f);
            length += path.GetLength();
            position = leg.GetPoint();
            polygon = leg.GetPolygon();
        }
        // The stitched route may be at most 15 percent longer than the flat one.
        EXPECT_LE(length, 1.15f * flat.GetLength());
    }
}

TEST(BundledScenes, HarbourCorridorAcrossOpenWaterRunsStraight) {
    // The outer sea strip: one big region along the line, small ones along the shore to the north. The
    // corridor must not take the shore regions because their portals' middles lie closer together.
    auto harbour = LoadBundled("harbour_large");
    ASSERT_TRUE(harbour);
    const Vec3 from{-1300.0f, 0.0f, -2700.0f};
    // Both points lie on z = -2700, so every crossing must stay within 1 unit of that line.
    const Vec3 to{1300.0f, 0.0f, -2700.0f};
    Path path;
    // Null polygons are passed here, and the search still has to succeed from the points alone.
    path.SetParameters(from, to, nullptr, nullptr, 12.0f, 3.0f, -5.0f, -1.0f);
    ASSERT_EQ(PathFindState::OK, harbour->FindMainPath(&path));
    ASSERT_FALSE(path.GetNodes().empty());
    for (const Core::NavEdge& crossing : path.GetNodes()) {
        EXPECT_NEAR(-2700.0f, crossing.GetPoint().z, 1.0f) << crossing.GetPoint().x;
    }
}

}  // namespace
