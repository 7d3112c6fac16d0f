/*
 * Gives each test its own temporary folder and runs the built seasim program through the shell
 * inside it. RunSeasim redirects the program's stdout and stderr into run.stdout and run.stderr in
 * that folder and reads them back once it exits, so tests inspect whole files rather than pipes.
 * JsonLines then splits the trace and event files into records. Source and binary locations come
 * from the SEASIM_SOURCE_DIR and SEASIM_BINARY_DIR macros.
 */
#include "RunnerProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace SeasimTest {

ScratchFolder::ScratchFolder(const std::string& name)
    : _path(std::filesystem::temp_directory_path() /
            ("seasim-test-" + name + "-" + std::to_string(static_cast<long>(getpid())))) {
    // Clears anything left by an earlier run with the same name and pid, so each test starts
    // empty.
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload does not throw, so a destructor run during stack unwinding cannot
    // terminate the program.
    std::filesystem::remove_all(_path, ignored);
}

std::string ScratchFolder::Write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path file = _path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
}

void ScratchFolder::CopyData(const std::string& dataFile) const {
    std::filesystem::copy_file(DataFile(dataFile), _path / dataFile,
                               std::filesystem::copy_options::overwrite_existing);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string DataFile(const std::string& name) {
    return std::string(SEASIM_SOURCE_DIR) + "/tests/seasim/data/" + name;
}

RunResult RunSeasim(const std::filesystem::path& workingFolder, const std::string& arguments) {
    const std::filesystem::path out = workingFolder / "run.stdout";
    const std::filesystem::path err = workingFolder / "run.stderr";
    // Paths are single-quoted for the shell; the arguments are pasted in as they are, so callers
    // quote them themselves.
    const std::string command = "cd '" + workingFolder.string() + "' && '" + SEASIM_BINARY_DIR +
                                "/bin/seasim' " + arguments + " >'" + out.string() + "' 2>'" + err.string() +
                                "'";
    const int status = std::system(command.c_str());
    RunResult result;
    // A program killed by a signal has no exit status and is reported as -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> records;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // parse throws on any line that is not JSON, which fails the calling test.
        records.push_back(nlohmann::json::parse(line));
    }
    return records;
}

}  // namespace SeasimTest
