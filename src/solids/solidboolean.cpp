#include "solids/solidboolean.h"

#include <algorithm>
#include <array>
#include <exception>
#include <list>
#include <mutex>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>

#include "export/meshwelder.h"

// The one source file that includes the geometry library: its headers take most of a minute to
// compile, and the rest of the build never sees them.
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/boost/graph/copy_face_graph.h>
#include <CGAL/Polygon_mesh_processing/bbox.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_degeneracies.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

namespace {

// Exact constructions for the cuts: the points where the corefinement cuts one surface with
// another are kept exactly, so a result fed into the next cut never intersects itself through
// rounding, and faces that touch exactly stay exactly touching.
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
// The members' own checks need no constructions: on the members' double coordinates the
// inexact kernel's exact predicates answer the same, several times faster.
using CheckKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CheckMesh = CGAL::Surface_mesh<CheckKernel::Point_3>;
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

// A member's surface as checked, outward, or the reason it is none.
struct CheckedMember
{
    CheckMesh mesh;
    CGAL::Bbox_3 box;
    QString problem;
};

CheckedMember check(const ExportMesh &part)
{
    CheckedMember member;
    std::vector<CheckKernel::Point_3> points;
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
    CheckMesh checked;
    PMP::polygon_soup_to_polygon_mesh(points, triangles, checked);
    // Slivers whose corners lie on one line bound nothing and would count as intersections.
    PMP::remove_degenerate_faces(checked);
    checked.collect_garbage();
    if (checked.is_empty()) {
        member.problem = tr("has no volume");
    } else if (!CGAL::is_closed(checked)) {
        member.problem = tr("is not a closed surface");
    } else if (PMP::does_self_intersect(checked)) {
        member.problem = tr("intersects itself (parts of it overlap, such as letters that touch)");
    } else {
        PMP::orient_to_bound_a_volume(checked);
        member.box = PMP::bbox(checked);
        member.mesh = std::move(checked);
    }
    return member;
}

// The members that recent cuts checked: an edit changes a member or two, and the others need
// not be checked again (the checks are about a third of a cut). Keyed by the welded surface
// itself, compared in full on a hit. Only the plain double meshes are kept: the exact kernel's
// points are evaluated lazily and must not be shared between the jobs' threads.
class CheckedMembers
{
public:
    CheckedMember find(const ExportMesh &part, bool *found)
    {
        const uint key = keyOf(part);
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->key == key && it->vertices == part.vertices && it->indices == part.indices) {
                // The most recently used first.
                m_entries.splice(m_entries.begin(), m_entries, it);
                *found = true;
                return m_entries.front().checked;
            }
        }
        *found = false;
        return {};
    }

    void store(const ExportMesh &part, const CheckedMember &checked)
    {
        Entry entry { keyOf(part), part.vertices, part.indices, checked };
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_front(std::move(entry));
        if (m_entries.size() > capacity)
            m_entries.pop_back();
    }

    // Two groups of a few dozen members each, say.
    static constexpr size_t capacity = 64;

    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }

private:
    struct Entry
    {
        uint key;
        QVector<QVector3D> vertices;
        QVector<quint32> indices;
        CheckedMember checked;
    };

    static uint keyOf(const ExportMesh &part)
    {
        const uint seed = qHashBits(part.vertices.constData(),
                                    size_t(part.vertices.size()) * sizeof(QVector3D));
        return qHashBits(part.indices.constData(), size_t(part.indices.size()) * sizeof(quint32),
                         seed);
    }

    std::mutex m_mutex;
    std::list<Entry> m_entries;
};

CheckedMembers &checkedMembers()
{
    static CheckedMembers members;
    return members;
}

Member memberOf(const ExportMesh &part)
{
    bool found = false;
    CheckedMember checked = checkedMembers().find(part, &found);
    if (!found) {
        checked = check(part);
        checkedMembers().store(part, checked);
    }
    Member member;
    member.problem = checked.problem;
    if (member.problem.isEmpty()) {
        member.box = checked.box;
        CGAL::copy_face_graph(checked.mesh, member.mesh);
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

// Members whose boxes overlap none of the others' in the layer: their union is all of them side
// by side, with nothing to cut.
struct Layer
{
    Mesh mesh;
    CGAL::Bbox_3 box;
    std::vector<CGAL::Bbox_3> boxes;
    std::vector<int> members;

    bool takes(const CGAL::Bbox_3 &candidate) const
    {
        for (const CGAL::Bbox_3 &taken : boxes) {
            if (CGAL::do_overlap(taken, candidate))
                return false;
        }
        return true;
    }

    // Copies the member's mesh: the member is kept to find the one at fault when a cut fails.
    void add(int index, const Member &member)
    {
        if (members.empty())
            mesh = member.mesh;
        else
            mesh += member.mesh;
        box = members.empty() ? member.box : box + member.box;
        boxes.push_back(member.box);
        members.push_back(index);
    }
};

// Sorts members into layers, each taking the members that overlap nothing in it: each layer is
// one mesh, and the union or difference needs one cut a layer instead of one a member.
std::vector<Layer> layersOf(const std::vector<Member> &members)
{
    std::vector<Layer> layers;
    for (size_t i = 0; i < members.size(); ++i) {
        auto layer = std::find_if(layers.begin(), layers.end(),
                                  [&](const Layer &l) { return l.takes(members[i].box); });
        if (layer == layers.end())
            layer = layers.insert(layers.end(), Layer());
        layer->add(int(i), members[i]);
    }
    return layers;
}

class Combination
{
public:
    // Adds solids to the union so far; false when the union is no solid.
    bool add(Mesh &mesh, const CGAL::Bbox_3 &box)
    {
        if (!m_started) {
            m_result = std::move(mesh);
            m_box = box;
            m_started = true;
            return true;
        }
        if (!CGAL::do_overlap(m_box, box)) {
            m_result += mesh;
            m_box += box;
            return true;
        }
        if (!PMP::corefine_and_compute_union(m_result, mesh, m_result))
            return false;
        tidy();
        return true;
    }

    bool subtract(Mesh &mesh, const CGAL::Bbox_3 &box)
    {
        if (m_result.is_empty() || !CGAL::do_overlap(m_box, box))
            return true;
        if (!PMP::corefine_and_compute_difference(m_result, mesh, m_result))
            return false;
        tidy();
        return true;
    }

    // The exact points rounded to floats: points the cut made a hair apart may round to one,
    // and the weld merges them and drops the triangles that collapse, as every export's weld
    // does.
    ExportMesh result() const
    {
        ExportMesh mesh = exportMeshOf(m_result);
        MeshWelder::weld(mesh.vertices, mesh.indices, MeshWelder::toleranceFor(mesh.vertices));
        return mesh;
    }

private:
    // The cuts leave the faces they replaced behind as garbage, which every later cut would
    // walk over again.
    void tidy()
    {
        m_result.collect_garbage();
        if (!m_result.is_empty())
            m_box = PMP::bbox(m_result);
    }

    Mesh m_result;
    CGAL::Bbox_3 m_box;
    bool m_started = false;
};

// Which member makes the cut fail, found once the layers' cut has failed by cutting member by
// member: the index of a solid, or of a hole after all solids.
int memberThatFails(const std::vector<Member> &solids, const std::vector<Member> &holes)
{
    Combination combination;
    for (size_t i = 0; i < solids.size(); ++i) {
        Mesh copy = solids[i].mesh;
        if (!combination.add(copy, solids[i].box))
            return int(i);
    }
    for (size_t i = 0; i < holes.size(); ++i) {
        Mesh copy = holes[i].mesh;
        if (!combination.subtract(copy, holes[i].box))
            return int(solids.size() + i);
    }
    return int(solids.size() + holes.size()) - 1;
}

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

void SolidBoolean::forgetCheckedMembers()
{
    checkedMembers().clear();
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
        bool cut = true;
        for (Layer &layer : layersOf(solidMembers))
            cut = cut && combination.add(layer.mesh, layer.box);
        for (Layer &layer : layersOf(holeMembers))
            cut = cut && combination.subtract(layer.mesh, layer.box);
        if (!cut) {
            const int culprit = memberThatFails(solidMembers, holeMembers);
            if (culprit < solids.size())
                return failure(solids.at(culprit),
                               tr("touches the others only along an edge or at a point"));
            return failure(holes.at(culprit - solids.size()),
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
