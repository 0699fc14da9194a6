/*
 * Ties a scene to its file: an open or restore reads the states first and replaces the scene only
 * when that worked, and a save captures the scene and writes it out. The objects are built at once
 * through loadStates() or in steps through beginLoad(); finishOpen() or finishRestore() then
 * resets the history, path and modified mark. The modified mark also runs the autosave timer, so
 * recovery copies are written only while there are unsaved changes. With a history the mark
 * follows its clean state; without one it follows list changes and noteObjectEdited().
 */
#include "document/scenedocument.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

#include "document/autosave.h"
#include "document/scenefile.h"
#include "document/scenehistory.h"
#include "document/sceneload.h"
#include "paintobjects/paintobject.h"
#include "scene/paintentity.h"

namespace {

const QString recentFilesKey = QStringLiteral("recentFiles");
constexpr int defaultAutosaveInterval = 30 * 1000;

} // namespace

SceneDocument::SceneDocument(QObject *parent)
    : QObject(parent)
    , m_autosave(std::make_unique<Autosave>())
{
    m_autosaveTimer.setInterval(defaultAutosaveInterval);
    connect(&m_autosaveTimer, &QTimer::timeout, this, &SceneDocument::autosave);
    m_loadProgressDelay.setSingleShot(true);
    m_loadProgressDelay.setInterval(defaultLoadProgressDelay);
    // beginLoad() starts this timer and endLoad() stops it, so a load that ends within the delay
    // never shows its progress.
    connect(&m_loadProgressDelay, &QTimer::timeout, this, [this] { setLoadProgressShown(true); });
}

SceneDocument::~SceneDocument() = default;

PaintEntity *SceneDocument::scene() const
{
    return m_scene;
}

void SceneDocument::setScene(PaintEntity *scene)
{
    if (scene == m_scene)
        return;
    // Otherwise the old scene's signals would go on changing this document.
    if (m_scene)
        m_scene->disconnect(this);
    m_scene = scene;
    if (m_scene) {
        connect(m_scene, &PaintEntity::paintObjectsChanged, this, &SceneDocument::sceneListChanged);
        connect(m_scene, &PaintEntity::activePaintObjectChanged, this,
                &SceneDocument::rememberActiveObject);
    }
    // Also needed when the scene is null: it drops the object remembered from the old scene.
    rememberActiveObject();
    emit sceneChanged();
}

SceneHistory *SceneDocument::history() const
{
    return m_history;
}

void SceneDocument::setHistory(SceneHistory *history)
{
    if (history == m_history)
        return;
    if (m_history)
        m_history->disconnect(this);
    m_history = history;
    if (m_history) {
        connect(m_history, &SceneHistory::cleanChanged, this,
                [this](bool clean) { setModified(!clean); });
    }
    emit historyChanged();
}

QString SceneDocument::filePath() const
{
    return m_filePath;
}

QUrl SceneDocument::folderUrl() const
{
    if (!m_filePath.isEmpty())
        return QUrl::fromLocalFile(QFileInfo(m_filePath).absolutePath());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A bare account may have no documents folder yet: its home is the next best start.
    return QUrl::fromLocalFile(QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

QString SceneDocument::displayName() const
{
    return m_filePath.isEmpty() ? tr("Untitled") : QFileInfo(m_filePath).fileName();
}

bool SceneDocument::isModified() const
{
    return m_modified;
}

void SceneDocument::setModified(bool modified)
{
    // This also keeps further edits from restarting the timer: under constant editing a copy is
    // still written at each interval.
    if (modified == m_modified)
        return;
    m_modified = modified;
    if (m_modified) {
        m_autosaveTimer.start();
    } else {
        m_autosaveTimer.stop();
        // With nothing unsaved there is nothing to recover, so the copy goes at once.
        m_autosave->removeCopy();
    }
    emit modifiedChanged();
    emit windowTitleChanged();
}

QString SceneDocument::windowTitle() const
{
    return displayName() + (m_modified ? QStringLiteral("*") : QString())
            + QStringLiteral(" \u2014 ") + QCoreApplication::applicationName();
}

QStringList SceneDocument::recentFiles() const
{
    const QSettings settings;
    QStringList files;
    // Asks whether the key exists, not whether the list is empty: once a list has been stored, the
    // examples are no longer put in its place.
    if (settings.contains(recentFilesKey)) {
        files = settings.value(recentFilesKey).toStringList();
    } else {
        const QDir examples(examplesFolder());
        for (const QString &name : examples.entryList({ QStringLiteral("*.blockwerk") }))
            files.append(examples.absoluteFilePath(name));
    }
    // A file moved or deleted since is no use in the menu.
    QStringList existing;
    for (const QString &file : qAsConst(files)) {
        if (QFileInfo(file).isFile())
            existing.append(file);
    }
    // Cut after the missing files are dropped, so they take up no places: of eight stored files
    // with two gone, six are shown.
    return existing.mid(0, maxRecentFiles);
}

QDateTime SceneDocument::recoveryTime() const
{
    return m_autosave->orphanTime();
}

int SceneDocument::autosaveInterval() const
{
    return m_autosaveTimer.interval();
}

void SceneDocument::setAutosaveInterval(int milliseconds)
{
    m_autosaveTimer.setInterval(milliseconds);
}

QString SceneDocument::recoveryCopyPath() const
{
    return m_autosave->copyPath();
}

bool SceneDocument::isLoading() const
{
    return m_load != nullptr;
}

qreal SceneDocument::loadProgress() const
{
    // A load of no objects counts as complete, which also avoids a division by zero; without a
    // load the progress is 0.
    if (!m_load || m_load->total() == 0)
        return m_load ? 1.0 : 0.0;
    // The cast comes before the division: 3 of 8 gives 0.375, where integers would give 0.
    return qreal(m_load->built()) / m_load->total();
}

int SceneDocument::loadedObjects() const
{
    return m_load ? m_load->built() : 0;
}

int SceneDocument::loadTotal() const
{
    return m_load ? m_load->total() : 0;
}

bool SceneDocument::isLoadProgressShown() const
{
    return m_loadProgressShown;
}

bool SceneDocument::isRestoring() const
{
    return m_restoring;
}

void SceneDocument::setLoadProgressDelay(int milliseconds)
{
    m_loadProgressDelay.setInterval(milliseconds);
}

void SceneDocument::setLoadStepLimit(int objects)
{
    m_loadStepLimit = objects;
}

void SceneDocument::newScene()
{
    // A load still under way would otherwise commit its objects over the new scene later.
    cancelLoading();
    loadStates({});
    if (m_history)
        m_history->clear();
    setFilePath(QString());
    setModified(false);
    emit replaced();
}

bool SceneDocument::open(const QString &location)
{
    const QString path = localPath(location);
    const std::optional<QVector<ObjectState>> states = readForOpen(path);
    if (!states)
        return false;
    loadStates(*states);
    finishOpen(QFileInfo(path).absoluteFilePath());
    return true;
}

bool SceneDocument::openInSteps(const QString &location)
{
    const QString path = localPath(location);
    const std::optional<QVector<ObjectState>> states = readForOpen(path);
    if (!states)
        return false;
    // Made absolute now and copied into the lambda, because finishOpen() runs only after later
    // turns of the event loop.
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    beginLoad(*states, LoadKind::Open, [this, absolutePath] { finishOpen(absolutePath); });
    return true;
}

void SceneDocument::cancelLoading()
{
    if (!m_load)
        return;
    m_load->cancel();
    endLoad();
}

bool SceneDocument::save()
{
    if (m_filePath.isEmpty()) {
        emit failed(tr("The scene has no file yet: choose one with Save As."));
        return false;
    }
    return saveAs(m_filePath);
}

bool SceneDocument::saveAs(const QString &location)
{
    QString path = localPath(location);
    // "house" gets the scene suffix, while "house.v2" keeps its name, since "v2" already counts as
    // a suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + SceneFile::fileSuffix();
    QString error;
    // A delete's shrink still running is a step already done: the file must not hold the object.
    if (m_scene)
        m_scene->finishDeletions();
    if (!m_scene || !SceneFile::write(path, SceneFile::capture(*m_scene), &error)) {
        emit failed(error);
        return false;
    }
    // Where this changes the history's clean state, its signal already clears the mark. The
    // setModified(false) below covers a document without a history and a clean state that did not
    // change.
    if (m_history)
        m_history->setClean();
    setFilePath(QFileInfo(path).absoluteFilePath());
    setModified(false);
    addRecentFile(m_filePath);
    return true;
}

void SceneDocument::noteObjectEdited()
{
    // With a history the mark comes from cleanChanged, and setting it here as well could
    // contradict it.
    if (m_history || !m_activeObject)
        return;
    const ObjectState now = ObjectState::capture(*m_activeObject);
    if (now == m_activeState)
        return;
    // The new state becomes the one to compare with, so the next call reports only a further
    // change.
    m_activeState = now;
    setModified(true);
}

bool SceneDocument::offerRecovery()
{
    const bool found = m_autosave->claimOrphan();
    emit recoveryChanged();
    return found;
}

bool SceneDocument::restoreRecovery()
{
    // Reading does not use up the copy on offer: it stays until discardRecovery(), so a failed
    // read can be tried again.
    const std::optional<QVector<ObjectState>> states = readForOpen(m_autosave->orphanPath());
    if (!states)
        return false;
    loadStates(*states);
    return finishRestore();
}

bool SceneDocument::restoreRecoveryInSteps()
{
    const std::optional<QVector<ObjectState>> states = readForOpen(m_autosave->orphanPath());
    if (!states)
        return false;
    beginLoad(*states, LoadKind::Restore, [this] { finishRestore(); });
    return true;
}

void SceneDocument::discardRecovery()
{
    m_autosave->releaseOrphan();
    emit recoveryChanged();
}

bool SceneDocument::autosave()
{
    // Nothing to write counts as success, so false means only that a write failed.
    if (!m_modified || !m_scene)
        return true;
    QString error;
    if (m_autosave->write(SceneFile::capture(*m_scene), &error))
        return true;
    // A recovery copy that cannot be written must not interrupt the user every 30 s; the
    // warning goes to the log.
    qWarning("Blockwerk: no recovery copy: %s", qUtf8Printable(error));
    return false;
}

bool SceneDocument::endsWithoutTeardown() const
{
    // An open in steps builds its objects before they are in the scene's list, and removed
    // objects are destroyed a slice at a time after they left it.
    return m_scene && m_scene->heldObjectCount() >= largeSceneObjects;
}

void SceneDocument::endSession()
{
    // The timers stop first, since a timeout after the reset would call autosave() on a null
    // m_autosave. Other methods use that pointer unchecked, so nothing that needs it may be called
    // after this.
    m_autosaveTimer.stop();
    m_loadProgressDelay.stop();
    m_autosave.reset();
}

QString SceneDocument::examplesFolder()
{
    // With the program in /usr/bin this is /usr/share/blockwerk/examples once cleanPath() has
    // resolved the "..".
    const QString installed =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../share/blockwerk/examples");
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
    return QStringLiteral(BLOCKWERK_SOURCE_EXAMPLES_DIR);
}

QString SceneDocument::localPath(const QString &location)
{
    // Only a location with this prefix is parsed as a URL. A plain path is returned as it is, so a
    // "%" or "#" in a file name keeps its meaning.
    if (location.startsWith(QLatin1String("file:")))
        return QUrl(location).toLocalFile();
    return location;
}

void SceneDocument::setFilePath(const QString &path)
{
    if (path == m_filePath)
        return;
    m_filePath = path;
    emit filePathChanged();
    emit windowTitleChanged();
}

void SceneDocument::addRecentFile(const QString &path)
{
    QSettings settings;
    QStringList files = recentFiles();
    // Removed before it is put in front, so a file is listed once: a, b, c with c opened again
    // becomes c, a, b. On the first call recentFiles() gives the examples, which are thereby
    // stored along with the file.
    files.removeAll(path);
    files.prepend(path);
    settings.setValue(recentFilesKey, QVariant(files.mid(0, maxRecentFiles)));
    emit recentFilesChanged();
}

void SceneDocument::rememberActiveObject()
{
    // Called when the selection changes, so noteObjectEdited() compares with the object as it was
    // when selected.
    m_activeObject = m_scene ? m_scene->activePaintObject() : nullptr;
    if (m_activeObject)
        m_activeState = ObjectState::capture(*m_activeObject);
}

void SceneDocument::sceneListChanged()
{
    // With a history, an undo changes the list too, and may well go back to the saved scene.
    if (!m_loading && !m_history)
        setModified(true);
}

void SceneDocument::loadStates(const QVector<ObjectState> &states)
{
    if (!m_scene)
        return;
    SceneLoad load(m_scene, states);
    // Lets sceneListChanged() tell the changes made by commit() from edits.
    m_loading = true;
    load.commit();
    m_loading = false;
}

std::optional<QVector<ObjectState>> SceneDocument::readForOpen(const QString &path)
{
    SceneFileResult result = SceneFile::read(path);
    if (!result.ok()) {
        emit failed(result.error);
        return std::nullopt;
    }
    // Comes only after a read that worked, and before the caller starts a load of its own, as
    // m_load holds one at a time.
    cancelLoading();
    return std::move(result.objects);
}

void SceneDocument::beginLoad(const QVector<ObjectState> &states, LoadKind kind,
                              std::function<void()> finish)
{
    // Without a scene there is nothing to build, but the path, history and mark still have to be
    // set.
    if (!m_scene) {
        finish();
        return;
    }
    m_restoring = kind == LoadKind::Restore;
    m_load = std::make_unique<SceneLoad>(m_scene, states);
    m_load->setStepLimit(m_loadStepLimit);
    connect(m_load.get(), &SceneLoad::progressed, this, &SceneDocument::loadProgressChanged);
    // The flag is up only for the commit, so list changes between the steps still count as edits.
    // finish() runs before endLoad(), so whoever hears that loading ended finds the path and the
    // mark already set.
    connect(m_load.get(), &SceneLoad::allBuilt, this, [this, finish = std::move(finish)] {
        m_loading = true;
        m_load->commit();
        m_loading = false;
        finish();
        endLoad();
    });
    m_loadProgressDelay.start();
    m_load->start();
    emit loadingChanged();
    emit loadProgressChanged();
}

void SceneDocument::finishOpen(const QString &path)
{
    if (m_history)
        m_history->clear();
    setFilePath(path);
    // After the history is cleared, so that the mark ends unset whatever the history signalled,
    // and also without a history.
    setModified(false);
    addRecentFile(m_filePath);
    emit replaced();
}

bool SceneDocument::finishRestore()
{
    if (m_history) {
        m_history->clear();
        // Nothing the history can go back to was ever saved.
        m_history->forgetCleanState();
    }
    setFilePath(QString());
    // Must come before autosave(), which writes nothing and still returns true for an unmodified
    // document: the recovery copy would then be discarded with no other in its place. When the
    // write fails, the copy on offer is kept.
    setModified(true);
    // Our own copy first: the one we restored goes next, and a crash in between loses nothing.
    if (!autosave())
        return false;
    discardRecovery();
    return true;
}

void SceneDocument::endLoad()
{
    // Stopped first, so that a late timeout cannot show progress for a load that is over.
    m_loadProgressDelay.stop();
    m_restoring = false;
    // It may be in the middle of telling of its last step.
    m_load.release()->deleteLater();
    // m_load is null by now, so the handlers of these signals read loading as false and progress
    // as 0.
    setLoadProgressShown(false);
    emit loadingChanged();
    emit loadProgressChanged();
}

void SceneDocument::setLoadProgressShown(bool shown)
{
    if (shown == m_loadProgressShown)
        return;
    m_loadProgressShown = shown;
    emit loadProgressShownChanged();
}
