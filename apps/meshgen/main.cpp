// meshgen: writes the bundled navigation meshes as OBJ, or checks a file against the generator.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "MeshGenerator.h"
#include "ObjMeshWriter.h"

namespace {

// Lists the kinds returned by Kinds, so coast_large, which Generate also accepts, is not shown.
// Returns 2, the exit code for bad arguments.
int Usage() {
    std::fprintf(stderr,
                 "usage: meshgen KIND FILE.obj     write one mesh\n"
                 "       meshgen all DIRECTORY     write every mesh as DIRECTORY/KIND.obj\n"
                 "       meshgen --check KIND FILE.obj   compare a file with the generator's output\n"
                 "kinds:");
    for (const std::string& kind : MeshGen::MeshGenerator::Kinds()) {
        std::fprintf(stderr, " %s", kind.c_str());
    }
    std::fprintf(stderr, "\n");
    return 2;
}

/// Writes one mesh and loads it back through the navigation mesh to report its counts.
bool WriteOne(const std::string& kind, const std::string& file) {
    MeshGen::MeshData mesh;
    if (!MeshGen::MeshGenerator::Generate(kind, mesh)) {
        std::fprintf(stderr, "meshgen: unknown kind '%s'\n", kind.c_str());
        return false;
    }
    std::string error;
    if (!MeshGen::ObjMeshWriter::Write(mesh, file, error)) {
        std::fprintf(stderr, "meshgen: %s\n", error.c_str());
        return false;
    }
    // Loading the file back checks that the navigation mesh can read it; if the load fails, the
    // written file is still left on disk.
    auto loaded = Core::NavMesh::LoadObj(file, &error);
    if (!loaded) {
        std::fprintf(stderr, "meshgen: written mesh does not load: %s\n", error.c_str());
        return false;
    }
    std::printf("%s: %zu polygons, %zu edges, %zu regions, %zu portals\n", file.c_str(),
                loaded->GetPolygons().size(), loaded->GetNavEdges().size(), loaded->GetRegions().size(),
                loaded->GetPortals().size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Core::ErrorLog::SetEcho(false);
    // The check needs exactly four arguments; an unknown kind prints the usage and exits with 2.
    if (argc == 4 && std::string(argv[1]) == "--check") {
        MeshGen::MeshData mesh;
        if (!MeshGen::MeshGenerator::Generate(argv[2], mesh)) {
            return Usage();
        }
        std::ifstream stream(argv[3], std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        // A missing or unreadable file fails the stream test and counts as differing. Otherwise
        // the whole text must match byte for byte, header comments included, or the exit code is
        // 1.
        if (!stream || text.str() != MeshGen::ObjMeshWriter::ToText(mesh)) {
            std::fprintf(
                stderr, "meshgen: %s differs from the generator's %s mesh (run: meshgen all scenes/meshes)\n",
                argv[3], argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        return Usage();
    }
    const std::string kind = argv[1];
    if (kind == "all") {
        bool ok = true;
        for (const std::string& each : MeshGen::MeshGenerator::Kinds()) {
            // WriteOne is called before the && ok, so one failure does not skip the later kinds:
            // if deck fails, terminal is still written and the exit code is 1.
            ok = WriteOne(each, std::string(argv[2]) + "/" + each + ".obj") && ok;
        }
        return ok ? 0 : 1;
    }
    // An unknown single kind prints its own message and returns 1, not the usage code 2.
    return WriteOne(kind, argv[2]) ? 0 : 1;
}
