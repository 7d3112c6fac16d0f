// Writes the fuzz seed corpus: texts the serializer writes for the fuzzed trees.

#include <cstdio>
#include <string>

#include "ChunkTree.h"
#include "ConfigurationTree.h"
#include "Core/ErrorLog.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    Core::ErrorLog::SetEcho(false);
    const std::string directory = argv[1];
    bool ok = true;

    ConfigurationTree configurations;
    ok &= WriteSeed(directory, "configurations-builtin.txt", configurations.Export());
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
    CoreFramework::BitStream stream;
    chunks.WriteBinary(stream);
    ok &= WriteSeed(directory, "chunks-binary.bin",
                    std::string(stream.GetBytes().begin(), stream.GetBytes().end()));
    return ok ? 0 : 1;
}
