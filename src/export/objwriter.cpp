/*
 * Turns a list of meshes into the two texts of an OBJ export, the geometry streamed through a sink
 * and the materials returned as one byte array. For each part, the writer first derives a normal
 * per corner, then emits the vertices, the normals and the faces that index both. Faces refer to
 * positions in the whole file, so two running bases carry over from part to part. The texts are
 * tied together by part names, which must come out the same in both.
 */
#include "export/objwriter.h"

#include <charconv>
#include <cmath>

#include "export/filesink.h"

namespace {

// The longest line written: a face's nine numbers with their separators.
constexpr int longestLine = 128;

// Writes a leading space and the number, and returns the position after it, so calls chain along
// one line. std::to_chars ignores the locale, so the decimal separator is a dot everywhere.
char *appendNumber(char *out, float value)
{
    *out++ = ' ';
    // The shortest text that reads back as the same float.
    return std::to_chars(out, out + 32, value).ptr;
}

char *appendIndex(char *out, quint64 value)
{
    return std::to_chars(out, out + 24, value).ptr;
}

void writeVectors(FileSink &sink, const char *keyword, const QVector<QVector3D> &vectors)
{
    for (const QVector3D &v : vectors) {
        char *const start = sink.reserve(longestLine);
        char *out = start;
        *out++ = keyword[0];
        // "v" ends after one character, "vn" has a second; a longer keyword would be cut to two.
        if (keyword[1])
            *out++ = keyword[1];
        out = appendNumber(out, v.x());
        out = appendNumber(out, v.y());
        out = appendNumber(out, v.z());
        *out++ = '\n';
        sink.commit(out);
    }
}

} // namespace

// Every index must be below the vertex count, since it addresses the per-vertex tables directly.
void ObjWriter::cornerNormals(const ExportMesh &mesh, QVector<QVector3D> *normals,
                              QVector<quint32> *corners)
{
    const int triangleCount = mesh.triangleCount();
    const int vertexCount = mesh.vertices.size();
    // Each face's normal, as long as twice its area: the mean weighs big faces more.
    QVector<QVector3D> faceNormals(triangleCount);
    for (int t = 0; t < triangleCount; ++t) {
        const QVector3D &a = mesh.vertices.at(int(mesh.indices.at(3 * t)));
        const QVector3D &b = mesh.vertices.at(int(mesh.indices.at(3 * t + 1)));
        const QVector3D &c = mesh.vertices.at(int(mesh.indices.at(3 * t + 2)));
        // The corner order decides which way the normal points; swapping two corners flips it.
        faceNormals[t] = QVector3D::crossProduct(b - a, c - a);
    }
    // The faces around each vertex, as one list with a start per vertex.
    QVector<int> firstFace(vertexCount + 1, 0);
    // Counting one place up makes the running sum below leave the start of vertex v's faces in
    // firstFace[v] and their end in firstFace[v + 1]. Counts 2, 3 give 0, 2, 5.
    for (const quint32 index : mesh.indices)
        ++firstFace[int(index) + 1];
    for (int v = 0; v < vertexCount; ++v)
        firstFace[v + 1] += firstFace[v];
    QVector<int> faces(mesh.indices.size());
    // A copy serves as the write cursors, because the starts are still needed for the lookups
    // below.
    QVector<int> filled = firstFace;
    for (int i = 0; i < mesh.indices.size(); ++i)
        faces[filled[int(mesh.indices.at(i))]++] = i / 3;

    // About 0.819 for 35 degrees: a cube's sides, at 90 degrees, have a dot product of 0 and stay
    // apart.
    const float creaseCosine = float(std::cos(creaseDegrees * M_PI / 180));
    normals->clear();
    corners->resize(mesh.indices.size());
    // The normals made at each vertex so far: corners whose sums come out the same share one.
    QVector<int> firstNormalOfVertex(vertexCount, -1);
    QVector<int> nextNormal;
    for (int i = 0; i < mesh.indices.size(); ++i) {
        const int vertex = int(mesh.indices.at(i));
        const QVector3D own = faceNormals.at(i / 3).normalized();
        QVector3D sum;
        for (int k = firstFace.at(vertex); k < firstFace.at(vertex + 1); ++k) {
            const QVector3D &other = faceNormals.at(faces.at(k));
            if (QVector3D::dotProduct(own, other.normalized()) >= creaseCosine)
                sum += other;
        }
        const QVector3D normal = sum.normalized();
        int found = firstNormalOfVertex.at(vertex);
        // Exact comparison is enough: corners of a vertex that pick the same faces add them in the
        // same order.
        while (found >= 0 && normals->at(found) != normal)
            found = nextNormal.at(found);
        if (found < 0) {
            found = normals->size();
            normals->append(normal);
            // The new normal becomes the head of its vertex's chain, so nextNormal must grow in
            // step with normals.
            nextNormal.append(firstNormalOfVertex.at(vertex));
            firstNormalOfVertex[vertex] = found;
        }
        (*corners)[i] = quint32(found);
    }
}

QByteArray ObjWriter::materials(const QVector<ExportMesh> &meshes)
{
    QByteArray text("# Blockwerk scene\n");
    for (const ExportMesh &part : meshes) {
        char line[longestLine];
        char *out = line;
        out = appendNumber(out, float(part.color.redF()));
        out = appendNumber(out, float(part.color.greenF()));
        out = appendNumber(out, float(part.color.blueF()));
        text += "\nnewmtl " + part.name.toUtf8() + "\nKd" + QByteArray(line, int(out - line))
                + "\nillum 1\n";
    }
    return text;
}

bool ObjWriter::write(const QVector<ExportMesh> &meshes, const QString &materialFileName,
                      OutputFile *file)
{
    FileSink sink(file);
    sink.write("# Blockwerk scene\n\nmtllib " + materialFileName.toUtf8() + '\n');
    // OBJ counts from 1 through the whole file. After a cube of 8 vertices and 24 normals, the
    // next part's first corner can read 9//25.
    quint64 vertexBase = 1;
    quint64 normalBase = 1;
    QVector<QVector3D> normals;
    QVector<quint32> normalOfCorner;
    QString group;
    for (const ExportMesh &part : meshes) {
        const QByteArray name = part.name.toUtf8();
        // A group is one group of the file under its name, each member in its own material.
        if (part.group.isEmpty() || part.group != group)
            sink.write("\ng " + (part.group.isEmpty() ? name : part.group.toUtf8()) + '\n');
        group = part.group;
        sink.write("usemtl " + name + '\n');
        cornerNormals(part, &normals, &normalOfCorner);
        writeVectors(sink, "v", part.vertices);
        writeVectors(sink, "vn", normals);
        for (int t = 0; t < part.triangleCount(); ++t) {
            char *const start = sink.reserve(longestLine);
            char *out = start;
            *out++ = 'f';
            for (int k = 0; k < 3; ++k) {
                *out++ = ' ';
                out = appendIndex(out, vertexBase + part.indices.at(3 * t + k));
                *out++ = '/';
                *out++ = '/';
                out = appendIndex(out, normalBase + normalOfCorner.at(3 * t + k));
            }
            *out++ = '\n';
            sink.commit(out);
        }
        vertexBase += quint64(part.vertices.size());
        normalBase += quint64(normals.size());
    }
    // The loop checks no write, so the flush result is what tells the caller of a failure.
    return sink.flush();
}
