#include "export/exportcommand.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>

#include "app/commandline.h"
#include "document/scenefile.h"
#include "export/meshcollector.h"
#include "export/placementcheck.h"
#include "export/sceneexporter.h"
#include "scene/startup.h"

namespace {

const char exportOption[] = "--export";

// A converter's standard error carries its verdict and nothing else: Qt's notes about the
// session (no runtime folder, a font fallback) say nothing about the conversion.
void keepOnlyCriticalMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "blockwerk: %s\n", qUtf8Printable(message.simplified()));
}

int fail(const QString &message)
{
    std::fprintf(stderr, "blockwerk: %s\n", qUtf8Printable(message.simplified()));
    return 1;
}

} // namespace

bool ExportCommand::isRequested(int argc, char **argv)
{
    const size_t length = std::strlen(exportOption);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], exportOption, length) == 0
            && (argv[i][length] == '\0' || argv[i][length] == '='))
            return true;
    }
    return false;
}

int ExportCommand::main(int argc, char **argv)
{
    // Qt 3D's geometry and the text's font outlines want an application object with a
    // platform, one that needs no display.
    qputenv("QT_QPA_PLATFORM", headlessPlatform);
    qInstallMessageHandler(keepOnlyCriticalMessages);
    QGuiApplication application(argc, argv);
    Blockwerk::setUpIdentity();
    CommandLine commandLine;
    Request request;
    QString error;
    if (!commandLine.parse(QCoreApplication::arguments(), &error)
        || !requestFrom(commandLine, &request, &error) || !run(request, &error))
        return fail(error);
    return 0;
}

bool ExportCommand::requestFrom(const CommandLine &commandLine, Request *request, QString *error)
{
    request->output = commandLine.exportFile();
    request->scene = commandLine.sceneFile();
    if (request->output.isEmpty()) {
        *error = QStringLiteral("--export needs the file to write");
        return false;
    }
    if (request->scene.isEmpty()) {
        *error = QStringLiteral("--export needs the scene file to read");
        return false;
    }
    bool ok = false;
    request->mmPerUnit = commandLine.mmPerUnit().toDouble(&ok);
    if (!ok) {
        *error = QStringLiteral("--mm-per-unit: not a number: %1").arg(commandLine.mmPerUnit());
        return false;
    }
    const QString selected = commandLine.selectedOnly();
    if (selected == QLatin1String("yes")) {
        // A scene file keeps the objects, not which one was selected.
        *error = QStringLiteral("--selected-only yes: a scene file holds no selection");
        return false;
    }
    if (selected != QLatin1String("no")) {
        *error = QStringLiteral("--selected-only: yes or no, not %1").arg(selected);
        return false;
    }
    return true;
}

bool ExportCommand::run(const Request &request, QString *error)
{
    // Everything that does not need the scene is checked before it is read and built.
    if (!SceneExporter::check(request.output, request.mmPerUnit, error))
        return false;
    const SceneFileResult scene = SceneFile::read(request.scene);
    if (!scene.ok()) {
        *error = scene.error;
        return false;
    }
    QStringList leftOut;
    QStringList cutFailures;
    QVector<ExportMesh> meshes;
    bool written = false;
    try {
        meshes = MeshCollector::collect(scene.objects, -1, &leftOut, &cutFailures);
        // A group whose cut cannot be made would print other than it shows: no file at all.
        if (!cutFailures.isEmpty()) {
            *error = cutFailures.join(QLatin1String("; "));
            return false;
        }
        written = SceneExporter::write(meshes, request.output, request.mmPerUnit, error);
    } catch (const std::bad_alloc &) {
        *error = SceneExporter::outOfMemory(request.output);
        return false;
    }
    if (!written) {
        *error = SceneExporter::withLeftOut(*error, leftOut);
        return false;
    }
    // Written, but not everything: one line for each object left out. And written as asked, but
    // a slicer will not print these parts where the scene has them: said, and the export still
    // succeeds.
    for (const QString &line : leftOut + PlacementCheck::warnings(meshes, request.mmPerUnit))
        std::fprintf(stderr, "blockwerk: warning: %s\n", qUtf8Printable(line));
    return true;
}
