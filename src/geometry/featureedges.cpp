/*
 * Tallies the sides of the triangles in a hash keyed by vertex indices, then emits those that are
 * creased or not shared by exactly two faces. Sides are matched by index, not position, so faces
 * with separate copies of a corner do not join there.
 */
#include "geometry/featureedges.h"

#include <cmath>

#include <QtCore/QHash>

namespace {

struct EdgeFaces
{
    QVector3D firstNormal;
    int faces = 0;
    bool crease = false;
};

quint64 edgeKey(quint32 a, quint32 b)
{
    // The smaller index takes the high half, so 7-3 and 3-7 share one entry whichever way each
    // triangle winds.
    return a < b ? (quint64(a) << 32) | b : (quint64(b) << 32) | a;
}

} // namespace

QVector<QVector3D> featureEdges(const QVector<QVector3D> &vertices, const QVector<quint32> &indices,
                                float creaseDegrees)
{
    // Cosine falls as the angle grows: at 30 degrees, a dot product below about 0.866 is a crease.
    const float creaseCosine = std::cos(creaseDegrees * float(M_PI) / 180.0f);
    QHash<quint64, EdgeFaces> edges;
    edges.reserve(indices.size());
    const int vertexCount = vertices.size();
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        const quint32 corners[3] = { indices.at(t), indices.at(t + 1), indices.at(t + 2) };
        if (int(corners[0]) >= vertexCount || int(corners[1]) >= vertexCount
            || int(corners[2]) >= vertexCount)
            continue;
        const QVector3D normal =
                QVector3D::normal(vertices.at(int(corners[0])), vertices.at(int(corners[1])),
                                  vertices.at(int(corners[2])));
        // A sliver has no direction to compare.
        if (normal.isNull())
            continue;
        for (int side = 0; side < 3; ++side) {
            const quint32 a = corners[side];
            const quint32 b = corners[(side + 1) % 3];
            if (a == b)
                continue;
            EdgeFaces &edge = edges[edgeKey(a, b)];
            // Later faces are compared with the first one only, and opposite windings also read as
            // a crease.
            if (edge.faces == 0)
                edge.firstNormal = normal;
            else if (QVector3D::dotProduct(edge.firstNormal, normal) < creaseCosine)
                edge.crease = true;
            ++edge.faces;
        }
    }
    QVector<QVector3D> lines;
    for (auto it = edges.cbegin(); it != edges.cend(); ++it) {
        // Three or more faces on a side draw it even when flat.
        if (!it->crease && it->faces == 2)
            continue;
        lines.append(vertices.at(int(it.key() >> 32)));
        lines.append(vertices.at(int(it.key() & 0xffffffffu)));
    }
    return lines;
}
