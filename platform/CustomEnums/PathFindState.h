#pragma once
// Results of the navigation mesh's path searches, with the keys and texts scripts and debug displays show.

namespace CustomEnums {

/// Outcome of a path search on the navigation mesh.
enum class PathFindState : int {
    OK = 0,
    InvalidStart = 1,
    InvalidDest = 2,
    NotFound = 3,
    InProgress = 4,
    Clear = 5,
};

/// Short key of a result ("OK", "InvalidStart", …, "In Progress", "Clear"); "" for other values.
constexpr const char* PathFindStateKey(PathFindState state) {
    switch (state) {
        case PathFindState::OK:
            return "OK";
        case PathFindState::InvalidStart:
            return "InvalidStart";
        case PathFindState::InvalidDest:
            return "InvalidDest";
        case PathFindState::NotFound:
            return "NotFound";
        case PathFindState::InProgress:
            return "In Progress";
        case PathFindState::Clear:
            return "Clear";
    }
    return "";
}

/// Descriptive text of a result ("Path Found", …); "" for other values.
constexpr const char* PathFindStateText(PathFindState state) {
    switch (state) {
        case PathFindState::OK:
            return "Path Found";
        case PathFindState::InvalidStart:
            return "Start location not on the NavMesh";
        case PathFindState::InvalidDest:
            return "Destination not on the NavMesh";
        case PathFindState::NotFound:
            return "Destination not reachable from Start";
        case PathFindState::InProgress:
            return "PathFinding is in Progress";
        case PathFindState::Clear:
            return "NavMesh or Agent has changed, path is cleared";
    }
    return "";
}

}  // namespace CustomEnums
