#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include "document/objectstate.h"

class Autosave;
class PaintEntity;
class PaintObject;
class SceneHistory;
class SceneLoad;

// The scene as a document: the file it was read from or saved to, whether it changed since, the
// window title that shows both, the recent files and the autosaved recovery copy. The File menu
// drives it; it reports what went wrong through failed() and leaves the asking to the documents.
class SceneDocument : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PaintEntity *scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(SceneHistory *history READ history WRITE setHistory NOTIFY historyChanged)
    Q_PROPERTY(QString filePath READ filePath NOTIFY filePathChanged)
    Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY filePathChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY filePathChanged)
    Q_PROPERTY(bool modified READ isModified WRITE setModified NOTIFY modifiedChanged)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY windowTitleChanged)
    Q_PROPERTY(QStringList recentFiles READ recentFiles NOTIFY recentFilesChanged)
    Q_PROPERTY(QDateTime recoveryTime READ recoveryTime NOTIFY recoveryChanged)
    Q_PROPERTY(int autosaveInterval READ autosaveInterval WRITE setAutosaveInterval)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(qreal loadProgress READ loadProgress NOTIFY loadProgressChanged)
    Q_PROPERTY(int loadedObjects READ loadedObjects NOTIFY loadProgressChanged)
    Q_PROPERTY(int loadTotal READ loadTotal NOTIFY loadProgressChanged)
    Q_PROPERTY(bool loadProgressShown READ isLoadProgressShown NOTIFY loadProgressShownChanged)
    Q_PROPERTY(bool restoring READ isRestoring NOTIFY loadingChanged)

public:
    static constexpr int maxRecentFiles = 8;
    // From how many objects the program ends without taking the scene apart.
    static constexpr int largeSceneObjects = 500;
    // How long an open may take before its progress shows, in milliseconds.
    static constexpr int defaultLoadProgressDelay = 1000;

    explicit SceneDocument(QObject *parent = nullptr);
    ~SceneDocument() override;

    PaintEntity *scene() const;
    void setScene(PaintEntity *scene);
    SceneHistory *history() const;
    // With a history, the modified mark follows its clean state: undoing back to the saved scene
    // clears it. New, Open and a restored recovery copy start an empty history; saving marks it
    // clean.
    void setHistory(SceneHistory *history);
    // Empty while the scene has never been saved or opened.
    QString filePath() const;
    // The folder dialogs start in: the file's own, or the user's documents folder.
    QUrl folderUrl() const;
    QString displayName() const;
    bool isModified() const;
    // The one place the modified mark changes.
    void setModified(bool modified);
    QString windowTitle() const;
    // The files opened or saved last, newest first; on the first start, the example scenes.
    QStringList recentFiles() const;
    // When the recovery copy on offer was written; invalid when none is on offer.
    QDateTime recoveryTime() const;
    // Milliseconds between recovery copies while the scene is modified.
    int autosaveInterval() const;
    void setAutosaveInterval(int milliseconds);
    QString recoveryCopyPath() const;
    // Whether an open in steps is under way.
    bool isLoading() const;
    // The share of its objects built so far, from 0 to 1.
    qreal loadProgress() const;
    // The objects built so far, and all the file holds.
    int loadedObjects() const;
    int loadTotal() const;
    // Whether the open in steps has taken long enough for its progress to be shown.
    bool isLoadProgressShown() const;
    // Whether the open in steps under way restores the recovery copy.
    bool isRestoring() const;
    // For the tests: a shorter wait before the progress shows, and at most this many objects a
    // step (0: as many as a step's time allows), so that a small file takes several steps.
    void setLoadProgressDelay(int milliseconds);
    void setLoadStepLimit(int objects);

    // Each of these takes a local path or a file URL as the dialogs give it.
    Q_INVOKABLE void newScene();
    // Reads the file and builds its objects at once.
    Q_INVOKABLE bool open(const QString &location);
    // Reads the file and builds its objects a step at a time from the event loop, so that the
    // window keeps drawing and answering and the progress can show; the scene is the file's
    // once `loading` is false again. False, with failed(), when the file cannot be read; the
    // document is then as it was.
    Q_INVOKABLE bool openInSteps(const QString &location);
    // Stops an open in steps: the document is exactly as it was before it began, and a
    // recovery copy being restored stays on offer for the next start.
    Q_INVOKABLE void cancelLoading();
    Q_INVOKABLE bool save();
    Q_INVOKABLE bool saveAs(const QString &location);
    // Without a history, the documents call this after an edit through a panel: the mark is set
    // only when the selected object really differs from how it was, so merely selecting changes
    // nothing.
    Q_INVOKABLE void noteObjectEdited();
    // Looks for a recovery copy that a crashed or killed program left; true if one is on offer.
    Q_INVOKABLE bool offerRecovery();
    // Puts the recovery copy on offer in place of the scene, at once or in steps as open() and
    // openInSteps() do: untitled, with changes, and with a recovery copy of its own, after which
    // the one on offer goes.
    Q_INVOKABLE bool restoreRecovery();
    Q_INVOKABLE bool restoreRecoveryInSteps();
    Q_INVOKABLE void discardRecovery();
    // Writes the recovery copy now, as the timer does.
    Q_INVOKABLE bool autosave();
    // Whether the scene is so large that the program ends without taking it apart (see
    // Blockwerk::finishLargeSceneEarly()).
    Q_INVOKABLE bool endsWithoutTeardown() const;
    // The last call into a document whose program ends without destroying it: its own recovery
    // copy and its locks go, as its destructor would see to.
    void endSession();

    // Where the example scenes are: beside the installed program or in the source tree.
    static QString examplesFolder();

signals:
    void sceneChanged();
    void historyChanged();
    void filePathChanged();
    void modifiedChanged();
    void windowTitleChanged();
    void recentFilesChanged();
    void recoveryChanged();
    void loadingChanged();
    void loadProgressChanged();
    void loadProgressShownChanged();
    // A new scene or an opened file took the place of the one before: the view starts afresh.
    void replaced();
    // An open, save or restore went wrong; the message names the file and the reason.
    void failed(const QString &message);

private:
    enum class LoadKind { Open, Restore };

    static QString localPath(const QString &location);
    void setFilePath(const QString &path);
    void addRecentFile(const QString &path);
    void rememberActiveObject();
    void sceneListChanged();
    // The objects of the file that is to take the document's place, and the load under way
    // cancelled; nothing, with failed(), when the file cannot be read: the document and a load
    // under way then go on as they were.
    std::optional<QVector<ObjectState>> readForOpen(const QString &path);
    // Builds the states into the scene in place of its objects: at once, or in steps, and then
    // `finish` makes the document the scene's.
    void loadStates(const QVector<ObjectState> &states);
    void beginLoad(const QVector<ObjectState> &states, LoadKind kind, std::function<void()> finish);
    void finishOpen(const QString &path);
    bool finishRestore();
    void endLoad();
    void setLoadProgressShown(bool shown);

    QPointer<PaintEntity> m_scene;
    QPointer<SceneHistory> m_history;
    QString m_filePath;
    bool m_modified = false;
    // Set while the document itself rebuilds the scene: those changes are no edits.
    bool m_loading = false;
    // The selected object as it was when selected or last edited.
    QPointer<PaintObject> m_activeObject;
    ObjectState m_activeState;
    QTimer m_autosaveTimer;
    std::unique_ptr<Autosave> m_autosave;
    // The open in steps under way, or null.
    std::unique_ptr<SceneLoad> m_load;
    QTimer m_loadProgressDelay;
    bool m_loadProgressShown = false;
    bool m_restoring = false;
    int m_loadStepLimit = 0;
};
