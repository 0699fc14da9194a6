#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QThreadPool>
#include <QtCore/QVector>

#include "document/objectstate.h"
#include "solids/solidboolean.h"

// Computes the cuts of groups on worker threads, so that the GUI thread never waits for one.
// Each group has at most one job running; a request that comes while its job runs waits for
// it, and a result that a newer request has made stale is dropped instead of delivered.
class SolidJobs : public QObject
{
    Q_OBJECT

public:
    explicit SolidJobs(QObject *parent = nullptr);
    // Waits for the running jobs; their results are not delivered.
    ~SolidJobs() override;

    // Asks for the cut of `group` made of these members (each a solid or a hole by its state),
    // named for messages by `names`. Replaces whatever the group asked for before.
    void request(uint group, const QVector<ObjectState> &members, const QStringList &names);
    // Drops the group's pending request and any result still to come (the group is gone).
    void forget(uint group);
    // True while a job for the group runs or waits.
    bool isBusy(uint group) const;

    // What a job computes, on the calling thread: members without volume count as absent, and
    // holes on their own leave nothing.
    static SolidResult compute(const QVector<ObjectState> &members, const QStringList &names);

signals:
    // The group's cut for its latest request.
    void finished(uint group, const SolidResult &result);

private:
    struct Request
    {
        QVector<ObjectState> members;
        QStringList names;
        // Numbers the requests; a job's result is current only if none came after it.
        quint64 generation = 0;
        bool running = false;
    };

    void start(uint group, Request &request);
    void deliver(uint group, quint64 generation, const SolidResult &result);

    QHash<uint, Request> m_requests;
    quint64 m_generation = 0;
    QThreadPool m_pool;
};
