#include <memory>

#include <QtCore/QAbstractItemModel>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>
#include <QtWidgets/QUndoCommand>
#include <QtWidgets/QUndoStack>

#include "document/historymodel.h"

namespace {

// A step that does nothing but carry a name. The mergeable ones merge with the next mergeable
// step and take its name, the way a drag's moves merge into one step; a merge that carries the
// name "(back)" leaves no step at all, as a drag back to where it started does.
class NamedStep : public QUndoCommand
{
public:
    NamedStep(const QString &name, bool mergeable)
        : m_mergeable(mergeable)
    {
        setText(name);
    }

    int id() const override { return m_mergeable ? 1 : -1; }

    bool mergeWith(const QUndoCommand *other) override
    {
        if (other->text() == QLatin1String("(back)")) {
            setObsolete(true);
            return true;
        }
        setText(other->text());
        return true;
    }

private:
    bool m_mergeable;
};

// The steps of most rows: two plain ones, then one that merges (a drag's moves).
const QString threeSteps =
        QStringLiteral("push Paint Cuboid; push Delete Sphere; drag Move Cuboid; clean");

// Runs the actions, separated by ";": "push <name>", "drag <name>" (a step that merges with a
// drag before it), "begin <name>" / "end" (a macro), "undo", "redo", "index <n>", "clear",
// "clean", "limit <n>".
void run(QUndoStack &stack, const QString &script)
{
    const QStringList actions = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &action : actions) {
        const QString verb = action.trimmed().section(QLatin1Char(' '), 0, 0);
        const QString argument = action.trimmed().section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("push"))
            stack.push(new NamedStep(argument, false));
        else if (verb == QLatin1String("drag"))
            stack.push(new NamedStep(argument, true));
        else if (verb == QLatin1String("begin"))
            stack.beginMacro(argument);
        else if (verb == QLatin1String("end"))
            stack.endMacro();
        else if (verb == QLatin1String("undo"))
            stack.undo();
        else if (verb == QLatin1String("redo"))
            stack.redo();
        else if (verb == QLatin1String("index"))
            stack.setIndex(argument.toInt());
        else if (verb == QLatin1String("clear"))
            stack.clear();
        else if (verb == QLatin1String("clean"))
            // A merge never reaches into the clean state: make it one that is left behind.
            stack.resetClean();
        else if (verb == QLatin1String("limit"))
            stack.setUndoLimit(argument.toInt());
        else
            QFAIL(qPrintable(QStringLiteral("no such action: ") + action));
    }
}

// What the model announced, one line a signal.
class ModelLog : public QObject
{
public:
    explicit ModelLog(HistoryModel *model)
    {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { add("inserted", first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { add("removed", first, last); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to, const QVector<int> &roles) {
                    const bool renamed = roles.contains(HistoryModel::NameRole);
                    add(renamed ? "renamed" : "marked", from.row(), to.row());
                });
        connect(model, &QAbstractItemModel::modelReset, this,
                [this] { lines.append(QStringLiteral("reset")); });
        connect(model, &HistoryModel::currentIndexChanged, this,
                [this](int index) { lines.append(QStringLiteral("current %1").arg(index)); });
    }

    QStringList lines;

private:
    void add(const char *what, int first, int last)
    {
        lines.append(QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last));
    }
};

// Every row as "name" with "*" for the current row and "~" for an undone one.
QStringList rows(const QAbstractItemModel &model)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        QString line = index.data(HistoryModel::NameRole).toString();
        if (index.data(HistoryModel::CurrentRole).toBool())
            line += QLatin1Char('*');
        if (index.data(HistoryModel::UndoneRole).toBool())
            line += QLatin1Char('~');
        shown.append(line);
    }
    return shown;
}

} // namespace

// The History panel's rows follow the undo stack one change at a time.
class tst_HistoryModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheStack_data();
    void followsTheStack();
    void aStackThatGoesLeavesTheStartAlone();
};

void tst_HistoryModel::followsTheStack_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<QStringList>("after");

    const QString start = HistoryModel::startName();
    QTest::newRow("push") << threeSteps << "push Turn Cuboid"
                          << QStringList { "inserted 4-4", "marked 3-3", "current 4" }
                          << QStringList { start, "Paint Cuboid", "Delete Sphere", "Move Cuboid",
                                           "Turn Cuboid*" };
    QTest::newRow("undo") << threeSteps << "undo" << QStringList { "marked 2-3", "current 2" }
                          << QStringList { start, "Paint Cuboid", "Delete Sphere*",
                                           "Move Cuboid~" };
    QTest::newRow("redo") << threeSteps + "; undo; undo"
                          << "redo" << QStringList { "marked 1-2", "current 2" }
                          << QStringList { start, "Paint Cuboid", "Delete Sphere*",
                                           "Move Cuboid~" };
    QTest::newRow("push after undo drops the redo steps")
            << threeSteps + "; undo; undo"
            << "push Turn Cuboid"
            << QStringList { "removed 2-3", "inserted 2-2", "marked 1-1", "current 2" }
            << QStringList { start, "Paint Cuboid", "Turn Cuboid*" };
    QTest::newRow("push after undoing every step")
            << threeSteps + "; index 0"
            << "push Turn Cuboid"
            << QStringList { "removed 1-3", "inserted 1-1", "marked 0-0", "current 1" }
            << QStringList { start, "Turn Cuboid*" };
    QTest::newRow("push with the name of the dropped step")
            << threeSteps + "; undo"
            << "push Move Cuboid"
            << QStringList { "removed 3-3", "inserted 3-3", "marked 2-2", "current 3" }
            << QStringList { start, "Paint Cuboid", "Delete Sphere", "Move Cuboid*" };
    QTest::newRow("merge renames the step")
            << threeSteps << "drag Move 2 Objects" << QStringList { "renamed 3-3" }
            << QStringList { start, "Paint Cuboid", "Delete Sphere", "Move 2 Objects*" };
    QTest::newRow("merge under the same name")
            << threeSteps << "drag Move Cuboid" << QStringList {}
            << QStringList { start, "Paint Cuboid", "Delete Sphere", "Move Cuboid*" };
    QTest::newRow("merge back to the start leaves no step")
            << threeSteps << "drag (back)"
            << QStringList { "removed 3-3", "marked 2-2", "current 2" }
            << QStringList { start, "Paint Cuboid", "Delete Sphere*" };
    QTest::newRow("macro") << threeSteps << "begin Group 2 Objects; push a; push b; end"
                           << QStringList { "inserted 4-4", "marked 3-3", "current 4" }
                           << QStringList { start, "Paint Cuboid", "Delete Sphere", "Move Cuboid",
                                            "Group 2 Objects*" };
    QTest::newRow("macro after undo")
            << threeSteps + "; undo"
            << "begin Group 2 Objects; push a; end"
            << QStringList { "removed 3-3", "inserted 3-3", "marked 2-2", "current 3" }
            << QStringList { start, "Paint Cuboid", "Delete Sphere", "Group 2 Objects*" };
    QTest::newRow("clear") << threeSteps << "clear" << QStringList { "reset", "current 0" }
                           << QStringList { start + "*" };
    QTest::newRow("clear with every step undone")
            << threeSteps + "; index 0"
            << "clear" << QStringList { "reset" } << QStringList { start + "*" };
    QTest::newRow("clear of no steps") << ""
                                       << "clear" << QStringList {} << QStringList { start + "*" };
    QTest::newRow("step back to a row")
            << threeSteps << "index 1" << QStringList { "marked 1-3", "current 1" }
            << QStringList { start, "Paint Cuboid*", "Delete Sphere~", "Move Cuboid~" };
    QTest::newRow("step forward to a row")
            << threeSteps + "; index 0"
            << "index 2" << QStringList { "marked 0-2", "current 2" }
            << QStringList { start, "Paint Cuboid", "Delete Sphere*", "Move Cuboid~" };
    QTest::newRow("step to the current row")
            << threeSteps << "index 3" << QStringList {}
            << QStringList { start, "Paint Cuboid", "Delete Sphere", "Move Cuboid*" };
    QTest::newRow("undo limit drops the oldest")
            << "limit 3; " + threeSteps << "push Turn Cuboid" << QStringList { "reset" }
            << QStringList { start, "Delete Sphere", "Move Cuboid", "Turn Cuboid*" };
}

void tst_HistoryModel::followsTheStack()
{
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QStringList, announced);
    QFETCH(QStringList, after);

    // GIVEN a history model over a stack brought to a state
    QUndoStack stack;
    HistoryModel model(&stack);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    run(stack, before);
    ModelLog log(&model);

    // WHEN the stack changes
    run(stack, action);

    // THEN the model said just what changed, and its rows are those of a model made afresh
    QCOMPARE(log.lines, announced);
    QCOMPARE(rows(model), after);
    QCOMPARE(model.currentIndex(), stack.index());
    const HistoryModel fresh(&stack);
    QCOMPARE(rows(model), rows(fresh));
}

void tst_HistoryModel::aStackThatGoesLeavesTheStartAlone()
{
    // GIVEN a model over a stack with steps
    auto stack = std::make_unique<QUndoStack>();
    HistoryModel model(stack.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    run(*stack, threeSteps);
    QCOMPARE(model.rowCount(), 4);

    // WHEN the stack is destroyed first
    stack.reset();

    // THEN only the start is left, current
    QCOMPARE(rows(model), QStringList { HistoryModel::startName() + "*" });
    QCOMPARE(model.currentIndex(), 0);
}

QTEST_MAIN(tst_HistoryModel)
#include "tst_historymodel.moc"
