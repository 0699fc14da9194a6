/*
 * Lays out each axis separately, counting multiples outward from the centre.
 */
#include "geometry/gridlines.h"

#include <cmath>

namespace {

// Every multiple of `spacing` strictly inside half of `extent` either side of the centre.
void lines(double extent, float spacing, int strongEvery, QVector<float> *thin,
           QVector<float> *strong)
{
    if (spacing <= 0)
        return;
    const double half = extent / 2;
    // Extent 100 at spacing 10 gives 5 - 1 = 4, so the lines at 50 on the rim are left out.
    const int last = int(std::ceil(half / spacing)) - 1;
    for (int i = -last; i <= last; ++i) {
        // The float product can still round up to the rim.
        if (std::abs(i * spacing) >= half)
            continue;
        // Zero makes every line thin and avoids a division by zero.
        if (strongEvery > 0 && i % strongEvery == 0)
            strong->append(i * spacing);
        else
            thin->append(i * spacing);
    }
}

} // namespace

GridLines GridLines::on(const QSizeF &plate, float spacing, int strongEvery)
{
    GridLines grid;
    lines(plate.width(), spacing, strongEvery, &grid.thinX, &grid.strongX);
    lines(plate.height(), spacing, strongEvery, &grid.thinY, &grid.strongY);
    return grid;
}
