#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVector>

class QUndoCommand;
class QUndoStack;

// The steps of an undo stack as rows, for the History panel: row 0 is the scene before the
// first step, then one row per step, oldest first. It follows the stack row by row: a new step
// adds its row (and takes out the rows of the steps it dropped from redo), an undo or a redo only
// moves the current row, a step that merged an edit renames its row in place, and clearing the
// stack resets the model. So a long history costs a view nothing more per step than a short one.
class HistoryModel : public QAbstractListModel
{
    Q_OBJECT
    // The row of the scene as it is now: how many steps are done.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        // The row of the scene as it is now.
        CurrentRole,
        // A step that is undone: a redo would bring it back.
        UndoneRole
    };
    Q_ENUM(Role)

    explicit HistoryModel(QUndoStack *stack, QObject *parent = nullptr);

    int currentIndex() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The name of row 0.
    static QString startName();

signals:
    void currentIndexChanged(int index);

private:
    // Brings the rows up to the stack after any change of it.
    void follow();
    void reload();
    int stackCount() const;
    int stackIndex() const;

    QPointer<QUndoStack> m_stack;
    // The stack's commands as the rows show them, and their names: a command the stack still
    // holds at the same place under the same name needs no change of its row.
    QVector<const QUndoCommand *> m_commands;
    QStringList m_names;
    int m_index = 0;
};
