// Hull footprints, scripted tracks and the replay page's embedding.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "Core/CoreEngine.h"
#include "Core/StaticMeshEntity.h"
#include "HullBox.h"
#include "ReplayPage.h"
#include "SceneReader.h"
#include "SceneWorld.h"
#include "support/WorldFixture.h"

namespace {

using Seasim::HullBox;

// An axis-aligned box centred on (cx, cz), with corners in the order (-,-), (+,-), (+,+), (-,+).
// Rectangle(5, 0, 1, 1) spans x 4 to 6.
HullBox Rectangle(double cx, double cz, double halfX, double halfZ) {
    return HullBox({HullBox::Point{cx - halfX, cz - halfZ}, HullBox::Point{cx + halfX, cz - halfZ},
                    HullBox::Point{cx + halfX, cz + halfZ}, HullBox::Point{cx - halfX, cz + halfZ}});
}

struct GapCase {
    HullBox other;
    double gap;
};

// The square spans -1 to 1 on both axes. Rectangle(5, 0, 1, 1) starts at x 4, giving gap 4 - 1 =
// 3. Rectangle(0, -4, 1, 1) ends at z -3, giving gap 2. Rectangle(3, 3, 1, 1) has its corner at
// (2, 2), which is sqrt 2 from (1, 1).
TEST(HullBox, GapAndOverlapAgainstAUnitSquare) {
    const HullBox square = Rectangle(0, 0, 1, 1);
    const double diagonal = std::sqrt(2.0);
    // A diamond whose tip points at the square's corner.
    const HullBox diamond(
        {HullBox::Point{3, 3}, HullBox::Point{4, 2}, HullBox::Point{5, 3}, HullBox::Point{4, 4}});
    const GapCase cases[] = {
        {Rectangle(0.5, 0.5, 1, 1), 0.0},   // overlapping
        {Rectangle(5, 0, 1, 1), 3.0},       // side by side along x
        {Rectangle(0, -4, 1, 1), 2.0},      // along z
        {Rectangle(3, 3, 1, 1), diagonal},  // corner to corner
        {diamond, std::hypot(2.0, 2.0)},    // tip (3, 3) to corner (1, 1)
        {Rectangle(0, 0, 0.2, 0.2), 0.0},   // inside
    };
    for (const GapCase& c : cases) {
        EXPECT_NEAR(square.Gap(c.other), c.gap, 1e-9);
        // Each gap is checked in both orders, so Gap must be symmetric.
        EXPECT_NEAR(c.other.Gap(square), c.gap, 1e-9);
        // In these cases Overlaps holds exactly when the gap is 0, and a box wholly inside counts
        // as overlapping.
        EXPECT_EQ(square.Overlaps(c.other), c.gap == 0.0);
    }
    // Rectangle(2, 0, 1, 1) shares the edge x = 1, so its gap is 0 yet it does not overlap.
    // Overlaps is therefore stricter than a zero gap.
    EXPECT_FALSE(square.Overlaps(Rectangle(2, 0, 1, 1))) << "touching edges do not overlap";
}

class SceneWorldTest : public SeasimTest::WorldFixture {};

// The track runs over 10 s, from x 0 at course 90 to x 100 at course 180.
TEST_F(SceneWorldTest, HullFollowsTheEntityPoseAndTracksInterpolate) {
    Seasim::SceneDescription scene;
    Seasim::SceneError error;
    const char* text = R"({"format": "seasim-scene/1", "objects": [
        {"name": "a", "kind": "ship", "position": [0, 0, 0], "course_deg": 90,
         "size": {"length": 40, "width": 10, "draught": 2, "height": 8},
         "track": [{"t": 0, "position": [0, 0, 0], "course_deg": 90},
                   {"t": 10, "position": [100, 0, 0], "course_deg": 180}]}]})";
    ASSERT_TRUE(Seasim::SceneReader::ReadText(text, "inline.json", scene, error)) << error.Line();
    Seasim::SceneWorld world;
    ASSERT_TRUE(world.Build(scene, error)) << error.Line();
    auto* ship = static_cast<Core::StaticMeshEntity*>(world.FindObject("a"));
    ASSERT_NE(ship, nullptr);

    // Course 90 faces +x: the 40 m length lies along x.
    HullBox hull = HullBox::Of(*ship);
    // The corners' extent on each axis gives the footprint's size without depending on corner
    // order.
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
    for (const HullBox::Point& p : hull.Corners()) {
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minZ = std::min(minZ, p[1]);
        maxZ = std::max(maxZ, p[1]);
    }
    EXPECT_NEAR(maxX - minX, 40.0, 1e-3);
    EXPECT_NEAR(maxZ - minZ, 10.0, 1e-3);

    // Halfway: x 50 and course 135, i.e. facing (sin 135°, cos 135°) in (x, z).
    world.ApplyTracks(5.0);
    EXPECT_NEAR(ship->GetRealPos().x, 50.0, 1e-9);
    const double yaw = ship->GetRotYPR().x;
    // With -sin(yaw) equal to sin(course) and cos(yaw) equal to cos(course), the entity's yaw is
    // the course negated, in radians.
    EXPECT_NEAR(-std::sin(yaw), std::sin(135.0 * M_PI / 180.0), 1e-5);
    EXPECT_NEAR(std::cos(yaw), std::cos(135.0 * M_PI / 180.0), 1e-5);
    // The box rebuilt from a sampled pose (as the replay's distance plot does) is the entity's own.
    const HullBox fromPose = HullBox::At(ship->GetRealPos().x, ship->GetRealPos().z, yaw, 40.0, 10.0);
    const HullBox own = HullBox::Of(*ship);
    for (const HullBox::Point& corner : own.Corners()) {
        double nearest = 1e9;
        for (const HullBox::Point& other : fromPose.Corners()) {
            nearest = std::min(nearest, std::hypot(corner[0] - other[0], corner[1] - other[1]));
        }
        EXPECT_LT(nearest, 1e-3) << corner[0] << ", " << corner[1];
    }
    // t 99 lies past the last pose at t 10.
    world.ApplyTracks(99.0);
    EXPECT_NEAR(ship->GetRealPos().x, 100.0, 1e-9) << "held at the last pose";
}

// "late" is listed first with id 7 and "early" second with id 2, so the ids must come from the
// scene and not from the listing order.
TEST_F(SceneWorldTest, ScenarioIdsAreTheOnesTheSceneAsksFor) {
    Seasim::SceneDescription scene;
    Seasim::SceneError error;
    const char* text = R"({"format": "seasim-scene/1", "objects": [
        {"name": "late", "kind": "buoy", "position": [0, 0, 0], "scenario_id": 7},
        {"name": "early", "kind": "object", "position": [1, 0, 0], "scenario_id": 2}]})";
    ASSERT_TRUE(Seasim::SceneReader::ReadText(text, "inline.json", scene, error)) << error.Line();
    Seasim::SceneWorld world;
    ASSERT_TRUE(world.Build(scene, error)) << error.Line();
    EXPECT_EQ(world.GetScenario().GetEntityID(world.FindObject("late")), 7);
    EXPECT_EQ(world.GetScenario().GetEntityID(world.FindObject("early")), 2);
}

TEST(ReplayPage, EmbeddedTextCannotCloseTheDataBlock) {
    nlohmann::json data = {{"scene", "</script><script>alert(1)</script>"}};
    const std::string page = Seasim::ReplayPage::Html(data);
    std::size_t closings = 0;
    for (std::size_t at = page.find("</script>"); at != std::string::npos;
         at = page.find("</script>", at + 1)) {
        ++closings;
    }
    EXPECT_EQ(closings, 2u) << "only the page's own two script blocks end";
    EXPECT_NE(page.find("\\u003c/script>"), std::string::npos);
}

// Padding from 0 to 1099 shifts "</" across every split point of the serializer. The expected text
// escapes only "</", leaves the bare "<" after it unchanged, and ends with the string's closing
// quote.
TEST(ReplayPage, EscapesClosingTagsWhereverTheSerializerSplitsItsOutput) {
    // The serializer hands its text over in pieces of a few hundred characters; "</" may straddle two.
    for (std::size_t padding = 0; padding < 1100; ++padding) {
        const std::string text = std::string(padding, 'a') + "</b<<c<";
        const std::string page = Seasim::ReplayPage::Html({{"scene", text}});
        ASSERT_NE(page.find(std::string(padding, 'a') + "\\u003c/b<<c<\""), std::string::npos) << padding;
    }
}

}  // namespace
