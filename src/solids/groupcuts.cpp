/*
 * Shows each group that contains holes as one solid mesh with the holes cut out, in place of its
 * solid members. Every tracked group has a key and a record under it; edits mark the key dirty, a
 * timer gathers the marks, and requestDirty() hands the members' states to the solid jobs. Their
 * answer comes back to showResult() by key, which fills the cut's entity and hides the members, or
 * shows them uncut inside a warning frame if the job failed. Moving a whole group only moves its
 * cut and needs no job.
 */
#include "solids/groupcuts.h"

#include <cstring>

#include <QtCore/QCoreApplication>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QCuboidMesh>
#include <Qt3DExtras/QDiffuseSpecularMaterial>
#include <Qt3DRender/QAttribute>
#include <Qt3DRender/QBuffer>
#include <Qt3DRender/QGeometry>
#include <Qt3DRender/QGeometryRenderer>
#include <Qt3DRender/QObjectPicker>
#include <Qt3DRender/QPickEvent>

#include "document/objectstate.h"
#include "export/meshcollector.h"
#include "paintobjects/group.h"
#include "scene/paintentity.h"
#include "scene/wirebox.h"

namespace {

// Decides whether a group needs a job at all; an empty group holds none.
bool holdsHoles(const Group &group)
{
    const QVector<PaintObject *> members = group.members();
    return std::any_of(members.cbegin(), members.cend(),
                       [](const PaintObject *member) { return member->isHole(); });
}

// Three corners a triangle, each with the triangle's own normal: the cut's faces are flat.
QByteArray flatVertices(const ExportMesh &mesh)
{
    QByteArray bytes;
    // Six floats for each index, since corners are not shared between triangles: two triangles
    // have 6 indices and take 6 * 6 * 4 = 144 bytes.
    bytes.resize(mesh.indices.size() * 6 * int(sizeof(float)));
    float *out = reinterpret_cast<float *>(bytes.data());
    for (int t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const QVector3D a = mesh.vertices.at(int(mesh.indices.at(t)));
        const QVector3D b = mesh.vertices.at(int(mesh.indices.at(t + 1)));
        const QVector3D c = mesh.vertices.at(int(mesh.indices.at(t + 2)));
        // The order of the corners decides which way the normal points; a triangle without area
        // gets a null one.
        const QVector3D normal = QVector3D::normal(a, b, c);
        for (const QVector3D &corner : { a, b, c }) {
            const float values[6] = { corner.x(), corner.y(), corner.z(),
                                      normal.x(), normal.y(), normal.z() };
            // Position first, then normal: the attributes set up in showResult() read the bytes by
            // this layout.
            std::memcpy(out, values, sizeof values);
            out += 6;
        }
    }
    return bytes;
}

// The warning frame: red, unlike the selection's yellow, thicker and standing further off, so
// that both show on a selected group.
const char warningColorName[] = "#e8202a";
constexpr float warningThickness = 0.1f;
// The frame's box grows by the margin on both sides: a group 10 long gets bars whose centre lines
// span 10 + 2 * 0.3 = 10.6.
constexpr float warningMargin = 0.3f;

} // namespace

GroupCuts::GroupCuts(QObject *parent)
    : QObject(parent)
{
    // Edits come in bursts (a drag, a slider): one request for all that came in one turn of the
    // event loop.
    m_requestTimer.setSingleShot(true);
    m_requestTimer.setInterval(0);
    connect(&m_requestTimer, &QTimer::timeout, this, &GroupCuts::requestDirty);
    connect(&m_jobs, &SolidJobs::finished, this, &GroupCuts::showResult);
}

GroupCuts::~GroupCuts()
{
    // The cuts and warnings are children of the scene, not of this object, so they have to be
    // taken out here, and the hidden members shown again.
    setScene(nullptr);
}

PaintEntity *GroupCuts::scene() const
{
    return m_scene;
}

void GroupCuts::setScene(PaintEntity *scene)
{
    if (m_scene == scene)
        return;
    for (const auto &connection : qAsConst(m_sceneConnections))
        disconnect(connection);
    m_sceneConnections.clear();
    // A copy of the keys, because untrack() erases from the map. It runs before the new scene is
    // set, so nothing of the old scene is carried over.
    const QList<uint> keys = m_shown.keys();
    for (uint key : keys)
        untrack(key);
    m_scene = scene;
    if (m_scene) {
        m_sceneConnections << connect(m_scene, &PaintEntity::paintObjectsChanged, this,
                                      &GroupCuts::rescan);
        // A dying scene is let go like one replaced by null.
        m_sceneConnections << connect(m_scene, &QObject::destroyed, this,
                                      [this] { setScene(nullptr); });
        rescan();
    }
    emit sceneChanged();
}

QString GroupCuts::problem() const
{
    return m_problem;
}

bool GroupCuts::isBusy() const
{
    // An edit counts as busy from the moment it is noted, before the timer has turned it into a
    // request.
    if (!m_dirty.isEmpty())
        return true;
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        if (m_jobs.isBusy(it.key()))
            return true;
    }
    return false;
}

// Zero stands for no visible cut: the group is not tracked, has no cut yet, or its cut is switched
// off. shownMesh() and shownBounds() rely on this. While a newer cut is being computed, the old
// one still on show is the one counted.
int GroupCuts::shownTriangles(const Group *group) const
{
    const auto key = m_keys.constFind(group);
    if (key == m_keys.cend())
        return 0;
    const Shown &shown = m_shown.value(*key);
    return shown.cut && shown.cut->isEnabled() ? shown.triangles : 0;
}

ExportMesh GroupCuts::shownMesh(const Group *group) const
{
    const auto key = m_keys.constFind(group);
    if (key == m_keys.cend() || shownTriangles(group) == 0)
        return ExportMesh();
    return m_shown.value(*key).mesh;
}

// Maps the eight corners of the mesh's own box through the cut's placement and boxes them again.
// For a turned group this can be wider than the mesh needs: a square of side 2 turned by 45
// degrees about z gives about 2.83.
AxisBox GroupCuts::shownBounds(const Group *group) const
{
    const auto key = m_keys.constFind(group);
    if (key == m_keys.cend() || shownTriangles(group) == 0)
        return AxisBox();
    const Shown &shown = m_shown.value(*key);
    const QMatrix4x4 matrix = shown.placement->matrix();
    AxisBox box;
    for (int corner = 0; corner < 8; ++corner) {
        box = box.united(
                matrix.map(QVector3D((corner & 1) ? shown.bounds.max.x() : shown.bounds.min.x(),
                                     (corner & 2) ? shown.bounds.max.y() : shown.bounds.min.y(),
                                     (corner & 4) ? shown.bounds.max.z() : shown.bounds.min.z())));
    }
    return box;
}

// Brings the records in line with the scene's list: groups not seen before are tracked, and
// records whose group is no longer listed are dropped. A group inside another is not looked for,
// only the scene's own list is walked.
void GroupCuts::rescan()
{
    QSet<uint> present;
    if (m_scene) {
        for (PaintObject *object : m_scene->paintObjects()) {
            auto *group = qobject_cast<Group *>(object);
            if (!group)
                continue;
            auto key = m_keys.constFind(group);
            if (key == m_keys.cend()) {
                // Jobs and their results carry this number instead of a pointer, so an answer can
                // arrive after its group has gone and simply find no record.
                key = m_keys.insert(group, m_nextKey++);
                track(*key, group);
            }
            present.insert(*key);
        }
    }
    const QList<uint> keys = m_shown.keys();
    for (uint key : keys) {
        if (!present.contains(key))
            untrack(key);
    }
    // Needed even if no group came or went: the message names a group by its place in the list,
    // which may have shifted.
    updateProblem();
}

// Creates the record and ties the group's signals to its key. The lambdas look the record up again
// by key each time, so they hold no reference into the map, which may move its entries.
void GroupCuts::track(uint key, Group *group)
{
    Shown &shown = m_shown[key];
    shown.group = group;
    const auto changed = [this, key] { schedule(key); };
    shown.connections << connect(group, &PaintObject::shapeChanged, this, changed);
    // The cut is made in the group's frame: a move or turn of the whole group carries it along
    // at once, with nothing to compute.
    if (auto *t = group->transform())
        shown.connections << connect(t, &Qt3DCore::QTransform::matrixChanged, this,
                                     [this, key] { place(key); });
    shown.connections << connect(group, &QObject::destroyed, this, [this, key] { untrack(key); });
    // The first cut is asked for without waiting for an edit.
    schedule(key);
}

// An unknown key is passed over, so the group's end and a rescan may both ask for the same one.
// The members are shown again before the record is erased, as conceal() reaches them through it.
void GroupCuts::untrack(uint key)
{
    auto it = m_shown.find(key);
    if (it == m_shown.end())
        return;
    for (const auto &connection : qAsConst(it->connections))
        disconnect(connection);
    for (const auto &connection : qAsConst(it->memberConnections))
        disconnect(connection);
    // Ungrouped or gone: the members are as they were, never cut.
    conceal(*it, false);
    // The geometry, material and picker are children of the cut's entity and go with it.
    delete it->cut;
    delete it->warning;
    if (it->group)
        m_keys.remove(it->group.data());
    m_shown.erase(it);
    m_dirty.remove(key);
    m_jobs.forget(key);
}

// Notes that the group's cut is out of date. Many calls in one turn leave one entry in the set and
// one run of the timer, so a drag costs one request a turn, not one for each signal.
void GroupCuts::schedule(uint key)
{
    auto it = m_shown.find(key);
    if (it == m_shown.end() || !it->group)
        return;
    // Comes first, because the edit may have replaced the members, and the new ones must be
    // connected before they change again.
    followMembers(*it, key);
    // A member rebuilt by the edit is shown again: the last cut stays in its place meanwhile.
    if (it->cut && it->cut->isEnabled())
        conceal(*it, true);
    m_dirty.insert(key);
    m_requestTimer.start();
}

// A member edited on its own (moved, reshaped, made a hole) changes the cut as a change of the
// whole group does; the members a rebuild replaced are followed no more.
void GroupCuts::followMembers(Shown &shown, uint key)
{
    const QVector<PaintObject *> members = shown.group->members();
    // This runs at every edit, so an unchanged list keeps its connections. The order counts too:
    // A, B turned into B, A is followed anew.
    bool same = members.size() == shown.followed.size();
    for (int i = 0; same && i < members.size(); ++i)
        same = shown.followed.at(i) == members.at(i);
    if (same)
        return;
    for (const auto &connection : qAsConst(shown.memberConnections))
        disconnect(connection);
    shown.memberConnections.clear();
    shown.followed.clear();
    const auto changed = [this, key] { schedule(key); };
    for (PaintObject *member : members) {
        shown.followed.append(member);
        shown.memberConnections << connect(member, &PaintObject::holeChanged, this, changed);
        shown.memberConnections << connect(member, &PaintObject::shapeChanged, this, changed);
        if (auto *t = member->transform())
            shown.memberConnections
                    << connect(t, &Qt3DCore::QTransform::matrixChanged, this, changed);
    }
}

void GroupCuts::requestDirty()
{
    // Emptied before the loop, so that a key marked while it runs stays marked for the next turn.
    const QSet<uint> dirty = m_dirty;
    m_dirty.clear();
    for (uint key : dirty) {
        auto it = m_shown.find(key);
        if (it == m_shown.end() || !it->group)
            continue;
        const Group *group = it->group;
        if (!holdsHoles(*group)) {
            // Solids alone look the same drawn one by one: nothing to cut.
            m_jobs.forget(key);
            // Undoes what an earlier cut left behind when the last hole was removed: the members
            // come back, the cut is switched off but kept for reuse, and an old failure is cleared
            // with its frame.
            conceal(*it, false);
            if (it->cut)
                it->cut->setEnabled(false);
            it->failure.clear();
            warn(key, false);
            continue;
        }
        // The job is given captured states, not the objects themselves. States and names are
        // filled side by side, so the same index means the same member in both.
        QVector<ObjectState> members;
        QStringList names;
        const QVector<PaintObject *> objects = group->members();
        for (int i = 0; i < objects.size(); ++i) {
            members.append(ObjectState::capture(*objects.at(i)));
            // The group's name, a slash and the member's own, counted from 1 within the group.
            names.append(nameOf(group) + QLatin1Char('/')
                         + MeshCollector::partName(objects.at(i)->type(), i + 1));
        }
        m_jobs.request(key, members, names);
    }
    updateProblem();
}

// Takes a finished job's answer, which may come after the group or the scene has gone and is then
// dropped. On failure the uncut members are better than an outdated cut, so the cut is switched
// off and the message kept for updateProblem().
void GroupCuts::showResult(uint key, const SolidResult &result)
{
    auto it = m_shown.find(key);
    if (it == m_shown.end() || !it->group || !m_scene)
        return;
    if (result.failed()) {
        conceal(*it, false);
        if (it->cut)
            it->cut->setEnabled(false);
        it->failure = result.message();
        warn(key, true);
        updateProblem();
        return;
    }
    it->failure.clear();
    warn(key, false);
    // The entity is built at the first success only; later results refill its buffer and change
    // the counts and the colour.
    if (!it->cut) {
        it->cut = new Qt3DCore::QEntity(m_scene);
        it->cut->setObjectName(QStringLiteral("groupCut"));
        auto *geometry = new Qt3DRender::QGeometry(it->cut);
        it->buffer = new Qt3DRender::QBuffer(geometry);
        // A vertex takes 24 bytes, with the position at byte 0 and the normal at byte 12. The
        // counts stay 0 here and are set with the data below.
        const uint stride = 6 * sizeof(float);
        auto *position = new Qt3DRender::QAttribute(
                it->buffer, Qt3DRender::QAttribute::defaultPositionAttributeName(),
                Qt3DRender::QAttribute::Float, 3, 0, 0, stride, geometry);
        auto *normal = new Qt3DRender::QAttribute(
                it->buffer, Qt3DRender::QAttribute::defaultNormalAttributeName(),
                Qt3DRender::QAttribute::Float, 3, 0, 3 * sizeof(float), stride, geometry);
        geometry->addAttribute(position);
        geometry->addAttribute(normal);
        it->renderer = new Qt3DRender::QGeometryRenderer(it->cut);
        it->renderer->setGeometry(geometry);
        it->material = new Qt3DExtras::QDiffuseSpecularMaterial(it->cut);
        it->material->setSpecular(QColor(Qt::white));
        it->material->setShininess(4.0f);
        // A click on the cut is a click on its group, as one on a member would be.
        auto *picker = new Qt3DRender::QObjectPicker(it->cut);
        // Guarded, so that a click arriving after the group's end emits nothing.
        QPointer<Group> group = it->group;
        connect(picker, &Qt3DRender::QObjectPicker::clicked, this,
                [group](Qt3DRender::QPickEvent *event) {
                    if (group)
                        emit group->picked(group->id(), int(event->modifiers()));
                });
        it->cut->addComponent(it->renderer);
        it->cut->addComponent(it->material);
        it->cut->addComponent(picker);
        it->placement = new Qt3DCore::QTransform;
        it->cut->addComponent(it->placement);
    }
    const QByteArray bytes = flatVertices(result.mesh);
    it->buffer->setData(bytes);
    const auto attributes = it->renderer->geometry()->attributes();
    // The mesh is drawn without an index buffer, so there are as many vertices as indices, and
    // both attributes and the renderer must be told the same number.
    for (auto *attribute : attributes)
        attribute->setCount(uint(result.mesh.indices.size()));
    it->renderer->setVertexCount(result.mesh.indices.size());
    it->material->setAmbient(result.mesh.color);
    it->triangles = result.mesh.triangleCount();
    it->mesh = result.mesh;
    // Starts afresh, or the box would keep the reach of earlier, larger cuts. It is in the group's
    // frame; shownBounds() applies the placement.
    it->bounds = AxisBox();
    for (const QVector3D &vertex : result.mesh.vertices)
        it->bounds = it->bounds.united(vertex);
    // A new placement is the identity, so the cut is put where its group stands before it is
    // switched on.
    place(key);
    it->cut->setEnabled(true);
    // Only once the cut stands in for them are the solid members hidden, so the group is not left
    // without a visible body.
    conceal(*it, true);
    updateProblem();
}

// Follows the group's transform at once, for both the cut and a visible warning frame. A hidden
// frame is left alone, since warn() fits it again when it is next shown.
void GroupCuts::place(uint key)
{
    const auto it = m_shown.find(key);
    if (it == m_shown.end() || !it->group)
        return;
    if (it->warning && it->warning->isEnabled())
        it->warningFrame->setBox(it->group->boundingBox());
    // There is no placement until a first cut has succeeded.
    if (!it->placement)
        return;
    if (const auto *t = it->group->transform())
        it->placement->setMatrix(t->matrix());
}

// Switches the group's warning frame on or off. The frame is built at the first failure and only
// disabled afterwards, so a group that never fails has none, and repeated failures reuse the same
// bars.
void GroupCuts::warn(uint key, bool failed)
{
    const auto it = m_shown.find(key);
    if (it == m_shown.end() || !it->group || !m_scene)
        return;
    if (!failed) {
        if (it->warning)
            it->warning->setEnabled(false);
        return;
    }
    if (!it->warning) {
        it->warning = new Qt3DCore::QEntity(m_scene);
        it->warning->setObjectName(QStringLiteral("cutWarning"));
        // The bars' mesh and material belong to the mark, so that they outlive every bar.
        auto *cube = new Qt3DExtras::QCuboidMesh(it->warning);
        auto *material = new Qt3DExtras::QDiffuseSpecularMaterial(it->warning);
        material->setAmbient(QColor(warningColorName));
        material->setDiffuse(QColor(warningColorName));
        material->setSpecular(QColor(Qt::black));
        it->warningFrame =
                new WireBox(it->warning, cube, material, warningThickness, warningMargin);
    }
    // Fitted at every failure, as the group may have changed its size since the last one.
    it->warningFrame->setBox(it->group->boundingBox());
    it->warning->setEnabled(true);
}

bool GroupCuts::isWarned(const Group *group) const
{
    const auto key = m_keys.constFind(group);
    if (key == m_keys.cend())
        return false;
    const Shown &shown = m_shown.value(*key);
    return shown.warning && shown.warning->isEnabled();
}

// The box includes the warning margin, so it is larger than the group's own; a default box is
// returned while no warning shows.
OrientedBox GroupCuts::warningFrame(const Group *group) const
{
    const auto key = m_keys.constFind(group);
    if (key == m_keys.cend() || !isWarned(group))
        return OrientedBox();
    return m_shown.value(*key).warningFrame->frame();
}

// Hides or shows the solid members only and leaves each hole's visibility as it is. With the group
// gone there is nothing to reach, and the call does nothing.
void GroupCuts::conceal(Shown &shown, bool concealed)
{
    if (!shown.group)
        return;
    for (PaintObject *member : shown.group->members()) {
        if (!member->isHole())
            member->setShown(!concealed);
    }
}

// Reports one failure at a time, the first one found; another takes its place when that one is
// resolved. The signal goes out only if the text differs, so it can be called after any step that
// might matter.
void GroupCuts::updateProblem()
{
    QString problem;
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        if (!it->failure.isEmpty() && it->group) {
            problem = QCoreApplication::translate("GroupCuts", "%1 is shown uncut: %2")
                              .arg(nameOf(it->group), it->failure);
            break;
        }
    }
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit problemChanged();
}

QString GroupCuts::nameOf(const Group *group) const
{
    // The number is the group's place among all the scene's objects, not among groups: one
    // standing third is numbered 3. A group not in the list has index -1 and gets 0. The cast only
    // satisfies the list's element type; nothing is changed through it.
    const int index = m_scene ? m_scene->paintObjects().indexOf(const_cast<Group *>(group)) : -1;
    return MeshCollector::partName(PaintObject::Type::Group, index + 1);
}
