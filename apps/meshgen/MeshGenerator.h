#pragma once
// Builds the navigation meshes of the bundled scenes.

#include <string>
#include <vector>

#include "MeshData.h"

namespace MeshGen {

/// The bundled meshes. Water meshes lie at y = 0 (x east, z north); faces touching the shore are
/// shallow, open water is deep. Every mesh is the same on every run.
class MeshGenerator {
public:
    /// Names of the bundled meshes: open_sea, channel, harbour_small, harbour_large, quay, deck, terminal.
    /// `Generate` also takes coast_large (not bundled: the large harbour ten times its size, about as many
    /// faces per kilometre of natural shore, for the path search benchmark).
    static const std::vector<std::string>& Kinds();
    /// The mesh of that kind; false for an unknown kind.
    static bool Generate(const std::string& kind, MeshData& out);

    /// A square of open water `size` metres across, centred on the origin.
    static MeshData OpenSea(float size = 10000.0f);
    /// A winding channel `width` metres wide and `length` long along z, open at both ends.
    static MeshData Channel(float width = 300.0f, float length = 6000.0f);
    /// A harbour basin 5 km × 3.5 km with piers on two shores, five islands and a 200 m entrance in the
    /// south leading through a short channel to a strip of open sea. `large` samples the shores finely
    /// (over 10,000 triangles); the small variant is coarse. `scale` enlarges the layout, not the natural
    /// shores' sampling.
    static MeshData Harbour(bool large, float scale = 1.0f);
    /// A quay (y = 0) with four ramps of 10 m run at 0°, 20°, 40° and 70°, each ending on a landing; groups
    /// "quay", "ramp0", "ramp20", "ramp40", "ramp70".
    static MeshData Quay();
    /// A ship's main deck (y = 8) 105 m long and 20 m wide with a pointed bow, a deckhouse and two
    /// hatches as holes.
    static MeshData Deck();
    /// A ferry terminal's forecourt 300 m × 200 m (y = 0) for pedestrians: a terminal building, two
    /// warehouses with a 1.5 m passage between them, two sheds with a 3 m corridor, a fence with a 1.2 m
    /// door, kiosks as holes, and a 36° ramp of 8 m width up to a landing on the north side. Cells of at most
    /// 4 m on a rectilinear grid.
    static MeshData Terminal();
};

}  // namespace MeshGen
