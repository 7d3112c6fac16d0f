// Fuzz target: arbitrary text read as a scene file into a checked scene description (nothing runs).

#include <cstddef>
#include <cstdint>
#include <string>

#include "SceneReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Seasim::SceneDescription scene;
    Seasim::SceneError error;
    if (!Seasim::SceneReader::ReadText(text, "fuzz.json", scene, error) && error.expected.empty()) {
        __builtin_trap();
    }
    return 0;
}
