#include "board/BoardImageExport.h"

#include "app/SettingsFiles.h"
#include "board/BoardScale.h"
#include "platform/ScreenOverlay.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

Q_DECLARE_LOGGING_CATEGORY(lcBoard)

namespace {

const char kProductName[] = "ZelmorBoard";

QString withTrailingSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString chooseWithQtDialog(QWidget *parent, const QString &title, const QString &proposedPath,
                           const QString &filter)
{
    // Qt's own dialog: the desktop's may run in another process that knows
    // nothing of the stay-on-top board and opens beneath it.
    return QFileDialog::getSaveFileName(parent, title, proposedPath, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

void warnWithMessageBox(QWidget *parent, const QString &message)
{
    // File names and the writer's reason are shown as they are.
    QMessageBox box(QMessageBox::Warning, BoardImageExport::dialogTitle(), message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// A box that does not hold up the board: the user reads it and closes it
// when it suits. File names are shown as they are, never as markup.
void showSavedBox(QWidget *parent, const QString &message)
{
    auto *box = new QMessageBox(QMessageBox::Information, BoardImageExport::dialogTitle(), message,
                                QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace

BoardImageExport::BoardImageExport(QWidget *owner, Hooks hooks)
    : QObject(owner)
    , m_owner(owner)
    , m_hooks(std::move(hooks))
    , m_chooser(chooseWithQtDialog)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_reporter(warnWithMessageBox)
    , m_savedNotice(showSavedBox)
    , m_grabber(platform::grabLogicalArea)
{
    qRegisterMetaType<BoardImageExport::Outcome>();
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kDelayMs);
    // Bound once: every time-out is exactly one export.
    connect(&m_saveTimer, &QTimer::timeout, this, &BoardImageExport::exportImage);
}

BoardImageExport::~BoardImageExport() = default;

void BoardImageExport::setChooser(Chooser chooser)
{
    m_chooser = std::move(chooser);
}

void BoardImageExport::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void BoardImageExport::setErrorReporter(ErrorReporter reporter)
{
    m_reporter = std::move(reporter);
}

void BoardImageExport::setSavedNotice(SavedNotice notice)
{
    m_savedNotice = std::move(notice);
}

void BoardImageExport::setScreenGrabber(ScreenGrabber grabber)
{
    m_grabber = std::move(grabber);
}

QString BoardImageExport::defaultSaveFolder()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    return withTrailingSlash(pictures) + QLatin1String(kProductName) + QLatin1Char('/');
}

QString BoardImageExport::saveFolder()
{
    const QString chosen =
        settingsfiles::cachedValue(settingsfiles::settingsIniPath(), QLatin1String(kSaveFolderKey)).toString();
    return chosen.trimmed().isEmpty() ? defaultSaveFolder() : withTrailingSlash(chosen.trimmed());
}

QString BoardImageExport::defaultFileName(const QDateTime &localTime)
{
    return QLatin1String(kProductName) + QLatin1Char('_') + localTime.toString(QStringLiteral("yyyyMMdd_hhmmss"))
        + QStringLiteral(".jpg");
}

bool BoardImageExport::makeSaveDirectory(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path);
}

QImage BoardImageExport::composedOverSnapshot(const QImage &snapshot, const QImage &ink)
{
    if (snapshot.isNull() && ink.isNull())
        return QImage();
    QImage picture;
    if (snapshot.isNull()) {
        picture = QImage(ink.size(), QImage::Format_RGB32);
        picture.setDevicePixelRatio(ink.devicePixelRatio());
        picture.fill(Qt::black);
    } else {
        picture = snapshot.convertToFormat(QImage::Format_RGB32);
    }
    if (!ink.isNull()) {
        // Both carry their pixel ratio: the painter takes the picture's
        // logical coordinates and draws the ink at its logical size. The
        // board's ink and snapshot both hold the screen's device pixels, so
        // the ink lands one to one, as sharp as on the screen; ink of
        // another ratio is scaled to stay where it was on the screen.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPointF(0, 0), ink);
    }
    return picture;
}

QString BoardImageExport::dialogTitle()
{
    return QLatin1String(kProductName);
}

QString BoardImageExport::dialogFilter()
{
    return QStringLiteral("jpg File (*.jpg)");
}

void BoardImageExport::start()
{
    if (m_busy) {
        qCInfo(lcBoard) << "BoardImageExport::start: an export is under way; ignored";
        return;
    }
    m_busy = true;
    if (m_hooks.hide)
        m_hooks.hide();
    m_saveTimer.start();
}

QImage BoardImageExport::takePicture() const
{
    if (!platform::overlayComposited() && m_hooks.frozenPicture) {
        // Without a compositor the screen shows the board's see-through
        // parts black; the board paints the desktop it saw when it opened.
        const QImage frozen = m_hooks.frozenPicture();
        if (!frozen.isNull())
            return frozen;
        qCWarning(lcBoard) << "BoardImageExport: the board has no picture of the screen; taking the screen as it is";
    }
    // The area the board covers (the ball stays on the same screen).
    return m_grabber ? m_grabber(boardScreenGeometry()) : QImage();
}

void BoardImageExport::exportImage()
{
    const QImage picture = takePicture();
    if (picture.isNull()) {
        qCWarning(lcBoard) << "BoardImageExport: no picture of the screen; nothing to save";
        reportError(tr("The picture of the screen could not be taken."));
        finish(Outcome::Failed, QString());
        return;
    }

    QString folder = saveFolder();
    if (!makeSaveDirectory(folder)) {
        qCWarning(lcBoard) << "BoardImageExport: cannot create the folder" << folder;
        reportError(tr("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder)));
        // The dialog still opens, so the user may pick another folder; it
        // starts in one that exists (Qt's dialog would show a missing
        // folder's file in the process's working folder).
        folder = defaultSaveFolder();
        if (!makeSaveDirectory(folder))
            folder = withTrailingSlash(QDir::homePath());
    }
    const QString proposedPath = folder + defaultFileName(m_clock());

    const QPointer<BoardImageExport> self(this);
    const QString path = m_chooser(m_owner, dialogTitle(), proposedPath, dialogFilter());
    if (!self)
        return; // the owner went away while the dialog was open
    if (path.isEmpty()) {
        qCInfo(lcBoard) << "BoardImageExport: no file chosen";
        finish(Outcome::Cancelled, QString());
        return;
    }
    QString error;
    if (!writeJpeg(picture, path, &error)) {
        qCWarning(lcBoard) << "BoardImageExport: cannot write" << path << ":" << error;
        reportError(tr("The picture could not be saved as %1: %2").arg(QDir::toNativeSeparators(path), error));
        finish(Outcome::Failed, path);
        return;
    }
    qCInfo(lcBoard) << "BoardImageExport: saved" << picture.size() << "to" << path;
    finish(Outcome::Saved, path);
    if (self && m_savedNotice)
        m_savedNotice(m_owner, tr("The picture was saved as %1.").arg(QDir::toNativeSeparators(path)));
}

bool BoardImageExport::writeJpeg(const QImage &picture, const QString &path, QString *error) const
{
    // Written beside the target and renamed at the end: a failed write
    // leaves no torn file and an existing one as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "JPG");
    if (!writer.write(picture)) {
        *error = writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void BoardImageExport::reportError(const QString &message) const
{
    if (m_reporter)
        m_reporter(m_owner, message);
}

void BoardImageExport::finish(Outcome outcome, const QString &path)
{
    if (m_hooks.restore)
        m_hooks.restore();
    m_busy = false;
    emit finished(outcome, path);
}
