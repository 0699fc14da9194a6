/*
 * Copying turns the history's selected states into JSON and puts them on the system clipboard in
 * two formats; cutting is a copy followed by a delete. Pasting goes the other way: the clipboard
 * is read back into states, these are moved until none equals an object in the scene, and the
 * history inserts them. Only a guarded pointer to the history is kept here, and the scene is
 * reached through it.
 */
#include "document/sceneclipboard.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "document/scenefile.h"
#include "document/scenehistory.h"
#include "scene/paintentity.h"

namespace {

// A curve has no transform of its own: its control points move.
ObjectState shifted(ObjectState state, const QVector3D &shift)
{
    if (state.type != PaintObject::Type::Curve)
        state.translation += shift;
    for (QVector3D &point : state.controlPoints)
        point += shift;
    return state;
}

// Whether any of the states is that of an object the scene holds now.
bool anyInScene(const QVector<ObjectState> &states, const QVector<ObjectState> &scene)
{
    for (const ObjectState &state : states) {
        if (scene.contains(state))
            return true;
    }
    return false;
}

} // namespace

SceneClipboard::SceneClipboard(QObject *parent)
    : QObject(parent)
{
}

SceneHistory *SceneClipboard::history() const
{
    return m_history;
}

void SceneClipboard::setHistory(SceneHistory *history)
{
    if (history == m_history)
        return;
    m_history = history;
    emit historyChanged();
}

bool SceneClipboard::copy()
{
    if (!m_history)
        return false;
    const QVector<ObjectState> states = m_history->selectionStates();
    if (states.isEmpty())
        return false;
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mimeDataOf(states));
    return true;
}

bool SceneClipboard::cut()
{
    // The delete comes only after a copy that worked: with no history or no selection the scene
    // stays as it is.
    if (!copy())
        return false;
    m_history->deleteSelection();
    return true;
}

bool SceneClipboard::paste()
{
    if (!m_history || !m_history->scene())
        return false;
    QVector<ObjectState> states;
    QString error;
    if (!statesOf(QGuiApplication::clipboard()->mimeData(), &states, &error)) {
        emit failed(tr("Nothing pasted: %1").arg(error));
        return false;
    }
    // Where the originals still are, the copies go beside them, and beside earlier copies.
    const QVector<ObjectState> scene = SceneFile::capture(*m_history->scene());
    // One match moves the whole group, so the objects keep their places relative to each other.
    // With the original and one earlier copy in the scene, the first pass lands on that copy and
    // the second, two offsets away, is free. The limit ends the loop even where coordinates are so
    // large that adding the offset no longer changes them.
    for (int tries = 0; tries < 1000 && anyInScene(states, scene); ++tries) {
        for (ObjectState &state : states)
            state = shifted(state, SceneHistory::copyOffset());
    }
    if (!m_history->insertObjects(states, tr("Paste"), &error)) {
        emit failed(tr("Nothing pasted: %1").arg(error));
        return false;
    }
    return true;
}

QString SceneClipboard::mimeType()
{
    return QStringLiteral("application/x-blockwerk");
}

QMimeData *SceneClipboard::mimeDataOf(const QVector<ObjectState> &states)
{
    auto *data = new QMimeData;
    const QByteArray json = SceneFile::toJson(states);
    data->setData(mimeType(), json);
    data->setText(QString::fromUtf8(json));
    return data;
}

bool SceneClipboard::statesOf(const QMimeData *data, QVector<ObjectState> *states, QString *error)
{
    QByteArray json;
    // Our own format wins when both are there; text is the fallback.
    if (data && data->hasFormat(mimeType()))
        json = data->data(mimeType());
    else if (data && data->hasText())
        json = data->text().toUtf8();
    if (json.trimmed().isEmpty()) {
        *error = tr("the clipboard holds no objects");
        return false;
    }
    // Checked before parsing, so that an oversized text costs no parse.
    if (json.size() > SceneFile::maxFileBytes) {
        *error = tr("the clipboard holds more than %1 MiB")
                         .arg(SceneFile::maxFileBytes / (1024 * 1024));
        return false;
    }
    const SceneFileResult result = SceneFile::fromJson(json, tr("the clipboard"));
    if (!result.ok()) {
        *error = result.error;
        return false;
    }
    // A readable file without objects is refused too. The caller's states are written only after
    // this last check, so a failure leaves them untouched.
    if (result.objects.isEmpty()) {
        *error = tr("the clipboard holds no objects");
        return false;
    }
    *states = result.objects;
    return true;
}
