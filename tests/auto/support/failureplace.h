#pragma once

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtTest/QTest>

// A folder where writing a file fails the way a user's disk can make it fail, with the old files
// a save or an export must leave as they were. Places the machine does not allow (a small disk
// needs the right to mount one) say why in skipReason.
class FailurePlace
{
public:
    enum class Kind { FullDisk, ReadOnly, Folder, LinkToFifo, LinkToDevice, MissingFolder };

    // `oldFiles` by name are put in the place first (none for a missing folder); the target is
    // the one named `targetName`.
    FailurePlace(Kind kind, const QString &root, const QString &targetName,
                 const QMap<QString, QByteArray> &oldFiles)
        : m_kind(kind)
        , m_folder(root + QStringLiteral("/place"))
        , m_oldFiles(oldFiles)
    {
        QDir().mkpath(m_folder);
        target = m_folder + QLatin1Char('/') + targetName;
        switch (kind) {
        case Kind::FullDisk:
            if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, "size=64k")
                != 0) {
                skipReason = QStringLiteral("no small disk can be mounted here: %1")
                                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
                return;
            }
            m_mounted = true;
            putOldFiles();
            fillDisk();
            reason = QStringLiteral("No space left on device");
            break;
        case Kind::ReadOnly:
            putOldFiles();
            // A read-only mount holds for root and every process started from here too.
            if (::mount(QFile::encodeName(m_folder).constData(),
                        QFile::encodeName(m_folder).constData(), nullptr, MS_BIND, nullptr)
                != 0) {
                skipReason = QStringLiteral("no read-only mount here: %1")
                                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
                return;
            }
            m_mounted = true;
            if (::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr,
                        MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)
                != 0)
                skipReason = QStringLiteral("no read-only remount here");
            reason = QStringLiteral("Read-only file system");
            break;
        case Kind::Folder:
            QDir().mkpath(target);
            m_oldFiles.remove(targetName);
            putOldFiles();
            reason = QStringLiteral("folder");
            break;
        case Kind::LinkToFifo:
            m_oldFiles.remove(targetName);
            putOldFiles();
            ::mkfifo(QFile::encodeName(m_folder + QStringLiteral("/pipe")).constData(), 0644);
            QFile::link(m_folder + QStringLiteral("/pipe"), target);
            reason = QStringLiteral("links to a pipe");
            break;
        case Kind::LinkToDevice:
            m_oldFiles.remove(targetName);
            putOldFiles();
            QFile::link(QStringLiteral("/dev/null"), target);
            reason = QStringLiteral("links to a device");
            break;
        case Kind::MissingFolder:
            m_oldFiles.clear();
            target = m_folder + QStringLiteral("/gone/") + targetName;
            reason = QStringLiteral("No such file or directory");
            break;
        }
    }
    ~FailurePlace()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        QDir(m_folder).removeRecursively();
    }
    FailurePlace(const FailurePlace &) = delete;
    FailurePlace &operator=(const FailurePlace &) = delete;

    // Every old file is byte for byte as it was, and nothing else was left in the folder.
    void verifyUntouched() const
    {
        QStringList expected = m_oldFiles.keys();
        if (m_kind == Kind::FullDisk)
            expected << QStringLiteral("filler");
        if (m_kind == Kind::LinkToFifo)
            expected << QStringLiteral("pipe");
        if (m_kind == Kind::Folder || m_kind == Kind::LinkToFifo || m_kind == Kind::LinkToDevice)
            expected << QFileInfo(target).fileName();
        expected.sort();
        QDir folder(m_folder);
        QStringList found = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                             | QDir::System);
        found.sort();
        QCOMPARE(found, expected);
        for (auto it = m_oldFiles.constBegin(); it != m_oldFiles.constEnd(); ++it) {
            QFile file(folder.filePath(it.key()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), it.value());
        }
        if (m_kind == Kind::LinkToDevice) {
            struct stat device;
            QVERIFY(::stat("/dev/null", &device) == 0 && S_ISCHR(device.st_mode));
        }
        if (m_kind == Kind::LinkToFifo) {
            struct stat pipe;
            QVERIFY(::stat(QFile::encodeName(folder.filePath(QStringLiteral("pipe"))).constData(),
                           &pipe)
                            == 0
                    && S_ISFIFO(pipe.st_mode));
        }
    }

    // Every kind of place, by the name of its row.
    static QVector<QPair<const char *, Kind>> kinds()
    {
        return { { "full disk", Kind::FullDisk },
                 { "read-only", Kind::ReadOnly },
                 { "folder", Kind::Folder },
                 { "link to a pipe", Kind::LinkToFifo },
                 { "link to a device", Kind::LinkToDevice },
                 { "missing folder", Kind::MissingFolder } };
    }

    // Adds one row per kind of place to a test's table, in a `kind` column.
    static void addRows(const char *prefix = "")
    {
        QTest::addColumn<Kind>("kind");
        for (const auto &[name, kind] : kinds())
            QTest::newRow(QByteArray(prefix) + name) << kind;
    }

    // Adds one row per file suffix and kind of place, in `suffix` and `kind` columns.
    static void addRowsPerSuffix(const QStringList &suffixes)
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<Kind>("kind");
        for (const QString &suffix : suffixes) {
            for (const auto &[name, kind] : kinds())
                QTest::newRow(suffix.toLatin1() + ", " + name) << suffix << kind;
        }
    }

    QString target;
    // Words the message gives for the failure.
    QString reason;
    QString skipReason;

private:
    void putOldFiles()
    {
        for (auto it = m_oldFiles.constBegin(); it != m_oldFiles.constEnd(); ++it) {
            QFile file(m_folder + QLatin1Char('/') + it.key());
            if (file.open(QIODevice::WriteOnly))
                file.write(it.value());
        }
    }
    // Fills every byte the small disk has left.
    void fillDisk()
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) { }
        while (filler.write(block.constData(), 1) == 1) { }
    }

    Kind m_kind;
    QString m_folder;
    QMap<QString, QByteArray> m_oldFiles;
    bool m_mounted = false;
};

Q_DECLARE_METATYPE(FailurePlace::Kind)
