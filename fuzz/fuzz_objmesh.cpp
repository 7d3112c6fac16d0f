// Fuzz target: arbitrary text read as a navigation mesh file and, when it parses, built into a mesh
// and asked for the polygon under its first vertex.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "Core/ObjMeshReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Core::ErrorLog::SetEcho(false);
        return true;
    }();
    (void)quiet;

    const std::string text(reinterpret_cast<const char*>(data), size);
    Core::MeshSource source;
    std::string error;
    if (Core::ObjMeshReader::Parse(text, "fuzz.obj", source, error)) {
        if (const auto mesh = Core::NavMesh::Build(source, "fuzz.obj", &error)) {
            mesh->FindPolygon(source.vertices.front(), -1.0f);
        }
    }
    Core::ErrorLog::Clear();
    return 0;
}
