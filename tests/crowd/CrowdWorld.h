#pragma once
// Test world for the crowd: a small mesh from OBJ text, a crowd main on it, and NPC helpers.

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "Core/CoreEngine.h"
#include "Core/NavMesh.h"
#include "aimain/crowd/AIMainCrowd.h"
#include "aimain/crowd/NPCPathFollower.h"
#include "support/WorldFixture.h"

namespace CrowdTest {

/// OBJ text of a flat rectangle of square cells (x from x0, z from z0), one face per cell; `hole(x, z)`
/// leaves a cell out.
template <class Hole>
std::string FlatGrid(int cellsX, int cellsZ, float cellSize, Hole hole, float x0 = 0.0f, float z0 = 0.0f) {
    std::ostringstream out;
    for (int z = 0; z <= cellsZ; ++z) {
        for (int x = 0; x <= cellsX; ++x) {
            out << "v " << x0 + x * cellSize << " 0 " << z0 + z * cellSize << "\n";
        }
    }
    for (int z = 0; z < cellsZ; ++z) {
        for (int x = 0; x < cellsX; ++x) {
            if (hole(x, z)) {
                continue;
            }
            const int a = z * (cellsX + 1) + x + 1;
            out << "f " << a << " " << a + 1 << " " << a + cellsX + 2 << " " << a + cellsX + 1 << "\n";
        }
    }
    return out.str();
}

inline std::string FlatGrid(int cellsX, int cellsZ, float cellSize) {
    return FlatGrid(cellsX, cellsZ, cellSize, [](int, int) { return false; });
}

/// A quad 10 m wide rising along z at the given slope (degrees), in group `group`, starting at x0.
inline std::string SlopedQuad(const std::string& group, float x0, float degrees, int firstVertex) {
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double rise = 10.0 * std::tan(degrees * kRadians);
    std::ostringstream out;
    out.precision(9);
    out << "g " << group << "\n";
    out << "v " << x0 << " 0 0\nv " << x0 + 10 << " 0 0\nv " << x0 + 10 << " " << rise << " 10\nv " << x0
        << " " << rise << " 10\n";
    out << "f " << firstVertex << " " << firstVertex + 1 << " " << firstVertex + 2 << " " << firstVertex + 3
        << "\n";
    return out.str();
}

/// An NPC whose inner state a test may set and whose steps it may call one by one.
class ProbeNPC : public NPC {
public:
    using NPC::NPC;
    void Set(const OrloMathLib::Vec3& desired, const OrloMathLib::Vec3& previousHeading,
             const OrloMathLib::Vec3& target) {
        _desiredDirection = desired;
        _previousHeading = previousHeading;
        _steeringTarget = target;
    }
    void SetHeading(const OrloMathLib::Vec3& heading) { _heading = heading; }
    void MoveOnce(float dt) { Move(dt); }
};

/// A crowd main that also builds probes (type datum 99).
class ProbeCrowd : public AIMainCrowd {
public:
    static constexpr int kProbe = 99;
    AIAgentBase* CreateAgent(Core::I3DObject* object, const int* typeData) override {
        return typeData != nullptr && *typeData == kProbe ? new ProbeNPC(object)
                                                          : AIMainCrowd::CreateAgent(object, typeData);
    }
};

/// Engine in simulated time with a crowd main on a mesh built from OBJ text.
class CrowdWorld : public SeasimTest::WorldFixture {
protected:
    void TearDown() override {
        crowd.reset();
        SeasimTest::WorldFixture::TearDown();
    }

    void SetMesh(const std::string& objText) {
        std::string error;
        mesh = Core::NavMesh::LoadObjText(objText, "crowd-test", &error);
        ASSERT_NE(mesh, nullptr) << error;
        if (!crowd) {
            crowd = std::make_unique<ProbeCrowd>();
        }
        crowd->SetNavMesh(mesh.get());
    }

    /// An NPC of the type (-1: no type datum) on a new object at the position.
    template <class T = NPC>
    T* AddNPC(const OrloMathLib::Vec3& position, int type = -1) {
        Core::SceneObject* object = AddObject("npc", OrloMathLib::Vec3d(position));
        AIAgentBase* agent = crowd->AddAgent(object, type < 0 ? nullptr : &type);
        return dynamic_cast<T*>(agent);
    }

    ProbeNPC* AddProbe(const OrloMathLib::Vec3& at) { return AddNPC<ProbeNPC>(at, ProbeCrowd::kProbe); }

    /// Sends the NPC to its goals in order, stopping after the last (mode "Wait").
    static void SendTo(NPC* npc, std::initializer_list<OrloMathLib::Vec3> goals, int mode = 4) {
        NPCPathFollower* follower = npc->GetNPCPathFollower();
        follower->SetGlobalGoals(goals);
        follower->SetMode(mode);
        follower->SetState(PathFollower::kStart);
    }

    void Step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) {
            Core::CoreEngine::Instance().Tick(dt);
        }
    }

    std::unique_ptr<Core::NavMesh> mesh;
    std::unique_ptr<AIMainCrowd> crowd;
};

}  // namespace CrowdTest
