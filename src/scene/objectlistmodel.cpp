/*
 * Lays a scene's objects out as a cached list of rows and turns the scene's signals into model
 * notifications. A change of the object list runs reload(), a full reset that rebuilds the rows
 * from the scene and the set of expanded groups. A selection change runs followSelection(), which
 * repaints rows, or falls back on reload() when a selected member has no row. select() alters
 * nothing here itself: it asks the scene, whose signal then comes back to followSelection(). The
 * rows hold plain pointers that do not keep their objects alive, so a scene that goes away must
 * empty them.
 */
#include "scene/objectlistmodel.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QtGui/QGuiApplication>

#include "paintobjects/group.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

namespace {

// With 16 changed rows each gets its own dataChanged; from 17 on, one signal spans the list.
constexpr int maxRowsRepaintedOneByOne = 16;

QString kindLabel(PaintObject::Type type)
{
    // Without a default case, a compiler that checks enum switches can point out a new type that
    // has no label yet.
    switch (type) {
    case PaintObject::Type::Cuboid:
        return ObjectListModel::tr("Cuboid");
    case PaintObject::Type::Sphere:
        return ObjectListModel::tr("Sphere");
    case PaintObject::Type::Cone:
        return ObjectListModel::tr("Cone");
    case PaintObject::Type::Cylinder:
        return ObjectListModel::tr("Cylinder");
    case PaintObject::Type::Torus:
        return ObjectListModel::tr("Torus");
    case PaintObject::Type::ExtrudedText:
        return ObjectListModel::tr("Text");
    case PaintObject::Type::Curve:
        return ObjectListModel::tr("Curve");
    case PaintObject::Type::Group:
        return ObjectListModel::tr("Group");
    case PaintObject::Type::None:
        break;
    }
    return ObjectListModel::tr("Object");
}

} // namespace

ObjectListModel::ObjectListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

PaintEntity *ObjectListModel::scene() const
{
    return m_scene.data();
}

void ObjectListModel::setScene(PaintEntity *scene)
{
    if (scene == m_scene)
        return;
    // The old scene's signals must be cut first, or its later changes would still reload a model
    // that shows another scene.
    for (const auto &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_scene = scene;
    // The set holds pointers into the old scene, which mean nothing in the next one.
    m_expanded.clear();
    if (scene) {
        m_connections.append(
                connect(scene, &PaintEntity::paintObjectsChanged, this, &ObjectListModel::reload));
        m_connections.append(connect(scene, &PaintEntity::selectionChanged, this,
                                     &ObjectListModel::followSelection));
        // QPointer is already null when destroyed is emitted, so this reload takes the branch
        // without a scene and empties the rows.
        m_connections.append(connect(scene, &QObject::destroyed, this, &ObjectListModel::reload));
    }
    reload();
    emit sceneChanged();
}

int ObjectListModel::selectedRow() const
{
    return m_selectedRow;
}

int ObjectListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ObjectListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || !m_scene)
        return {};
    const Row &row = m_rows.at(index.row());
    PaintObject *object = row.object;
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        // The number comes from the object's id, not from the row, so opening a group does not
        // rename what follows. With a group of two members open at row 0, a cuboid with id 1 sits
        // at row 3 and is still "Cuboid 2".
        return nameOf(*object, int(object->id()));
    case KindRole:
        return QVariant::fromValue(object->type());
    case SelectedRole:
        return m_scene->isSelected(object);
    case DepthRole:
        return row.depth;
    case ExpandableRole:
        return object->type() == PaintObject::Type::Group;
    case ExpandedRole:
        return isExpanded(object);
    default:
        return {};
    }
}

QHash<int, QByteArray> ObjectListModel::roleNames() const
{
    return { { NameRole, "name" },
             { KindRole, "kind" },
             { SelectedRole, "selected" },
             { DepthRole, "depth" },
             { ExpandableRole, "expandable" },
             { ExpandedRole, "expanded" } };
}

void ObjectListModel::select(int row, int modifiers)
{
    if (modifiers < 0)
        modifiers = int(QGuiApplication::keyboardModifiers());
    PaintObject *object = objectAt(row);
    if (!m_scene || !object)
        return;
    // An object without an owner is in the scene's own list, where its id is its index; the row
    // would be wrong below an open group. A member's id counts within its group, so members are
    // passed by pointer below.
    if (!object->owner()) {
        m_scene->selectPaintObjectAt(int(object->id()), modifiers);
        return;
    }
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        m_scene->toggleSelected(object);
    else
        m_scene->setActivePaintObject(object);
}

bool ObjectListModel::setExpanded(int row, bool expanded)
{
    PaintObject *object = objectAt(row);
    if (!object || object->type() != PaintObject::Type::Group)
        return false;
    if (isExpanded(object) == expanded)
        return true;
    if (expanded) {
        m_expanded.insert(object);
        // Nested groups that are still marked as expanded bring their members along. A group at
        // row 2 with three members, one of them an open group of two, gives five rows, inserted as
        // rows 3 to 7.
        const QVector<Row> members = memberRows(row);
        if (!members.isEmpty()) {
            beginInsertRows(QModelIndex(), row + 1, row + int(members.size()));
            for (int i = 0; i < members.size(); ++i)
                m_rows.insert(row + 1 + i, members.at(i));
            endInsertRows();
        }
    } else {
        // Counted before anything is removed, with open nested groups included, so that the range
        // covers everything shown below the group. Nested groups stay in m_expanded and are open
        // again when this one is reopened.
        const QVector<Row> members = memberRows(row);
        m_expanded.remove(object);
        if (!members.isEmpty()) {
            beginRemoveRows(QModelIndex(), row + 1, row + int(members.size()));
            m_rows.remove(row + 1, members.size());
            endRemoveRows();
        }
    }
    emit dataChanged(index(row), index(row), { ExpandedRole });
    // Rows below the group have moved, and an active member may have gained or lost its row, so
    // the active row can change though the selection has not.
    const int active = activeRow();
    if (active != m_selectedRow) {
        m_selectedRow = active;
        emit selectedRowChanged();
    }
    return true;
}

PaintObject *ObjectListModel::objectAt(int row) const
{
    return m_scene && row >= 0 && row < m_rows.size() ? m_rows.at(row).object : nullptr;
}

int ObjectListModel::rowOf(const PaintObject *object) const
{
    if (!object)
        return -1;
    // An object of the list is at its own index, unless groups above it show their members.
    const int guess = int(object->id());
    // The pointer comparison is what makes the guess sound: a member with id 0 in a group at row 4
    // guesses row 0, fails here and is found by the search below.
    if (guess < m_rows.size() && m_rows.at(guess).object == object)
        return guess;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).object == object)
            return row;
    }
    return -1;
}

QString ObjectListModel::nameOf(const PaintObject &object, int row)
{
    // The number is the place among all kinds, counted from 1: a cuboid at 0 and a sphere at 1 are
    // "Cuboid 1" and "Sphere 2".
    return tr("%1 %2").arg(kindLabel(object.type())).arg(row + 1);
}

// Goes depth first, so an open group's members come directly after it and before its next sibling.
void ObjectListModel::appendRows(const QVector<PaintObject *> &objects, int depth,
                                 QVector<Row> *rows) const
{
    for (PaintObject *object : objects) {
        rows->append({ object, depth });
        if (isExpanded(object)) {
            if (const auto *group = qobject_cast<const Group *>(object))
                appendRows(group->members(), depth + 1, rows);
        }
    }
}

QVector<ObjectListModel::Row> ObjectListModel::memberRows(int row) const
{
    QVector<Row> rows;
    if (const auto *group = qobject_cast<const Group *>(objectAt(row)))
        appendRows(group->members(), m_rows.at(row).depth + 1, &rows);
    return rows;
}

int ObjectListModel::activeRow() const
{
    return m_scene ? rowOf(m_scene->activePaintObject()) : -1;
}

bool ObjectListModel::isExpanded(const PaintObject *object) const
{
    return m_expanded.contains(object);
}

namespace {

// Descends into closed groups as well, so an open group inside a closed one keeps its state across
// a reload.
void collectGroups(const QVector<PaintObject *> &objects, QSet<const PaintObject *> *groups)
{
    for (const PaintObject *object : objects) {
        if (const auto *group = qobject_cast<const Group *>(object)) {
            groups->insert(group);
            collectGroups(group->members(), groups);
        }
    }
}

} // namespace

// Any add or removal may renumber every row after it: the list is read anew. Groups that are
// gone are forgotten; the others stay open or closed as they were.
void ObjectListModel::reload()
{
    beginResetModel();
    m_rows.clear();
    if (m_scene) {
        const QVector<PaintObject *> objects = m_scene->paintObjects();
        QSet<const PaintObject *> groups;
        collectGroups(objects, &groups);
        // Pointers of groups that are gone are only compared here, not followed.
        m_expanded.intersect(groups);
        // A selected member shows: the groups around it open.
        for (const PaintObject *object : m_scene->selectedPaintObjects()) {
            // Every owner up to the top is opened, since one closed group on the way would hide
            // the member. A group closed over a selected member therefore opens again at the next
            // reload.
            for (const PaintObject *group = object->owner(); group; group = group->owner())
                m_expanded.insert(group);
        }
        m_rows.reserve(objects.size());
        appendRows(objects, 0, &m_rows);
    } else {
        m_expanded.clear();
    }
    // Taken before the reset ends, because views read all rows afresh then and need no separate
    // repaint of the selection.
    m_selectedRows = selectedRows();
    endResetModel();
    // Told after the reset, so that whoever handles the signal finds the new rows in place.
    const int selected = activeRow();
    if (selected != m_selectedRow) {
        m_selectedRow = selected;
        emit selectedRowChanged();
    }
}

QVector<int> ObjectListModel::selectedRows() const
{
    QVector<int> rows;
    if (!m_scene)
        return rows;
    const QVector<PaintObject *> selection = m_scene->selectedPaintObjects();
    // The set keeps this to one pass over the rows, however many objects are selected; walking by
    // row also yields the ascending order that followSelection() needs.
    const QSet<const PaintObject *> selected(selection.cbegin(), selection.cend());
    for (int row = 0; row < m_rows.size(); ++row) {
        if (selected.contains(m_rows.at(row).object))
            rows.append(row);
    }
    return rows;
}

void ObjectListModel::followSelection()
{
    if (m_scene) {
        // A member chosen elsewhere than in the list shows too.
        for (const PaintObject *object : m_scene->selectedPaintObjects()) {
            if (object->owner() && rowOf(object) < 0) {
                // Opens the groups around the member and updates the selected rows and the active
                // row too, so nothing is left to do here.
                reload();
                return;
            }
        }
    }
    const int selected = activeRow();
    const QVector<int> rows = selectedRows();
    QVector<int> changed;
    // Keeps the rows found in just one of the two sorted lists: from 1, 3 to 3, 4 it gives 1 and
    // 4, and row 3 is not repainted.
    std::set_symmetric_difference(m_selectedRows.cbegin(), m_selectedRows.cend(), rows.cbegin(),
                                  rows.cend(), std::back_inserter(changed));
    m_selectedRows = rows;
    const int rowCount = int(m_rows.size());
    // Row by row for a few; a selection of many, such as all, repaints the whole list at once.
    if (changed.size() > maxRowsRepaintedOneByOne && rowCount > 0) {
        emit dataChanged(index(0), index(rowCount - 1), { SelectedRole });
    } else {
        for (const int row : qAsConst(changed)) {
            if (row < rowCount)
                emit dataChanged(index(row), index(row), { SelectedRole });
        }
    }
    if (selected == m_selectedRow)
        return;
    m_selectedRow = selected;
    emit selectedRowChanged();
}
