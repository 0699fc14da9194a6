#pragma once

#include <functional>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QSaveFile>
#include <QtCore/QString>

// A file that is written whole or not at all: the bytes go to a temporary file beside the target,
// every write to the disk is checked, and only commit() puts the new file in the old one's place
// once all of it is on the disk. A failure leaves an existing file byte for byte as it was and no
// partial one, and says why in words ("No space left on device").
//
// QSaveFile alone is not enough: it buffers small writes and, in Qt 5, ignores a failure to write
// that buffer when it commits, so a full disk gave a truncated file and success.
class OutputFile
{
public:
    // Where a fault can be injected in a test; see setFaultHook().
    enum class Stage { Write, Sync, Replace };
    // Called before each step on the disk with the target and, for a write, the offset it writes
    // at; a non-zero errno value makes that step fail as the disk would.
    using FaultHook = std::function<int(Stage stage, const QString &target, qint64 offset)>;

    explicit OutputFile(const QString &path);
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    // Unless committed, the temporary file goes and the target stays as it was.
    ~OutputFile();

    // Refuses a target that is not a regular file, also behind a symbolic link (a folder, a device,
    // a pipe), then opens the temporary file.
    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    bool seek(qint64 position);
    qint64 pos() const;
    qint64 size() const;
    // Writes out what is buffered and waits until the disk holds it.
    bool finish();
    // finish(), then the new file takes the target's place.
    bool commit();
    bool hasFailed() const { return !m_error.isEmpty(); }

    QString fileName() const { return m_path; }
    // The reason alone, such as "No space left on device"; empty while nothing failed.
    QString errorString() const { return m_error; }

    // Writes a whole file in one go; false with the reason in error.
    static bool writeFile(const QString &path, const QByteArray &data, QString *error);
    // Commits files that belong together (an OBJ and its MTL): either every one takes its
    // target's place, or every target is left as it was. False with the failing file's reason.
    static bool commitAll(const std::vector<OutputFile *> &files, OutputFile **failed);
    // Whether the path may be written: nothing there yet, or a regular file. False with the
    // reason ("it is a device, not a regular file") otherwise.
    static bool checkTarget(const QString &path, QString *reason);

    // Test builds make the disk fail at a chosen point with this; an empty hook turns it off.
    static void setFaultHook(FaultHook hook);

private:
    bool fail(const QString &reason);
    bool fault(Stage stage, qint64 offset);
    bool writeOut(const char *data, qint64 size);
    bool flushBuffer();
    bool replaceTarget();

    QString m_path;
    QSaveFile m_file;
    // Bytes that go to the disk at m_file.pos(), in large blocks: an exporter writes in small
    // pieces.
    QByteArray m_buffer;
    QString m_error;
};
