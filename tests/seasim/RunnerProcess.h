#pragma once
// Test helper: a scratch folder with scene files, and runs of the built seasim program in it.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace SeasimTest {

/// Result of one run of the program.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    /// Writes a file (relative to the folder) and returns its full path.
    std::string Write(const std::string& relative, const std::string& content) const;
    /// Copies a file of tests/seasim/data into the folder.
    void CopyData(const std::string& dataFile) const;

private:
    std::filesystem::path _path;
};

/// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
/// Runs build/bin/seasim with the arguments (shell-quoted by the caller) from the folder.
RunResult RunSeasim(const std::filesystem::path& workingFolder, const std::string& arguments);
/// One JSON record per line of a file the runner wrote (trace.jsonl, events.jsonl).
std::vector<nlohmann::json> JsonLines(const std::string& text);
/// The test scene of tests/seasim/data.
std::string DataFile(const std::string& name);

}  // namespace SeasimTest
