#include "scene/objectlistmodel.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QtGui/QGuiApplication>

#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

namespace {

constexpr int maxRowsRepaintedOneByOne = 16;

QString kindLabel(PaintObject::Type type)
{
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
    for (const auto &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_scene = scene;
    if (scene) {
        m_connections.append(
                connect(scene, &PaintEntity::paintObjectsChanged, this, &ObjectListModel::reload));
        m_connections.append(connect(scene, &PaintEntity::selectionChanged, this,
                                     &ObjectListModel::followSelection));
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
    return parent.isValid() ? 0 : m_rowCount;
}

QVariant ObjectListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || !m_scene)
        return {};
    const PaintObject *object = m_scene->paintObjects().value(index.row());
    if (!object)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return nameOf(*object, index.row());
    case KindRole:
        return QVariant::fromValue(object->type());
    case SelectedRole:
        return m_scene->isSelected(const_cast<PaintObject *>(object));
    default:
        return {};
    }
}

QHash<int, QByteArray> ObjectListModel::roleNames() const
{
    return { { NameRole, "name" }, { KindRole, "kind" }, { SelectedRole, "selected" } };
}

void ObjectListModel::select(int row, int modifiers)
{
    if (modifiers < 0)
        modifiers = int(QGuiApplication::keyboardModifiers());
    if (m_scene)
        m_scene->selectPaintObjectAt(row, modifiers);
}

QString ObjectListModel::nameOf(const PaintObject &object, int row)
{
    return tr("%1 %2").arg(kindLabel(object.type())).arg(row + 1);
}

// Any add or removal may renumber every row after it: the list is read anew.
void ObjectListModel::reload()
{
    beginResetModel();
    m_rowCount = m_scene ? m_scene->paintObjects().size() : 0;
    m_selectedRows = m_scene ? m_scene->selectedIndices() : QVector<int>();
    const PaintObject *active = m_scene ? m_scene->activePaintObject() : nullptr;
    const int selected = active ? int(active->id()) : -1;
    endResetModel();
    if (selected != m_selectedRow) {
        m_selectedRow = selected;
        emit selectedRowChanged();
    }
}

void ObjectListModel::followSelection()
{
    const PaintObject *active = m_scene ? m_scene->activePaintObject() : nullptr;
    const int selected = active ? int(active->id()) : -1;
    const QVector<int> rows = m_scene ? m_scene->selectedIndices() : QVector<int>();
    QVector<int> changed;
    std::set_symmetric_difference(m_selectedRows.cbegin(), m_selectedRows.cend(), rows.cbegin(),
                                  rows.cend(), std::back_inserter(changed));
    m_selectedRows = rows;
    // Row by row for a few; a selection of many, such as all, repaints the whole list at once.
    if (changed.size() > maxRowsRepaintedOneByOne && m_rowCount > 0) {
        emit dataChanged(index(0), index(m_rowCount - 1), { SelectedRole });
    } else {
        for (const int row : qAsConst(changed)) {
            if (row < m_rowCount)
                emit dataChanged(index(row), index(row), { SelectedRole });
        }
    }
    if (selected == m_selectedRow)
        return;
    m_selectedRow = selected;
    emit selectedRowChanged();
}
