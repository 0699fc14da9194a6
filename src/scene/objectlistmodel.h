#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>

class PaintEntity;
class PaintObject;

// The scene's objects in list order as rows named by kind and number ("Cuboid 1", "Curve 2"),
// the selected ones marked: the way into the scene that needs no pointer.
class ObjectListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(PaintEntity *scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, KindRole, SelectedRole };
    Q_ENUM(Role)

    explicit ObjectListModel(QObject *parent = nullptr);

    PaintEntity *scene() const;
    void setScene(PaintEntity *scene);
    // The row of the selected object, or -1.
    int selectedRow() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Selects the row's object as a click on it under the select tool does: alone, or with
    // Shift or Ctrl held, added to the selection or taken out of it; -1 takes the modifiers of
    // the input event being handled (a click in the list).
    Q_INVOKABLE void select(int row, int modifiers = 0);
    // The name a row shows, for an object of that kind at that place in the list.
    static QString nameOf(const PaintObject &object, int row);

signals:
    void sceneChanged();
    void selectedRowChanged();

private:
    void reload();
    void followSelection();

    QPointer<PaintEntity> m_scene;
    QVector<QMetaObject::Connection> m_connections;
    int m_rowCount = 0;
    int m_selectedRow = -1;
    // The selected rows as the views were last told, ascending.
    QVector<int> m_selectedRows;
};
