/*
 * Computes boxes and shifts from plain values and moves nothing itself. alignShifts() measures
 * each box against the united() box, while distributeShifts() looks at centres only and ignores
 * sizes. Both return one shift per box in the order given, with zero on the other two axes.
 */
#include "document/arrangement.h"

#include <algorithm>
#include <limits>
#include <numeric>

Arrangement::Box Arrangement::enclosing(const OrientedBox &box)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Starts inside out, so the first corner sets both bounds.
    Box result { QVector3D(inf, inf, inf), QVector3D(-inf, -inf, -inf) };
    const QVector3D half = box.size * 0.5f;
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the corner number picks the sign on one axis: corner 5 (binary 101) is +x,
        // -y, +z.
        const QVector3D local((corner & 1) ? half.x() : -half.x(),
                              (corner & 2) ? half.y() : -half.y(),
                              (corner & 4) ? half.z() : -half.z());
        const QVector3D point = box.centre + box.orientation.rotatedVector(local);
        for (int axis = 0; axis < 3; ++axis) {
            result.low[axis] = std::min(result.low[axis], point[axis]);
            result.high[axis] = std::max(result.high[axis], point[axis]);
        }
    }
    return result;
}

Arrangement::Box Arrangement::united(const QVector<Box> &boxes)
{
    if (boxes.isEmpty())
        return {};
    // Starting from a default box would wrongly draw the origin into the result.
    Box result = boxes.first();
    for (const Box &box : boxes) {
        for (int axis = 0; axis < 3; ++axis) {
            result.low[axis] = std::min(result.low[axis], box.low[axis]);
            result.high[axis] = std::max(result.high[axis], box.high[axis]);
        }
    }
    return result;
}

QVector<QVector3D> Arrangement::alignShifts(const QVector<Box> &boxes, Alignment alignment)
{
    const Box all = united(boxes);
    const int axis = alignment.axis;
    QVector<QVector3D> shifts;
    shifts.reserve(boxes.size());
    for (const Box &box : boxes) {
        QVector3D shift;
        if (alignment.side < 0)
            shift[axis] = all.low[axis] - box.low[axis];
        else if (alignment.side > 0)
            shift[axis] = all.high[axis] - box.high[axis];
        else
            shift[axis] = all.centre()[axis] - box.centre()[axis];
        shifts.append(shift);
    }
    return shifts;
}

QVector<QVector3D> Arrangement::distributeShifts(const QVector<Box> &boxes, int axis)
{
    QVector<QVector3D> shifts(boxes.size());
    // Two boxes have nothing between them to move. Returning here also keeps the divisor below
    // from being zero and order from being empty.
    if (boxes.size() < 3)
        return shifts;
    QVector<int> order(boxes.size());
    std::iota(order.begin(), order.end(), 0);
    // Ties keep the list order, so the same selection always spreads the same way.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return boxes.at(a).centre()[axis] < boxes.at(b).centre()[axis];
    });
    const float first = boxes.at(order.first()).centre()[axis];
    const float last = boxes.at(order.last()).centre()[axis];
    // Centres at 0, 1 and 10 give a step of 5, so the middle box shifts by 5 - 1 = 4.
    const float step = (last - first) / float(boxes.size() - 1);
    for (int rank = 1; rank + 1 < order.size(); ++rank) {
        const int i = order.at(rank);
        // rank counts along the axis, but the shift is stored at the box's place in the input.
        shifts[i][axis] = first + step * float(rank) - boxes.at(i).centre()[axis];
    }
    return shifts;
}
