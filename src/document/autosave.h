#pragma once

#include <memory>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVector>

#include "document/objectstate.h"

class QLockFile;

// The recovery copies of one running program in the application's data folder. Each program
// writes its own copy, guarded by a lock file that it holds while it runs; a copy whose lock
// nobody holds any more was left by a program that crashed or was killed, and the first program
// to take its lock is the one that offers it.
class Autosave
{
public:
    // `folder` empty: "recovery" in QStandardPaths::AppDataLocation.
    explicit Autosave(const QString &folder = QString());
    // The own copy goes: a program that ends normally has asked about its changes.
    ~Autosave();

    QString folder() const;
    QString copyPath() const;
    bool write(const QVector<ObjectState> &objects, QString *error);
    void removeCopy();

    // Takes the newest copy that a program no longer running left behind and keeps it from
    // every other program. Returns false when there is none.
    bool claimOrphan();
    QString orphanPath() const;
    // When the claimed copy was written.
    QDateTime orphanTime() const;
    // Deletes the claimed copy: it was restored or turned down.
    void releaseOrphan();

private:
    void removeStaleLocks() const;

    QString m_folder;
    QString m_copyPath;
    std::unique_ptr<QLockFile> m_lock;
    QString m_orphanPath;
    QDateTime m_orphanTime;
    std::unique_ptr<QLockFile> m_orphanLock;
};
