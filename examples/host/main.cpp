// A minimal host engine: it takes the module's command channel, creates a vessel AI main through it,
// gives the main a navigation mesh, puts a ship under an agent with one goal and runs frames until
// the ship has sailed there. Exit code 0 when it arrived.

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Channel/Aco_CoreRef.h"
#include "Channel/Aco_CustomEnum.h"
#include "Channel/Aco_FloatChannel.h"
#include "Channel/EngineInterface.h"
#include "Core/CoreEngine.h"
#include "Core/EngineClock.h"
#include "Core/NavMesh.h"
#include "CoreHarbor/Ship.h"
#include "main/Aco_AIMainCC.h"
#include "main/ModuleExports.h"

namespace {

/// One command of the channel: a fresh channel from the module in that mode, its links wired in
/// link order and evaluated once; the result code comes back.
int RunCommand(unsigned mode, const std::vector<A3d_Channel*>& links) {
    const std::unique_ptr<A3d_Channel> created(InitDLL());
    auto* channel = dynamic_cast<Aco_AIMainCC*>(created.get());
    if (!channel) {
        return -1;
    }
    channel->SetCurrentMode(mode);
    for (unsigned index = 0; index < links.size(); ++index) {
        channel->LinkChild(index, links[index]);
    }
    globalEngine.BeginRenderPass();
    return static_cast<int>(channel->GetFloat());
}

}  // namespace

int main() {
    std::printf("module channel class: %s\n", GetType()->className);
    Core::EngineClock::SetMode(Core::EngineClock::Mode::Simulated);

    // Two kilometres of open water.
    const std::unique_ptr<Core::NavMesh> sea = Core::NavMesh::LoadObjText(
        "v -1000 0 -1000\nv 1000 0 -1000\nv 1000 0 1000\nv -1000 0 1000\nf 1 2 3 4\n", "sea");
    const Core::BoundingBox hull{{-5.0f, -3.0f, -20.0f}, {5.0f, 9.0f, 20.0f}};
    auto* ship = Core::CoreEngine::Instance().Create<CoreHarbor::Ship>("ferry", hull,
                                                                       OrloMathLib::Vec3d{0, 0, -500}, 0.0f);

    Aco_CustomEnum vesselsType(1.0f, CustomEnumMode::AIMainType);  // 1: "Vessels"
    Aco_CoreRef main;
    Aco_CoreRef mesh(sea.get());
    Aco_CoreRef object(ship);
    Aco_CoreRef agent;
    Aco_FloatChannel normalConfiguration;  // TypeData 0: the built-in "Normal" configuration
    normalConfiguration.SetFloat(0.0f);

    const int results[] = {
        RunCommand(0, {&vesselsType, &main}),                             // ai main :: create
        RunCommand(300, {&main, &mesh}),                                  // navmesh :: set
        RunCommand(400, {&main, &object, &agent, &normalConfiguration}),  // agent :: add
    };
    for (int result : results) {
        if (result != 0) {
            std::fprintf(stderr, "host: a command answered %d\n", result);
            return 1;
        }
    }

    // Orders and goals reach an agent as stored-state text, as an engine's saved scene holds them.
    std::string orders =
        "<AIAgent>\n\t<PreferredSpeed>8</PreferredSpeed>\n"
        "\t<PathFollower PathState=\"1\" PathFollowMode=\"0\" GlobalGoalIterator=\"0\">\n"
        "\t\t<GlobalGoal>0 0 500</GlobalGoal>\n\t</PathFollower>\n"
        "\t<CommandHandler HelperObjectID=\"-1\" CurrentCommand=\"2\">\n\t</CommandHandler>\n</AIAgent>\n";
    auto* vessel = dynamic_cast<Core::EntityBase*>(agent.GetRef());
    if (!vessel || vessel->Import(0, orders) != 0) {
        std::fprintf(stderr, "host: the agent did not take its goal\n");
        return 1;
    }

    const float dt = 0.05f;
    for (int frame = 1; frame <= 6000; ++frame) {
        Core::CoreEngine::Instance().Tick(dt);
        const OrloMathLib::Vec3d at = ship->GetRealPos();
        if (frame % 400 == 0) {
            std::printf("t %6.1f s  ferry at (%7.1f, %7.1f)\n", frame * dt, at.x, at.z);
        }
        if (std::hypot(at.x, at.z - 500.0) < 60.0) {
            std::printf("ferry arrived after %.1f s\n", frame * dt);
            RunCommand(1, {&main});  // ai main :: destroy
            return 0;
        }
    }
    std::fprintf(stderr, "host: the ferry did not arrive\n");
    return 1;
}
