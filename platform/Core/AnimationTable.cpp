#include "Core/AnimationTable.h"

namespace Core {
namespace {

std::map<std::string, std::map<int, float>> Defaults() {
    // Whales: swim (loops), blow, pectoral-fin slap, tail slap, spy hop, breach.
    // Seagulls: idle in water (loops), look around in water, swim (loops), take off from water,
    // fly (loops), glide (loops), touch down on water, touch down on an object, idle, look around,
    // sit down, sit, look around seated, stand up, take off from an object, walk.
    return {{"Whale", {{0, 0.0f}, {1, 3.0f}, {2, 5.0f}, {3, 6.5f}, {4, 12.0f}, {5, 4.0f}}},
            {"Seagull",
             {{0, 0.0f},
              {1, 2.5f},
              {2, 0.0f},
              {3, 1.0f},
              {4, 0.0f},
              {5, 0.0f},
              {6, 0.8f},
              {7, 0.6f},
              {8, 3.0f},
              {9, 2.5f},
              {10, 1.0f},
              {11, 4.0f},
              {12, 2.5f},
              {13, 0.8f},
              {14, 0.8f},
              {15, 1.5f}}}};
}

}  // namespace

std::map<std::string, std::map<int, float>>& AnimationTable::Rows() {
    static std::map<std::string, std::map<int, float>> rows = Defaults();
    return rows;
}

unsigned& AnimationTable::Version() {
    static unsigned version = 0;
    return version;
}

unsigned AnimationTable::GetVersion() {
    return Version();
}

float AnimationTable::GetDuration(const std::string& kind, int code) {
    const auto row = Rows().find(kind);
    if (row == Rows().end()) {
        return kUnknownDuration;
    }
    const auto cell = row->second.find(code);
    return cell == row->second.end() ? kUnknownDuration : cell->second;
}

void AnimationTable::SetDuration(const std::string& kind, int code, float seconds) {
    Rows()[kind][code] = seconds;
    ++Version();
}

void AnimationTable::ResetDefaults() {
    Rows() = Defaults();
    ++Version();
}

}  // namespace Core
