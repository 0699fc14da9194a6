/*
 * Hands an export request to its own command, answers text-only requests on a minimal platform,
 * and otherwise opens the QML window. The order of the steps matters: graphics are set up before
 * the application object exists, the command line is processed after it, and the objectCreated
 * handler is connected before load() can emit that signal.
 */
#include <cstdio>
#include <cstdlib>

#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtQml/QQmlApplicationEngine>

#include "app/commandline.h"
#include "app/platformcheck.h"
#include "export/exportcommand.h"
#include "scene/startup.h"

int main(int argc, char *argv[])
{
    if (ExportCommand::isRequested(argc, argv))
        return ExportCommand::main(argc, argv);

    // Printing the help or the version must work without a display; the platform that needs
    // none still takes Qt's own options (-platform, -display) off the command line.
    if (CommandLine::asksForTextOnly(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "minimal");
        QGuiApplication app(argc, argv);
        Blockwerk::setUpIdentity();
        CommandLine().process(app);
    }

    Blockwerk::setUpGraphics();
    if (!Blockwerk::displayReachable(argc, argv))
        return 1;

    QApplication app(argc, argv);
    Blockwerk::setUpIdentity();
    CommandLine commandLine;
    commandLine.process(app);
    if (!Blockwerk::openGLUsable())
        return 1;

    QQmlApplicationEngine engine;
    Blockwerk::setUpEngine(engine, commandLine.sceneFile());

    const QUrl url = Blockwerk::mainDocumentUrl();
    QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreated, &app,
            [url](QObject *object, const QUrl &objectUrl) {
                // A null object means the main document failed to load. The queued connection
                // holds the exit back until exec() is running, since exit() has no effect before
                // the event loop starts.
                if (!object && objectUrl == url)
                    QCoreApplication::exit(-1);
            },
            Qt::QueuedConnection);
    engine.load(url);

    const int status = app.exec();
    if (!engine.rootObjects().isEmpty()
        && Blockwerk::finishLargeSceneEarly(engine.rootObjects().constFirst())) {
        // _Exit() runs no destructors and need not flush the streams, so buffered output is
        // written out first.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    }
    return status;
}
