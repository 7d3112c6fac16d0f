/*
 * Triangulates an outer ring with holes by inserting every ring as constraints into a CGAL
 * constrained Delaunay triangulation and refining it with the Delaunay mesher. Only faces in the
 * mesher's domain are copied out. Points are numbered by position and triangles are sorted, so the
 * same input always gives the same lists, whatever order CGAL keeps its faces in.
 */
#include "OutlineTriangulator.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <array>
#include <list>
#include <map>

namespace MeshGen {
namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Delaunay_mesh_vertex_base_2<Kernel>;
using FaceBase = CGAL::Delaunay_mesh_face_base_2<Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;
using Criteria = CGAL::Delaunay_mesh_size_criteria_2<Cdt>;
using Mesher = CGAL::Delaunay_mesher_2<Cdt, Criteria>;
using Point = Kernel::Point_2;

// Each point in the ring is constrained to the next, and the last is joined back to the first,
// which closes the ring.
void InsertRing(Cdt& cdt, const Ring& ring) {
    std::vector<Cdt::Vertex_handle> handles;
    for (const OrloMathLib::Vec2& p : ring) {
        handles.push_back(cdt.insert(Point(p.x, p.y)));
    }
    for (std::size_t i = 0; i < handles.size(); ++i) {
        cdt.insert_constraint(handles[i], handles[(i + 1) % handles.size()]);
    }
}

}  // namespace

Triangulation OutlineTriangulator::Triangulate(const Ring& outer, const std::vector<Ring>& holes,
                                               const std::vector<OrloMathLib::Vec2>& holeSeeds, float maxEdge,
                                               bool wellShaped) {
    Cdt cdt;
    InsertRing(cdt, outer);
    for (const Ring& hole : holes) {
        InsertRing(cdt, hole);
    }
    std::list<Point> seeds;
    for (const OrloMathLib::Vec2& seed : holeSeeds) {
        seeds.emplace_back(seed.x, seed.y);
    }
    Mesher mesher(cdt);
    // A shape bound of 0 turns the angle test off, and a size bound of 0 turns the edge limit off,
    // so a maxEdge of 0 or less means no limit.
    mesher.set_criteria(Criteria(wellShaped ? 0.125 : 0.0, maxEdge > 0.0f ? maxEdge : 0.0));
    // With false, the faces reachable from a seed without crossing a constraint are left out of
    // the domain; this is why each hole needs a seed point inside it.
    mesher.set_seeds(seeds.begin(), seeds.end(), false);
    mesher.refine_mesh();

    // Number the vertices in a stable order (by position) so the output does not depend on addresses.
    Triangulation result;
    // The key is (y, x), so points are ordered by y and then by x: (5, 1) comes before (2, 3).
    // emplace keeps the first handle it sees for each key.
    std::map<std::pair<double, double>, Cdt::Vertex_handle> ordered;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        // Faces in holes or outside the outer ring are skipped, so only vertices of kept faces get
        // indices.
        if (!f->is_in_domain()) {
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            const Point& p = f->vertex(i)->point();
            ordered.emplace(std::make_pair(p.y(), p.x()), f->vertex(i));
        }
    }
    std::map<Cdt::Vertex_handle, int> index;
    for (const auto& [key, handle] : ordered) {
        index[handle] = static_cast<int>(result.points.size());
        result.points.emplace_back(static_cast<float>(handle->point().x()),
                                   static_cast<float>(handle->point().y()));
        // True for any point touched by a constrained edge, including points the mesher added
        // along a ring.
        result.onOutline.push_back(cdt.are_there_incident_constraints(handle));
    }
    std::vector<std::array<int, 3>> triangles;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (f->is_in_domain()) {
            std::array<int, 3> t{index[f->vertex(0)], index[f->vertex(1)], index[f->vertex(2)]};
            // Rotation keeps the winding but puts the smallest index first: {7, 2, 5} becomes {2,
            // 5, 7}.
            std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
            triangles.push_back(t);
        }
    }
    // Sorting these forms makes the triangle order independent of how CGAL iterates its faces.
    std::sort(triangles.begin(), triangles.end());
    for (const auto& t : triangles) {
        result.triangles.insert(result.triangles.end(), t.begin(), t.end());
    }
    return result;
}

}  // namespace MeshGen
