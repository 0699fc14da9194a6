#include "document/historymodel.h"

#include <algorithm>

#include <QtWidgets/QUndoStack>

HistoryModel::HistoryModel(QUndoStack *stack, QObject *parent)
    : QAbstractListModel(parent)
    , m_stack(stack)
{
    if (stack) {
        // The stack announces every push, merge, undo, redo, jump and clear by its index, even
        // when the index stays (a merge, a clear at 0).
        connect(stack, &QUndoStack::indexChanged, this, &HistoryModel::follow);
        connect(stack, &QObject::destroyed, this, &HistoryModel::follow);
    }
    m_index = stackIndex();
    m_commands.reserve(stackCount());
    for (int i = 0; i < stackCount(); ++i) {
        m_commands.append(stack->command(i));
        m_names.append(stack->command(i)->text());
    }
}

int HistoryModel::currentIndex() const
{
    return m_index;
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size()) + 1;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return row == 0 ? startName() : m_names.at(row - 1);
    case CurrentRole:
        return row == m_index;
    case UndoneRole:
        return row > m_index;
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryModel::roleNames() const
{
    return {
        { NameRole, QByteArrayLiteral("name") },
        { CurrentRole, QByteArrayLiteral("current") },
        { UndoneRole, QByteArrayLiteral("undone") },
    };
}

QString HistoryModel::startName()
{
    return tr("Empty scene");
}

void HistoryModel::follow()
{
    const int count = stackCount();
    const int index = stackIndex();
    const int oldIndex = m_index;
    // Pushes, merges, undos and redos leave the commands below the lower of the two indices as
    // they were; only the undo limit (which drops the oldest) and clear() do not.
    const int untouched = std::max(0, std::min(oldIndex, index) - 1);
    if (count == 0 || (untouched > 0 && m_stack->command(0) != m_commands.constFirst())) {
        if (count != 0 || !m_commands.isEmpty() || index != oldIndex)
            reload();
        return;
    }

    // The first command that is no longer where the rows have it; the ones before it may have
    // been renamed by a merge.
    const int common = std::min(count, int(m_commands.size()));
    int kept = std::min(untouched, common);
    for (; kept < common; ++kept) {
        const QUndoCommand *command = m_stack->command(kept);
        if (command != m_commands.at(kept))
            break;
        const QString name = command->text();
        if (name != m_names.at(kept)) {
            m_names[kept] = name;
            const QModelIndex row = this->index(kept + 1);
            emit dataChanged(row, row, { Qt::DisplayRole, NameRole });
        }
    }

    m_index = index;
    if (kept < m_commands.size()) {
        beginRemoveRows({}, kept + 1, int(m_commands.size()));
        m_commands.resize(kept);
        m_names.erase(m_names.begin() + kept, m_names.end());
        endRemoveRows();
    }
    if (kept < count) {
        beginInsertRows({}, kept + 1, count);
        for (int i = kept; i < count; ++i) {
            m_commands.append(m_stack->command(i));
            m_names.append(m_commands.constLast()->text());
        }
        endInsertRows();
    }
    if (index == oldIndex)
        return;
    // The rows from the old current one to the new one change their mark; rows just put in
    // came with theirs.
    const int first = std::min(oldIndex, index);
    const int last = std::min(std::max(oldIndex, index), kept);
    if (first <= last)
        emit dataChanged(this->index(first), this->index(last), { CurrentRole, UndoneRole });
    emit currentIndexChanged(index);
}

void HistoryModel::reload()
{
    const int oldIndex = m_index;
    beginResetModel();
    m_commands.clear();
    m_names.clear();
    for (int i = 0; i < stackCount(); ++i) {
        m_commands.append(m_stack->command(i));
        m_names.append(m_commands.constLast()->text());
    }
    m_index = stackIndex();
    endResetModel();
    if (m_index != oldIndex)
        emit currentIndexChanged(m_index);
}

int HistoryModel::stackCount() const
{
    return m_stack ? m_stack->count() : 0;
}

int HistoryModel::stackIndex() const
{
    return m_stack ? m_stack->index() : 0;
}
