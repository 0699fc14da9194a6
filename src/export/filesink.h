#pragma once

#include <cstring>

#include <QtCore/QByteArray>

#include "document/outputfile.h"

// Collects what a writer produces in a block of its own and hands it to the file a block at a
// time: one call per block instead of one per number, and the first failed write stops
// every later one.
class FileSink
{
public:
    explicit FileSink(OutputFile *file)
        : m_file(file)
    {
        m_block.reserve(blockSize);
    }
    FileSink(const FileSink &) = delete;
    FileSink &operator=(const FileSink &) = delete;

    void write(const char *data, qint64 size)
    {
        if (size > blockSize) {
            flush();
            if (m_ok)
                m_ok = m_file->write(data, size);
            return;
        }
        if (m_block.size() + size > blockSize)
            flush();
        m_block.append(data, int(size));
    }
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    // Room for at most `size` more bytes at the end of the block, for text written in place;
    // commit() then says how many were used.
    char *reserve(int size)
    {
        if (m_block.size() + size > m_block.capacity())
            flush();
        m_reserved = m_block.size();
        m_block.resize(m_reserved + size);
        return m_block.data() + m_reserved;
    }
    void commit(const char *end) { m_block.resize(int(end - m_block.constData())); }
    // Writes what is waiting; false when a write failed, now or before.
    bool flush()
    {
        if (m_ok && !m_block.isEmpty())
            m_ok = m_file->write(m_block);
        m_block.resize(0);
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    static constexpr int blockSize = 1 << 20;

    OutputFile *m_file;
    QByteArray m_block;
    int m_reserved = 0;
    bool m_ok = true;
};
