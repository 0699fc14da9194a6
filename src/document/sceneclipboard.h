#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVector>

#include "document/objectstate.h"

class QMimeData;
class SceneHistory;

// Copy, cut and paste of the selected objects through the system clipboard: the objects go on
// it as a scene file (under the scene file's MIME type and as plain text), so another window,
// or a text editor, can take them. Pasting anything else changes nothing and says why.
class SceneClipboard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(SceneHistory *history READ history WRITE setHistory NOTIFY historyChanged)

public:
    explicit SceneClipboard(QObject *parent = nullptr);

    SceneHistory *history() const;
    void setHistory(SceneHistory *history);

    // Puts the selection on the clipboard; false without a selection.
    Q_INVOKABLE bool copy();
    // Copies the selection and deletes it as one step.
    Q_INVOKABLE bool cut();
    // Pastes the clipboard's objects where they were copied, selected; shifted by 10 mm while
    // objects just like them sit there. False, with failed(), for anything that is no objects.
    Q_INVOKABLE bool paste();

    static QString mimeType();
    // The clipboard's content for these objects.
    static QMimeData *mimeDataOf(const QVector<ObjectState> &states);
    // The objects on the clipboard content, or false with the reason in error.
    static bool statesOf(const QMimeData *data, QVector<ObjectState> *states, QString *error);

signals:
    void historyChanged();
    // Nothing was pasted: the message says why.
    void failed(const QString &message);

private:
    QPointer<SceneHistory> m_history;
};
