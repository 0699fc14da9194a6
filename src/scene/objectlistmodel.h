#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtCore/QSet>

class PaintEntity;
class PaintObject;

// The scene's objects in list order as rows named by kind and number ("Cuboid 1", "Curve 2"),
// the selected ones marked: the way into the scene that needs no pointer. It is a tree flattened
// into rows: a group that is expanded has its members in the rows below it, one level deeper,
// numbered within the group, and nested groups expand the same way.
class ObjectListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(PaintEntity *scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        KindRole,
        SelectedRole,
        // How deep in groups the row's object is: 0 for an object of the scene's list.
        DepthRole,
        // Whether the row is a group, which can show its members.
        ExpandableRole,
        ExpandedRole
    };
    Q_ENUM(Role)

    explicit ObjectListModel(QObject *parent = nullptr);

    PaintEntity *scene() const;
    void setScene(PaintEntity *scene);
    // The row of the active object, or -1 (also while it is a member of a closed group).
    int selectedRow() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Selects the row's object as a click on it under the select tool does: alone, or with
    // Shift or Ctrl held, added to the selection or taken out of it; -1 takes the modifiers of
    // the input event being handled (a click in the list).
    // A member of a group is selected on its own, as one of the list is.
    Q_INVOKABLE void select(int row, int modifiers = 0);
    // Shows a group's members below it, or hides them; rows that are no group are left alone.
    // Whether the row is a group.
    Q_INVOKABLE bool setExpanded(int row, bool expanded);
    // The object a row shows, or null.
    PaintObject *objectAt(int row) const;
    // The row that shows the object, or -1.
    int rowOf(const PaintObject *object) const;
    // The name a row shows, for an object of that kind at that place in the list.
    static QString nameOf(const PaintObject &object, int row);

signals:
    void sceneChanged();
    void selectedRowChanged();

private:
    struct Row
    {
        PaintObject *object = nullptr;
        int depth = 0;
    };

    void reload();
    void followSelection();
    // The rows of the objects and of the members of the expanded groups among them.
    void appendRows(const QVector<PaintObject *> &objects, int depth, QVector<Row> *rows) const;
    // The rows of the members of the group at row, as they show below it.
    QVector<Row> memberRows(int row) const;
    int activeRow() const;
    // The rows of the selected objects, ascending.
    QVector<int> selectedRows() const;
    bool isExpanded(const PaintObject *object) const;

    QPointer<PaintEntity> m_scene;
    QVector<QMetaObject::Connection> m_connections;
    QVector<Row> m_rows;
    // The groups whose members show.
    QSet<const PaintObject *> m_expanded;
    int m_selectedRow = -1;
    // The selected rows as the views were last told, ascending.
    QVector<int> m_selectedRows;
};
