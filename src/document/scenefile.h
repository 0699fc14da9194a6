#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVector>

#include "document/objectstate.h"

class PaintEntity;

// What reading a scene file gives: every object, or one message that names the file and the
// first problem found; never both.
struct SceneFileResult
{
    QVector<ObjectState> objects;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// The scene file: a self-contained, indented UTF-8 JSON document with a format name and version
// and the objects in list order. The reader checks everything before it hands anything out, so a
// refused file never reaches a scene.
class SceneFile
{
public:
    static constexpr int formatVersion = 2;
    // Where the window still answers within half a second of opening (bench/README.md).
    static constexpr int maxObjects = 10000;
    static constexpr qint64 maxFileBytes = 64 * 1024 * 1024;
    // A text's outline is triangulated as one: beyond this, building it takes seconds.
    static constexpr int maxTextLength = 1000;
    // The largest magnitude of any number in a file: positions, angles, scales and sizes.
    static constexpr double maxMagnitude = 1e6;
    static QString formatName();
    static QString fileSuffix();

    static SceneFileResult read(const QString &path);
    // Reads a document from memory; `source` names it at the front of an error.
    static SceneFileResult fromJson(const QByteArray &data, const QString &source = QString());
    static QByteArray toJson(const QVector<ObjectState> &objects);
    // Writes through OutputFile: an existing file stays whole until the new one is complete.
    // On failure returns false with a message that names the file and the reason.
    static bool write(const QString &path, const QVector<ObjectState> &objects, QString *error);

    // The states of the scene's objects, in list order.
    static QVector<ObjectState> capture(const PaintEntity &scene);
    // Replaces the scene's objects with objects built from the states.
    static void load(PaintEntity &scene, const QVector<ObjectState> &objects);
};
