#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>
#include <QtCore/QVector>
#include <QtGui/QMatrix4x4>
#include <QtGui/QQuaternion>
#include <QtGui/QVector3D>

#include "geometry/units.h"
#include "paintobjects/orientedbox.h"

namespace Qt3DCore {
class QComponent;
class QEntity;
class QNode;
class QTransform;
}
namespace Qt3DRender {
class QObjectPicker;
class QPickEvent;
}
class LineMesh;
class QPropertyAnimation;
class QSequentialAnimationGroup;
class SolidMaterial;

// The abstract base of everything the user paints: owns the object's Qt 3D entity, its picker
// and its two animations, and is the whole interface the documents see of a selected object.
class PaintObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Type type READ type WRITE setType)
    Q_PROPERTY(QVector3D position READ position)
    Q_PROPERTY(QVector3D rotation READ rotation)
    Q_PROPERTY(QVector<qreal> parameters READ parameters)
    Q_PROPERTY(QString color READ color)
    Q_PROPERTY(bool hole READ isHole NOTIFY holeChanged)

public:
    enum class Type { None, Cuboid, Sphere, Cone, Cylinder, Torus, ExtrudedText, Curve, Group };
    Q_ENUM(Type)

    ~PaintObject() override;

    Type type() const;
    void setType(Type type);
    // The object's place: its index in the scene's list, or in its group's members.
    uint id() const;
    void setId(uint id);
    // The group the object is a member of, or null for an object of the scene's own list.
    PaintObject *owner() const;
    void setOwner(PaintObject *owner);
    // The object of the scene's list that holds it: itself, or its outermost group.
    PaintObject *root();
    // The frame the object's own coordinates are in: its groups' transforms, outermost first
    // (the identity for an object of the scene's list).
    QMatrix4x4 ownerFrame() const;
    // Where the move bar and the typed position put the object: its transform's origin (a
    // group's: the centre of its members' box).
    virtual QVector3D position() const;
    // The angles about X, Y and Z in degrees, as the transform applies them; zero for a kind
    // without a transform of its own.
    QVector3D rotation() const;
    SolidMaterial *material() const;

    Q_INVOKABLE virtual void rotate(QVector3D angle);
    Q_INVOKABLE virtual void move(QVector3D position);
    Q_INVOKABLE virtual void update(QVector<qreal> parameters) = 0;
    virtual QString color() const;
    virtual void setColor(QString name);
    // A hole cuts its shape out of the solids of its group and is drawn translucent grey; its
    // own colour is kept for when it is a solid again.
    bool isHole() const;
    void setHole(bool hole);
    // The outline a hole is drawn with, its creases and rims: two points a line, in the object's
    // own frame. Empty for a solid, and until the event loop has come back once after a change.
    QVector<QVector3D> holeOutline() const;
    virtual QVector<qreal> parameters() const = 0;
    virtual void extendTo(QVector3D coordinate) = 0;
    // Gives an object that was placed without being sized its kind's default size. False for a
    // kind that has no size without a drag: the scene drops such an object.
    virtual bool placeAtDefaultSize();
    virtual Qt3DCore::QTransform *transform() const;
    // The entities whose meshes make up the object's body, each placed by the transforms from it
    // up to the object's own entity: what an export writes. Editing handles are not among them.
    virtual QVector<Qt3DCore::QEntity *> solidEntities() const;
    // The closed surface an export writes for the body where it differs from the solid entities'
    // meshes, in the scene's coordinates with three indices per triangle, counter-clockwise seen
    // from outside. False, the default, when the export takes the solid entities' meshes.
    virtual bool exportSurface(QVector<QVector3D> *vertices, QVector<quint32> *indices) const;

    virtual void setPickingEnabled(bool enabled);
    // Hangs the object's entity under another node (a group's entity, the scene's), keeping its
    // own transform: a live object moves into or out of a group without being made anew.
    void setParentNode(Qt3DCore::QNode *parent);
    Qt3DCore::QNode *parentNode() const;
    // Shows or hides the whole object, entity and children.
    void setShown(bool shown);
    bool isShown() const;
    // -1 on each axis of the object's own frame that is mirrored, 1 elsewhere. The mirror is the
    // sign of the transform's scale along that axis, kept apart from the size.
    QVector3D mirror() const;
    virtual void setMirror(const QVector3D &mirror);
    // Mirrors the object in the scene's axis through its own centre: the centre stays, the turn
    // is reflected and the own frame's mirror flips.
    virtual void mirrorAcross(int axis);
    // Plays the selection pulse; a request while one plays is dropped.
    void animatePicked();
    // Switches picking off and shrinks the object away; ends with readyForDeletion(id).
    void animateDeletion();
    bool isBeingDeleted() const;
    // Ends a running pulse or shrink at once and puts the object back at its rest scale,
    // without readyForDeletion.
    void stopAnimations();
    // The scale the object has when no pulse or shrink plays.
    QVector3D restScale() const;
    // The box that encloses the object as it is shown now, pulse and shrink included.
    virtual OrientedBox boundingBox() const;
    // The same box in the scene's coordinates, placed also by the groups the object is in.
    OrientedBox sceneBoundingBox() const;
    // The box around the part of the object that the move bar moves on its own (a curve's
    // selected control point); false for a kind that moves as a whole.
    virtual bool selectedPartBox(OrientedBox *box) const;

    // The turn a diagonal mirror (flip: -1 on the mirrored scene axes) makes of a turn.
    static QQuaternion mirroredRotation(const QQuaternion &rotation, const QVector3D &flip);

    // Number of paint objects alive in the process, for leak checks.
    static int liveCount();

signals:
    // A click on the object with the left button; the keyboard modifiers held (Shift, Ctrl)
    // decide whether it adds to the selection.
    void picked(uint pickedId, int modifiers = 0);
    void readyForDeletion(uint objectId);
    // A press that the picker received for another entity: Qt 3D keeps sending presses to the
    // picker that was pressed last when a drag from it ended on another picker.
    void strayPressed(QVector3D worldIntersection, int buttons);
    // The object's size or form changed other than through its transform: its bounding box may
    // differ.
    void shapeChanged();
    void holeChanged();
    // A group's members were made anew (not only changed in place), here or in a nested group:
    // the old ones are out of the scene.
    void membersChanged();

protected:
    // Height of the base plate's top face, on which new objects stand.
    static constexpr float plateTop = Units::plateTop;

    PaintObject(Qt3DCore::QNode *parent, uint id);

    virtual void createMaterial();
    // The corners of the mesh's box in the coordinates of the object's transform.
    virtual void meshExtent(QVector3D *min, QVector3D *max) const;
    // The last construction steps of a single-mesh kind: remembers the pressed point, adds the
    // mesh and then the transform, and creates the material.
    void addShapeComponents(const QVector3D &coordinate, Qt3DCore::QComponent *mesh,
                            Qt3DCore::QTransform *transform);
    Qt3DCore::QEntity *entity() const;
    QVector3D startPoint() const;
    void setStartPoint(const QVector3D &point);

    // Distance between the two points' projections onto the plate.
    static qreal planarDistance(const QVector3D &a, const QVector3D &b);
    // Moves the transform by half a length change along the rotated local Y axis, so that the
    // local -Y end of a mesh centred on its origin stays where it is.
    void shiftAlongLengthAxis(qreal lengthChange);

    // While the object is a hole its colour is only kept, not shown: true when it took `name`.
    bool keepColorOfHole(const QString &name);
    QString colorOfHole() const;

    // The first component of class T on the object's entity, or null. Scanned on every call:
    // the list holds four components at most.
    template<typename T>
    T *component() const;
    // The first of the components that is of class T, or null.
    template<typename T>
    static T *firstComponent(const QVector<Qt3DCore::QComponent *> &components);

private slots:
    virtual void onClicked(Qt3DRender::QPickEvent *event);
    void deleteAnimationFinished();

private:
    QVector<Qt3DCore::QComponent *> components() const;
    void onPressed(Qt3DRender::QPickEvent *event);

    Type m_type = Type::None;
    QSharedPointer<Qt3DCore::QEntity> m_entity;
    void showAsHole(bool hole);
    void scheduleHoleOutline();
    void drawHoleOutline();

    QVector3D m_startPoint;
    uint m_id;
    PaintObject *m_owner = nullptr;
    bool m_hole = false;
    QString m_colorOfHole;
    QPointer<LineMesh> m_holeOutline;
    bool m_holeOutlineScheduled = false;
    Qt3DRender::QObjectPicker *m_picker = nullptr;
    QSequentialAnimationGroup *m_pickAnimation = nullptr;
    QPropertyAnimation *m_pickGrowAnimation = nullptr;
    QPropertyAnimation *m_pickShrinkAnimation = nullptr;
    QPropertyAnimation *m_deleteAnimation = nullptr;
    QVector3D m_mirror = QVector3D(1, 1, 1);
};

template<typename T>
T *PaintObject::firstComponent(const QVector<Qt3DCore::QComponent *> &components)
{
    for (auto *candidate : components) {
        if (auto *match = qobject_cast<T *>(candidate))
            return match;
    }
    return nullptr;
}

template<typename T>
T *PaintObject::component() const
{
    return firstComponent<T>(components());
}
