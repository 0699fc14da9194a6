/*
 * Fills the QML type system with the program's C++ classes, each under a module name, version 1.0
 * and the name documents use for it. One function makes all the calls, and it has to run before
 * the engine loads a document that imports these modules, or the import fails. Classes are offered
 * as creatable elements, as types that can be named but not created, or as singletons built on
 * demand.
 */
#include "scene/qmlregistration.h"

#include <QtQml/QQmlEngine>
#include <Qt3DRender/QPickEvent>

#include "app/shortcuttext.h"
#include "document/sceneclipboard.h"
#include "document/scenedocument.h"
#include "document/scenehistory.h"
#include "export/picturerender.h"
#include "export/sceneexport.h"
#include "paintobjects/paintobject.h"
#include "scene/framepacer.h"
#include "scene/objectlistmodel.h"
#include "scene/paintentity.h"
#include "scene/platepointer.h"
#include "scene/selectionmark.h"
#include "scene/selectionrectangle.h"
#include "solids/groupcuts.h"
#include "view/handledrag.h"
#include "view/movedrag.h"
#include "view/objectmeasure.h"
#include "view/plategrid.h"
#include "view/sceneframing.h"
#include "view/sceneunits.h"

void Blockwerk::registerQmlTypes()
{
    // Registration also exposes the class's ToolType enum, so a document can set activeTool by
    // name instead of by number.
    qmlRegisterType<PaintEntity>("ferrowind.paintEntity", 1, 0, "PaintEntity");
    qmlRegisterType<FramePacer>("ferrowind.framePacer", 1, 0, "FramePacer");
    qmlRegisterType<PlatePointer>("ferrowind.platePointer", 1, 0, "PlatePointer");
    // Documents may use the type, for a property say, but writing PaintObject { } as an element
    // fails with this message; the scene builds the objects.
    qmlRegisterUncreatableType<PaintObject>("ferrowind.paintObject", 1, 0, "PaintObject",
                                            QStringLiteral("PaintObject type failed"));
    qmlRegisterType<SceneDocument>("ferrowind.sceneDocument", 1, 0, "SceneDocument");
    qmlRegisterType<SceneHistory>("ferrowind.sceneHistory", 1, 0, "SceneHistory");
    qmlRegisterUncreatableType<HistoryModel>("ferrowind.sceneHistory", 1, 0, "HistoryModel",
                                             QStringLiteral("a history's steps come with it"));
    qmlRegisterType<SceneClipboard>("ferrowind.sceneHistory", 1, 0, "SceneClipboard");
    qmlRegisterType<SceneExport>("ferrowind.sceneExport", 1, 0, "SceneExport");
    qmlRegisterType<PictureRender>("ferrowind.pictureRender", 1, 0, "PictureRender");
    qmlRegisterType<ObjectListModel>("ferrowind.selection", 1, 0, "ObjectListModel");
    qmlRegisterType<SelectionMark>("ferrowind.selection", 1, 0, "SelectionMark");
    qmlRegisterType<ObjectMeasure>("ferrowind.units", 1, 0, "ObjectMeasure");
    qmlRegisterType<MoveDrag>("ferrowind.view", 1, 0, "MoveDrag");
    qmlRegisterType<HandleDrag>("ferrowind.view", 1, 0, "HandleDrag");
    qmlRegisterType<PlateGrid>("ferrowind.view", 1, 0, "PlateGrid");
    // The lambda runs once per engine, when a document first uses the singleton, and the engine
    // then owns and deletes the object, so it must return a fresh one.
    qmlRegisterSingletonType<SceneFraming>(
            "ferrowind.view", 1, 0, "SceneFraming",
            [](QQmlEngine *, QJSEngine *) -> QObject * { return new SceneFraming; });
    // Documents know SceneUnits as Units; renaming the string breaks them, renaming the class does
    // not.
    qmlRegisterSingletonType<SceneUnits>(
            "ferrowind.units", 1, 0, "Units",
            [](QQmlEngine *, QJSEngine *) -> QObject * { return new SceneUnits; });
    qmlRegisterType<SelectionRectangle>("ferrowind.selection", 1, 0, "SelectionRectangle");
    qmlRegisterType<GroupCuts>("ferrowind.solids", 1, 0, "GroupCuts");
    qmlRegisterSingletonType<ShortcutText>(
            "ferrowind.shortcuts", 1, 0, "ShortcutText",
            [](QQmlEngine *, QJSEngine *) -> QObject * { return new ShortcutText; });
    // These two are registered as meta types only, with no module to import, so that values of
    // them can be carried in a QVariant or a queued signal by type name.
    qRegisterMetaType<QVector<qreal>>();
    qRegisterMetaType<Qt3DRender::QPickEvent *>();
}
