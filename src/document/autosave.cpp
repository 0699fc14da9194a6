#include "document/autosave.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>

#include "document/scenefile.h"

namespace {

QString lockPathFor(const QString &copyPath)
{
    return copyPath + QStringLiteral(".lock");
}

// A held lock must never count as stale because of its age: a program may run for days.
std::unique_ptr<QLockFile> lockFor(const QString &copyPath)
{
    auto lock = std::make_unique<QLockFile>(lockPathFor(copyPath));
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

Autosave::Autosave(const QString &folder)
    : m_folder(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               + QStringLiteral("/recovery")
                                : folder)
{
    QDir().mkpath(m_folder);
    m_copyPath = m_folder + QStringLiteral("/session-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.')
            + SceneFile::fileSuffix();
    m_lock = lockFor(m_copyPath);
    m_lock->tryLock(0);
}

Autosave::~Autosave()
{
    removeCopy();
    // A copy that was offered but never answered stays for the next start.
    m_orphanLock.reset();
}

QString Autosave::folder() const
{
    return m_folder;
}

QString Autosave::copyPath() const
{
    return m_copyPath;
}

bool Autosave::write(const QVector<ObjectState> &objects, QString *error)
{
    QDir().mkpath(m_folder);
    return SceneFile::write(m_copyPath, objects, error);
}

void Autosave::removeCopy()
{
    QFile::remove(m_copyPath);
}

bool Autosave::claimOrphan()
{
    releaseOrphan();
    removeStaleLocks();
    QFileInfoList copies = QDir(m_folder).entryInfoList(
            { QStringLiteral("*.") + SceneFile::fileSuffix() }, QDir::Files, QDir::Time);
    for (const QFileInfo &copy : qAsConst(copies)) {
        if (copy.absoluteFilePath() == QFileInfo(m_copyPath).absoluteFilePath())
            continue;
        auto lock = lockFor(copy.absoluteFilePath());
        // Held by a running program, or just taken by another one starting at the same time.
        if (!lock->tryLock(0))
            continue;
        m_orphanPath = copy.absoluteFilePath();
        m_orphanTime = copy.lastModified();
        m_orphanLock = std::move(lock);
        return true;
    }
    return false;
}

// A program killed before its first recovery copy leaves only its lock behind.
void Autosave::removeStaleLocks() const
{
    const QDir folder(m_folder);
    const QString lockSuffix = QStringLiteral(".lock");
    for (const QString &name :
         folder.entryList({ QStringLiteral("*") + lockSuffix }, QDir::Files)) {
        const QString copy = folder.filePath(name.chopped(lockSuffix.size()));
        if (QFileInfo::exists(copy))
            continue;
        // Taken only if nobody holds it, and released, which removes it.
        lockFor(copy)->tryLock(0);
    }
}

QString Autosave::orphanPath() const
{
    return m_orphanPath;
}

QDateTime Autosave::orphanTime() const
{
    return m_orphanTime;
}

void Autosave::releaseOrphan()
{
    if (!m_orphanLock)
        return;
    QFile::remove(m_orphanPath);
    m_orphanLock.reset();
    m_orphanPath.clear();
    m_orphanTime = QDateTime();
}
