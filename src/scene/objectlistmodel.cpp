#include "scene/objectlistmodel.h"

#include <utility>

#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

namespace {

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
        m_connections.append(connect(scene, &PaintEntity::activePaintObjectChanged, this,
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
        return index.row() == m_selectedRow;
    default:
        return {};
    }
}

QHash<int, QByteArray> ObjectListModel::roleNames() const
{
    return { { NameRole, "name" }, { KindRole, "kind" }, { SelectedRole, "selected" } };
}

void ObjectListModel::select(int row)
{
    if (m_scene)
        m_scene->selectPaintObjectAt(row);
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
    if (selected == m_selectedRow)
        return;
    const int previous = std::exchange(m_selectedRow, selected);
    for (const int row : { previous, selected }) {
        if (row >= 0 && row < m_rowCount)
            emit dataChanged(index(row), index(row), { SelectedRole });
    }
    emit selectedRowChanged();
}
