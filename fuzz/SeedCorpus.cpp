// Writes the fuzz seed corpus: texts the serializer writes for the fuzzed trees, or small pieces of
// navigation meshes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ChunkTree.h"
#include "ConfigurationTree.h"
#include "Core/ErrorLog.h"
#include "MeshPieces.h"

namespace {

// Writes the text as raw bytes to directory/name; a path that cannot be opened is reported on
// stderr and gives false.
bool WriteSeed(const std::string& directory, const std::string& name, const std::string& text) {
    const std::string path = directory + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return true;
}

/// Pieces of each mesh file small enough for the mesh target's input limit; a mesh that does not
/// parse is reported and skipped.
bool WriteMeshPieces(const std::string& directory, int count, char** files) {
    bool ok = true;
    // Each file is read whole and parsed; a parse failure is printed and that file skipped, but
    // the run still ends with a failure status.
    for (int i = 0; i < count; ++i) {
        std::ifstream in(files[i], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Core::MeshSource mesh;
        std::string error;
        if (!Core::ObjMeshReader::Parse(text.str(), files[i], mesh, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ok = false;
            continue;
        }
        // Pieces are named after the file's stem, so harbor.obj gives harbor-piece1.obj,
        // harbor-piece2.obj and so on, up to six pieces of about 1800 bytes each.
        const std::string stem = std::filesystem::path(files[i]).stem().string();
        int n = 0;
        for (const std::string& piece : MeshPieces::Cut(mesh, 6, 1800)) {
            ok &= WriteSeed(directory, stem + "-piece" + std::to_string(++n) + ".obj", piece);
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Mesh mode needs the flag and a directory; with no mesh files after them it writes nothing
    // and succeeds. Exit status is 0 on success, 1 when any write or parse fails, 2 for wrong
    // usage.
    if (argc >= 3 && std::string(argv[1]) == "--mesh-pieces") {
        return WriteMeshPieces(argv[2], argc - 3, argv + 3) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n       %s --mesh-pieces DIRECTORY MESH.obj...\n", argv[0],
                     argv[0]);
        return 2;
    }
    Core::ErrorLog::SetEcho(false);
    const std::string directory = argv[1];
    bool ok = true;

    ConfigurationTree configurations;
    ok &= WriteSeed(directory, "configurations-builtin.txt", configurations.Export());
    // One configuration is added so the second seed holds one more configuration, with a
    // fractional float, a negative int and a set bool.
    auto* tug = new AgentConfiguration("Tug", &configurations.GetManager(), 9);
    tug->SetFloat(VesselKey::PathFindTimeMs, 12345.678f);
    tug->SetInt(VesselKey::MaxNumberRestartTries, -2);
    tug->SetBool(VesselKey::KeepDebugTrail, true);
    configurations.GetManager().AddConfiguration(tug);
    ok &= WriteSeed(directory, "configurations-custom.txt",
                    "<!-- edited by hand -->\n" + configurations.Export());

    ChunkTree chunks;
    ok &= WriteSeed(directory, "chunks-default.txt", chunks.Export());
    chunks.SetSampleValues();
    const std::string text = chunks.Export();
    ok &= WriteSeed(directory, "chunks-values.txt", text);
    // The binary seed is the chunk tree with sample values, written to a bit stream and copied
    // byte for byte into the seed file.
    CoreFramework::BitStream stream;
    chunks.WriteBinary(stream);
    ok &= WriteSeed(directory, "chunks-binary.bin",
                    std::string(stream.GetBytes().begin(), stream.GetBytes().end()));
    return ok ? 0 : 1;
}
