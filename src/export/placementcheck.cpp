/*
 * Works out which parts of a print reach below the plate and which float above it unsupported,
 * from bounding boxes alone, not from the triangles. Each part becomes a box with its own contact
 * tolerance; support then spreads from the parts on the plate to whatever rests on them, and the
 * sunken and unsupported ones are reported. Comparisons are made in scene units; millimetres
 * appear only in the tolerance and the messages.
 */
#include "export/placementcheck.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include "export/exportunits.h"

namespace {

struct Box
{
    QVector3D low;
    QVector3D high;
    // How close counts as touching, below this part.
    float tolerance = 0;
};

Box boxOf(const ExportMesh &part, double mmPerUnit)
{
    // value(0) gives a part without vertices a zero-sized box at the origin, where at(0) would
    // read out of range.
    Box box { part.vertices.value(0), part.vertices.value(0) };
    for (const QVector3D &v : part.vertices) {
        for (int axis = 0; axis < 3; ++axis) {
            box.low[axis] = std::min(box.low[axis], v[axis]);
            box.high[axis] = std::max(box.high[axis], v[axis]);
        }
    }
    // mmPerUnit must be above zero. At 10 mm per unit, a part 20 units high gets 0.05 / 10 + 0.003
    // × 20 = 0.065 units.
    box.tolerance = float(PlacementCheck::contactMm / mmPerUnit
                          + PlacementCheck::facetShare * double(box.high.z() - box.low.z()));
    return box;
}

// Whether the part above rests on the one below: their outlines on the plate overlap, and the
// lower one reaches up to the upper one's bottom.
bool restsOn(const Box &above, const Box &below)
{
    // The strict comparison of the bottoms keeps two parts that start at the same height from
    // holding each other up.
    return above.low.x() < below.high.x() && below.low.x() < above.high.x()
            && above.low.y() < below.high.y() && below.low.y() < above.high.y()
            && below.low.z() < above.low.z() && below.high.z() >= above.low.z() - above.tolerance;
}

QString millimetres(double units, double mmPerUnit)
{
    return QLocale::c().toString(units * mmPerUnit, 'g', 3);
}

} // namespace

QStringList PlacementCheck::warnings(const QVector<ExportMesh> &parts, double mmPerUnit)
{
    QVector<Box> boxes;
    for (const ExportMesh &part : parts)
        boxes.append(boxOf(part, mmPerUnit));
    const float plate = ExportUnits::plateTop;
    // Parts on the plate hold up what rests on them, and so on upwards.
    QVector<bool> held(parts.size());
    for (int i = 0; i < parts.size(); ++i)
        held[i] = boxes.at(i).low.z() <= plate + boxes.at(i).tolerance;
    // A support may be listed after what it carries, so passes repeat until one changes nothing.
    // With top, middle and base in that order, the first pass holds the middle, the second the
    // top, and the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (int i = 0; i < parts.size(); ++i) {
            for (int j = 0; j < parts.size() && !held.at(i); ++j) {
                if (held.at(j) && restsOn(boxes.at(i), boxes.at(j))) {
                    held[i] = true;
                    grew = true;
                }
            }
        }
    }

    QStringList lines;
    for (int i = 0; i < parts.size(); ++i) {
        const float bottom = boxes.at(i).low.z();
        // A sunken part counts as held, so it can carry others and still gets its own line here.
        if (bottom < plate - boxes.at(i).tolerance)
            lines << QCoreApplication::translate("PlacementCheck",
                                                 "%1 reaches %2 mm below the plate: a slicer "
                                                 "lifts the print onto its bed or cuts it off")
                             .arg(parts.at(i).name, millimetres(plate - bottom, mmPerUnit));
        else if (!held.at(i))
            lines << QCoreApplication::translate("PlacementCheck",
                                                 "%1 floats %2 mm above the plate with nothing "
                                                 "under it: a slicer lowers the print or prints "
                                                 "the part in the air")
                             .arg(parts.at(i).name, millimetres(bottom - plate, mmPerUnit));
    }
    return lines;
}
