#include "solids/solidboolean.h"

#include <array>
#include <exception>
#include <vector>

#include <QtCore/QCoreApplication>

// The one source file that includes the geometry library: its headers take most of a minute to
// compile, and the rest of the build never sees them.
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/bbox.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_degeneracies.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

namespace {

// Exact constructions: the points where the corefinement cuts one surface with another are
// kept exactly, so a result fed into the next member's cut never intersects itself through
// rounding, and faces that touch exactly stay exactly touching.
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
namespace PMP = CGAL::Polygon_mesh_processing;

QString tr(const char *text)
{
    return QCoreApplication::translate("SolidBoolean", text);
}

// A member as a surface the corefinement accepts, or the reason it is none.
struct Member
{
    Mesh mesh;
    CGAL::Bbox_3 box;
    QString problem;
};

Member memberOf(const ExportMesh &part)
{
    Member member;
    std::vector<Point> points;
    points.reserve(size_t(part.vertices.size()));
    for (const QVector3D &v : part.vertices)
        points.emplace_back(double(v.x()), double(v.y()), double(v.z()));
    std::vector<std::array<std::size_t, 3>> triangles;
    triangles.reserve(size_t(part.triangleCount()));
    for (int t = 0; t + 2 < part.indices.size(); t += 3) {
        const std::array<std::size_t, 3> triangle { part.indices.at(t), part.indices.at(t + 1),
                                                    part.indices.at(t + 2) };
        if (triangle[0] != triangle[1] && triangle[1] != triangle[2] && triangle[0] != triangle[2])
            triangles.push_back(triangle);
    }
    if (triangles.empty()) {
        member.problem = tr("has no volume");
        return member;
    }
    // Parts that meet at a single vertex or edge: the soup is split there so that each part
    // can be a closed surface of its own.
    if (!PMP::is_polygon_soup_a_polygon_mesh(triangles))
        PMP::orient_polygon_soup(points, triangles);
    PMP::polygon_soup_to_polygon_mesh(points, triangles, member.mesh);
    // Slivers whose corners lie on one line bound nothing and would count as intersections.
    PMP::remove_degenerate_faces(member.mesh);
    member.mesh.collect_garbage();
    if (member.mesh.is_empty()) {
        member.problem = tr("has no volume");
    } else if (!CGAL::is_closed(member.mesh)) {
        member.problem = tr("is not a closed surface");
    } else if (PMP::does_self_intersect(member.mesh)) {
        member.problem = tr("intersects itself (parts of it overlap, such as letters that touch)");
    } else {
        PMP::orient_to_bound_a_volume(member.mesh);
        member.box = PMP::bbox(member.mesh);
    }
    return member;
}

ExportMesh exportMeshOf(const Mesh &mesh)
{
    ExportMesh out;
    out.vertices.reserve(int(mesh.number_of_vertices()));
    std::vector<quint32> indexOf(mesh.num_vertices(), 0);
    for (const auto vertex : mesh.vertices()) {
        const Point &p = mesh.point(vertex);
        indexOf[vertex.idx()] = quint32(out.vertices.size());
        out.vertices.append(QVector3D(float(CGAL::to_double(p.x())), float(CGAL::to_double(p.y())),
                                      float(CGAL::to_double(p.z()))));
    }
    out.indices.reserve(int(mesh.number_of_faces()) * 3);
    for (const auto face : mesh.faces()) {
        for (const auto vertex : CGAL::vertices_around_face(mesh.halfedge(face), mesh))
            out.indices.append(indexOf[vertex.idx()]);
    }
    return out;
}

class Combination
{
public:
    // Adds a solid to the union so far; false when the union is no solid.
    bool add(Member &member)
    {
        if (!m_started) {
            m_result = std::move(member.mesh);
            m_box = member.box;
            m_started = true;
            return true;
        }
        // Apart from everything so far: the union is both side by side, with nothing to cut.
        if (!CGAL::do_overlap(m_box, member.box)) {
            m_result += member.mesh;
            m_box += member.box;
            return true;
        }
        if (!PMP::corefine_and_compute_union(m_result, member.mesh, m_result))
            return false;
        m_box = PMP::bbox(m_result);
        return true;
    }

    bool subtract(Member &member)
    {
        if (m_result.is_empty() || !CGAL::do_overlap(m_box, member.box))
            return true;
        if (!PMP::corefine_and_compute_difference(m_result, member.mesh, m_result))
            return false;
        if (!m_result.is_empty())
            m_box = PMP::bbox(m_result);
        return true;
    }

    ExportMesh result() const { return exportMeshOf(m_result); }

private:
    Mesh m_result;
    CGAL::Bbox_3 m_box;
    bool m_started = false;
};

SolidResult failure(const ExportMesh &member, const QString &reason)
{
    SolidResult result;
    result.failedMember = member.name;
    result.reason = reason;
    return result;
}

} // namespace

QString SolidResult::message() const
{
    if (!failed())
        return {};
    return failedMember.isEmpty() ? reason : QStringLiteral("%1 %2").arg(failedMember, reason);
}

SolidResult SolidBoolean::combine(const QVector<ExportMesh> &solids,
                                  const QVector<ExportMesh> &holes)
{
    // Every member is checked before any cut, so the message names the first member at fault
    // rather than a cut that went wrong later because of it.
    std::vector<Member> solidMembers;
    std::vector<Member> holeMembers;
    try {
        for (const ExportMesh &part : solids) {
            solidMembers.push_back(memberOf(part));
            if (!solidMembers.back().problem.isEmpty())
                return failure(part, solidMembers.back().problem);
        }
        for (const ExportMesh &part : holes) {
            holeMembers.push_back(memberOf(part));
            if (!holeMembers.back().problem.isEmpty())
                return failure(part, holeMembers.back().problem);
        }

        Combination combination;
        for (size_t i = 0; i < solidMembers.size(); ++i) {
            if (!combination.add(solidMembers[i]))
                return failure(solids.at(int(i)),
                               tr("touches the others only along an edge or at a point"));
        }
        for (size_t i = 0; i < holeMembers.size(); ++i) {
            if (!combination.subtract(holeMembers[i]))
                return failure(holes.at(int(i)),
                               tr("would leave parts joined only along an edge or at a point"));
        }
        SolidResult result;
        result.mesh = combination.result();
        if (!solids.isEmpty())
            result.mesh.color = solids.first().color;
        return result;
    } catch (const std::exception &error) {
        SolidResult result;
        result.reason = tr("could not be cut: %1").arg(QString::fromLocal8Bit(error.what()));
        return result;
    }
}
