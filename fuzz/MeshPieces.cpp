/*
 * Turns a parsed mesh into a few small OBJ texts. Cut picks evenly spaced starting faces and hands
 * each to Piece. Piece walks forward from its face, renumbering used vertices from 1 and writing
 * group, depth and clearance lines only when they change, until the next face would pass the byte
 * limit.
 */
#include "MeshPieces.h"

#include <cstdio>
#include <map>

namespace {

std::string Format(const char* format, double a, double b = 0.0, double c = 0.0) {
    char text[96];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

// A negative limit is written as "unlimited", so -1 gives "#nav depth unlimited" and 2.5 gives
// "#nav depth 2.5".
std::string Limit(const char* what, float value) {
    return std::string("#nav ") + what + " " +
           (value < 0.0f ? std::string("unlimited") : Format("%.9g", value)) + "\n";
}

}  // namespace

std::vector<std::string> MeshPieces::Cut(const Core::MeshSource& mesh, int count, std::size_t maxBytes) {
    std::vector<std::string> pieces;
    std::size_t last = mesh.faces.size();
    for (int i = 0; i < count && !mesh.faces.empty(); ++i) {
        const std::size_t first =
            mesh.faces.size() * static_cast<std::size_t>(i) / static_cast<std::size_t>(count);
        // Starts come from size*i/count and never fall, so repeats are adjacent; with more pieces
        // than faces (3 faces, 6 pieces: 0,0,1,1,2,2) the repeats are skipped, and a count of zero
        // or less gives no pieces.
        if (first == last) {
            continue;
        }
        last = first;
        std::string piece = Piece(mesh, first, maxBytes);
        if (!piece.empty()) {
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

std::string MeshPieces::Piece(const Core::MeshSource& mesh, std::size_t first, std::size_t maxBytes) {
    std::string vertices;
    std::string faces;
    std::map<int, int> renumbered;
    int group = -1;
    float depth = -1.0f;
    float clearance = -1.0f;
    for (std::size_t f = first; f < mesh.faces.size(); ++f) {
        const Core::MeshSourceFace& face = mesh.faces[f];
        std::string addedVertices;
        std::string line;
        if (face.group != group && face.group >= 0 && face.group < static_cast<int>(mesh.groups.size())) {
            line += "g " + mesh.groups[static_cast<std::size_t>(face.group)] + "\n";
        }
        if (face.depth != depth || f == first) {
            line += Limit("depth", face.depth);
        }
        if (face.clearance != clearance || f == first) {
            line += Limit("clearance", face.clearance);
        }
        line += "f";
        // Vertices first met in this face are numbered after all accepted ones but kept apart, so
        // a face refused for size leaves the numbering untouched.
        std::map<int, int> added;
        for (const int index : face.vertices) {
            int number = 0;
            if (const auto known = renumbered.find(index); known != renumbered.end()) {
                number = known->second;
            } else if (const auto fresh = added.find(index); fresh != added.end()) {
                number = fresh->second;
            } else {
                number = static_cast<int>(renumbered.size() + added.size()) + 1;
                added.emplace(index, number);
                const auto& v = mesh.vertices[static_cast<std::size_t>(index)];
                addedVertices += Format("v %.9g %.9g %.9g\n", v.x, v.y, v.z);
            }
            line += " " + std::to_string(number);
        }
        line += "\n";
        // The first face is always taken, even when it alone exceeds maxBytes, so a piece is never
        // empty while faces remain.
        if (!faces.empty() &&
            vertices.size() + addedVertices.size() + faces.size() + line.size() > maxBytes) {
            break;
        }
        vertices += addedVertices;
        faces += line;
        renumbered.insert(added.begin(), added.end());
        group = face.group;
        depth = face.depth;
        clearance = face.clearance;
    }
    return vertices + faces;
}
