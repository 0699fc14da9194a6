/*
 * Carries out the Export dialogs' requests: it turns the scene into meshes and has them written,
 * lists badly placed parts, and saves a picture as a PNG. An export checks the path and factor,
 * picks the objects, captures and collects their meshes, and only then writes. Refusals go through
 * fail(), which emits the message and returns false, while success emits the absolute path
 * written. The scene is held by a QPointer, which turns null if the scene is destroyed, so the
 * methods test it before use.
 */
#include "export/sceneexport.h"

#include <new>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include "document/outputfile.h"
#include "document/scenefile.h"
#include "export/meshcollector.h"
#include "export/placementcheck.h"
#include "export/sceneexporter.h"
#include "scene/paintentity.h"

SceneExport::SceneExport(QObject *parent)
    : QObject(parent)
{
}

PaintEntity *SceneExport::scene() const
{
    return m_scene;
}

void SceneExport::setScene(PaintEntity *scene)
{
    if (m_scene == scene)
        return;
    m_scene = scene;
    emit sceneChanged();
}

double SceneExport::defaultMmPerUnit() const
{
    return SceneExporter::defaultMmPerUnit;
}

double SceneExport::maxMmPerUnit() const
{
    return SceneExporter::maxMmPerUnit;
}

int SceneExport::maxPictureSide() const
{
    return pictureSideLimit;
}

QString SceneExport::localPath(const QString &location)
{
    const QUrl url(location);
    return url.isLocalFile() ? url.toLocalFile() : location;
}

bool SceneExport::exportScene(const QString &location, bool selectedOnly, double mmPerUnit)
{
    if (!m_scene)
        return fail(tr("There is no scene to export."));
    const QString path = localPath(location);
    QString error;
    // A bad name or factor is refused here, before the costly capture and collection of the scene.
    if (!SceneExporter::check(path, mmPerUnit, &error))
        return fail(error);
    const int only = onlyIndex(selectedOnly);
    if (only == -2)
        return fail(tr("No object is selected."));
    QStringList leftOut;
    QStringList cutFailures;
    // Both collecting and writing sit inside the try, so running out of memory in either ends as
    // an ordinary failure line.
    try {
        const QVector<ExportMesh> meshes =
                MeshCollector::collect(SceneFile::capture(*m_scene), only, &leftOut, &cutFailures);
        // A group drawn uncut would print other than the user means: nothing is written.
        if (!cutFailures.isEmpty())
            return fail(tr("%1 was not written: %2")
                                .arg(QDir::toNativeSeparators(path),
                                     cutFailures.join(QLatin1String("; "))));
        if (!SceneExporter::write(meshes, path, mmPerUnit, &error))
            return fail(SceneExporter::withLeftOut(error, leftOut));
    } catch (const std::bad_alloc &) {
        return fail(SceneExporter::outOfMemory(path));
    }
    emit written(QFileInfo(path).absoluteFilePath());
    if (!leftOut.isEmpty())
        emit objectsLeftOut(
                tr("%1 was written without %n object(s) that are no solid:\n%2", "", leftOut.size())
                        .arg(QDir::toNativeSeparators(path), leftOut.join('\n')));
    return true;
}

QStringList SceneExport::placementWarnings(bool selectedOnly, double mmPerUnit) const
{
    // A missing scene is treated like a missing selection: the list is empty, which therefore does
    // not prove that the placement is good. The negated comparison also turns away NaN, and it
    // keeps a zero factor out of the division in PlacementCheck.
    const int only = m_scene ? onlyIndex(selectedOnly) : -2;
    if (only == -2 || !(mmPerUnit > 0))
        return {};
    return PlacementCheck::warnings(MeshCollector::collect(SceneFile::capture(*m_scene), only),
                                    mmPerUnit);
}

int SceneExport::onlyIndex(bool selectedOnly) const
{
    if (!selectedOnly)
        return -1;
    // indexOf() returns -1 for an object that is not in the list, but here -1 means every object,
    // so it has to become -2. The caller must have checked that m_scene is not null.
    const int index = m_scene->paintObjects().indexOf(m_scene->activePaintObject());
    return index < 0 ? -2 : index;
}

bool SceneExport::savePicture(const QImage &image, const QString &location,
                              const QColor &background)
{
    const QString path = localPath(location);
    const QString shown = QDir::toNativeSeparators(path);
    if (image.isNull())
        return fail(tr("%1: the view gave no picture").arg(shown));
    if (image.width() > pictureSideLimit || image.height() > pictureSideLimit)
        return fail(tr("%1: a picture is at most %2 × %2 pixels").arg(shown).arg(pictureSideLimit));
    // RGB32 has no transparency, so the background is filled in first and the image blended over
    // it. The temporary painter is gone by the end of its statement, before the picture is
    // encoded.
    QImage picture(image.size(), QImage::Format_RGB32);
    picture.fill(background);
    QPainter(&picture).drawImage(0, 0, image);
    // The PNG is encoded in memory first, so an encoder failure is reported before the target file
    // is touched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        return fail(tr("cannot write %1: %2").arg(shown, writer.errorString()));
    QString reason;
    if (!OutputFile::writeFile(path, png, &reason))
        return fail(tr("cannot write %1: %2").arg(shown, reason));
    emit written(QFileInfo(path).absoluteFilePath());
    return true;
}

bool SceneExport::fail(const QString &message)
{
    emit failed(message);
    return false;
}
