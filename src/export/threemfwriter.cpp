#include "export/threemfwriter.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <QtCore/QXmlStreamWriter>

#include <zlib.h>

#include "document/outputfile.h"
#include "export/parallelloop.h"

namespace {

// Where the slicer looks for the names and ranges of an object's parts.
const char sliceConfigPath[] = "Metadata/Slic3r_PE_model.config";
const char sliceConfigRelationship[] = "http://schemas.slic3r.org/3mf/2017/06/model-config";
const char modelPath[] = "3D/3dmodel.model";
constexpr int materialGroupId = 1;
// The largest coordinate the format's reference reader takes, in millimetres.
constexpr float largestCoordinate = 1e9f;
constexpr int objectId = 2;
// Coordinates are written in fixed notation, the shortest that reads back as the same float:
// lib3mf's reader refuses exponents.
// Vertices or triangles per piece of the model's text that one thread makes and compresses:
// some 3 MB of text.
constexpr int itemsPerPiece = 1 << 16;
// Pieces made at once before they are written, which bounds the memory the text takes.
constexpr int piecesPerRound = 2 * ParallelLoop::maxThreads;
// Compressed quickly: the package is written at about the speed of the disk.
constexpr int compressionLevel = 1;

// One named part of the print: a range of the mesh's triangles, first and last included. A
// group, several parts under one name, is one range over its parts' triangles, which follow
// one another.
struct Volume
{
    QString name;
    int firstTriangle = 0;
    int lastTriangle = 0;
};

QVector<Volume> volumesOf(const QVector<ExportMesh> &parts)
{
    QVector<Volume> volumes;
    int first = 0;
    for (const ExportMesh &part : parts) {
        const int last = first + part.triangleCount() - 1;
        // A group's members come one after another: their ranges make the group's one range.
        if (!part.group.isEmpty() && !volumes.isEmpty() && volumes.last().name == part.group
            && volumes.last().lastTriangle == first - 1)
            volumes.last().lastTriangle = last;
        else
            volumes.append({ part.group.isEmpty() ? part.name : part.group, first, last });
        first += part.triangleCount();
    }
    return volumes;
}

// The slicer's model description: the one object, and each part as a volume of it under its
// name. Without it the slicer still prints the object as it is, but as one unnamed part.
QByteArray sliceConfigOf(const QString &objectName, const QVector<Volume> &volumes)
{
    QByteArray config;
    QXmlStreamWriter xml(&config);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("config"));
    xml.writeStartElement(QStringLiteral("object"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(objectId));
    xml.writeAttribute(QStringLiteral("instances_count"), QStringLiteral("1"));
    const auto metadata = [&xml](const QString &type, const QString &key, const QString &value) {
        xml.writeEmptyElement(QStringLiteral("metadata"));
        xml.writeAttribute(QStringLiteral("type"), type);
        xml.writeAttribute(QStringLiteral("key"), key);
        xml.writeAttribute(QStringLiteral("value"), value);
    };
    metadata(QStringLiteral("object"), QStringLiteral("name"), objectName);
    for (const Volume &volume : volumes) {
        xml.writeStartElement(QStringLiteral("volume"));
        xml.writeAttribute(QStringLiteral("firstid"), QString::number(volume.firstTriangle));
        xml.writeAttribute(QStringLiteral("lastid"), QString::number(volume.lastTriangle));
        metadata(QStringLiteral("volume"), QStringLiteral("name"), volume.name);
        metadata(QStringLiteral("volume"), QStringLiteral("volume_type"),
                 QStringLiteral("ModelPart"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return config;
}

// Text for an XML attribute: escaped, without the control characters XML has no place for.
QByteArray attributeText(const QString &text)
{
    QString kept;
    for (const QChar c : text)
        kept += c.unicode() < 0x20 ? QChar(' ') : c;
    return kept.toHtmlEscaped().toUtf8();
}

QByteArray modelHeaderOf(const QVector<ExportMesh> &parts, const QString &objectName)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<model unit=\"millimeter\" xml:lang=\"en-US\" "
                      "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
                      " <resources>\n  <basematerials id=\""
            + QByteArray::number(materialGroupId) + "\">\n";
    for (const ExportMesh &part : parts) {
        const QColor color = part.color.isValid() ? part.color : QColor(Qt::gray);
        text += "   <base name=\"" + attributeText(part.name) + "\" displaycolor=\""
                + color.name(QColor::HexRgb).toUpper().toLatin1() + "FF\"/>\n";
    }
    text += "  </basematerials>\n  <object id=\"" + QByteArray::number(objectId) + "\" name=\""
            + attributeText(objectName) + "\" type=\"model\" pid=\""
            + QByteArray::number(materialGroupId) + "\" pindex=\"0\">\n   <mesh>\n    <vertices>\n";
    return text;
}

const char modelMiddle[] = "    </vertices>\n    <triangles>\n";
const char modelFooter[] = "    </triangles>\n   </mesh>\n  </object>\n </resources>\n <build>\n"
                           "  <item objectid=\"2\"/>\n </build>\n</model>\n";

// The mesh as one list of vertices and one of triangles over every part, each triangle with
// its part's material.
class PrintMesh
{
public:
    explicit PrintMesh(const QVector<ExportMesh> &parts)
        : m_parts(parts)
    {
        qint64 vertices = 0;
        qint64 triangles = 0;
        for (const ExportMesh &part : parts) {
            m_firstVertex.append(vertices);
            m_firstTriangle.append(triangles);
            vertices += part.vertices.size();
            triangles += part.triangleCount();
        }
        m_vertexCount = vertices;
        m_triangleCount = triangles;
    }

    qint64 vertexCount() const { return m_vertexCount; }
    qint64 triangleCount() const { return m_triangleCount; }

    // The text of vertices (or triangles) from first to first + count.
    QByteArray vertexText(qint64 first, qint64 count) const
    {
        QByteArray text;
        // The longest line: three numbers of up to 50 characters each (a float in fixed notation
        // near the smallest one) and the element around them.
        text.resize(int(count * 200));
        char *out = text.data();
        int part = partOf(m_firstVertex, first);
        for (qint64 v = first; v < first + count; ++v) {
            while (v >= m_firstVertex.at(part) + m_parts.at(part).vertices.size())
                ++part;
            const QVector3D &p = m_parts.at(part).vertices.at(int(v - m_firstVertex.at(part)));
            out = append(out, "     <vertex x=\"");
            out = std::to_chars(out, out + 50, p.x(), std::chars_format::fixed).ptr;
            out = append(out, "\" y=\"");
            out = std::to_chars(out, out + 50, p.y(), std::chars_format::fixed).ptr;
            out = append(out, "\" z=\"");
            out = std::to_chars(out, out + 50, p.z(), std::chars_format::fixed).ptr;
            out = append(out, "\"/>\n");
        }
        text.resize(int(out - text.constData()));
        return text;
    }

    QByteArray triangleText(qint64 first, qint64 count) const
    {
        QByteArray text;
        text.resize(int(count * 128));
        char *out = text.data();
        int part = partOf(m_firstTriangle, first);
        for (qint64 t = first; t < first + count; ++t) {
            while (t >= m_firstTriangle.at(part) + m_parts.at(part).triangleCount())
                ++part;
            const quint32 *corners =
                    m_parts.at(part).indices.constData() + 3 * (t - m_firstTriangle.at(part));
            const quint64 base = quint64(m_firstVertex.at(part));
            const char *names[3] = { "     <triangle v1=\"", "\" v2=\"", "\" v3=\"" };
            for (int k = 0; k < 3; ++k) {
                out = append(out, names[k]);
                out = std::to_chars(out, out + 20, base + corners[k]).ptr;
            }
            out = append(out, "\" pid=\"1\" p1=\"");
            out = std::to_chars(out, out + 20, part).ptr;
            out = append(out, "\"/>\n");
        }
        text.resize(int(out - text.constData()));
        return text;
    }

private:
    static char *append(char *out, const char *text)
    {
        while (*text)
            *out++ = *text++;
        return out;
    }
    static int partOf(const QVector<qint64> &firsts, qint64 item)
    {
        const auto after = std::upper_bound(firsts.cbegin(), firsts.cend(), item);
        return int(after - firsts.cbegin()) - 1;
    }

    const QVector<ExportMesh> &m_parts;
    QVector<qint64> m_firstVertex;
    QVector<qint64> m_firstTriangle;
    qint64 m_vertexCount = 0;
    qint64 m_triangleCount = 0;
};

// A piece of an entry's text, compressed on its own: raw deflate blocks that end on a byte
// (a sync flush), so that pieces compressed apart follow one another as one stream.
struct Piece
{
    QByteArray compressed;
    quint32 crc = 0;
    qint64 size = 0;
};

Piece compress(const QByteArray &text, bool last)
{
    Piece piece;
    piece.size = text.size();
    piece.crc =
            quint32(crc32(0, reinterpret_cast<const Bytef *>(text.constData()), uInt(text.size())));
    z_stream stream {};
    deflateInit2(&stream, compressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    piece.compressed.resize(int(deflateBound(&stream, uLong(text.size()))) + 16);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(piece.compressed.data());
    stream.avail_out = uInt(piece.compressed.size());
    deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    piece.compressed.resize(int(stream.total_out));
    deflateEnd(&stream);
    return piece;
}

void putWord(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

// A ZIP archive written as it goes: each entry's header, its deflated data, then a data
// descriptor with the sizes and checksum, which are known only at its end; the central
// directory last.
class ZipStream
{
public:
    explicit ZipStream(OutputFile *file)
        : m_file(file)
    {
    }

    void begin(const QByteArray &name)
    {
        m_entry = Entry { name, m_position, 0, 0, 0 };
        QByteArray header;
        putWord(header, 0x04034b50, 4);
        putWord(header, 20, 2); // version needed: deflate
        putWord(header, 1 << 3, 2); // sizes and checksum follow the data
        putWord(header, 8, 2); // deflate
        putWord(header, 0, 2); // time
        putWord(header, (1 << 5) | 1, 2); // 1 January 1980
        putWord(header, 0, 4);
        putWord(header, 0, 4);
        putWord(header, 0, 4);
        putWord(header, quint32(name.size()), 2);
        putWord(header, 0, 2);
        header += name;
        put(header);
    }
    void add(const Piece &piece)
    {
        put(piece.compressed);
        m_entry.crc = quint32(crc32_combine(m_entry.crc, piece.crc, z_off_t(piece.size)));
        m_entry.size += piece.size;
        m_entry.compressedSize += piece.compressed.size();
    }
    void end()
    {
        QByteArray descriptor;
        putWord(descriptor, 0x08074b50, 4);
        putWord(descriptor, m_entry.crc, 4);
        putWord(descriptor, quint32(m_entry.compressedSize), 4);
        putWord(descriptor, quint32(m_entry.size), 4);
        put(descriptor);
        if (m_entry.size > std::numeric_limits<quint32>::max()
            || m_entry.compressedSize > std::numeric_limits<quint32>::max())
            m_tooLarge = true;
        m_entries.append(m_entry);
    }
    void addWhole(const QByteArray &name, const QByteArray &content)
    {
        begin(name);
        add(compress(content, true));
        end();
    }
    // The central directory; false when a write failed or the archive outgrew the format.
    bool finish()
    {
        const qint64 directoryAt = m_position;
        QByteArray directory;
        for (const Entry &entry : qAsConst(m_entries)) {
            putWord(directory, 0x02014b50, 4);
            putWord(directory, 20, 2);
            putWord(directory, 20, 2);
            putWord(directory, 1 << 3, 2);
            putWord(directory, 8, 2);
            putWord(directory, 0, 2);
            putWord(directory, (1 << 5) | 1, 2);
            putWord(directory, entry.crc, 4);
            putWord(directory, quint32(entry.compressedSize), 4);
            putWord(directory, quint32(entry.size), 4);
            putWord(directory, quint32(entry.name.size()), 2);
            putWord(directory, 0, 2);
            putWord(directory, 0, 2);
            putWord(directory, 0, 2);
            putWord(directory, 0, 2);
            putWord(directory, 0, 4);
            putWord(directory, quint32(entry.offset), 4);
            directory += entry.name;
        }
        put(directory);
        QByteArray tail;
        putWord(tail, 0x06054b50, 4);
        putWord(tail, 0, 2);
        putWord(tail, 0, 2);
        putWord(tail, quint32(m_entries.size()), 2);
        putWord(tail, quint32(m_entries.size()), 2);
        putWord(tail, quint32(directory.size()), 4);
        putWord(tail, quint32(directoryAt), 4);
        putWord(tail, 0, 2);
        put(tail);
        if (m_position > std::numeric_limits<quint32>::max())
            m_tooLarge = true;
        return m_ok && !m_tooLarge;
    }
    bool tooLarge() const { return m_tooLarge; }

private:
    struct Entry
    {
        QByteArray name;
        qint64 offset = 0;
        quint32 crc = 0;
        qint64 size = 0;
        qint64 compressedSize = 0;
    };

    void put(const QByteArray &bytes)
    {
        if (m_ok)
            m_ok = m_file->write(bytes);
        m_position += bytes.size();
    }

    OutputFile *m_file;
    qint64 m_position = 0;
    Entry m_entry;
    QVector<Entry> m_entries;
    bool m_ok = true;
    bool m_tooLarge = false;
};

// The model's text, vertices then triangles, made and compressed a round of pieces at a time.
void addModel(ZipStream &zip, const QVector<ExportMesh> &parts, const QString &objectName)
{
    const PrintMesh mesh(parts);
    zip.begin(modelPath);
    zip.add(compress(modelHeaderOf(parts, objectName), false));
    for (const bool triangles : { false, true }) {
        if (triangles)
            zip.add(compress(QByteArray(modelMiddle), false));
        const qint64 items = triangles ? mesh.triangleCount() : mesh.vertexCount();
        const qint64 pieceCount = (items + itemsPerPiece - 1) / itemsPerPiece;
        for (qint64 round = 0; round < pieceCount; round += piecesPerRound) {
            const int inRound = int(std::min<qint64>(piecesPerRound, pieceCount - round));
            QVector<Piece> pieces(inRound);
            Piece *const out = pieces.data();
            ParallelLoop::run(inRound, [&](int i) {
                const qint64 first = (round + i) * itemsPerPiece;
                const qint64 count = std::min<qint64>(itemsPerPiece, items - first);
                out[i] = compress(triangles ? mesh.triangleText(first, count)
                                            : mesh.vertexText(first, count),
                                  false);
            });
            for (const Piece &piece : qAsConst(pieces))
                zip.add(piece);
        }
    }
    zip.add(compress(QByteArray(modelFooter), true));
    zip.end();
}

const char contentTypes[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
        " <Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
        " <Default Extension=\"model\" "
        "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>\n"
        " <Default Extension=\"config\" ContentType=\"text/xml\"/>\n"
        "</Types>\n";

QByteArray relationships(const char *target, const char *type)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
                      " <Relationship Target=\"/")
            + target + "\" Id=\"rel0\" Type=\"" + type + "\"/>\n</Relationships>\n";
}

} // namespace

bool ThreeMfWriter::write(const QVector<ExportMesh> &meshes, OutputFile *file, QString *error)
{
    qint64 vertices = 0;
    for (const ExportMesh &part : meshes) {
        vertices += part.vertices.size();
        for (const QVector3D &v : part.vertices) {
            if (std::abs(v.x()) > largestCoordinate || std::abs(v.y()) > largestCoordinate
                || std::abs(v.z()) > largestCoordinate) {
                *error = QStringLiteral("%1: its coordinates exceed 10^9 mm, the most 3MF holds")
                                 .arg(part.name);
                return false;
            }
        }
    }
    if (vertices > std::numeric_limits<quint32>::max()) {
        *error = QStringLiteral("the scene has too many vertices for one 3MF mesh");
        return false;
    }
    // A slicer lays every object of a package on the bed on its own, and splits an object made
    // of components into objects as well: only one mesh keeps the parts where the scene has
    // them, and overlapping parts as one print.
    const QString objectName = meshes.size() == 1 ? meshes.first().name : QStringLiteral("Scene");
    ZipStream zip(file);
    zip.addWhole("[Content_Types].xml", contentTypes);
    zip.addWhole("_rels/.rels",
                 relationships(modelPath,
                               "http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel"));
    addModel(zip, meshes, objectName);
    zip.addWhole("3D/_rels/3dmodel.model.rels",
                 relationships(sliceConfigPath, sliceConfigRelationship));
    zip.addWhole(sliceConfigPath, sliceConfigOf(objectName, volumesOf(meshes)));
    if (zip.finish())
        return true;
    *error = zip.tooLarge()
            ? QStringLiteral("the scene is too large for a 3MF package (4 GB)")
            : QStringLiteral("cannot write %1: %2").arg(file->fileName(), file->errorString());
    return false;
}
