/*
 * Turns a SceneDescription into live engine state. Build loads every mesh, creates one engine
 * object per described object, registers the objects that carry scenario ids, and puts tracked
 * objects at their pose for time 0. Each PlacedObject pairs an engine object with a pointer into
 * the description, so the description must outlive the world. NameOf and ApplyTracks later read
 * the description through those pointers. Clear removes the created objects from the engine and
 * drops the meshes; it runs at the start of Build and on destruction.
 */
#include "SceneWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "Core/CoreEngine.h"
#include "Core/NavMesh.h"
#include "Core/StaticMeshEntity.h"
#include "CoreHarbor/Buoy.h"
#include "CoreHarbor/Ship.h"
#include "Dynamics/Actor.h"

namespace Seasim {
namespace {

// Centred on the origin across width (x) and length (z), and running from minus the draught up to
// the height on y. For example, width 10, length 40, draught 3 and height 12 give {-5, -3, -20} to
// {5, 12, 20}.
Core::BoundingBox LocalBox(const ObjectSize& size) {
    const float halfWidth = static_cast<float>(size.width * 0.5);
    const float halfLength = static_cast<float>(size.length * 0.5);
    return {{-halfWidth, -static_cast<float>(size.draught), -halfLength},
            {halfWidth, static_cast<float>(size.height), halfLength}};
}

/// Yaw angles blend along the shorter way round.
double BlendYaw(double from, double to, double fraction) {
    // std::remainder folds the difference into [-pi, pi], so going from 3.0 to -3.0 rad turns by
    // +0.283 rather than -6.0, and half way gives about 3.14; the result is not wrapped back into
    // any range.
    double change = std::remainder(to - from, 2.0 * std::numbers::pi);
    return from + change * fraction;
}

// Only the yaw comes from the caller; the other two angles are read from the object's current
// rotation and written back unchanged.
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
    // Whatever an earlier Build left is removed first, so one world can be rebuilt from another
    // description.
    Clear();
    // All meshes load before any object is created, so a mesh fault returns before this scene puts
    // any object into the engine.
    if (!LoadMeshes(scene, error)) {
        return false;
    }
    for (const ObjectSpec& described : scene.objects) {
        CreateObject(described);
    }
    RegisterScenarioIds();
    // A track that starts after t = 0 holds its first pose here.
    ApplyTracks(0.0);
    return true;
}

std::string SceneWorld::ShiftedObjText(const std::string& file, const std::array<double, 3>& offset) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    std::string line;
    // A file that cannot be opened yields no lines and so empty text.
    while (std::getline(in, line)) {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        // Only vertex position lines ("v " and three numbers) are rewritten; "vn", "vt", faces and
        // unparsable lines pass through unchanged. With offset {10, 0, -1}, "v 1 2 3" becomes "v
        // 11.0000 2.0000 2.0000".
        if (line.rfind("v ", 0) == 0 && std::sscanf(line.c_str() + 2, "%lf %lf %lf", &x, &y, &z) == 3) {
            char shifted[128];
            std::snprintf(shifted, sizeof(shifted), "v %.4f %.4f %.4f", x + offset[0], y + offset[1],
                          z + offset[2]);
            line = shifted;
        }
        text += line;
        text += '\n';
    }
    return text;
}

bool SceneWorld::LoadMeshes(const SceneDescription& scene, SceneError& error) {
    for (const MeshSpec& described : scene.meshes) {
        const std::filesystem::path path(described.resolvedPath);
        if (!std::filesystem::is_regular_file(path)) {
            error = SceneError{scene.file, described.jsonPath,
                               "an OBJ mesh file (relative to the scene file); \"" + described.writtenPath +
                                   "\" is not a readable file"};
            return false;
        }
        std::string fault;
        // A zero offset loads the file directly. Any other offset loads the shifted text, still
        // passing the resolved path so that faults name the file.
        std::unique_ptr<Core::NavMesh> mesh =
            described.offset == std::array<double, 3>{}
                ? Core::NavMesh::LoadObj(described.resolvedPath, &fault)
                : Core::NavMesh::LoadObjText(ShiftedObjText(described.resolvedPath, described.offset),
                                             described.resolvedPath, &fault);
        // A failed load with an empty fault message is reported as a mesh with no faces.
        if (!mesh || !mesh->IsInitialized()) {
            error = SceneError{scene.file, described.jsonPath,
                               "a valid OBJ navigation mesh; " +
                                   (fault.empty() ? described.writtenPath + ": no faces" : fault)};
            return false;
        }
        // A later mesh with the same name replaces the earlier one.
        _meshes[described.name] = std::move(mesh);
    }
    return true;
}

// Ship, Buoy and Entity dereference size, so the description must carry one for those kinds.
void SceneWorld::CreateObject(const ObjectSpec& described) {
    Core::CoreEngine& engine = Core::CoreEngine::Instance();
    const OrloMathLib::Vec3d position{described.position[0], described.position[1], described.position[2]};
    const float yaw = static_cast<float>(described.yaw);
    Core::SceneObject* object = nullptr;
    switch (described.kind) {
        case ObjectKind::Ship: {
            auto* ship =
                engine.Create<CoreHarbor::Ship>(described.name, LocalBox(*described.size), position, yaw);
            if (described.dynamics) {
                auto actor = std::make_unique<Dynamics::Actor>();
                Dynamics::Component* motion = actor->AddComponent(Dynamics::DynamicsComponentType::Motion);
                Dynamics::Component* damage = actor->AddComponent(Dynamics::DynamicsComponentType::Damage);
                for (const auto& [parameter, value] : *described.dynamics) {
                    // A parameter named "Damage" goes to the damage component; every other
                    // parameter is set on the motion component.
                    Dynamics::Component* owner = parameter == "Damage" ? damage : motion;
                    owner->GetParameters().Set(parameter, static_cast<float>(value));
                }
                ship->SetDynamics(std::move(actor));
            }
            object = ship;
            break;
        }
        case ObjectKind::Buoy:
            object =
                engine.Create<CoreHarbor::Buoy>(described.name, LocalBox(*described.size), position, yaw);
            break;
        case ObjectKind::Entity:
            // Entities take entityName as their engine name, while _byName still files them under
            // name.
            object = engine.Create<Core::StaticMeshEntity>(described.entityName, LocalBox(*described.size),
                                                           position, yaw);
            break;
        // An Object with a size becomes a static mesh entity; without one it falls through to a
        // plain scene object, as do kinds not listed.
        case ObjectKind::Object:
            if (described.size) {
                object = engine.Create<Core::StaticMeshEntity>(described.name, LocalBox(*described.size),
                                                               position, yaw);
                break;
            }
            [[fallthrough]];
        default:
            object = engine.Create<Core::SceneObject>(described.name, position, yaw);
            break;
    }
    _objects.push_back({&described, object});
    // A later object with the same name replaces the earlier one in the lookup, while both stay in
    // _objects.
    _byName[described.name] = object;
}

// Objects with a negative scenario id are not registered.
void SceneWorld::RegisterScenarioIds() {
    std::vector<PlacedObject> registered;
    for (const PlacedObject& placed : _objects) {
        if (placed.described->scenarioId >= 0) {
            registered.push_back(placed);
        }
    }
    // std::sort is not stable, so objects that ask for the same id are registered in no set order.
    std::sort(registered.begin(), registered.end(), [](const PlacedObject& a, const PlacedObject& b) {
        return a.described->scenarioId < b.described->scenarioId;
    });
    int nextId = 0;
    for (const PlacedObject& placed : registered) {
        // Fillers take every id below the wanted one that no object claims. If Add returns 0, 1,
        // 2... in order, objects asking for 0 and 3 get 0 and 3, with fillers taking 1 and 2. Two
        // objects asking for 2 get 2 and 3.
        while (nextId < placed.described->scenarioId) {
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

// A linear search; comparing through the I3DObject base lets a pointer of that type match.
std::string SceneWorld::NameOf(const Core::I3DObject* object) const {
    for (const PlacedObject& placed : _objects) {
        if (static_cast<const Core::I3DObject*>(placed.object) == object) {
            return placed.described->name;
        }
    }
    return {};
}

void SceneWorld::ApplyTracks(double t) {
    for (const PlacedObject& placed : _objects) {
        const std::vector<TrackPose>& track = placed.described->track;
        if (track.empty()) {
            continue;
        }
        // Track poses must be ordered by time for the binary search below. Times at or before the
        // first pose, or at or after the last, hold that pose.
        if (t <= track.front().t) {
            SetPose(*placed.object, track.front().position, track.front().yaw);
            continue;
        }
        if (t >= track.back().t) {
            SetPose(*placed.object, track.back().position, track.back().yaw);
            continue;
        }
        // Here t lies strictly between the first and last times, so next and next - 1 both exist
        // and next->t > before.t. The division below therefore never divides by zero, even with
        // repeated times. For example, x = 0 at t = 0 and x = 100 at t = 10 give, at t = 4, a
        // fraction of 0.4 and x = 40.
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
    // Objects leave the engine in the reverse of their creation order.
    for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) {
        engine.RemoveObject(it->object);
    }
    _objects.clear();
    _byName.clear();
    // The meshes are destroyed only after every object has been removed.
    _meshes.clear();
}

}  // namespace Seasim
