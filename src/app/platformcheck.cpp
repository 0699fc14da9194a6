/*
 * Runs two startup checks, one on each side of creating the application object. displayReachable()
 * works out the platform plugin and X display from the arguments and the environment, then tries a
 * connection. openGLUsable() creates a trial context and compares its version with the default
 * surface format. Both are silent on success and print a line to stderr on failure; the second can
 * also show a dialog.
 */
#include "app/platformcheck.h"

#include <cstdio>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QSurfaceFormat>
#include <QtWidgets/QMessageBox>

#include <X11/Xlib.h>

namespace {

// The platform plugin Qt will load when nothing else names one.
constexpr char defaultPlatform[] = "xcb";

// The value of a Qt option given as "-name value" or "--name value", or null.
const char *optionValue(int argc, char **argv, const char *name)
{
    const QByteArray single = QByteArray("-") + name;
    const QByteArray doubled = QByteArray("--") + name;
    // Stops one short of the end, so a name given last without a value yields null. The result
    // points into argv and is not a copy.
    for (int i = 1; i + 1 < argc; ++i) {
        if (single == argv[i] || doubled == argv[i])
            return argv[i + 1];
    }
    return nullptr;
}

bool x11DisplayReachable(const QByteArray &name)
{
    // A null name makes Xlib read DISPLAY itself. The connection is only a probe and is closed at
    // once.
    Display *display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

void printLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

QString versionText(const QSurfaceFormat &format)
{
    QString text =
            QStringLiteral("OpenGL %1.%2").arg(format.majorVersion()).arg(format.minorVersion());
    if (format.profile() == QSurfaceFormat::CoreProfile)
        text += QStringLiteral(" core profile");
    else if (format.profile() == QSurfaceFormat::CompatibilityProfile)
        text += QStringLiteral(" compatibility profile");
    return text;
}

// The context's version and the driver's own words for it.
QString describeContext(QOpenGLContext &context)
{
    // The version needs no current context, so it is there even if the surface or makeCurrent()
    // fails below; only the driver's strings are then left out.
    QString text = versionText(context.format());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (surface.isValid() && context.makeCurrent(&surface)) {
        // glGetString() answers only while a context is current, so both strings are fetched
        // before doneCurrent().
        QOpenGLFunctions *gl = context.functions();
        const auto driverText = [gl](GLenum name) {
            return QString::fromLatin1(reinterpret_cast<const char *>(gl->glGetString(name)));
        };
        text += QStringLiteral(" (%1, %2)").arg(driverText(GL_RENDERER), driverText(GL_VERSION));
        context.doneCurrent();
    }
    return text;
}

} // namespace

bool Blockwerk::displayReachable(int argc, char **argv)
{
    // The command line goes before the environment, and the environment before the default. A null
    // from optionValue() becomes an empty array and falls through to the next source.
    QByteArray platform = optionValue(argc, argv, "platform");
    if (platform.isEmpty())
        platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty())
        platform = defaultPlatform;
    // Plugin options follow a colon.
    platform = platform.split(':').constFirst();
    // Only xcb is probed. With QT_QPA_PLATFORM=offscreen, for example, this returns true without
    // looking for a display.
    if (platform != defaultPlatform)
        return true;

    QByteArray display = optionValue(argc, argv, "display");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    if (x11DisplayReachable(display))
        return true;
    printLine(display.isEmpty()
                      ? QStringLiteral("Blockwerk cannot open its window: no X display is set "
                                       "(DISPLAY is empty).")
                      : QStringLiteral("Blockwerk cannot open its window: the X display \"%1\" "
                                       "cannot be reached.")
                                .arg(QString::fromLocal8Bit(display)));
    return false;
}

bool Blockwerk::openGLUsable()
{
    // The default format is the requirement, so it must be set before this call.
    const QSurfaceFormat asked = QSurfaceFormat::defaultFormat();
    QOpenGLContext context;
    QString found;
    // create() can succeed with a lower version than asked, so the format obtained is compared
    // too. Versions compare major first: against an asked 3.3, a 3.1 context fails and a 4.0 one
    // passes.
    if (!context.create())
        found = QCoreApplication::translate("PlatformCheck", "no OpenGL context at all");
    else if (context.format().version() < asked.version())
        found = describeContext(context);
    else
        return true;

    // One arg() call with both texts fills them in a single pass, so a percent sign in the
    // driver's text is not taken for a placeholder.
    const QString message = QCoreApplication::translate(
                                    "PlatformCheck",
                                    "Blockwerk needs %1 for its 3D view, but this system gives %2.")
                                    .arg(versionText(asked), found);
    printLine(message);
    // Nobody could see a dialog there, nor close it.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    // Blocks until the user closes the dialog.
    QMessageBox::critical(nullptr, QCoreApplication::translate("PlatformCheck", "Blockwerk"),
                          message);
    return false;
}
