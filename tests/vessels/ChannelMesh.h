#pragma once
// Builds OBJ text of a channel along x for the path-follower tests: one quad per section.

#include <sstream>
#include <string>
#include <vector>

namespace VesselTest {

/// A channel whose cross-section i lies at x = i × spacing and spans z = 0 … widths[i]; the quad
/// between two cross-sections is one polygon. With `sectionsPerRegion` > 0 the quads are grouped
/// into regions of that many sections.
inline std::string ChannelObj(const std::vector<float>& widths, float spacing, int sectionsPerRegion = 0) {
    std::ostringstream out;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        out << "v " << static_cast<float>(i) * spacing << " 0 0\n";
        out << "v " << static_cast<float>(i) * spacing << " 0 " << widths[i] << "\n";
    }
    for (std::size_t i = 0; i + 1 < widths.size(); ++i) {
        if (sectionsPerRegion > 0 && i % static_cast<std::size_t>(sectionsPerRegion) == 0) {
            out << "g region" << i / static_cast<std::size_t>(sectionsPerRegion) << "\n";
        }
        const std::size_t a = 2 * i + 1;  // (x_i, 0)
        out << "f " << a << " " << a + 1 << " " << a + 3 << " " << a + 2 << "\n";
    }
    return out.str();
}

}  // namespace VesselTest
