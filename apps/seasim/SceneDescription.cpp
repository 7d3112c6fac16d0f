/*
 * Gives the scene records their lookups and run-length check: the combined frame and sample bounds
 * of a run, name searches over meshes and objects, and the text names of object and order kinds,
 * which index into lists kept in the enumerations' order.
 */
#include "SceneDescription.h"

namespace Seasim {

std::string RunSettings::CombinedFault() const {
    // Each ratio is checked apart from the single bounds, since both values can pass alone: a week
    // at dt 0.05 gives 604800 / 0.05 = 12096000 frames, over 1e7.
    if (duration / dt > kMaxFrames) {
        return "at most 10000000 frames (duration / dt): each frame is simulated and timed";
    }
    if (duration / sampleEvery > kMaxSamples) {
        return "at most 200000 trace samples per body (duration / sample_every): the replay keeps them all";
    }
    return {};
}

// Linear search that returns the first match or nullptr; the pointer points into objects and goes
// stale if that vector grows.
const ObjectSpec* SceneDescription::FindObject(const std::string& objectName) const {
    for (const ObjectSpec& object : objects) {
        if (object.name == objectName) {
            return &object;
        }
    }
    return nullptr;
}

const MeshSpec* SceneDescription::FindMesh(const std::string& meshName) const {
    for (const MeshSpec& mesh : meshes) {
        if (mesh.name == meshName) {
            return &mesh;
        }
    }
    return nullptr;
}

const std::vector<std::string>& ObjectKindNames() {
    static const std::vector<std::string> names = {"ship",  "buoy", "entity", "person",
                                                   "whale", "gull", "object"};
    return names;
}

const std::vector<std::string>& OrderKindNames() {
    static const std::vector<std::string> names = {
        "Stop",      "FollowPath", "ResumePath",   "ApplySpeed",     "ApplyFullSpeed",
        "FacePoint", "FaceObject", "FollowObject", "ApproachObject", "AbandonObject"};
    return names;
}

const char* ObjectKindName(ObjectKind kind) {
    return ObjectKindNames()[static_cast<std::size_t>(kind)].c_str();
}

const char* OrderKindName(OrderKind kind) {
    return OrderKindNames()[static_cast<std::size_t>(kind)].c_str();
}

}  // namespace Seasim
