#include "document/outputfile.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

namespace {

// Large enough that a big export makes few system calls, small enough that a save reaches the
// disk in many pieces, each checked.
constexpr int bufferBytes = 64 * 1024;

OutputFile::FaultHook &faultHook()
{
    static OutputFile::FaultHook hook;
    return hook;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("OutputFile", text);
}

QString kindOfNonRegular(mode_t mode)
{
    if (S_ISDIR(mode))
        return tr("a folder");
    if (S_ISFIFO(mode))
        return tr("a pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return tr("a device");
    if (S_ISSOCK(mode))
        return tr("a socket");
    return tr("a special file");
}

// What the new file replaces: the end of a chain of symbolic links, as QSaveFile follows it.
QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QString();
}

} // namespace

OutputFile::OutputFile(const QString &path)
    : m_path(path)
    , m_file(path)
{
}

OutputFile::~OutputFile() = default;

void OutputFile::setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

bool OutputFile::checkTarget(const QString &path, QString *reason)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat target;
    if (::stat(native.constData(), &target) != 0) {
        // Nothing there yet (or a link to nothing): the file is made; a missing folder is found
        // when the temporary file cannot be.
        if (errno == ENOENT)
            return true;
        *reason = qt_error_string(errno);
        return false;
    }
    if (S_ISREG(target.st_mode)) {
        // Said here in the system's words ("Read-only file system"), not QSaveFile's.
        if (::access(native.constData(), W_OK) == 0)
            return true;
        *reason = qt_error_string(errno);
        return false;
    }
    struct stat link;
    const bool linked = ::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode);
    *reason =
            (linked ? tr("it links to %1, not a regular file") : tr("it is %1, not a regular file"))
                    .arg(kindOfNonRegular(target.st_mode));
    return false;
}

bool OutputFile::open()
{
    QString reason;
    if (!checkTarget(m_path, &reason))
        return fail(reason);
    // Unbuffered: every write reaches the disk here, where its result is checked.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    m_buffer.reserve(bufferBytes);
    return true;
}

bool OutputFile::write(const char *data, qint64 size)
{
    if (hasFailed() || !m_file.isOpen())
        return false;
    if (m_buffer.size() + size > bufferBytes && !flushBuffer())
        return false;
    if (size >= bufferBytes)
        return writeOut(data, size);
    m_buffer.append(data, int(size));
    return true;
}

bool OutputFile::seek(qint64 position)
{
    if (hasFailed() || !flushBuffer())
        return false;
    if (!m_file.seek(position))
        return fail(m_file.errorString());
    return true;
}

qint64 OutputFile::pos() const
{
    return m_file.pos() + m_buffer.size();
}

qint64 OutputFile::size() const
{
    return std::max(m_file.size(), pos());
}

bool OutputFile::finish()
{
    if (hasFailed() || !m_file.isOpen())
        return false;
    if (!flushBuffer())
        return false;
    if (fault(Stage::Sync, pos()))
        return false;
    // A file system may only find out at this point that it has no room (delayed allocation).
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return fail(qt_error_string(errno));
    return true;
}

bool OutputFile::commit()
{
    return finish() && replaceTarget();
}

bool OutputFile::replaceTarget()
{
    if (fault(Stage::Replace, pos())) {
        m_file.cancelWriting();
        return false;
    }
    if (!m_file.commit())
        return fail(m_file.errorString());
    return true;
}

bool OutputFile::writeFile(const QString &path, const QByteArray &data, QString *error)
{
    OutputFile file(path);
    if (file.open() && file.write(data) && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

bool OutputFile::commitAll(const std::vector<OutputFile *> &files, OutputFile **failed)
{
    for (OutputFile *file : files) {
        if (!file->finish()) {
            *failed = file;
            return false;
        }
    }
    // A hard link keeps each old file while the new ones go in, to be put back if a later one
    // fails; where links are impossible, the old file cannot come back.
    std::vector<QString> targets;
    std::vector<QString> keptOld;
    for (OutputFile *file : files) {
        const QString target = files.size() > 1 ? resolvedTarget(file->m_path) : QString();
        QString kept;
        if (!target.isEmpty()) {
            kept = target + QStringLiteral(".old-")
                    + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
            if (::link(QFile::encodeName(target).constData(), QFile::encodeName(kept).constData())
                != 0)
                kept.clear();
        }
        targets.push_back(target.isEmpty() ? file->m_path : target);
        keptOld.push_back(kept);
    }
    bool ok = true;
    size_t done = 0;
    for (; done < files.size(); ++done) {
        if (!files[done]->replaceTarget()) {
            *failed = files[done];
            ok = false;
            break;
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const QByteArray kept = QFile::encodeName(keptOld[i]);
        if (ok || i >= done) {
            if (!kept.isEmpty())
                ::unlink(kept.constData());
        } else if (!kept.isEmpty()) {
            ::rename(kept.constData(), QFile::encodeName(targets[i]).constData());
        } else {
            ::unlink(QFile::encodeName(targets[i]).constData());
        }
    }
    return ok;
}

bool OutputFile::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason.isEmpty() ? tr("the file could not be written") : reason;
    return false;
}

bool OutputFile::fault(Stage stage, qint64 offset)
{
    const FaultHook &hook = faultHook();
    if (!hook)
        return false;
    const int error = hook(stage, m_path, offset);
    return error != 0 && !fail(qt_error_string(error));
}

bool OutputFile::writeOut(const char *data, qint64 size)
{
    while (size > 0) {
        if (fault(Stage::Write, m_file.pos()))
            return false;
        // A short write is followed by one more, which fails with the reason (a full disk).
        const qint64 written = m_file.write(data, std::min<qint64>(size, bufferBytes));
        if (written <= 0)
            return fail(m_file.errorString());
        data += written;
        size -= written;
    }
    return true;
}

bool OutputFile::flushBuffer()
{
    if (m_buffer.isEmpty())
        return true;
    const bool written = writeOut(m_buffer.constData(), m_buffer.size());
    // resize(), not clear(): the reserved block stays for the next bytes.
    m_buffer.resize(0);
    return written;
}
