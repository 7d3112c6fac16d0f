// The crowd main: walkable regions, the motion-field grid, the frame, region records, agent kinds.

#include <gtest/gtest.h>

#include "CrowdWorld.h"
#include "aimain/EventListener.h"
#include "aimain/crowd/CrewNPC.h"
#include "aimain/crowd/DrowningNPC.h"
#include "aimain/crowd/MotionFieldGrid.h"
#include "aimain/crowd/PlayerNPC.h"
#include "aimain/crowd/StaticObstacle.h"
#include "aimain/crowd/VelocityAgent.h"

using OrloMathLib::Vec3;

namespace CrowdTest {
namespace {

// Adds nothing to CrowdWorld; each test builds its own mesh and agents.
class CrowdMainTest : public CrowdWorld {};

// A region counts as walkable when any one of its polygons is flatter than 35 degrees: 35.0005 on
// every quad fails, while one quad at 34.9 is enough.
TEST_F(CrowdMainTest, RegionIsWalkableWhenOnePolygonIsFlatterThanTheGentleSlope) {
    // Region "steep": two quads just at 35°; region "mixed": one at 35° and one at 34.9°.
    const std::string text = SlopedQuad("steep", 0.0f, 35.0005f, 1) +
                             SlopedQuad("steep", 10.0f, 35.0005f, 5) +
                             SlopedQuad("mixed", 30.0f, 35.0005f, 9) + SlopedQuad("mixed", 40.0f, 34.9f, 13);
    SetMesh(text);
    ASSERT_EQ(crowd->GetRegions().size(), 2u);
    EXPECT_FALSE(crowd->GetRegions()[0]->walkable);
    EXPECT_TRUE(crowd->GetRegions()[1]->walkable);
    // No walkable region: no random point (rather than a search without end).
    SetMesh(SlopedQuad("steep", 0.0f, 40.0f, 1));
    // With no walkable region the call returns an empty optional.
    EXPECT_FALSE(crowd->GetRandomWalkablePoint(0.15f).has_value());
}

TEST_F(CrowdMainTest, GridCoversTheMeshWithWholeCellsAndKeysCellsUniquely) {
    SetMesh(FlatGrid(2, 2, 10.0f));  // 20 m × 20 m
    MotionFieldGrid* grid = crowd->GetMotionFieldGrid();
    ASSERT_NE(grid, nullptr);
    // Cells are 6 m wide and start at -3, so four columns reach -3 + 4 × 6 = 21 and cover the 20 m
    // mesh.
    EXPECT_EQ(grid->GetColumns(), 4u);  // −3, 3, 9, 15
    EXPECT_FLOAT_EQ(grid->GetOrigin().x, -3.0f);
    EXPECT_FLOAT_EQ(grid->GetExtent().x, 21.0f);
    // Half-open: the far edge has no cell; just inside it is the last one.
    EXPECT_FALSE(grid->CellAt(Vec3(21.0f, 0.0f, 5.0f)).has_value());
    // (20.99 + 3) / 6 is about 3.998, so the point lands in column 3 and row 3.
    const auto last = grid->CellAt(Vec3(20.99f, 0.0f, 20.99f));
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->column, 3u);
    EXPECT_EQ(last->row, 3u);

    // Cells (0, 1) and (1, 0) would share index 1 if counted per column.
    StaticObstacle a(Vec3(-2.0f, 0.0f, 4.0f), 1.0f);
    StaticObstacle b(Vec3(4.0f, 0.0f, -2.0f), 1.0f);
    const std::size_t before = grid->GetOccupied().size();
    grid->Register(&a);
    grid->Register(&b);
    EXPECT_EQ(grid->GetOccupied().size(), before + 2);
    EXPECT_NE(a.GetCell(), b.GetCell());
    EXPECT_NE(a.GetCell()->index, b.GetCell()->index);
    // A cell that empties is no longer occupied, before and after the motion fields run.
    grid->Unregister(&a);
    EXPECT_EQ(grid->GetOccupied().size(), before + 1);
    grid->UpdateMotionFields();
    EXPECT_EQ(grid->GetOccupied().size(), before + 1);
    grid->Register(&a);
    EXPECT_EQ(grid->GetOccupied().size(), before + 2);
}

TEST_F(CrowdMainTest, UpdateNeedsAMeshAndAZeroFrameChangesNothing) {
    AIMainCrowd bare;
    // Update returns false while the crowd has no nav mesh.
    EXPECT_FALSE(bare.Update(0.1f));
    SetMesh(FlatGrid(2, 2, 10.0f));
    AddNPC(Vec3(5.0f, 0.0f, 5.0f));
    crowd->PreUpdateTime = 7.0f;
    // A frame of zero length still returns true but leaves PreUpdateTime untouched.
    EXPECT_TRUE(crowd->Update(0.0f));
    EXPECT_EQ(crowd->PreUpdateTime, 7.0f);
    EXPECT_TRUE(crowd->Update(0.1f));
    EXPECT_NE(crowd->PreUpdateTime, 7.0f);
    EXPECT_EQ(crowd->GetReportLines().front(), "[ Nr NPC's: 1 ]");
}

TEST_F(CrowdMainTest, MoveNPCToRegionMovesOneEntry) {
    SetMesh(SlopedQuad("a", 0.0f, 0.0f, 1) + SlopedQuad("b", 10.0f, 0.0f, 5));
    NPC* npc = AddNPC(Vec3(5.0f, 0.0f, 5.0f));
    Core::NavRegion* a = mesh->GetRegions()[0];
    Core::NavRegion* b = mesh->GetRegions()[1];
    const auto& records = crowd->GetRegions();
    ASSERT_EQ(records[0]->npcs.size(), 1u);
    struct Case {
        Core::NavRegion* to;
        Core::NavRegion* from;
        std::size_t inA;
        std::size_t inB;
    };
    // Moving to the same region changes nothing, and a null target keeps the entry where it is.
    // The other two cases move the single entry from a to b and back.
    for (const Case& c : {Case{a, a, 1, 0}, Case{nullptr, a, 1, 0}, Case{b, a, 0, 1}, Case{a, b, 1, 0}}) {
        crowd->MoveNPCToRegion(npc, c.to, c.from);
        EXPECT_EQ(records[0]->npcs.size(), c.inA);
        EXPECT_EQ(records[1]->npcs.size(), c.inB);
    }
    // An NPC in no record leaves the records alone when removed.
    crowd->MoveNPCToRegion(npc, b, a);
    // Clearing b's list leaves the NPC in no record, and removing it must not touch a's record.
    records[1]->npcs.clear();
    EXPECT_EQ(crowd->RemoveAgent(npc), 0);
    EXPECT_TRUE(records[0]->npcs.empty());
}

TEST_F(CrowdMainTest, TypeDatumPicksTheAgentClass) {
    SetMesh(FlatGrid(2, 2, 10.0f));
    const Vec3 at(5.0f, 0.0f, 5.0f);
    EXPECT_NE(AddNPC<PlayerNPC>(at, 1), nullptr);
    EXPECT_NE(AddNPC<CrewNPC>(at, 2), nullptr);
    EXPECT_NE(AddNPC<DrowningNPC>(at, 3), nullptr);
    EXPECT_NE(AddNPC<VelocityAgent>(at, 4), nullptr);
    // Types outside 1 to 4 still create an agent, but one of neither the VelocityAgent nor the
    // PlayerNPC class.
    for (const int type : {-1, 0, 7}) {
        NPC* npc = AddNPC(at, type);
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(dynamic_cast<VelocityAgent*>(npc), nullptr);
        EXPECT_EQ(dynamic_cast<PlayerNPC*>(npc), nullptr);
    }
}

TEST_F(CrowdMainTest, SettingTheMeshAgainRebuildsInsteadOfAppending) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    VelocityAgent* agent = AddNPC<VelocityAgent>(Vec3(15.0f, 0.0f, 15.0f), 4);
    NPC* npc = AddNPC(Vec3(25.0f, 0.0f, 25.0f));
    const auto registered = [this] {
        std::size_t obstacles = 0;
        for (const MotionFieldCell* cell : crowd->GetMotionFieldGrid()->GetOccupied()) {
            obstacles += cell->obstacles.size();
        }
        return obstacles;
    };
    const std::size_t regions = crowd->GetRegions().size();
    // The static obstacle at (5, 5) and the agent; the other three lie outside the grid.
    ASSERT_EQ(registered(), 2u);
    crowd->SetNavMesh(mesh.get());
    // Setting the same mesh twice must rebuild the regions and grid, not add to them. The counts
    // stay the same, and the agents keep a cell and a region.
    crowd->SetNavMesh(mesh.get());
    EXPECT_EQ(crowd->GetRegions().size(), regions);
    EXPECT_EQ(registered(), 2u);
    EXPECT_NE(agent->GetCell(), nullptr);
    std::size_t listed = 0;
    for (const auto& record : crowd->GetRegions()) {
        listed += record->npcs.size();
    }
    EXPECT_EQ(listed, 2u);
    EXPECT_NE(npc->GetCurrentRegion(), nullptr);
}

TEST_F(CrowdMainTest, DestroyingAMainWithVelocityAgentsLeavesNoDanglingCells) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    for (int i = 0; i < 5; ++i) {
        AddNPC<VelocityAgent>(Vec3(5.0f + 6.0f * i, 0.0f, 5.0f), 4);
    }
    Step(3);
    // The sanitizer build catches an agent leaving a cell that is already gone.
    crowd.reset();
    SUCCEED();
}

/// Removes an agent from the crowd when its event comes.
class RemovingListener : public EventListener {
public:
    RemovingListener(AIMainCrowd* crowd, NPC* victim) : _crowd(crowd), _victim(victim) {}
    // The victim pointer is cleared after the first removal, so later events do nothing.
    void OnEvent(CustomEnums::AIEventType /*type*/) override {
        if (_victim != nullptr) {
            _crowd->RemoveAgent(_victim);
            _victim = nullptr;
        }
    }

private:
    AIMainCrowd* _crowd;
    NPC* _victim;
};

TEST_F(CrowdMainTest, AnAgentRemovedDuringTheFrameIsNotVisited) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    NPC* first = AddNPC(Vec3(5.0f, 0.0f, 5.0f));
    NPC* last = AddNPC(Vec3(35.0f, 0.0f, 35.0f));
    SendTo(first, {Vec3(6.0f, 0.0f, 5.0f)});
    RemovingListener listener(crowd.get(), last);
    listener.thrower = first;
    first->AddListener(&listener);
    // While first walks, its event removes last during the frame, and the count then shows only
    // first remaining.
    Step(40);
    EXPECT_EQ(crowd->GetAgentsCount(), 1u);
    // The listener is detached before it goes out of scope at the end of the test.
    first->RemoveListener(&listener);
    listener.thrower = nullptr;
}

TEST_F(CrowdMainTest, RoamingWithoutWalkableRegionsStaysPut) {
    SetMesh(SlopedQuad("steep", 0.0f, 40.0f, 1));
    NPC* npc = AddNPC(Vec3(5.0f, 0.0f, 2.0f));
    const Vec3 start = npc->Get3DObject()->GetRawPos();
    // With only a 40-degree region there is nowhere walkable to roam to, so the position stays
    // exactly the same.
    Step(30);
    EXPECT_EQ(npc->Get3DObject()->GetRawPos(), start);
}

}  // namespace
}  // namespace CrowdTest
