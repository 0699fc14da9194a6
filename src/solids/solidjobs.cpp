#include "solids/solidjobs.h"

#include <QtCore/QMetaObject>
#include <QtCore/QRunnable>

#include "export/meshcollector.h"

SolidJobs::SolidJobs(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<SolidResult>();
}

SolidJobs::~SolidJobs()
{
    // The jobs post their results to this object: they must be done before it goes, and what
    // they posted goes with it.
    m_pool.waitForDone();
}

void SolidJobs::request(uint group, const QVector<ObjectState> &members, const QStringList &names)
{
    Request &request = m_requests[group];
    request.members = members;
    request.names = names;
    // Counted over all groups: a group forgotten and asked for anew while its old job runs
    // must not take that job's result for its new request's.
    request.generation = ++m_generation;
    if (!request.running)
        start(group, request);
}

void SolidJobs::forget(uint group)
{
    m_requests.remove(group);
}

bool SolidJobs::isBusy(uint group) const
{
    const auto it = m_requests.constFind(group);
    return it != m_requests.cend() && it->running;
}

void SolidJobs::start(uint group, Request &request)
{
    request.running = true;
    const quint64 generation = request.generation;
    const QVector<ObjectState> members = request.members;
    const QStringList names = request.names;
    m_pool.start(QRunnable::create([this, group, generation, members, names]() {
        const SolidResult result = compute(members, names);
        QMetaObject::invokeMethod(
                this, [this, group, generation, result]() { deliver(group, generation, result); },
                Qt::QueuedConnection);
    }));
}

void SolidJobs::deliver(uint group, quint64 generation, const SolidResult &result)
{
    const auto it = m_requests.find(group);
    // Forgotten while it ran, and perhaps asked for anew since: a newer job is not running yet,
    // so this one's end must not be taken for it.
    if (it == m_requests.end() || !it->running)
        return;
    it->running = false;
    if (generation != it->generation) {
        start(group, *it);
        return;
    }
    emit finished(group, result);
}

SolidResult SolidJobs::compute(const QVector<ObjectState> &members, const QStringList &names)
{
    QVector<ExportMesh> solids;
    QVector<ExportMesh> holes;
    for (int i = 0; i < members.size(); ++i) {
        // The collector leaves holes out of exports: ask it for the hole's shape as a solid.
        ObjectState shape = members.at(i);
        shape.hole = false;
        QVector<ExportMesh> parts = MeshCollector::collect({ shape });
        if (parts.isEmpty())
            continue;
        parts[0].name = names.value(i, parts.at(0).name);
        (members.at(i).hole ? holes : solids).append(parts.at(0));
    }
    if (solids.isEmpty())
        return {};
    return SolidBoolean::combine(solids, holes);
}
