#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>

class PaintEntity;

// What the Export dialogs ask of the native side: the scene's solids into a 3D file, and a
// picture of the view into a PNG. Failures are reported through failed() with one line that
// names the file and the reason; nothing is left half written.
class SceneExport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PaintEntity *scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(double defaultMmPerUnit READ defaultMmPerUnit CONSTANT)
    Q_PROPERTY(double maxMmPerUnit READ maxMmPerUnit CONSTANT)
    Q_PROPERTY(int maxPictureSide READ maxPictureSide CONSTANT)

public:
    static constexpr int pictureSideLimit = 4096;

    explicit SceneExport(QObject *parent = nullptr);

    PaintEntity *scene() const;
    void setScene(PaintEntity *scene);
    double defaultMmPerUnit() const;
    double maxMmPerUnit() const;
    int maxPictureSide() const;

    // Each takes a local path or a file URL as the dialogs give it.
    // Writes every object, or only the selected one, in the format the file's suffix names.
    Q_INVOKABLE bool exportScene(const QString &location, bool selectedOnly, double mmPerUnit);
    // The parts a slicer will not print where the scene has them (below the plate, or floating
    // with nothing under them), one line each, for every object or only the selected one.
    Q_INVOKABLE QStringList placementWarnings(bool selectedOnly, double mmPerUnit) const;
    // Writes the image as a PNG, laid on the background the view shows behind its clear colour;
    // refuses an empty image or one over the size limit.
    Q_INVOKABLE bool savePicture(const QImage &image, const QString &location,
                                 const QColor &background);
    // The location as a local path, for the dialogs' fields.
    Q_INVOKABLE static QString localPath(const QString &location);

signals:
    void sceneChanged();
    void failed(const QString &message);
    // An export or picture was written completely.
    void written(const QString &path);
    // An export was written, but objects that are no solid were left out; the message names
    // them and says why.
    void objectsLeftOut(const QString &message);

private:
    bool fail(const QString &message);
    // The object export takes alone: -1 for every object, -2 when none is selected.
    int onlyIndex(bool selectedOnly) const;

    QPointer<PaintEntity> m_scene;
};
