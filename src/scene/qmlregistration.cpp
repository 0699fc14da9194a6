#include "scene/qmlregistration.h"

#include <QtQml/QQmlEngine>
#include <Qt3DRender/QPickEvent>

#include "paintobjects/paintobject.h"
#include "scene/framepacer.h"
#include "scene/paintentity.h"

void Blockwerk::registerQmlTypes()
{
    qmlRegisterType<PaintEntity>("ferrowind.paintEntity", 1, 0, "PaintEntity");
    qmlRegisterType<FramePacer>("ferrowind.framePacer", 1, 0, "FramePacer");
    qmlRegisterUncreatableType<PaintObject>("ferrowind.paintObject", 1, 0, "PaintObject",
                                            QStringLiteral("PaintObject type failed"));
    qRegisterMetaType<QVector<qreal>>();
    qRegisterMetaType<Qt3DRender::QPickEvent *>();
}
