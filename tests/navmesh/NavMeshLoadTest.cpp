/*
 * Tests loading a navigation mesh from OBJ text and from files: a small file with groups and #nav
 * limit lines, a grid without groups that the loader must cut into regions, a table of malformed
 * inputs, and loads that fail on a missing file. Each test runs under the QuietLog fixture. The
 * malformed cases read the error both from the out-parameter and from Core::ErrorLog, which they
 * expect to hold exactly that one line.
 */
#include <gtest/gtest.h>

#include <set>

#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "GridMesh.h"
#include "MeshChecks.h"
#include "support/QuietLog.h"

namespace {

using Core::NavMesh;

class NavMeshLoad : public SeasimTest::QuietLog<> {};

TEST_F(NavMeshLoad, ReadsObjFormsGroupsAndLimits) {
    // Negative indices, v/vt/vn forms, a clockwise and a counter-clockwise face, two groups, limits.
    const std::string text =
        "# two squares and a triangle\n"
        "v 0 0 0\nv 10 0 0\nv 10 0 10\nv 0 0 10\nv 20 0 0\nv 20 0 10\nvt 0 0\nvn 0 1 0\n"
        "g quay\n"
        "f 1/1/1 2/1/1 3/1/1 4/1/1\n"
        "g basin\n"
        "#nav depth 6.5\n"
        "#nav clearance 12\n"
        "f -4//1 -1//1 -2//1 -5//1\n"
        "#nav depth unlimited\n"
        "v 30 0 5\n"
        "f 5 7 6\n";
    std::string error;
    // With six vertices read, the second face's indices -4, -1, -2 and -5 count back from the end
    // and give vertices 3, 6, 5 and 2. That is the square x 10…20, listed in the opposite winding
    // to the first face. The triangle 5 7 6 uses vertex 7, which is read after it.
    auto mesh = NavMesh::LoadObjText(text, "small.obj", &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_TRUE(mesh->IsInitialized());
    EXPECT_EQ(3u, mesh->GetPolygons().size());
    // Three faces with 4 + 4 + 3 sides make 11 edges, less the two edges shared by neighbouring
    // faces, which gives 9.
    EXPECT_EQ(9u, mesh->GetNavEdges().size());
    ASSERT_EQ(2u, mesh->GetRegions().size());
    EXPECT_EQ("quay", mesh->GetRegions()[0]->GetName());
    EXPECT_EQ("basin", mesh->GetRegions()[1]->GetName());
    EXPECT_EQ(2u, mesh->GetRegions()[1]->GetPolygons().size());
    // Only the edge at x = 10 leads from quay into basin. The square–triangle edge at x = 20 lies
    // inside basin, so it is no entrance.
    EXPECT_EQ(1u, mesh->GetRegions()[0]->GetEntranceEdges().size());
    const Core::NavPolygon* square = mesh->GetPolygons()[1];
    EXPECT_FLOAT_EQ(6.5f, square->GetDepth());
    EXPECT_FLOAT_EQ(12.0f, square->GetClearance());
    // The quay square comes before any depth line and the triangle after "#nav depth unlimited",
    // and both report a negative depth. That line resets only the depth, so the triangle keeps
    // clearance 12.
    EXPECT_LT(mesh->GetPolygons()[0]->GetDepth(), 0.0f);
    EXPECT_LT(mesh->GetPolygons()[2]->GetDepth(), 0.0f);
    EXPECT_FLOAT_EQ(12.0f, mesh->GetPolygons()[2]->GetClearance());
    // Second square: area 10 × 10 = 100, centre x (10 + 20) / 2 = 15.
    EXPECT_FLOAT_EQ(100.0f, square->GetArea());
    EXPECT_FLOAT_EQ(15.0f, square->GetCentre().x);
    // The bounds span all seven vertices, including (30, 0, 5), which only the triangle uses.
    EXPECT_EQ(OrloMathLib::Vec3(0, 0, 0), mesh->GetBMin());
    EXPECT_EQ(OrloMathLib::Vec3(30, 0, 10), mesh->GetBMax());
    // Edge between the squares: both ends, length, both polygons, the region across.
    const Core::NavEdge* shared = mesh->GetRegions()[0]->GetEntranceEdges()[0];
    EXPECT_FLOAT_EQ(10.0f, shared->GetLength());
    EXPECT_EQ(square, shared->GetOtherPolygon(mesh->GetPolygons()[0]));
    EXPECT_EQ(mesh->GetRegions()[1], shared->GetOtherNavRegion(mesh->GetRegions()[0]));
    EXPECT_TRUE(shared->IsEntrance());
    // Clearance 12 limits the 10 m wide edge to 10, the square's own limit applies to its other sides.
    EXPECT_FLOAT_EQ(10.0f, shared->GetWidth());
    NavTest::ExpectConsistentTopology(*mesh);
    // A valid load must leave the error log empty.
    EXPECT_TRUE(Core::ErrorLog::Lines().empty());
}

TEST_F(NavMeshLoad, FileWithoutGroupsIsCutIntoCompactConnectedRegions) {
    NavTest::GridMesh grid;
    grid.cellsX = 60;
    grid.cellsZ = 40;
    // A wall with one gap splits the basin.
    grid.blocked = [](int x, int z) { return x == 30 && z != 20; };
    auto mesh = NavMesh::LoadObjText(grid.Text(), "grid.obj");
    ASSERT_TRUE(mesh);
    // Column x = 30 is blocked in every row except z = 20, which removes 40 − 1 = 39 cells.
    EXPECT_EQ(60u * 40u - 39u, mesh->GetPolygons().size());
    NavTest::ExpectConsistentTopology(*mesh);
    const auto& regions = mesh->GetRegions();
    // The file has no groups, so the loader makes its own regions, and there must be at least ten
    // of them.
    EXPECT_GE(regions.size(), 10u);
    EXPECT_TRUE(mesh->IsOptimized());
    std::size_t total = 0;
    for (const Core::NavRegion* region : regions) {
        total += region->GetPolygons().size();
        EXPECT_TRUE(region->IsOptimized());
        EXPECT_EQ(region->GetPolygons().size(), region->GetOptimizedPolygons().size());
        // The test allows a region at most four times NavMesh::kRegionTargetSize polygons.
        EXPECT_LE(region->GetPolygons().size(), 4u * NavMesh::kRegionTargetSize);
        // Connected: a walk inside the region reaches all its polygons.
        std::set<const Core::NavPolygon*> reached{region->GetPolygons().front()};
        std::vector<const Core::NavPolygon*> stack{region->GetPolygons().front()};
        while (!stack.empty()) {
            const Core::NavPolygon* polygon = stack.back();
            stack.pop_back();
            for (const Core::NavPolygon* next : polygon->GetNeighbours()) {
                // insert(...).second is false for a polygon already reached, so each polygon is
                // pushed at most once and the walk ends. Neighbours in other regions are not
                // followed.
                if (next->GetRegion() == region && reached.insert(next).second) {
                    stack.push_back(next);
                }
            }
        }
        // If fewer polygons are reached than the region lists, the region is in several pieces.
        EXPECT_EQ(region->GetPolygons().size(), reached.size()) << region->GetName();
        for (const Core::NavEdge* edge : region->GetEntranceEdges()) {
            EXPECT_TRUE(edge->IsEntrance());
            // Every entrance edge of a region must touch at least one of its polygons.
            EXPECT_TRUE(NavMesh::ListContainsPoly(region->GetPolygons(), edge->GetPolygon(0)) ||
                        NavMesh::ListContainsPoly(region->GetPolygons(), edge->GetPolygon(1)));
        }
    }
    // The region sizes must add up to the mesh's polygon count.
    EXPECT_EQ(mesh->GetPolygons().size(), total);
}

// One malformed input: label names the test instance, text is the OBJ body, and message is the
// exact error line expected.
struct MalformedCase {
    const char* label;
    const char* text;
    const char* message;
};

class NavMeshMalformed : public NavMeshLoad, public ::testing::WithParamInterface<MalformedCase> {};

// Each case expects no mesh and the same message in two places: the out-parameter and the single
// error-log line.
TEST_P(NavMeshMalformed, IsRejectedWithOneLineNamingFileLineAndFault) {
    const MalformedCase& c = GetParam();
    std::string error;
    auto mesh = NavMesh::LoadObjText(c.text, "bad.obj", &error);
    EXPECT_FALSE(mesh);
    EXPECT_EQ(c.message, error);
    ASSERT_EQ(1u, Core::ErrorLog::Lines().size());
    EXPECT_EQ(c.message, Core::ErrorLog::Lines()[0]);
}

// Four vertices and no face, so the NoFaces case reports its fault at the last line, 4.
constexpr const char* kSquare = "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\n";

// Face indices are checked against the vertices read up to that line, so with three vertices 0, 4
// and -4 are out of range. SelfCrossing visits the pentagon's vertices in the order 1 3 5 2 4,
// every second one. In EdgeOfThreeFaces all three faces use vertices 1 and 2. The closing lambda
// names each instance after its label.
INSTANTIATE_TEST_SUITE_P(
    Faults, NavMeshMalformed,
    ::testing::Values(
        MalformedCase{"BadNumber", "v 0 0 0\nv 1 x 0\n", "bad.obj:2: bad number 'x'"},
        MalformedCase{"TrailingGarbage", "v 0 0 0\nv 1 2.5q 0\n", "bad.obj:2: bad number '2.5q'"},
        MalformedCase{"NaN", "v 0 0 0\nv nan 0 0\n", "bad.obj:2: coordinate 'nan' is not a finite number"},
        MalformedCase{"Infinite", "v 0 0 inf\n", "bad.obj:1: coordinate 'inf' is not a finite number"},
        MalformedCase{"ShortVertex", "v 0 0\n", "bad.obj:1: vertex needs three coordinates"},
        MalformedCase{"IndexTooLarge", "v 0 0 0\nv 1 0 0\nv 1 0 1\nf 1 2 4\n",
                      "bad.obj:4: vertex index 4 out of range (3 vertices so far)"},
        MalformedCase{"IndexZero", "v 0 0 0\nv 1 0 0\nv 1 0 1\nf 0 1 2\n",
                      "bad.obj:4: vertex index 0 out of range (3 vertices so far)"},
        MalformedCase{"NegativeTooFar", "v 0 0 0\nv 1 0 0\nv 1 0 1\nf -1 -2 -4\n",
                      "bad.obj:4: vertex index -4 out of range (3 vertices so far)"},
        MalformedCase{"BadIndex", "v 0 0 0\nv 1 0 0\nv 1 0 1\nf 1 2 three\n",
                      "bad.obj:4: bad vertex index 'three'"},
        MalformedCase{"TwoVertices", "v 0 0 0\nv 1 0 0\nf 1 2\n",
                      "bad.obj:3: face has fewer than three vertices"},
        MalformedCase{"RepeatedVertex", "v 0 0 0\nv 1 0 0\nv 1 0 1\nf 1 2 2\n",
                      "bad.obj:4: degenerate face (vertex 2 used twice)"},
        MalformedCase{"Collinear", "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n",
                      "bad.obj:4: degenerate face (no area)"},
        MalformedCase{"Vertical", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n",
                      "bad.obj:4: degenerate face (vertical: no area seen from above)"},
        MalformedCase{"NonConvex", "v 0 0 0\nv 4 0 0\nv 1 0 1\nv 0 0 4\nf 1 2 3 4\n",
                      "bad.obj:5: face is not convex"},
        MalformedCase{"SelfCrossing",
                      "v 0 0 0\nv 2 0 0\nv 2.618 0 1.902\nv 1 0 3.078\nv -0.618 0 1.902\nf 1 3 5 2 4\n",
                      "bad.obj:6: face is not convex (its outline crosses itself)"},
        MalformedCase{"EdgeOfThreeFaces",
                      "v 0 0 0\nv 1 0 0\nv 0 0 1\nv 0 0 -1\nv 1 0 1\nf 1 2 3\nf 2 1 4\nf 1 2 5\n",
                      "bad.obj:8: edge between vertices 1 and 2 is shared by more than two faces"},
        MalformedCase{"NoFaces", kSquare, "bad.obj:4: the file has no faces"},
        MalformedCase{"BadLimit", "#nav depth deep\n", "bad.obj:1: bad number 'deep' for depth"},
        MalformedCase{"UnknownLimit", "#nav width 3\n",
                      "bad.obj:1: expected \"#nav depth X\" or \"#nav clearance X\""}),
    [](const ::testing::TestParamInfo<MalformedCase>& param) { return param.param.label; });

TEST_F(NavMeshLoad, MissingFileAndFailedReloadLeaveNothingHalfBuilt) {
    std::string error;
    EXPECT_FALSE(NavMesh::LoadObj("/nonexistent/harbour.obj", &error));
    EXPECT_EQ("/nonexistent/harbour.obj:0: cannot open the file", error);

    NavMesh mesh;
    EXPECT_FALSE(mesh.IsInitialized());
    // A failed Load leaves a default NavMesh uninitialized and without regions.
    EXPECT_FALSE(mesh.Load("/nonexistent/harbour.obj"));
    EXPECT_FALSE(mesh.IsInitialized());
    EXPECT_TRUE(mesh.GetRegions().empty());
}

}  // namespace
