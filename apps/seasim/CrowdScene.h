#pragma once
// The crowds of a scene: blocks of pedestrians added to crowd mains after the script ran.

#include <array>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SceneError.h"
#include "aimain/crowd/NPC.h"

namespace Core {
class SceneObject;
}

namespace Seasim {

class ChannelScript;
class EventJournal;

/// One person of a crowd block: where it stands and the goals it walks to.
struct CrowdPerson {
    std::array<double, 3> at{};
    std::vector<std::array<double, 3>> goals;
};

/// A block of the scene's "crowds" list.
struct CrowdBlock {
    std::string jsonPath;
    /// The script variable holding the crowd main.
    std::string main;
    std::string name;
    int type = 0;
    /// Path-follow mode value (0 "Roam" … 6).
    int mode = 0;
    NPCParameters parameters;
    std::vector<CrowdPerson> people;
    /// Roaming people placed at random walkable points (inside `area` [x0, z0, x1, z1] when given).
    int roamers = 0;
    std::vector<double> area;
    /// Checks after the run: every person arrived, at most this many stuck, overlap share bound.
    /// Seconds between a person's trace records and replay samples (0: the run's interval).
    double sampleEvery = 0.0;
    bool expectAllArrive = false;
    int expectMaxStuck = -1;
    double expectMaxOverlapShare = -1.0;
};

/// Reads the "crowds" list and adds its people: one scene object each (named "<name>-<n>"), an agent
/// of the block's type through the crowd main, its parameters, and its goals and mode as stored state.
class CrowdScene {
public:
    CrowdScene() = default;
    CrowdScene(const CrowdScene&) = delete;
    CrowdScene& operator=(const CrowdScene&) = delete;
    /// Removes the people's scene objects.
    ~CrowdScene();

    /// Checks the list; false with the first fault.
    bool Read(const nlohmann::json& crowds, const std::string& file, SceneError& error);
    /// Adds every block's people to the main its variable holds; a block whose variable holds no crowd
    /// main is written to the journal and skipped.
    void Spawn(const ChannelScript& script, EventJournal& journal);

    const std::vector<CrowdBlock>& Blocks() const { return _blocks; }
    /// The block each spawned agent came from (for the expectations).
    const std::map<const NPC*, const CrowdBlock*>& Origins() const { return _origins; }
    /// Scene name of a spawned person's object.
    std::string NameOf(const Core::I3DObject* object) const;

private:
    std::vector<CrowdBlock> _blocks;
    std::vector<Core::SceneObject*> _objects;
    std::map<const Core::I3DObject*, std::string> _names;
    std::map<const NPC*, const CrowdBlock*> _origins;
};

}  // namespace Seasim
