// Randomised sessions against a real PaintEntity, checked after every step against a small model
// of what the scene must look like: dense ids, a selection that is null or listed, colours, which
// pickers are on, and that every object and entity that leaves the scene is really destroyed (and
// never inside its own deletion animation's notification). Now and then the scene is saved, the
// file opened into a second scene and both compared.
//
// The animations run on a stepped animation driver, so a session replays identically from its
// seed; deferred destruction still goes through the event loop. On a failure the test replays the
// session with fewer and fewer operations and prints the seed and the shortest failing list.
//
// Environment:
//   BLOCKWERK_SESSION_SEED=<n>   run one session with this seed instead of the built-in ones
//   BLOCKWERK_SESSION_OPS=<n>    operations per session (default 8000), e.g. 200000 for a soak run

#include <memory>

#include <QtCore/QAnimationDriver>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantAnimation>
#include <QtCore/QVector>
#include <QtTest/QtTest>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QObjectPicker>
#include <Qt3DRender/QPickEvent>

#include "document/scenefile.h"
#include "paintobjects/extrudedtext.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

namespace {

using Tool = PaintEntity::ToolType;

// The limits in reconcileRemovals are built from these two values, and watchDeletion recognises
// the deletion animation by deletionMs alone, so it must equal the duration the paint objects use.
// Three frames give 48 ms, so a 50 ms animation needs a fourth.
constexpr int frameMs = 16;
constexpr int deletionMs = 50;
constexpr int maxObjects = 40;

// Advances the animation clock only when told to. An endless animation keeps it running for the
// whole test: a driver that stops and starts again takes wall-clock time into its first step.
class SteppedAnimationDriver : public QAnimationDriver
{
public:
    SteppedAnimationDriver()
    {
        m_keepRunning.setStartValue(0.0);
        m_keepRunning.setEndValue(1.0);
        m_keepRunning.setDuration(1000);
        m_keepRunning.setLoopCount(-1);
    }
    void install()
    {
        // The driver has to be in place before the endless animation starts, so that this
        // animation runs on it. Qt registers a started animation through a queued call, which is
        // why events are processed before the first step.
        QAnimationDriver::install();
        m_keepRunning.start();
        QCoreApplication::processEvents();
    }

    void step(int ms)
    {
        // The clock moves first because advanceAnimation makes Qt read elapsed(); in the other
        // order the animations would see the previous time.
        m_elapsed += ms;
        advanceAnimation();
    }
    // The base class measures real time here. Returning the summed steps is what makes animation
    // progress depend on the operations alone.
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
    QVariantAnimation m_keepRunning;
};

// One entry has upper-case letters. The model expects the lower-case form from an object, so
// "#FF8C00" must read back as "#ff8c00".
const QStringList palette = { QStringLiteral("#b22222"), QStringLiteral("#3cb371"),
                              QStringLiteral("#4682b4"), QStringLiteral("#FF8C00"),
                              QStringLiteral("#8a2be2") };
const QStringList texts = { QString(), QStringLiteral("A"), QStringLiteral("Blockwerk"),
                            QStringLiteral("x y z") };

enum class OpKind {
    SetTool,
    Press,
    Drag,
    SetColor,
    Pick,
    Advance,
    Move,
    Rotate,
    Update,
    UpdateText,
    SaveAndReopen,
    DestroyScene
};

// A self-contained value, so a list of them can be stored, cut and replayed. Nothing in it points
// at an object: Pick takes its index modulo the current object count, and the operations on the
// selection do nothing without one. That keeps an operation valid after earlier ones are removed.
struct Op
{
    OpKind kind = OpKind::Advance;
    int a = 0; // tool, object index, colour index, frame count or destruction mode
    int b = 0; // mouse button
    QVector3D v;

    QString toString() const
    {
        const QString vec = QStringLiteral("(%1, %2, %3)").arg(v.x()).arg(v.y()).arg(v.z());
        switch (kind) {
        case OpKind::SetTool:
            return QStringLiteral("setActiveTool(%1)").arg(a);
        case OpKind::Press:
            return QStringLiteral("press%1").arg(vec);
        case OpKind::Drag:
            return QStringLiteral("drag%1").arg(vec);
        case OpKind::SetColor:
            return QStringLiteral("setActiveColor(%1)").arg(palette.at(a));
        case OpKind::Pick:
            return QStringLiteral("click(object %1, button %2, at %3)").arg(a).arg(b).arg(vec);
        case OpKind::Advance:
            return QStringLiteral("advance(%1 frames)").arg(a);
        case OpKind::Move:
            return QStringLiteral("selected.move%1").arg(vec);
        case OpKind::Rotate:
            return QStringLiteral("selected.rotate%1").arg(vec);
        case OpKind::Update:
            return QStringLiteral("selected.update%1").arg(vec);
        case OpKind::UpdateText:
            return QStringLiteral("selected.updateText(\"%1\")").arg(texts.at(a));
        case OpKind::SaveAndReopen:
            return QStringLiteral("save, open into a second scene");
        case OpKind::DestroyScene:
            return a ? QStringLiteral("scene.deleteLater()") : QStringLiteral("delete scene");
        }
        return {};
    }
};

// Qt's warnings during a session are failures too: they are how Qt reports misuse of its objects.
QStringList capturedWarnings;
QtMessageHandler previousHandler = nullptr;

void captureWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only warnings and critical messages count against the session. Everything is still passed
    // on, so the log stays complete, and the qInfo summary of a run does not register as a
    // failure.
    if (type == QtWarningMsg || type == QtCriticalMsg)
        capturedWarnings.append(message);
    previousHandler(type, context, message);
}

// What the test knows of an object that the scene has listed.
struct Tracked
{
    // Shared with the lambdas watching the object's deletion animation and its destruction.
    struct Watch
    {
        // True from the animation's change to Stopped until the test's own finished handler has
        // run. An object destroyed while this is set was destroyed inside the notification.
        bool inFinishedNotification = false;
        bool destroyedInNotification = false;
    };

    // Identity only: compared, never followed once the object may be gone.
    PaintObject *identity = nullptr;
    // These three turn null when their target is destroyed, which is how checkGone and
    // destroyScene tell that an object or entity has really gone.
    QPointer<PaintObject> object;
    QPointer<Qt3DCore::QEntity> entity;
    QPointer<Qt3DRender::QObjectPicker> picker;
    std::shared_ptr<Watch> watch;
    PaintObject::Type type = PaintObject::Type::None;
    // Kept in lower case, whatever form was passed to setActiveColor.
    QString color;
    // Starts false because objects are made under creation tools, where pickers are expected to be
    // off.
    bool pickable = false;
    bool deleting = false;
    // Stepped time since the accepted Delete click, added up frame by frame in the Advance
    // operation; real time plays no part.
    int deletingForMs = 0;
};

// Drives one scene and keeps the expected state beside it. perform changes both, reconcileRemovals
// takes over the removals the scene made on its own through its animations, and check compares the
// two. Objects wait in m_gone between leaving the list and being confirmed destroyed.
class Session
{
public:
    explicit Session(SteppedAnimationDriver *driver)
        : m_driver(driver)
    {
        createScene();
    }
    ~Session()
    {
        // After finish() the pointer is already null and this does nothing; after a failed step it
        // removes the scene. It must happen in the destructor's body, while the members used by
        // the signal lambda still exist.
        delete m_scene.data();
        QCoreApplication::sendPostedEvents();
    }

    // Applies one operation and then lets the event loop and the checks run; returns the first
    // disagreement with the model, or an empty string.
    QString apply(const Op &op)
    {
        // Events run even when the operation failed. The order of the rest matters: removals are
        // taken into the model first, because check compares the two lists position by position
        // and would otherwise report a finished deletion as a mismatch.
        QString error = perform(op);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (error.isEmpty())
            error = reconcileRemovals();
        if (error.isEmpty())
            error = check();
        return error;
    }

    // Destroys the scene and checks that nothing of it is left.
    QString finish() { return destroyScene(0, false); }

    int objectCount() const { return m_model.size(); }
    QString statistics() const
    {
        return QStringLiteral("%1 created, %2 selected, %3 deleted, %4 saved and reopened, %5 "
                              "scenes destroyed")
                .arg(m_created)
                .arg(m_selections)
                .arg(m_deletions)
                .arg(m_saves)
                .arg(m_scenesDestroyed);
    }
    bool hasSelection() const { return m_selected; }
    bool selectionIsText() const
    {
        return m_selected && m_selected->type() == PaintObject::Type::ExtrudedText;
    }
    Tool tool() const { return m_tool; }

private:
    // Sets the model to what a new PaintEntity is expected to start with: the cuboid tool, this
    // colour and no selection. An object pressed before any SetColor is checked against this
    // colour. The object lists are not touched here, since destroyScene empties them.
    void createScene()
    {
        m_scene = new PaintEntity;
        m_tool = Tool::Cuboid;
        m_color = QStringLiteral("#b22222");
        m_selected = nullptr;
        m_selectionSignals = 0;
        m_expectedSelectionSignals = 0;
        // The selection is also tested at the moment of the signal, because an object that is
        // announced while unlisted could look right again by the time check runs. A lambda cannot
        // return the error to apply, so it is stored for check. The scene is the context object,
        // so the connection ends with it.
        QObject::connect(m_scene.data(), &PaintEntity::activePaintObjectChanged, m_scene.data(),
                         [this] {
                             ++m_selectionSignals;
                             PaintObject *active = m_scene->activePaintObject();
                             if (active && !m_scene->paintObjects().contains(active))
                                 m_signalError = QStringLiteral("selection announced for an "
                                                                "object that is not listed");
                         });
    }

    // Both helpers rely on the order of the enumerators. The unsigned comparison in picking also
    // turns a negative value into a huge one, so values outside the enumeration on either side
    // count as not picking.
    static bool createsObjects(Tool tool) { return tool >= Tool::Cuboid && tool <= Tool::Curve; }
    static bool picking(Tool tool) { return uint(tool) <= uint(Tool::Delete); }

    QString perform(const Op &op)
    {
        switch (op.kind) {
        case OpKind::SetTool:
            m_tool = Tool(op.a);
            m_scene->setActiveTool(m_tool);
            // The tool sets the picker of every listed object, including those already shrinking.
            // An object clicked with Delete has its picker off, but choosing Select or Delete
            // again turns it back on, so it can be clicked a second time before it goes.
            for (auto &tracked : m_model)
                tracked.pickable = picking(m_tool);
            return {};
        case OpKind::Press:
            return press(op.v);
        case OpKind::Drag:
            // The model expects no change from a drag, so the following check fails if dragging
            // alters the object count, ids, colours, pickers or selection.
            m_scene->onBasePlaneMouseMoved(op.v);
            return {};
        case OpKind::SetColor:
            m_color = palette.at(op.a);
            m_scene->setActiveColor(m_color);
            // Under Select, a new colour also recolours the selected object; under other tools it
            // affects only objects made later. trackedFor cannot return null here, because a
            // non-null m_selected is in the model whenever an operation begins.
            if (m_tool == Tool::Select && m_selected)
                trackedFor(m_selected)->color = m_color.toLower();
            return {};
        case OpKind::Pick:
            return pick(op);
        case OpKind::Advance:
            // Stepping frame by frame lets the queued work of one frame run before the next. The
            // model's deletion time grows with the same steps, up to the end of the operation, and
            // is judged only afterwards in reconcileRemovals.
            for (int i = 0; i < op.a; ++i) {
                m_driver->step(frameMs);
                for (auto &tracked : m_model) {
                    if (tracked.deleting)
                        tracked.deletingForMs += frameMs;
                }
                QCoreApplication::processEvents();
            }
            return {};
        case OpKind::Move:
            if (m_selected) {
                // move takes an absolute position, and the object must report exactly that point;
                // a clamped or relative move fails here. Following m_selected is sound because the
                // previous apply cleared it if its object had left the list.
                m_selected->move(op.v);
                if (!qFuzzyCompare(m_selected->position(), op.v))
                    return QStringLiteral("move did not reach its position");
            }
            return {};
        case OpKind::Rotate:
            return rotate(op.v);
        case OpKind::Update:
            if (m_selected)
                m_selected->update({ op.v.x(), op.v.y(), op.v.z() });
            return {};
        case OpKind::UpdateText:
            // The cast gives null both for no selection and for a selected object that is not
            // text, so one test covers the two cases. An empty text is still passed to updateText,
            // but what the object then shows is not compared.
            if (auto *text = qobject_cast<ExtrudedText *>(m_selected)) {
                text->updateText(texts.at(op.a));
                if (!texts.at(op.a).isEmpty() && text->text() != texts.at(op.a))
                    return QStringLiteral("updateText did not show the text");
            }
            return {};
        case OpKind::SaveAndReopen:
            return saveAndReopen();
        case OpKind::DestroyScene: {
            // The error is held back until a new scene exists. On success apply goes straight on
            // to reconcileRemovals and check, and both use m_scene, which is null after the
            // destruction.
            const QString error = destroyScene(op.a, true);
            ++m_scenesDestroyed;
            createScene();
            return error;
        }
        }
        return {};
    }

    QString press(const QVector3D &at)
    {
        // The scene does not hand out an object's entity, so it is found by comparing the direct
        // children before and after the press.
        const auto before = directChildEntities();
        m_scene->onBasePlaneMousePressed(at);
        if (!createsObjects(m_tool))
            return {};
        const auto objects = m_scene->paintObjects();
        // Exactly one object more is required, and it is taken from the end of the list. Under any
        // other tool the function has already returned, and an unwanted object shows up as a wrong
        // count in check.
        if (objects.size() != m_model.size() + 1)
            return QStringLiteral("a press under a creation tool did not add one object");
        Tracked tracked;
        tracked.identity = objects.last();
        tracked.object = objects.last();
        // Depends on the creation tools and the object types being declared in the same order,
        // with each tool's value one above its type's. Inserting an entry in one enumeration alone
        // breaks this.
        tracked.type = PaintObject::Type(int(m_tool) - 1);
        tracked.color = m_color.toLower();
        for (auto *entity : directChildEntities()) {
            if (!before.contains(entity))
                tracked.entity = entity;
        }
        if (!tracked.entity)
            return QStringLiteral("the new object has no entity under the scene");
        const auto pickers = tracked.entity->componentsOfType<Qt3DRender::QObjectPicker>();
        if (pickers.size() != 1)
            return QStringLiteral("the new object's entity has %1 pickers").arg(pickers.size());
        tracked.picker = pickers.first();
        // Must exist before watchDeletion, which copies the pointer into its lambdas. The copies
        // of this entry in m_model and later in m_gone share the same flags.
        tracked.watch = std::make_shared<Tracked::Watch>();
        watchDeletion(tracked);
        m_model.append(tracked);
        ++m_created;
        return {};
    }

    // The deletion animation announces its end with stateChanged, then finished; the core's own
    // handler of finished runs first. Destruction in between is destruction inside the
    // notification.
    static void watchDeletion(const Tracked &tracked)
    {
        // Expects the animation to exist already as a direct child of the object, since it is
        // called once, right after creation. If the core's finished handler deletes the object at
        // once, destroyed arrives with the flag still set. With a deferred deletion the handler
        // connected here clears the flag first, and destroyed finds it false.
        auto watch = tracked.watch;
        for (auto *animation : tracked.object->findChildren<QPropertyAnimation *>(
                     QString(), Qt::FindDirectChildrenOnly)) {
            if (animation->duration() != deletionMs)
                continue;
            QObject::connect(animation, &QAbstractAnimation::stateChanged, animation,
                             [watch](QAbstractAnimation::State state) {
                                 if (state == QAbstractAnimation::Stopped)
                                     watch->inFinishedNotification = true;
                             });
            QObject::connect(animation, &QAbstractAnimation::finished, animation,
                             [watch] { watch->inFinishedNotification = false; });
        }
        // The flags are held by value through the shared pointer, so the result can still be read
        // in checkGone when the object no longer exists.
        QObject::connect(tracked.object.data(), &QObject::destroyed, [watch] {
            if (watch->inFinishedNotification)
                watch->destroyedInNotification = true;
        });
    }

    QString pick(const Op &op)
    {
        if (m_model.isEmpty())
            return {};
        // The index is drawn without knowing how many objects there are: 37 with five objects
        // clicks object 2. The empty model is handled above because the modulo would divide by
        // zero.
        Tracked &tracked = m_model[op.a % m_model.size()];
        // Qt 3D delivers nothing to a disabled picker.
        if (!tracked.picker->isEnabled())
            return {};
        const auto button = Qt3DRender::QPickEvent::Buttons(op.b);
        // The click is emitted by hand, without Qt 3D's ray casting. The event lives on the stack,
        // so it is valid only for handlers that run before emit returns.
        Qt3DRender::QPickEvent event(QPointF(), op.v, op.v, 1.0f, button, op.b, 0);
        emit tracked.picker->clicked(&event);
        // Curves react to each of the buttons used here, other objects to the left one alone. A
        // click that is not accepted must leave scene and model as they were.
        const bool accepted = button == Qt3DRender::QPickEvent::LeftButton
                || tracked.type == PaintObject::Type::Curve;
        if (!accepted)
            return {};
        if (m_tool == Tool::Select) {
            m_selected = tracked.identity;
            // Counted for each accepted click, so selecting the object that is already selected is
            // expected to announce it again.
            ++m_expectedSelectionSignals;
            ++m_selections;
        } else if (m_tool == Tool::Delete) {
            tracked.pickable = false;
            // A second Delete click on a shrinking object turns its picker off again but must not
            // restart the deletion, so the time already counted is kept.
            if (!tracked.deleting) {
                tracked.deleting = true;
                tracked.deletingForMs = 0;
            }
        }
        return {};
    }

    // Whatever state the session is in, mid-animation included, the file gives it back.
    QString saveAndReopen()
    {
        // The captured states are the reference for three comparisons: the scene after writing,
        // the objects read back, and a scene loaded from them. Comparing in this order shows
        // whether saving, the file format or loading is at fault.
        const QVector<ObjectState> states = SceneFile::capture(*m_scene);
        const QString path = m_folder.filePath(QStringLiteral("session.blockwerk"));
        QString error;
        if (!SceneFile::write(path, states, &error))
            return QStringLiteral("save failed: ") + error;
        if (SceneFile::capture(*m_scene) != states)
            return QStringLiteral("saving changed the scene");
        const SceneFileResult read = SceneFile::read(path);
        if (!read.ok())
            return QStringLiteral("the saved file does not open: ") + read.error;
        if (read.objects != states)
            return QStringLiteral("the file gives back other states than were saved");
        {
            // This scene has its own block so that it is destroyed before check runs. Its objects
            // are included in PaintObject::liveCount(), which must match the first scene's model.
            PaintEntity second;
            SceneFile::load(second, read.objects);
            if (SceneFile::capture(second) != states)
                return QStringLiteral("the scene opened from the file differs from the saved one");
        }
        ++m_saves;
        return {};
    }

    QString rotate(const QVector3D &angle)
    {
        if (!m_selected)
            return {};
        auto *t = m_selected->transform();
        const QVector3D before(t->rotationX(), t->rotationY(), t->rotationZ());
        m_selected->rotate(angle);
        const QVector3D after(t->rotationX(), t->rotationY(), t->rotationZ());
        // The angles must add up without wrapping: 350 plus 20 has to read 370, as 10 would be off
        // by 360. The tolerance covers float rounding.
        if ((after - before - angle).length() > 1e-3f)
            return QStringLiteral("rotate did not add its angles");
        return {};
    }

    // Takes into the model the removals the scene made: only deleting objects may go, and each
    // must have gone a frame or two after its shrink ended.
    QString reconcileRemovals()
    {
        const auto objects = m_scene->paintObjects();
        for (int i = 0; i < m_model.size();) {
            Tracked &tracked = m_model[i];
            // If the object has been destroyed already, the pointer is null and is not found, so
            // it is handled as a removal like one that is merely unlisted.
            if (objects.contains(tracked.object.data())) {
                // The limit is 50 + 48 = 98 ms, so an object may still be listed after six frames
                // (96 ms) but not after seven (112 ms).
                if (tracked.deleting && tracked.deletingForMs > deletionMs + 3 * frameMs)
                    return QStringLiteral("object %1 is still listed %2 ms after its deletion "
                                          "started")
                            .arg(i)
                            .arg(tracked.deletingForMs);
                ++i;
                continue;
            }
            if (!tracked.deleting)
                return QStringLiteral("object %1 left the list without being deleted").arg(i);
            // The lower limit is 34 ms: gone after two frames (32 ms) is too early, gone after
            // three (48 ms) is accepted.
            if (tracked.deletingForMs < deletionMs - frameMs)
                return QStringLiteral("object %1 left the list %2 ms into its deletion")
                        .arg(i)
                        .arg(tracked.deletingForMs);
            // Only the address is compared, since the object may be destroyed by now. Losing the
            // selected object must be announced exactly once.
            if (m_selected == tracked.identity) {
                m_selected = nullptr;
                ++m_expectedSelectionSignals;
            }
            // Taking the entry out moves the next one to index i, so i is not increased here. The
            // closing up also gives the later objects their new expected ids.
            m_gone.append(m_model.takeAt(i));
            ++m_deletions;
        }
        return {};
    }

    QString check()
    {
        if (!m_signalError.isEmpty())
            return m_signalError;
        if (!capturedWarnings.isEmpty())
            return QStringLiteral("Qt warned: ") + capturedWarnings.join(QStringLiteral("; "));
        const auto objects = m_scene->paintObjects();
        // Has to come before the loop, which reads both lists with the same index.
        if (objects.size() != m_model.size())
            return QStringLiteral("%1 objects listed, %2 expected")
                    .arg(objects.size())
                    .arg(m_model.size());
        for (int i = 0; i < m_model.size(); ++i) {
            const Tracked &tracked = m_model.at(i);
            PaintObject *object = objects.at(i);
            if (object != tracked.object)
                return QStringLiteral("object %1 is not the one expected there").arg(i);
            // Ids must equal positions: when object 2 of five goes, the former 3 and 4 have to
            // become 2 and 3.
            if (object->id() != uint(i))
                return QStringLiteral("object at %1 has id %2").arg(i).arg(object->id());
            if (object->type() != tracked.type)
                return QStringLiteral("object %1 has the wrong type").arg(i);
            if (object->color() != tracked.color)
                return QStringLiteral("object %1 has colour %2, expected %3")
                        .arg(i)
                        .arg(object->color(), tracked.color);
            if (!tracked.picker || tracked.picker->isEnabled() != tracked.pickable)
                return QStringLiteral("object %1's picker is %2 under tool %3")
                        .arg(i)
                        .arg(tracked.picker && tracked.picker->isEnabled() ? "on" : "off")
                        .arg(int(m_tool));
            if (!tracked.entity || tracked.entity->parentNode() != m_scene)
                return QStringLiteral("object %1's entity is not under the scene").arg(i);
        }
        if (m_scene->activePaintObject() != m_selected)
            return QStringLiteral("activePaintObject is not the selected object");
        // Running totals since the scene was created are compared, so a missing signal and a
        // surplus one both show after the operation that caused them.
        if (m_selectionSignals != m_expectedSelectionSignals)
            return QStringLiteral("activePaintObjectChanged emitted %1 times, expected %2")
                    .arg(m_selectionSignals)
                    .arg(m_expectedSelectionSignals);
        QString error = checkGone();
        if (!error.isEmpty())
            return error;
        // Finds objects that are alive but in no list. The count is not tied to one scene, so no
        // other scene may exist while this runs.
        if (PaintObject::liveCount() != m_model.size())
            return QStringLiteral("%1 paint objects alive, %2 listed")
                    .arg(PaintObject::liveCount())
                    .arg(m_model.size());
        // Finds entities left behind by removed objects. It also means the scene may have no
        // direct child entity besides those of its listed objects.
        if (directChildEntities().size() != m_model.size())
            return QStringLiteral("%1 entities under the scene, %2 objects listed")
                    .arg(directChildEntities().size())
                    .arg(m_model.size());
        return {};
    }

    // Removed objects are destroyed once the event loop has run, together with their entities,
    // and never from inside their own deletion animation's notification.
    QString checkGone()
    {
        // Entries arrive here from reconcileRemovals, after apply has run the event loop, so their
        // deferred destruction is already due. The list is emptied afterwards, and each removal is
        // judged once.
        for (const Tracked &tracked : qAsConst(m_gone)) {
            if (tracked.watch->destroyedInNotification)
                return QStringLiteral("an object was destroyed inside its own animation's "
                                      "finished notification");
            if (tracked.object)
                return QStringLiteral("a removed object is still alive after the event loop ran");
            if (tracked.entity)
                return QStringLiteral("a removed object's entity outlived it");
        }
        m_gone.clear();
        return {};
    }

    QString destroyScene(int mode, bool midSession)
    {
        // The entries move to m_gone before the scene goes, so their guarded pointers can be
        // tested afterwards. Objects in the middle of their deletion are included.
        for (const Tracked &tracked : qAsConst(m_model))
            m_gone.append(tracked);
        m_model.clear();
        m_selected = nullptr;
        if (mode == 0)
            delete m_scene.data();
        else
            m_scene->deleteLater();
        // Asked for by type, because ordinary event processing leaves a deleteLater() made at the
        // same event loop level pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (m_scene)
            return QStringLiteral("the scene survived its destruction");
        for (const Tracked &tracked : qAsConst(m_gone)) {
            if (tracked.object || tracked.entity)
                return QStringLiteral("an object or entity outlived the scene");
        }
        m_gone.clear();
        // No scene exists at this point, so one surviving paint object anywhere in the process is
        // a leak.
        if (PaintObject::liveCount() != 0)
            return QStringLiteral("%1 paint objects alive after the scene went%2")
                    .arg(PaintObject::liveCount())
                    .arg(midSession ? " mid-session" : "");
        return {};
    }

    Tracked *trackedFor(PaintObject *object)
    {
        for (auto &tracked : m_model) {
            if (tracked.identity == object)
                return &tracked;
        }
        return nullptr;
    }

    QVector<Qt3DCore::QEntity *> directChildEntities() const
    {
        // Direct children only: entities nested inside an object's own entity must not enter the
        // count or be taken for a new object.
        return m_scene->findChildren<Qt3DCore::QEntity *>(QString(), Qt::FindDirectChildrenOnly)
                .toVector();
    }

    // Not owned. The same driver serves all sessions, and its clock runs on from one to the next.
    SteppedAnimationDriver *m_driver;
    QPointer<PaintEntity> m_scene;
    QVector<Tracked> m_model;
    QVector<Tracked> m_gone;
    Tool m_tool = Tool::Cuboid;
    QString m_color;
    // Cleared by the model when the object leaves the list; followed only while it is listed.
    PaintObject *m_selected = nullptr;
    int m_selectionSignals = 0;
    int m_expectedSelectionSignals = 0;
    QString m_signalError;
    int m_created = 0;
    int m_selections = 0;
    int m_deletions = 0;
    int m_scenesDestroyed = 0;
    int m_saves = 0;
    QTemporaryDir m_folder;
};

QVector3D platePoint(QRandomGenerator &rng)
{
    // x lies in [-17.5, 17.5) and y in [-12.5, 12.5), just above the plane z = 0.
    return QVector3D(float(rng.bounded(35.0) - 17.5), float(rng.bounded(25.0) - 12.5), 0.05f);
}

// The next operation, weighted towards what a user does and biased by the session's state so
// that selections and deletions happen often enough.
Op nextOp(QRandomGenerator &rng, const Session &session)
{
    Op op;
    op.kind = OpKind::Advance;
    // The limits below are cumulative out of 1000. Pick takes 450 to 649, so 20 percent;
    // SaveAndReopen gets 1 percent and DestroyScene 0.3 percent, about 24 times in 8000
    // operations.
    const int roll = rng.bounded(1000);
    if (roll < 120) {
        op.kind = OpKind::SetTool;
        // Select and Delete often, so that picks find enabled pickers; now and then a value
        // outside the enumeration, which must create and pick nothing.
        const int tool = rng.bounded(100);
        op.a = tool < 35 ? int(Tool::Select) : tool < 55 ? int(Tool::Delete) : rng.bounded(9);
        if (tool == 99)
            op.a = 9;
    } else if (roll < 270) {
        op.kind = OpKind::Press;
        op.v = platePoint(rng);
        // Caps the scene at 40 objects, shrinking ones included. Switching to Delete instead of
        // pressing lets the following clicks make room. Because of the cap, the index drawn for
        // Pick can reach every object.
        if (session.objectCount() >= maxObjects) {
            op = Op();
            op.kind = OpKind::SetTool;
            op.a = int(Tool::Delete);
        }
    } else if (roll < 400) {
        op.kind = OpKind::Drag;
        op.v = platePoint(rng);
    } else if (roll < 450) {
        op.kind = OpKind::SetColor;
        op.a = rng.bounded(palette.size());
    } else if (roll < 650) {
        op.kind = OpKind::Pick;
        op.a = rng.bounded(maxObjects);
        // Four of six clicks use the left button; the right (2) and middle (4) buttons share the
        // rest.
        const int buttons[] = { 1, 1, 1, 1, 2, 4 };
        op.b = buttons[rng.bounded(6)];
        op.v = platePoint(rng) + QVector3D(0, 0, float(rng.bounded(1.0)));
    } else if (roll < 800) {
        op.kind = OpKind::Advance;
        // One to six frames are 16 to 96 ms. Up to three frames leave a 50 ms deletion running, so
        // other operations regularly meet objects in mid-animation.
        op.a = 1 + rng.bounded(6);
    } else if (roll < 810) {
        op.kind = OpKind::SaveAndReopen;
    } else if (roll < 860) {
        op.kind = OpKind::Move;
        op.v = platePoint(rng) + QVector3D(0, 0, float(rng.bounded(5.0)));
    } else if (roll < 910) {
        op.kind = OpKind::Rotate;
        op.v = QVector3D(float(rng.bounded(90) - 45), float(rng.bounded(90) - 45),
                         float(rng.bounded(90) - 45));
    } else if (roll < 950) {
        op.kind = OpKind::Update;
        // The values start at 0.1, so no size of zero is passed to update.
        op.v = QVector3D(float(0.1 + rng.bounded(5.0)), float(0.1 + rng.bounded(5.0)),
                         float(0.1 + rng.bounded(5.0)));
    } else if (roll < 997) {
        op.kind = OpKind::UpdateText;
        op.a = rng.bounded(texts.size());
    } else {
        op.kind = OpKind::DestroyScene;
        op.a = rng.bounded(2);
    }
    return op;
}

// Replays a list of operations on a fresh scene; the failing step's message, or empty.
QString replay(SteppedAnimationDriver *driver, const QVector<Op> &ops)
{
    // The list is global, so warnings left by an earlier session would otherwise fail the first
    // check of this one.
    capturedWarnings.clear();
    Session session(driver);
    for (const Op &op : ops) {
        const QString error = session.apply(op);
        if (!error.isEmpty())
            return error;
    }
    return session.finish();
}

// A failure message without its numbers, so that a shorter session that fails the same way
// (with other ids or times) counts as the same failure.
QString failureKind(const QString &error)
{
    // Both "object 3 has id 4" and "object 12 has id 15" become "object  has id ". A passing
    // replay gives an empty text, which does not equal the kind of a real failure.
    QString kind = error;
    kind.remove(QRegularExpression(QStringLiteral("[0-9]+")));
    return kind;
}

// Removes chunks of the list, halving their size, as long as the session still fails the same
// way.
QVector<Op> shrink(SteppedAnimationDriver *driver, QVector<Op> ops, const QString &error)
{
    const QString kind = failureKind(error);
    QElapsedTimer budget;
    budget.start();
    // With 8000 operations the chunks are 4000, 2000 and so on down to 1. The time limit is tested
    // before a pass starts, not during it. A list of one operation gives a chunk of 0 and is
    // returned as it is.
    for (int chunk = ops.size() / 2; chunk >= 1 && budget.elapsed() < 60000; chunk /= 2) {
        bool removed = true;
        while (removed && budget.elapsed() < 60000) {
            removed = false;
            // A tail shorter than the chunk is left for the smaller sizes. After a successful cut
            // the pass starts again from the front, because the positions have moved.
            for (int start = 0; start + chunk <= ops.size(); start += chunk) {
                QVector<Op> candidate = ops;
                candidate.remove(start, chunk);
                if (failureKind(replay(driver, candidate)) == kind) {
                    ops = candidate;
                    removed = true;
                    break;
                }
            }
        }
    }
    return ops;
}

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

class tst_Session : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void randomSession_data();
    void randomSession();

private:
    SteppedAnimationDriver *m_driver = nullptr;
};

void tst_Session::initTestCase()
{
    // Installed before the first session, so that the scenes' animations run on the stepped clock
    // from the start.
    m_driver = new SteppedAnimationDriver;
    m_driver->install();
    previousHandler = qInstallMessageHandler(captureWarnings);
}

void tst_Session::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
    // Uninstalled before it is deleted, so that Qt's animation timer is not left with a pointer to
    // it.
    m_driver->uninstall();
    delete m_driver;
}

void tst_Session::randomSession_data()
{
    QTest::addColumn<quint32>("seed");
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("BLOCKWERK_SESSION_SEED").toUInt(&ok);
    // Tests whether the text was a number, not its value, so 0 is a usable seed. An unset or
    // malformed variable selects the built-in seeds.
    if (ok) {
        QTest::addRow("seed %u", seed) << seed;
        return;
    }
    for (quint32 fixed : { 1u, 20261222u, 4040u })
        QTest::addRow("seed %u", fixed) << fixed;
}

void tst_Session::randomSession()
{
    QFETCH(quint32, seed);
    const int count = envInt("BLOCKWERK_SESSION_OPS", 8000);
    QRandomGenerator rng(seed);
    capturedWarnings.clear();
    QVector<Op> ops;
    ops.reserve(count);
    QString error;
    QString statistics;
    QElapsedTimer timer;
    timer.start();
    {
        // The block ends the session before shrink replays anything: objects still alive here
        // would be counted in PaintObject::liveCount() and make each replay fail for the wrong
        // reason.
        Session session(m_driver);
        for (int i = 0; i < count && error.isEmpty(); ++i) {
            // Operations are drawn one at a time because nextOp looks at the session's current
            // object count. They are recorded because a shortened session cannot be drawn again
            // from the seed; it has to be replayed from the list.
            ops.append(nextOp(rng, session));
            error = session.apply(ops.last());
        }
        if (error.isEmpty())
            error = session.finish();
        statistics = session.statistics();
    }
    qInfo("seed %u: %d operations in %lld ms (%s)", seed, int(ops.size()), timer.elapsed(),
          qPrintable(statistics));
    if (error.isEmpty())
        return;

    const QVector<Op> shortest = shrink(m_driver, ops, error);
    QString report = QStringLiteral("seed %1 failed after %2 operations: %3\n"
                                    "shortest failing session (%4 operations, %5):")
                             .arg(seed)
                             .arg(ops.size())
                             .arg(error)
                             .arg(shortest.size())
                             .arg(replay(m_driver, shortest));
    for (const Op &op : shortest)
        report += QStringLiteral("\n  ") + op.toString();
    QFAIL(qPrintable(report));
}

QTEST_MAIN(tst_Session)

#include "tst_session.moc"
