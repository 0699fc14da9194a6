#include "scene/qmlregistration.h"

#include <QtQml/QQmlEngine>
#include <Qt3DRender/QPickEvent>

#include "document/scenehistory.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

void Blockwerk::registerQmlTypes()
{
    qmlRegisterType<PaintEntity>("ferrowind.paintEntity", 1, 0, "PaintEntity");
    qmlRegisterUncreatableType<PaintObject>("ferrowind.paintObject", 1, 0, "PaintObject",
                                            QStringLiteral("PaintObject type failed"));
    qmlRegisterType<SceneHistory>("ferrowind.sceneHistory", 1, 0, "SceneHistory");
    qRegisterMetaType<QVector<qreal>>();
    qRegisterMetaType<Qt3DRender::QPickEvent *>();
}
