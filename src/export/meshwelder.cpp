#include "export/meshwelder.h"

#include <cmath>
#include <vector>

#include <QtCore/QHash>

namespace {

constexpr float relativeTolerance = 1e-5f;
constexpr float smallestTolerance = 1e-7f;
// Cells several tolerances wide: a match then lies in a neighbouring cell only along the axes
// where the point is closer than a tolerance to its cell's side, so most searches look at one
// or two cells instead of 27.
constexpr float cellsPerTolerance = 8;
constexpr qint64 cellRange = 1 << 20;

// Spatial hash of the vertices kept so far: the first kept vertex of each cell, and for each
// kept vertex the next one in its cell. The cells are found in an open-addressed table sized
// once for every vertex of the mesh, so filing a vertex allocates nothing.
class WeldGrid
{
public:
    WeldGrid(const QVector<QVector3D> &kept, float tolerance, int expected)
        : m_kept(kept)
        , m_tolerance(tolerance)
        , m_cellSize(tolerance * cellsPerTolerance)
    {
        int capacity = 16;
        while (capacity < 2 * expected)
            capacity *= 2;
        m_mask = quint64(capacity - 1);
        m_keys.resize(capacity, emptyKey);
        m_heads.resize(capacity, -1);
        m_next.reserve(expected);
    }

    int find(const QVector3D &point) const
    {
        qint64 cell[3];
        int low[3];
        int high[3];
        for (int axis = 0; axis < 3; ++axis) {
            const float scaled = point[axis] / m_cellSize;
            cell[axis] = qint64(std::floor(scaled));
            const float offset = (scaled - float(cell[axis])) * m_cellSize;
            low[axis] = offset < m_tolerance ? -1 : 0;
            high[axis] = offset > m_cellSize - m_tolerance ? 1 : 0;
        }
        for (int dx = low[0]; dx <= high[0]; ++dx) {
            for (int dy = low[1]; dy <= high[1]; ++dy) {
                for (int dz = low[2]; dz <= high[2]; ++dz) {
                    const quint64 slot = slotOf(key(cell[0] + dx, cell[1] + dy, cell[2] + dz));
                    for (qint32 index = m_heads[slot]; index >= 0; index = m_next[index]) {
                        const QVector3D d = m_kept.at(index) - point;
                        if (d.x() * d.x() + d.y() * d.y() + d.z() * d.z()
                            <= m_tolerance * m_tolerance)
                            return index;
                    }
                }
            }
        }
        return -1;
    }

    // Files the vertex just appended to the kept ones.
    void add(const QVector3D &point)
    {
        const quint64 slot = claimSlot(key(qint64(std::floor(point.x() / m_cellSize)),
                                           qint64(std::floor(point.y() / m_cellSize)),
                                           qint64(std::floor(point.z() / m_cellSize))));
        m_next.push_back(m_heads[slot]);
        m_heads[slot] = qint32(m_next.size() - 1);
    }

private:
    // No cell has this key: its 21-bit parts would all be 0x1fffff and the top bit set.
    static constexpr quint64 emptyKey = ~quint64(0);

    // The mesh is welded in its own space, so its cells stay well within 21 bits an axis.
    static quint64 key(qint64 x, qint64 y, qint64 z)
    {
        const auto part = [](qint64 v) {
            return quint64(qBound(-cellRange, v, cellRange - 1) + cellRange) & 0x1fffff;
        };
        return part(x) | (part(y) << 21) | (part(z) << 42);
    }

    // The cell's slot, or the empty slot where a search for it ends, which claimSlot() takes for
    // the cell; a table at most half full always has one.
    quint64 slotOf(quint64 cellKey) const
    {
        quint64 slot = (cellKey * 0x9e3779b97f4a7c15ull >> 20) & m_mask;
        while (m_keys[slot] != cellKey && m_keys[slot] != emptyKey)
            slot = (slot + 1) & m_mask;
        return slot;
    }
    quint64 claimSlot(quint64 cellKey)
    {
        const quint64 slot = slotOf(cellKey);
        m_keys[slot] = cellKey;
        return slot;
    }

    const QVector<QVector3D> &m_kept;
    float m_tolerance;
    float m_cellSize;
    quint64 m_mask = 0;
    std::vector<quint64> m_keys;
    std::vector<qint32> m_heads;
    std::vector<qint32> m_next;
};

// A triangle whose corners lie on one line, within the tolerance: the corner off its longest
// edge, or -1 for a triangle with area.
int sliverApex(const QVector<QVector3D> &vertices, const quint32 *corners, float tolerance)
{
    const QVector3D p[3] = { vertices.at(int(corners[0])), vertices.at(int(corners[1])),
                             vertices.at(int(corners[2])) };
    int apex = 0;
    float longest = -1;
    for (int k = 0; k < 3; ++k) {
        const float length = (p[(k + 2) % 3] - p[(k + 1) % 3]).lengthSquared();
        if (length > longest) {
            longest = length;
            apex = k;
        }
    }
    const float twiceArea = QVector3D::crossProduct(p[1] - p[0], p[2] - p[0]).length();
    return twiceArea <= tolerance * std::sqrt(longest) ? apex : -1;
}

quint64 edgeKey(quint32 from, quint32 to)
{
    return quint64(from) << 32 | to;
}

} // namespace

// Font outlines leave triangles with three distinct corners on one line: no area, and a corner
// that lies on the edge the neighbour across the longest side has in full. Splitting that
// neighbour at the corner and dropping the sliver keeps the surface closed.
void MeshWelder::removeSlivers(const QVector<QVector3D> &vertices, QVector<quint32> &indices,
                               float tolerance)
{
    const int triangleCount = indices.size() / 3;
    QVector<int> slivers;
    for (int t = 0; t < triangleCount; ++t) {
        if (sliverApex(vertices, indices.constData() + 3 * t, tolerance) >= 0)
            slivers.append(t);
    }
    if (slivers.isEmpty())
        return;

    QHash<quint64, int> triangleOfEdge;
    triangleOfEdge.reserve(indices.size());
    for (int t = 0; t < triangleCount; ++t) {
        for (int k = 0; k < 3; ++k)
            triangleOfEdge.insert(edgeKey(indices.at(3 * t + k), indices.at(3 * t + (k + 1) % 3)),
                                  t);
    }
    const auto forget = [&](int t) {
        for (int k = 0; k < 3; ++k)
            triangleOfEdge.remove(edgeKey(indices.at(3 * t + k), indices.at(3 * t + (k + 1) % 3)));
    };
    const auto remember = [&](int t) {
        for (int k = 0; k < 3; ++k)
            triangleOfEdge.insert(edgeKey(indices.at(3 * t + k), indices.at(3 * t + (k + 1) % 3)),
                                  t);
    };

    QVector<bool> dropped(triangleCount, false);
    // A split neighbour may itself be a sliver: it joins the list, at most a few times over.
    for (int round = 0; round < 4 && !slivers.isEmpty(); ++round) {
        QVector<int> next;
        for (const int t : qAsConst(slivers)) {
            if (dropped.at(t))
                continue;
            const int apex = sliverApex(vertices, indices.constData() + 3 * t, tolerance);
            if (apex < 0)
                continue;
            const quint32 m = indices.at(3 * t + apex);
            const quint32 p = indices.at(3 * t + (apex + 1) % 3);
            const quint32 q = indices.at(3 * t + (apex + 2) % 3);
            const int neighbour = triangleOfEdge.value(edgeKey(q, p), -1);
            forget(t);
            dropped[t] = true;
            if (neighbour < 0 || dropped.at(neighbour))
                continue;
            int at = 0;
            while (at < 3 && indices.at(3 * neighbour + at) != q)
                ++at;
            const quint32 x = indices.at(3 * neighbour + (at + 2) % 3);
            // The neighbour (q, p, x) becomes (q, m, x) and a new (m, p, x).
            forget(neighbour);
            indices[3 * neighbour] = q;
            indices[3 * neighbour + 1] = m;
            indices[3 * neighbour + 2] = x;
            remember(neighbour);
            const int added = indices.size() / 3;
            indices << m << p << x;
            dropped.append(false);
            remember(added);
            for (const int split : { neighbour, added }) {
                if (sliverApex(vertices, indices.constData() + 3 * split, tolerance) >= 0)
                    next.append(split);
            }
        }
        slivers = next;
    }
    int kept = 0;
    for (int t = 0; t < dropped.size(); ++t) {
        if (dropped.at(t))
            continue;
        for (int k = 0; k < 3; ++k)
            indices[kept++] = indices.at(3 * t + k);
    }
    indices.resize(kept);
}

void MeshWelder::weld(QVector<QVector3D> &vertices, QVector<quint32> &indices, float tolerance)
{
    QVector<QVector3D> kept;
    kept.reserve(vertices.size());
    QVector<quint32> remap(vertices.size());
    WeldGrid grid(kept, tolerance, vertices.size());
    for (int i = 0; i < vertices.size(); ++i) {
        const QVector3D &point = vertices.at(i);
        int match = grid.find(point);
        if (match < 0) {
            match = kept.size();
            kept.append(point);
            grid.add(point);
        }
        remap[i] = quint32(match);
    }

    // Triangles that lost a corner in the weld have no area; the vertices only they used go too.
    QVector<quint32> welded;
    welded.reserve(indices.size());
    QVector<qint64> compact(kept.size(), -1);
    QVector<QVector3D> used;
    used.reserve(kept.size());
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        const quint32 a = remap.at(int(indices.at(t)));
        const quint32 b = remap.at(int(indices.at(t + 1)));
        const quint32 c = remap.at(int(indices.at(t + 2)));
        if (a == b || b == c || a == c)
            continue;
        for (const quint32 corner : { a, b, c }) {
            if (compact.at(int(corner)) < 0) {
                compact[int(corner)] = used.size();
                used.append(kept.at(int(corner)));
            }
            welded.append(quint32(compact.at(int(corner))));
        }
    }
    removeSlivers(used, welded, tolerance);
    vertices = used;
    indices = welded;
}

float MeshWelder::toleranceFor(const QVector<QVector3D> &vertices)
{
    if (vertices.isEmpty())
        return smallestTolerance;
    QVector3D low = vertices.first();
    QVector3D high = low;
    for (const QVector3D &point : vertices) {
        low = QVector3D(std::min(low.x(), point.x()), std::min(low.y(), point.y()),
                        std::min(low.z(), point.z()));
        high = QVector3D(std::max(high.x(), point.x()), std::max(high.y(), point.y()),
                         std::max(high.z(), point.z()));
    }
    return std::max(smallestTolerance, (high - low).length() * relativeTolerance);
}
