#pragma once
// The engine-side world of a scene: its meshes, its scene objects and its scenario.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Scenario.h"
#include "Core/SceneObject.h"
#include "SceneDescription.h"
#include "SceneError.h"

namespace Core {
class NavMesh;
}

namespace Seasim {

/// A scene object the world placed, with what the scene said about it.
struct PlacedObject {
    const ObjectSpec* described = nullptr;
    Core::SceneObject* object = nullptr;
};

/// Loads the meshes and creates the objects of a scene in the engine; removes them again when it
/// goes away. Objects with a scripted track are moved along it by ApplyTracks.
class SceneWorld {
public:
    /// The name by which links refer to the scene's scenario.
    static constexpr const char* kScenarioName = "scenario";

    SceneWorld();
    SceneWorld(const SceneWorld&) = delete;
    SceneWorld& operator=(const SceneWorld&) = delete;
    ~SceneWorld();

    /// Loads every mesh (a missing or malformed file is a fault at the mesh's path), then creates
    /// every object. On a fault nothing of the scene stays in the engine.
    bool Build(const SceneDescription& scene, SceneError& error);

    Core::SceneObject* FindObject(const std::string& name) const;
    Core::NavMesh* FindMesh(const std::string& name) const;
    Core::Scenario& GetScenario() { return *_scenario; }
    const std::vector<PlacedObject>& Objects() const { return _objects; }
    /// The scene name of an engine object, or empty.
    std::string NameOf(const Core::I3DObject* object) const;
    const std::map<std::string, std::unique_ptr<Core::NavMesh>>& Meshes() const { return _meshes; }

    /// Places every tracked object at its pose for time t (linear between poses, held before the
    /// first and after the last).
    void ApplyTracks(double t);

    /// The OBJ file's text with every vertex moved by the offset.
    static std::string ShiftedObjText(const std::string& file, const std::array<double, 3>& offset);

private:
    bool LoadMeshes(const SceneDescription& scene, SceneError& error);
    void CreateObject(const ObjectSpec& described);
    void RegisterScenarioIds();
    void Clear();

    std::unique_ptr<Core::Scenario> _scenario;
    std::map<std::string, std::unique_ptr<Core::NavMesh>> _meshes;
    std::vector<PlacedObject> _objects;
    std::map<std::string, Core::SceneObject*> _byName;
    /// Fillers for scenario ids that no object takes, so that each object gets the id it asks for.
    std::vector<std::unique_ptr<Core::ScenarioSupport>> _idFillers;
};

}  // namespace Seasim
