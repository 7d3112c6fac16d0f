#include "SceneWorld.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "Core/CoreEngine.h"
#include "Core/NavMesh.h"
#include "Core/StaticMeshEntity.h"
#include "CoreHarbor/Buoy.h"
#include "CoreHarbor/Ship.h"
#include "Dynamics/Actor.h"

namespace Seasim {
namespace {

Core::BoundingBox LocalBox(const ObjectSize& size) {
    const float halfWidth = static_cast<float>(size.width * 0.5);
    const float halfLength = static_cast<float>(size.length * 0.5);
    return {{-halfWidth, -static_cast<float>(size.draught), -halfLength},
            {halfWidth, static_cast<float>(size.height), halfLength}};
}

/// Yaw angles blend along the shorter way round.
double BlendYaw(double from, double to, double fraction) {
    double change = std::remainder(to - from, 2.0 * std::numbers::pi);
    return from + change * fraction;
}

void SetPose(Core::SceneObject& object, const std::array<double, 3>& position, double yaw) {
    object.SetPos({position[0], position[1], position[2]});
    const OrloMathLib::Vec3 angles = object.GetRotYPR();
    object.SetRotXYZ({angles.y, static_cast<float>(yaw), angles.z});
}

}  // namespace

SceneWorld::SceneWorld() : _scenario(std::make_unique<Core::Scenario>()) {}

SceneWorld::~SceneWorld() {
    Clear();
}

bool SceneWorld::Build(const SceneDescription& scene, SceneError& error) {
    Clear();
    if (!LoadMeshes(scene, error)) {
        return false;
    }
    for (const ObjectSpec& spec : scene.objects) {
        CreateObject(spec);
    }
    RegisterScenarioIds();
    ApplyTracks(0.0);
    return true;
}

bool SceneWorld::LoadMeshes(const SceneDescription& scene, SceneError& error) {
    for (const MeshSpec& spec : scene.meshes) {
        const std::filesystem::path path(spec.resolvedPath);
        if (!std::filesystem::is_regular_file(path)) {
            error = SceneError{scene.file, spec.jsonPath,
                               "an OBJ mesh file (relative to the scene file); \"" + spec.writtenPath +
                                   "\" is not a readable file"};
            return false;
        }
        std::string fault;
        std::unique_ptr<Core::NavMesh> mesh = Core::NavMesh::LoadObj(spec.resolvedPath, &fault);
        if (!mesh || !mesh->IsInitialized()) {
            error = SceneError{
                scene.file, spec.jsonPath,
                "a valid OBJ navigation mesh; " + (fault.empty() ? spec.writtenPath + ": no faces" : fault)};
            return false;
        }
        _meshes[spec.name] = std::move(mesh);
    }
    return true;
}

void SceneWorld::CreateObject(const ObjectSpec& spec) {
    Core::CoreEngine& engine = Core::CoreEngine::Instance();
    const OrloMathLib::Vec3d position{spec.position[0], spec.position[1], spec.position[2]};
    const float yaw = static_cast<float>(spec.yaw);
    Core::SceneObject* object = nullptr;
    switch (spec.kind) {
        case ObjectKind::Ship: {
            auto* ship = engine.Create<CoreHarbor::Ship>(spec.name, LocalBox(*spec.size), position, yaw);
            if (spec.dynamics) {
                auto actor = std::make_unique<Dynamics::Actor>();
                Dynamics::Component* motion = actor->AddComponent(Dynamics::DynamicsComponentType::Motion);
                Dynamics::Component* damage = actor->AddComponent(Dynamics::DynamicsComponentType::Damage);
                for (const auto& [parameter, value] : *spec.dynamics) {
                    Dynamics::Component* owner = parameter == "Damage" ? damage : motion;
                    owner->GetParameters().Set(parameter, static_cast<float>(value));
                }
                ship->SetDynamics(std::move(actor));
            }
            object = ship;
            break;
        }
        case ObjectKind::Buoy:
            object = engine.Create<CoreHarbor::Buoy>(spec.name, LocalBox(*spec.size), position, yaw);
            break;
        case ObjectKind::Entity:
            object =
                engine.Create<Core::StaticMeshEntity>(spec.entityName, LocalBox(*spec.size), position, yaw);
            break;
        case ObjectKind::Object:
            if (spec.size) {
                object =
                    engine.Create<Core::StaticMeshEntity>(spec.name, LocalBox(*spec.size), position, yaw);
                break;
            }
            [[fallthrough]];
        default:
            object = engine.Create<Core::SceneObject>(spec.name, position, yaw);
            break;
    }
    _objects.push_back({&spec, object});
    _byName[spec.name] = object;
}

void SceneWorld::RegisterScenarioIds() {
    std::vector<PlacedObject> registered;
    for (const PlacedObject& placed : _objects) {
        if (placed.spec->scenarioId >= 0) {
            registered.push_back(placed);
        }
    }
    std::sort(registered.begin(), registered.end(), [](const PlacedObject& a, const PlacedObject& b) {
        return a.spec->scenarioId < b.spec->scenarioId;
    });
    int nextId = 0;
    for (const PlacedObject& placed : registered) {
        while (nextId < placed.spec->scenarioId) {
            _idFillers.push_back(std::make_unique<Core::ScenarioSupport>());
            nextId = _scenario->Add(_idFillers.back().get()) + 1;
        }
        nextId = _scenario->Add(placed.object) + 1;
    }
}

Core::SceneObject* SceneWorld::FindObject(const std::string& name) const {
    const auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

Core::NavMesh* SceneWorld::FindMesh(const std::string& name) const {
    const auto it = _meshes.find(name);
    return it == _meshes.end() ? nullptr : it->second.get();
}

std::string SceneWorld::NameOf(const Core::I3DObject* object) const {
    for (const PlacedObject& placed : _objects) {
        if (static_cast<const Core::I3DObject*>(placed.object) == object) {
            return placed.spec->name;
        }
    }
    return {};
}

void SceneWorld::ApplyTracks(double t) {
    for (const PlacedObject& placed : _objects) {
        const std::vector<TrackPose>& track = placed.spec->track;
        if (track.empty()) {
            continue;
        }
        if (t <= track.front().t) {
            SetPose(*placed.object, track.front().position, track.front().yaw);
            continue;
        }
        if (t >= track.back().t) {
            SetPose(*placed.object, track.back().position, track.back().yaw);
            continue;
        }
        const auto next = std::upper_bound(track.begin(), track.end(), t,
                                           [](double time, const TrackPose& pose) { return time < pose.t; });
        const TrackPose& before = *(next - 1);
        const double fraction = (t - before.t) / (next->t - before.t);
        std::array<double, 3> position{};
        for (std::size_t i = 0; i < 3; ++i) {
            position[i] = before.position[i] + (next->position[i] - before.position[i]) * fraction;
        }
        SetPose(*placed.object, position, BlendYaw(before.yaw, next->yaw, fraction));
    }
}

void SceneWorld::Clear() {
    Core::CoreEngine& engine = Core::CoreEngine::Instance();
    for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) {
        engine.RemoveObject(it->object);
    }
    _objects.clear();
    _byName.clear();
    _meshes.clear();
}

}  // namespace Seasim
