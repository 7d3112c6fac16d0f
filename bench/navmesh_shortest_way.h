#pragma once
// The exact shortest way for a point on the water an agent may use: the length reference of the path
// search benchmark (untimed).

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

#include "Core/NavEdge.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"

namespace NavBench {

/// A* over the visibility graph of the reflex corners of the usable water (polygons deep and clear enough
/// for the agent, joined by edges wide enough for it). What a corner sees is found by sweeping angular
/// windows from it through the polygons, and kept for later queries; only lines tangent to the shore at
/// the corners they end on are kept, since no shortest way turns at a corner it does not wrap.
class ShortestWay {
public:
    using Vec3 = OrloMathLib::Vec3;

    ShortestWay(const Core::NavMesh& mesh, float width, float depth)
        : _mesh(mesh), _width(width), _depth(depth) {
        const auto& polygons = mesh.GetPolygons();
        int vertexCount = 0;
        for (const Core::NavPolygon* polygon : polygons) {
            for (int index : polygon->GetVertexIndices()) {
                vertexCount = std::max(vertexCount, index + 1);
            }
        }
        _cornerOf.assign(static_cast<std::size_t>(vertexCount), -1);
        std::vector<double> angle(static_cast<std::size_t>(vertexCount), 0.0);
        std::vector<std::vector<Point>> walls(static_cast<std::size_t>(vertexCount));
        std::vector<Point> where(static_cast<std::size_t>(vertexCount));
        std::vector<char> blocked(static_cast<std::size_t>(vertexCount), 0);
        for (const Core::NavPolygon* polygon : polygons) {
            if (!Usable(polygon)) {
                continue;
            }
            const auto& corners = polygon->GetVertices();
            const auto& indices = polygon->GetVertexIndices();
            const std::size_t n = corners.size();
            for (std::size_t i = 0; i < n; ++i) {
                const Point here = Flat(corners[i]);
                const Point before = Flat(corners[(i + n - 1) % n]);
                const Point after = Flat(corners[(i + 1) % n]);
                const double a =
                    std::atan2(Cross(after - here, before - here), Dot(after - here, before - here));
                angle[indices[i]] += std::fabs(a);
                where[indices[i]] = here;
                const Core::NavEdge* side = polygon->GetEdges()[i];
                if (!Crossable(side, polygon)) {
                    blocked[indices[i]] = blocked[indices[(i + 1) % n]] = 1;
                    walls[indices[i]].push_back(after);
                    walls[indices[(i + 1) % n]].push_back(here);
                }
            }
        }
        for (int v = 0; v < vertexCount; ++v) {
            if (blocked[v] == 0 || angle[v] <= kPi + 1e-6) {
                continue;  // open water, or a convex corner no shortest way turns at
            }
            Corner corner;
            corner.at = where[v];
            // A corner walled on exactly two sides is wrapped by lines that leave both walls on one side.
            if (walls[v].size() == 2) {
                corner.walled = true;
                corner.wallA = walls[v][0];
                corner.wallB = walls[v][1];
            }
            _cornerOf[v] = static_cast<int>(_corners.size());
            _corners.push_back(corner);
        }
        _views.resize(_corners.size());
        _viewed.assign(_corners.size(), 0);
        _goalSeen.assign(_corners.size(), 0);
        _goalDistance.assign(_corners.size(), 0.0);
        _best.assign(_corners.size(), 0.0);
        _bestStamp.assign(_corners.size(), 0);
        _closed.assign(_corners.size(), 0);
    }

    std::size_t CornerCount() const { return _corners.size(); }

    /// Length of the shortest way seen from above; negative when the points are not joined.
    double Length(const Vec3& from, const Vec3& to) {
        const Core::NavPolygon* start = _mesh.FindPolygon(from, -1.0f);
        const Core::NavPolygon* goal = _mesh.FindPolygon(to, -1.0f);
        if (start == nullptr || goal == nullptr) {
            return -1.0;
        }
        const Point s = Flat(from);
        const Point g = Flat(to);
        ++_stamp;
        std::vector<Seen> seen;
        bool direct = false;
        Sweep(s, start, nullptr, goal, g, seen, direct);
        if (direct) {
            return Length(g - s);
        }
        std::vector<Seen> fromGoal;
        bool unused = false;
        Sweep(g, goal, nullptr, nullptr, g, fromGoal, unused);
        for (const Seen& corner : fromGoal) {
            _goalSeen[corner.corner] = _stamp;
            _goalDistance[corner.corner] = corner.distance;
        }
        using Entry = std::pair<double, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        auto relax = [&](int corner, double cost) {
            if (_bestStamp[corner] == _stamp && _best[corner] <= cost) {
                return;
            }
            _bestStamp[corner] = _stamp;
            _best[corner] = cost;
            open.push({cost + Length(g - _corners[corner].at), corner});
        };
        for (const Seen& corner : seen) {
            relax(corner.corner, corner.distance);
        }
        double best = std::numeric_limits<double>::infinity();
        while (!open.empty()) {
            const auto [estimate, corner] = open.top();
            open.pop();
            if (estimate >= best) {
                break;
            }
            if (_closed[corner] == _stamp) {
                continue;
            }
            _closed[corner] = _stamp;
            const double cost = _best[corner];
            if (_goalSeen[corner] == _stamp) {
                best = std::min(best, cost + _goalDistance[corner]);
            }
            for (const Seen& next : View(corner)) {
                relax(next.corner, cost + next.distance);
            }
        }
        return best < std::numeric_limits<double>::infinity() ? best : -1.0;
    }

private:
    static constexpr double kPi = 3.14159265358979323846;

    struct Point {
        double x = 0.0;
        double z = 0.0;
        Point operator-(const Point& o) const { return {x - o.x, z - o.z}; }
    };
    struct Corner {
        Point at;
        bool walled = false;
        Point wallA;
        Point wallB;
    };
    struct Seen {
        int corner = -1;
        double distance = 0.0;
    };
    /// Polygon reached through `entry`, with the directions (from the origin) of the window's sides.
    struct Window {
        const Core::NavPolygon* polygon = nullptr;
        const Core::NavEdge* entry = nullptr;
        bool whole = false;
        Point right;
        Point left;
    };

    static Point Flat(const Vec3& v) { return {v.x, v.z}; }
    static double Cross(const Point& a, const Point& b) { return a.x * b.z - a.z * b.x; }
    static double Dot(const Point& a, const Point& b) { return a.x * b.x + a.z * b.z; }
    static double Length(const Point& a) { return std::sqrt(Dot(a, a)); }
    /// b lies counter-clockwise of a, or on it (within a relative tolerance).
    static bool NotClockwise(const Point& a, const Point& b) {
        return Cross(a, b) >= -1e-9 * Length(a) * Length(b);
    }

    bool Usable(const Core::NavPolygon* polygon) const { return polygon->Admits(_width, _depth); }
    bool Crossable(const Core::NavEdge* edge, const Core::NavPolygon* from) const {
        const Core::NavPolygon* other = edge->GetOtherPolygon(from);
        return other != nullptr && Usable(other) && (_width <= 0.0f || edge->GetWidth() >= _width);
    }

    /// True when the line from `origin` ends at the corner tangent to its walls (a way may go on round it).
    bool Wraps(const Point& origin, const Corner& corner) const {
        if (!corner.walled) {
            return true;
        }
        const Point line = corner.at - origin;
        const double a = Cross(line, corner.wallA - corner.at);
        const double b = Cross(line, corner.wallB - corner.at);
        return a * b >= 0.0;
    }

    const std::vector<Seen>& View(int corner) {
        if (_viewed[corner] == 0) {
            _viewed[corner] = 1;
            const Corner& here = _corners[corner];
            std::vector<Seen>& seen = _views[corner];
            bool unused = false;
            for (const Core::NavPolygon* polygon : PolygonsAt(corner)) {
                Sweep(here.at, polygon, &here, nullptr, here.at, seen, unused);
            }
            std::sort(seen.begin(), seen.end(),
                      [](const Seen& a, const Seen& b) { return a.corner < b.corner; });
            seen.erase(std::unique(seen.begin(), seen.end(),
                                   [](const Seen& a, const Seen& b) { return a.corner == b.corner; }),
                       seen.end());
            // Only lines wrapping the corner at this end too.
            seen.erase(std::remove_if(seen.begin(), seen.end(),
                                      [&](const Seen& s) { return !Wraps(_corners[s.corner].at, here); }),
                       seen.end());
        }
        return _views[corner];
    }

    /// Usable polygons having the corner among their own corners.
    const std::vector<const Core::NavPolygon*>& PolygonsAt(int corner) {
        if (_polygonsAt.empty()) {
            _polygonsAt.resize(_corners.size());
            for (const Core::NavPolygon* polygon : _mesh.GetPolygons()) {
                if (!Usable(polygon)) {
                    continue;
                }
                for (int index : polygon->GetVertexIndices()) {
                    if (_cornerOf[index] >= 0) {
                        _polygonsAt[_cornerOf[index]].push_back(polygon);
                    }
                }
            }
        }
        return _polygonsAt[corner];
    }

    /// What `origin` sees from its polygon `first`: corners (tangent lines only) into `seen`, and whether
    /// `target` (in polygon `targetPolygon`) is in sight.
    void Sweep(const Point& origin, const Core::NavPolygon* first, const Corner* self,
               const Core::NavPolygon* targetPolygon, const Point& target, std::vector<Seen>& seen,
               bool& targetSeen) {
        std::vector<Window> stack;
        stack.push_back({first, nullptr, true, {}, {}});
        while (!stack.empty()) {
            const Window window = stack.back();
            stack.pop_back();
            const Core::NavPolygon* polygon = window.polygon;
            const auto& corners = polygon->GetVertices();
            const auto& indices = polygon->GetVertexIndices();
            auto inWindow = [&](const Point& direction) {
                return window.whole ||
                       (NotClockwise(window.right, direction) && NotClockwise(direction, window.left));
            };
            for (std::size_t i = 0; i < corners.size(); ++i) {
                const int corner = _cornerOf[indices[i]];
                if (corner < 0) {
                    continue;
                }
                const Corner& c = _corners[corner];
                const Point direction = c.at - origin;
                if (&c == self || Dot(direction, direction) < 1e-12 || !inWindow(direction) ||
                    !Wraps(origin, c)) {
                    continue;
                }
                seen.push_back({corner, Length(direction)});
            }
            if (polygon == targetPolygon && inWindow(target - origin)) {
                targetSeen = true;
            }
            const auto& edges = polygon->GetEdges();
            for (std::size_t i = 0; i < edges.size(); ++i) {
                const Core::NavEdge* edge = edges[i];
                if (edge == window.entry || !Crossable(edge, polygon)) {
                    continue;
                }
                Point u = Flat(corners[i]) - origin;
                Point v = Flat(corners[(i + 1) % corners.size()]) - origin;
                const double spread = Cross(u, v);
                if (std::fabs(spread) <= 1e-12 * Length(u) * Length(v)) {
                    continue;  // seen edge-on (the origin lies on its line)
                }
                if (spread < 0.0) {
                    std::swap(u, v);
                }
                Point right = u;
                Point left = v;
                if (!window.whole) {
                    if (Cross(window.right, u) < 0.0) {
                        right = window.right;
                    }
                    if (Cross(v, window.left) < 0.0) {
                        left = window.left;
                    }
                }
                if (Cross(right, left) <= 1e-12 * Length(right) * Length(left)) {
                    continue;
                }
                stack.push_back({edge->GetOtherPolygon(polygon), edge, false, right, left});
            }
        }
    }

    const Core::NavMesh& _mesh;
    float _width;
    float _depth;
    std::vector<int> _cornerOf;
    std::vector<Corner> _corners;
    std::vector<std::vector<const Core::NavPolygon*>> _polygonsAt;
    std::vector<std::vector<Seen>> _views;
    std::vector<char> _viewed;
    std::vector<unsigned> _goalSeen;
    std::vector<double> _goalDistance;
    std::vector<double> _best;
    std::vector<unsigned> _bestStamp;
    std::vector<unsigned> _closed;
    unsigned _stamp = 0;
};

}  // namespace NavBench
