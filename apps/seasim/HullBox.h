#pragma once
// A hull's footprint seen from above: the rotated rectangle of a static mesh entity's box.

#include <array>

namespace Core {
class StaticMeshEntity;
}

namespace Seasim {

/// Four corners in the (x, z) plane, in order round the rectangle.
class HullBox {
public:
    using Point = std::array<double, 2>;

    HullBox() = default;
    explicit HullBox(const std::array<Point, 4>& corners) : _corners(corners) {}
    /// The entity's own box (x across, z along its facing) placed at its current pose.
    static HullBox Of(const Core::StaticMeshEntity& entity);
    /// A box centred on (x, z) with an object's yaw: length along its facing (−sin yaw, cos yaw).
    static HullBox At(double x, double z, double yaw, double length, double width);

    const std::array<Point, 4>& Corners() const { return _corners; }
    /// True when the two rectangles share area (touching edges do not count).
    bool Overlaps(const HullBox& other) const;
    /// Smallest distance between the two outlines; 0 when they overlap.
    double Gap(const HullBox& other) const;

private:
    std::array<Point, 4> _corners{};
};

}  // namespace Seasim
