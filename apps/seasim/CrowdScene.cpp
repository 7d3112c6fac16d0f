/*
 * Reads the scene's "crowds" list into CrowdBlocks, stopping at the first fault, which SceneError
 * reports with its JSON path. Spawn must run after the script has bound the blocks' main
 * variables. It creates a scene object for each listed person and each roamer, and adds it as an
 * agent to the crowd main the variable holds. It records npc-to-block origins and object names,
 * which CrowdReadout uses for sampling intervals, expectations and names. Origins point into
 * _blocks, so _blocks must not change after Spawn. The destructor removes every created object
 * from the engine.
 */
#include "CrowdScene.h"

#include <cstdio>

#include "ChannelScript.h"
#include "Core/CoreEngine.h"
#include "CustomEnums/NPCType.h"
#include "CustomEnums/PathFollowMode.h"
#include "EventJournal.h"
#include "aimain/crowd/AIMainCrowd.h"

namespace Seasim {
namespace {

/// Reads the checked parts of a block; each fault names its JSON path.
class BlockReader {
public:
    BlockReader(const std::string& file, SceneError& error) : _file(file), _error(error) {}

    // Overwrites the error and returns false, so a check can end with return Fail(...).
    bool Fail(const std::string& path, const std::string& expected) {
        _error = SceneError{_file, path, expected};
        return false;
    }

    // Needs exactly three numbers; every fault gets the same message at the given path.
    bool Point(const nlohmann::json& value, const std::string& path, std::array<double, 3>& out) {
        if (!value.is_array() || value.size() != 3) {
            return Fail(path, "[x, y, z] in metres");
        }
        for (int i = 0; i < 3; ++i) {
            if (!value[i].is_number()) {
                return Fail(path, "[x, y, z] in metres");
            }
            out[i] = value[i].get<double>();
        }
        return true;
    }

    // Any key outside the list fails at its own path, e.g. crowds[0].colour. Keys that are absent
    // keep the CrowdBlock defaults.
    bool Block(const nlohmann::json& block, const std::string& path, CrowdBlock& out) {
        static const std::vector<std::string> keys{"main",   "name", "type",   "mode",        "parameters",
                                                   "people", "roam", "expect", "sample_every"};
        if (!block.is_object()) {
            return Fail(path, "an object with main, name, type, mode, parameters, people, roam, expect");
        }
        for (const auto& [key, value] : block.items()) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                return Fail(path + "." + key,
                            "one of main, name, type, mode, parameters, people, roam, expect, sample_every");
            }
            (void)value;
        }
        out.jsonPath = path;
        // rfind('$', 0) is 0 only when the name starts with '$'. "$crowd" passes; "crowd" gets
        // npos, which is non-zero, and fails.
        if (!block.contains("main") || !block["main"].is_string() ||
            block["main"].get<std::string>().rfind('$', 0)) {
            return Fail(path + ".main", "a $variable holding a crowd main");
        }
        out.main = block["main"];
        // Without a name, people are spawned as person-1, person-2 and so on.
        out.name = block.value("name", std::string("person"));
        if (block.contains("type")) {
            const std::string type = block["type"].is_string() ? block["type"].get<std::string>() : "";
            // Set to -1 so a name that matches nothing fails below; a type that is not a string
            // becomes an empty name.
            out.type = -1;
            for (int value = 0; value < CustomEnums::kNPCTypeCount; ++value) {
                if (type == CustomEnums::NPCTypeName(value)) {
                    out.type = value;
                }
            }
            // VelocityAgent is accepted by its name even when the loop over the first
            // kNPCTypeCount names does not match it.
            if (type == "VelocityAgent") {
                out.type = static_cast<int>(CustomEnums::NPCType::VelocityAgent);
            }
            if (out.type < 0) {
                return Fail(path + ".type", "Default, Player, CrewMember, Drowning or VelocityAgent");
            }
        }
        if (block.contains("mode")) {
            const std::string mode = block["mode"].is_string() ? block["mode"].get<std::string>() : "";
            // Matched the same way as type: by the enum's display name, with -1 left when nothing
            // matches.
            out.mode = -1;
            for (int value = 0; value < CustomEnums::kPathFollowModeCount; ++value) {
                if (mode == CustomEnums::PathFollowModeName(value)) {
                    out.mode = value;
                }
            }
            if (out.mode < 0) {
                return Fail(path + ".mode",
                            "a path-follow mode key (Roam, Patrol, BackAndForth, Circle, Wait, ...)");
            }
        }
        if (block.contains("parameters") &&
            !Parameters(block["parameters"], path + ".parameters", out.parameters)) {
            return false;
        }
        if (block.contains("people")) {
            if (!block["people"].is_array()) {
                return Fail(path + ".people", "a list of { at, goals }");
            }
            for (std::size_t i = 0; i < block["people"].size(); ++i) {
                const nlohmann::json& person = block["people"][i];
                const std::string where = path + ".people[" + std::to_string(i) + "]";
                CrowdPerson described;
                if (!person.is_object() || !person.contains("at") ||
                    !Point(person["at"], where + ".at", described.at)) {
                    // If the person is an object with "at", Point has already stored its more
                    // precise fault, so false is returned as is; otherwise the whole person is
                    // reported.
                    return person.is_object() && person.contains("at") ? false : Fail(where, "{ at, goals }");
                }
                // goals are optional; a person without them gets no goals.
                const nlohmann::json goals = person.value("goals", nlohmann::json::array());
                for (std::size_t g = 0; g < goals.size(); ++g) {
                    std::array<double, 3> goal{};
                    if (!Point(goals[g], where + ".goals[" + std::to_string(g) + "]", goal)) {
                        return false;
                    }
                    described.goals.push_back(goal);
                }
                out.people.push_back(described);
            }
        }
        if (block.contains("roam")) {
            const nlohmann::json& roam = block["roam"];
            // count must be an integer from 0 to 100000; the area is optional and must have
            // exactly four entries.
            if (!roam.is_object() || !roam.contains("count") || !roam["count"].is_number_integer() ||
                roam["count"].get<int>() < 0 || roam["count"].get<int>() > 100000) {
                return Fail(path + ".roam", "{ count (0 … 100000), area [x0, z0, x1, z1] (optional) }");
            }
            out.roamers = roam["count"];
            if (roam.contains("area")) {
                if (!roam["area"].is_array() || roam["area"].size() != 4) {
                    return Fail(path + ".roam.area", "[x0, z0, x1, z1]");
                }
                out.area = roam["area"].get<std::vector<double>>();
            }
        }
        if (block.contains("sample_every")) {
            if (!block["sample_every"].is_number() || block["sample_every"].get<double>() <= 0.0) {
                return Fail(path + ".sample_every", "seconds above 0 between a person's trace records");
            }
            out.sampleEvery = block["sample_every"];
        }
        if (block.contains("expect")) {
            const nlohmann::json& expect = block["expect"];
            if (!expect.is_object()) {
                return Fail(path + ".expect", "{ all_arrive, max_stuck, max_overlap_share }");
            }
            out.expectAllArrive = expect.value("all_arrive", false);
            // Missing expectations stay off: all_arrive false, and -1 for both limits, which
            // CrowdReadout skips.
            out.expectMaxStuck = expect.value("max_stuck", -1);
            out.expectMaxOverlapShare = expect.value("max_overlap_share", -1.0);
        }
        return true;
    }

    // Each accepted key writes its float field through the pointer table; fields not named keep
    // their earlier values. Values are narrowed to float.
    bool Parameters(const nlohmann::json& value, const std::string& path, NPCParameters& out) {
        if (!value.is_object()) {
            return Fail(path, "an object of NPC parameters");
        }
        const std::map<std::string, float*> floats{{"min_radius", &out.minRadius},
                                                   {"max_radius", &out.maxRadius},
                                                   {"min_speed", &out.minSpeed},
                                                   {"walk_speed", &out.walkSpeed},
                                                   {"run_speed", &out.runSpeed},
                                                   {"slope_speed1", &out.slopeSpeed1},
                                                   {"slope_speed2", &out.slopeSpeed2},
                                                   {"slope_speed3", &out.slopeSpeed3},
                                                   {"neighbour_factor", &out.neighbourFactor},
                                                   {"wall_look_ahead", &out.wallLookAhead},
                                                   {"wait_min_ms", &out.waitMin},
                                                   {"wait_max_ms", &out.waitMax}};
        for (const auto& [key, number] : value.items()) {
            const auto found = floats.find(key);
            if (found == floats.end() || !number.is_number()) {
                return Fail(path + "." + key,
                            "a number for one of min_radius, max_radius, min_speed, walk_speed, run_speed, "
                            "slope_speed1..3, neighbour_factor, wall_look_ahead, wait_min_ms, wait_max_ms");
            }
            *found->second = number.get<float>();
        }
        return true;
    }

private:
    const std::string& _file;
    SceneError& _error;
};

// Builds the text NPC::Import reads: path state 0, the mode, goal iterator 0 and one GlobalGoal
// per goal. %.9g gives enough digits for a float to read back unchanged; the goal {1.5, 0, -2}
// becomes "<GlobalGoal>1.5 0 -2</GlobalGoal>".
std::string StoredState(int mode, const std::vector<std::array<double, 3>>& goals) {
    std::string text = "<AIAgent>\n\t<PathFollower PathState=\"0\" PathFollowMode=\"" + std::to_string(mode) +
                       "\" GlobalGoalIterator=\"0\">\n";
    for (const auto& goal : goals) {
        char line[160];
        std::snprintf(line, sizeof(line), "\t\t<GlobalGoal>%.9g %.9g %.9g</GlobalGoal>\n", goal[0], goal[1],
                      goal[2]);
        text += line;
    }
    return text + "\t</PathFollower>\n</AIAgent>\n";
}

}  // namespace

CrowdScene::~CrowdScene() {
    for (Core::SceneObject* object : _objects) {
        Core::CoreEngine::Instance().RemoveObject(object);
    }
}

// A missing or null "crowds" means no crowds. On a fault, blocks read before it stay in _blocks.
bool CrowdScene::Read(const nlohmann::json& crowds, const std::string& file, SceneError& error) {
    if (crowds.is_null()) {
        return true;
    }
    BlockReader reader(file, error);
    if (!crowds.is_array()) {
        return reader.Fail("crowds", "a list of crowd blocks");
    }
    for (std::size_t i = 0; i < crowds.size(); ++i) {
        CrowdBlock block;
        if (!reader.Block(crowds[i], "crowds[" + std::to_string(i) + "]", block)) {
            return false;
        }
        _blocks.push_back(std::move(block));
    }
    return true;
}

void CrowdScene::Spawn(const ChannelScript& script, EventJournal& journal) {
    Core::CoreEngine& engine = Core::CoreEngine::Instance();
    for (const CrowdBlock& block : _blocks) {
        auto* crowd = dynamic_cast<AIMainCrowd*>(script.GetReference(block.main));
        // A block whose variable holds no crowd main, or a main without a navigation mesh, is
        // journaled and skipped, and the remaining blocks still spawn.
        if (crowd == nullptr || crowd->GetNavMesh() == nullptr) {
            auto record = journal.Make("crowd");
            record["block"] = block.jsonPath;
            record["message"] = block.main + " holds no crowd main with a mesh; the block is skipped";
            journal.Add(std::move(record));
            continue;
        }
        std::vector<CrowdPerson> people = block.people;
        for (int i = 0; i < block.roamers; ++i) {
            OrloMathLib::Vec3 at;
            // Takes up to 50 random walkable points looking for one inside the area. When all 50
            // fall outside, the last one is used anyway. When no point comes back, at is left as
            // it was.
            for (int attempt = 0; attempt < 50; ++attempt) {
                const auto point = crowd->GetRandomWalkablePoint(0.2f);
                if (!point) {
                    break;
                }
                at = *point;
                if (block.area.empty() || (at.x >= block.area[0] && at.z >= block.area[1] &&
                                           at.x <= block.area[2] && at.z <= block.area[3])) {
                    break;
                }
            }
            // Roamers get no goals.
            people.push_back(CrowdPerson{{at.x, at.y, at.z}, {}});
        }
        int number = 0;
        for (const CrowdPerson& person : people) {
            // Numbering runs over the listed people and then the roamers. Two people and one
            // roamer give person-1, person-2 and person-3, the roamer being person-3.
            const std::string name = block.name + "-" + std::to_string(++number);
            Core::SceneObject* object = engine.Create<Core::SceneObject>(
                name, OrloMathLib::Vec3d(person.at[0], person.at[1], person.at[2]));
            // Recorded before AddAgent, so an object whose agent is refused is still named and
            // still removed by the destructor.
            _objects.push_back(object);
            _names[object] = name;
            // Copied because AddAgent takes a pointer to the type.
            int type = block.type;
            auto* npc = dynamic_cast<NPC*>(crowd->AddAgent(object, &type));
            if (npc == nullptr) {
                continue;
            }
            _origins[npc] = &block;
            npc->SetParameters(block.parameters);
            // The stored state is imported only when there are goals or a mode other than 0;
            // otherwise the NPC keeps its follower's own start state.
            if (!person.goals.empty() || block.mode != 0) {
                std::string text = StoredState(block.mode, person.goals);
                npc->Import(0, text);
            }
        }
    }
}

// The empty string marks objects not spawned here, and CrowdReadout falls back on the world's name
// for them.
std::string CrowdScene::NameOf(const Core::I3DObject* object) const {
    const auto found = _names.find(object);
    return found != _names.end() ? found->second : std::string();
}

}  // namespace Seasim
