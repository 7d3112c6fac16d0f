/*
 * Turns OBJ text into a MeshSource in one pass over its lines: each line is split into words, and
 * the first word picks the statement. Vertices, faces and group names are appended as they come.
 * The current group and the depth and clearance limits set by the last "#nav" lines carry from
 * line to line and are stamped onto each face as it is read, so they apply only to faces after
 * them. A bad line stops the parse with a located message and leaves `out` untouched; after the
 * loop, faces read before the first group get a group of their own.
 */
#include "Core/ObjMeshReader.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace Core {
namespace {

/// Splits a line into blank-separated words, reusing the strings `words` holds from the line
/// before: a string stream and fresh strings for every line cost more than the rest of the reading.
void SplitWords(const std::string& line, std::vector<std::string>& words) {
    // The cast to unsigned char keeps std::isspace defined for bytes above 127, which a plain char
    // may hold as negative values.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && blank(line[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < line.size() && !blank(line[at])) {
            ++at;
        }
        if (at > start) {
            // A new string is added only when this line has more words than any line before;
            // assign then reuses the existing string's capacity.
            if (count == words.size()) {
                words.emplace_back();
            }
            words[count++].assign(line, start, at - start);
        }
    }
    // Drops the words a longer earlier line left behind, so `words` holds exactly this line's
    // words.
    words.resize(count);
}

std::string Located(const std::string& name, int line, const std::string& fault) {
    return name + ":" + std::to_string(line) + ": " + fault;
}

bool ParseFloat(const std::string& word, float& value) {
    const char* begin = word.c_str();
    char* end = nullptr;
    // ParseFloat leaves errno unchecked: an overflowing word such as "1e99" parses as an infinity,
    // which every caller rejects through std::isfinite.
    errno = 0;
    value = std::strtof(begin, &end);
    // The whole word must be consumed, so "1.5m" fails; an empty word fails because nothing is
    // read.
    return end != begin && *end == '\0';
}

bool ParseInt(const std::string& word, long& value) {
    const char* begin = word.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtol(begin, &end, 10);
    // ERANGE rejects a value outside long instead of accepting the clamped LONG_MAX or LONG_MIN.
    return end != begin && *end == '\0' && errno == 0;
}

/// Reads a "#nav depth X" or "#nav clearance X" value; "unlimited" and negative values mean no limit.
bool ParseLimit(const std::string& word, float& value) {
    if (word == "unlimited") {
        // Every way of saying "no limit" ends as -1, the value faces start with.
        value = -1.0f;
        return true;
    }
    // "inf" and "nan" parse with strtof, so they must be refused here.
    if (!ParseFloat(word, value) || !std::isfinite(value)) {
        return false;
    }
    if (value < 0.0f) {
        value = -1.0f;
    }
    return true;
}

}  // namespace

bool ObjMeshReader::Parse(const std::string& text, const std::string& name, MeshSource& out,
                          std::string& error) {
    MeshSource source;
    std::map<std::string, int> groupIndex;
    int currentGroup = -1;
    float depth = -1.0f;
    float clearance = -1.0f;

    std::istringstream stream(text);
    std::string line;
    std::vector<std::string> words;
    int lineNumber = 0;
    // Lines are counted from 1 for the messages; a final line without '\n' is still read.
    while (std::getline(stream, line)) {
        ++lineNumber;
        // Removes the carriage return of CRLF files so the last word compares equal.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        SplitWords(line, words);
        if (words.empty()) {
            continue;
        }
        const std::string& keyword = words[0];
        if (keyword == "#nav") {
            // Only the exact word "#nav" takes this branch; "#navigation" or "#nav2" fall through
            // as ordinary comments.
            if (words.size() != 3 || (words[1] != "depth" && words[1] != "clearance")) {
                error = Located(name, lineNumber, "expected \"#nav depth X\" or \"#nav clearance X\"");
                return false;
            }
            // Picks which running limit the value overwrites; it stays in force for every later
            // face until the next line of the same kind.
            float& limit = words[1] == "depth" ? depth : clearance;
            if (!ParseLimit(words[2], limit)) {
                error = Located(name, lineNumber, "bad number '" + words[2] + "' for " + words[1]);
                return false;
            }
        } else if (keyword[0] == '#') {
            continue;
        } else if (keyword == "v") {
            // Words past the third coordinate, such as an OBJ w weight, are ignored.
            if (words.size() < 4) {
                error = Located(name, lineNumber, "vertex needs three coordinates");
                return false;
            }
            float coordinates[3];
            for (int i = 0; i < 3; ++i) {
                if (!ParseFloat(words[i + 1], coordinates[i])) {
                    error = Located(name, lineNumber, "bad number '" + words[i + 1] + "'");
                    return false;
                }
                if (!std::isfinite(coordinates[i])) {
                    error =
                        Located(name, lineNumber, "coordinate '" + words[i + 1] + "' is not a finite number");
                    return false;
                }
                if (std::fabs(coordinates[i]) > kMaxCoordinate) {
                    error = Located(name, lineNumber,
                                    "coordinate '" + words[i + 1] + "' is beyond 100000 m from the origin");
                    return false;
                }
            }
            source.vertices.emplace_back(coordinates[0], coordinates[1], coordinates[2]);
        } else if (keyword == "f") {
            // The running group and limits are copied in before any check, so each face records
            // the state at its own line.
            MeshSourceFace face;
            face.line = lineNumber;
            face.group = currentGroup;
            face.depth = depth;
            face.clearance = clearance;
            if (words.size() < 4) {
                error = Located(name, lineNumber, "face has fewer than three vertices");
                return false;
            }
            // Only vertices read so far count: a face naming a later vertex fails, as do relative
            // indices reaching before the first.
            const long count = static_cast<long>(source.vertices.size());
            for (std::size_t i = 1; i < words.size(); ++i) {
                // Only the vertex index counts: "v", "v/vt", "v//vn", "v/vt/vn".
                const std::string indexText = words[i].substr(0, words[i].find('/'));
                long index = 0;
                if (!ParseInt(indexText, index)) {
                    error = Located(name, lineNumber, "bad vertex index '" + words[i] + "'");
                    return false;
                }
                // With 10 vertices read, index 3 gives 2 and index -1 gives 9 (the last vertex);
                // index -11 gives -1 and is rejected below. Index 0 also resolves to 10, and it is
                // refused explicitly because OBJ has no vertex 0.
                const long resolved = index > 0 ? index - 1 : count + index;
                if (index == 0 || resolved < 0 || resolved >= count) {
                    error = Located(name, lineNumber,
                                    "vertex index " + std::to_string(index) + " out of range (" +
                                        std::to_string(count) + " vertices so far)");
                    return false;
                }
                face.vertices.push_back(static_cast<int>(resolved));
            }
            source.faces.push_back(std::move(face));
        } else if (keyword == "g") {
            // A bare "g" names the group "default"; further words are joined by single spaces, so
            // "g a   b" and "g a b" are the same group.
            std::string groupName = words.size() > 1 ? words[1] : "default";
            for (std::size_t i = 2; i < words.size(); ++i) {
                groupName += " " + words[i];
            }
            // A name seen before selects its existing index, so faces split over several "g" lines
            // of one name share a group.
            const auto found = groupIndex.find(groupName);
            if (found != groupIndex.end()) {
                currentGroup = found->second;
            } else {
                currentGroup = static_cast<int>(source.groups.size());
                groupIndex.emplace(groupName, currentGroup);
                source.groups.push_back(groupName);
            }
        }
        // vt, vn, o, s, usemtl, mtllib and the like say nothing about navigation.
    }
    // lineNumber now holds the count of lines read, which places the message at the end of the
    // file.
    if (source.faces.empty()) {
        error = name + ":" + std::to_string(lineNumber) + ": the file has no faces";
        return false;
    }
    // Faces read before the first group join a group of their own.
    if (!source.groups.empty()) {
        // Ungrouped faces take the index one past the named groups, the slot the name pushed below
        // fills.
        for (MeshSourceFace& face : source.faces) {
            if (face.group < 0) {
                face.group = static_cast<int>(source.groups.size());
            }
        }
        bool ungrouped = false;
        for (const MeshSourceFace& face : source.faces) {
            ungrouped = ungrouped || face.group == static_cast<int>(source.groups.size());
        }
        if (ungrouped) {
            // If the file named a group "default" itself, the extra group gets a distinct name.
            // For example, groups {"default", "hull"} give the ungrouped faces index 2, named
            // "default (ungrouped)".
            source.groups.push_back(groupIndex.count("default") ? "default (ungrouped)" : "default");
        }
    }
    // `out` is written only here, so every failure above leaves the caller's MeshSource as it was.
    out = std::move(source);
    return true;
}

}  // namespace Core
