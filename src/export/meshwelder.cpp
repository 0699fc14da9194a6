#include "export/meshwelder.h"

#include <cmath>

#include <QtCore/QHash>

namespace {

constexpr float relativeTolerance = 1e-5f;
constexpr float smallestTolerance = 1e-7f;

struct Cell
{
    qint64 x, y, z;
    bool operator==(const Cell &other) const
    {
        return x == other.x && y == other.y && z == other.z;
    }
};

uint qHash(const Cell &cell, uint seed = 0)
{
    return ::qHash(cell.x, seed) ^ (::qHash(cell.y, seed) * 31u) ^ (::qHash(cell.z, seed) * 131u);
}

Cell cellOf(const QVector3D &point, float size)
{
    return { qint64(std::floor(point.x() / size)), qint64(std::floor(point.y() / size)),
             qint64(std::floor(point.z() / size)) };
}

// Spatial hash of the vertices kept so far, in cells one tolerance wide: a match lies in the
// vertex's own cell or one of its neighbours.
class WeldGrid
{
public:
    WeldGrid(const QVector<QVector3D> &kept, float tolerance)
        : m_kept(kept)
        , m_tolerance(tolerance)
    {
    }

    int find(const QVector3D &point) const
    {
        const Cell centre = cellOf(point, m_tolerance);
        for (qint64 dx = -1; dx <= 1; ++dx) {
            for (qint64 dy = -1; dy <= 1; ++dy) {
                for (qint64 dz = -1; dz <= 1; ++dz) {
                    const auto it =
                            m_cells.constFind({ centre.x + dx, centre.y + dy, centre.z + dz });
                    if (it == m_cells.constEnd())
                        continue;
                    for (const quint32 index : it.value()) {
                        if ((m_kept.at(int(index)) - point).length() <= m_tolerance)
                            return int(index);
                    }
                }
            }
        }
        return -1;
    }

    void add(const QVector3D &point, quint32 index)
    {
        m_cells[cellOf(point, m_tolerance)].append(index);
    }

private:
    const QVector<QVector3D> &m_kept;
    float m_tolerance;
    QHash<Cell, QVector<quint32>> m_cells;
};

} // namespace

void MeshWelder::weld(QVector<QVector3D> &vertices, QVector<quint32> &indices, float tolerance)
{
    QVector<QVector3D> kept;
    kept.reserve(vertices.size());
    QVector<quint32> remap(vertices.size());
    WeldGrid grid(kept, tolerance);
    for (int i = 0; i < vertices.size(); ++i) {
        const QVector3D &point = vertices.at(i);
        int match = grid.find(point);
        if (match < 0) {
            match = kept.size();
            kept.append(point);
            grid.add(point, quint32(match));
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
