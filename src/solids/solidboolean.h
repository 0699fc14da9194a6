#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVector>

#include "export/exportmesh.h"

// What a group's members make together: one closed solid, or the member that stopped the cut
// and why.
struct SolidResult
{
    // Closed and wound outward; empty when the holes take away everything.
    ExportMesh mesh;
    // The name of the member the cut could not use ("Text 3"), empty when the cut worked.
    QString failedMember;
    // Why, in words a user can act on ("is not a closed surface").
    QString reason;

    bool failed() const { return !reason.isEmpty(); }
    // "Text 3 intersects itself", for the line under the view and the command line.
    QString message() const;
};

// The solid booleans of a group: the union of its solids minus the union of its holes.
// Each member is one world-space mesh welded the way the exporters weld it, named by its part
// name. The exact arithmetic behind it lives in one source file, so that nothing else in the
// build has to compile the geometry library's headers.
class SolidBoolean
{
public:
    // Thread-safe: it touches nothing but its arguments, so jobs run it on worker threads.
    // The result takes its colour from the first solid.
    static SolidResult combine(const QVector<ExportMesh> &solids, const QVector<ExportMesh> &holes);
    // The members of recent cuts are kept checked, so that a cut after an edit checks only the
    // members it changed; this forgets them (for measuring a cut from nothing).
    static void forgetCheckedMembers();
};

Q_DECLARE_METATYPE(SolidResult)
