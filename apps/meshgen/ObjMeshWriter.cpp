/*
 * Turns a MeshData into OBJ text and saves it to a file. ToText writes two header comment lines,
 * then every vertex with three decimals, then each face as a list of 1-based indices. Group and
 * limit lines are written only where a face differs from the one before it, so a run of faces that
 * share settings carries them once. Write wraps ToText.
 */
#include "ObjMeshWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace MeshGen {
namespace {

// Negative limits print as "unlimited"; others use %g, so 14 prints as "14" and 4.5 as "4.5".
std::string Limit(float value) {
    if (value < 0.0f) {
        return "unlimited";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::string ObjMeshWriter::ToText(const MeshData& mesh) {
    std::ostringstream out;
    out << "# " << mesh.description << "\n";
    out << "# " << mesh.vertices.size() << " vertices, " << mesh.faces.size() << " faces\n";
    char line[96];
    for (const OrloMathLib::Vec3& v : mesh.vertices) {
        std::snprintf(line, sizeof line, "v %.3f %.3f %.3f\n", v.x, v.y, v.z);
        out << line;
    }
    std::string group;
    // Both start at -1 (unlimited), so leading unlimited faces write no limit line, while a first
    // face of depth 4 writes "#nav depth 4".
    float depth = -1.0f;
    float clearance = -1.0f;
    for (const MeshFace& face : mesh.faces) {
        // An empty group writes nothing, so a face without a group stays under the last named
        // group.
        if (face.group != group && !face.group.empty()) {
            out << "g " << face.group << "\n";
            group = face.group;
        }
        if (face.depth != depth) {
            out << "#nav depth " << Limit(face.depth) << "\n";
            depth = face.depth;
        }
        if (face.clearance != clearance) {
            out << "#nav clearance " << Limit(face.clearance) << "\n";
            clearance = face.clearance;
        }
        out << "f";
        for (int index : face.vertices) {
            // OBJ counts from 1, so vertex 0 is written as 1.
            out << " " << index + 1;
        }
        out << "\n";
    }
    return out.str();
}

bool ObjMeshWriter::Write(const MeshData& mesh, const std::string& file, std::string& error) {
    // Binary mode stops newline translation, so the file matches ToText byte for byte, as the
    // --check comparison needs.
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    if (!stream) {
        error = file + ": cannot be written";
        return false;
    }
    stream << ToText(mesh);
    if (!stream) {
        error = file + ": write failed";
        return false;
    }
    return true;
}

}  // namespace MeshGen
