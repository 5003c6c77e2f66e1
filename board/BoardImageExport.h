// Saves a picture of the screen with the board's ink on it as a JPEG file
// that the user names in a save dialog. One object per owner: the board
// window for its bar's save button, the floating ball for its desktop bar's.
//
// How an owner uses it:
//
//   BoardImageExport::Hooks hooks;
//   // What must not appear in the picture. The board window hides its board
//   // bar, eraser bar and pen-style bar (the window itself stays, so its ink
//   // is in the picture); the ball hides itself and its desktop bar.
//   hooks.hide = [this] { m_boardBar->hide(); m_eraserBar->hide(); m_penBar->hide(); };
//   // Runs once after every export, whether or not a file was written. The
//   // board window shows its board bar again (showBoardBar: eraser button
//   // unchecked, close images restored); the ball shows itself.
//   hooks.restore = [this] { showBoardBar(); };
//   // Only needed where no compositor runs: the picture the board shows
//   // then, i.e. the screen as it was when the board opened with the ink on
//   // top (composedOverSnapshot() does the composition).
//   hooks.frozenPicture = [this] {
//       return BoardImageExport::composedOverSnapshot(m_openSnapshot, m_canvas->composedImage());
//   };
//   m_export = new BoardImageExport(this, hooks);   // child of the owner
//   connect(m_boardBar, &DrawBoardToolBar::signal_btn_save_clicked, m_export, &BoardImageExport::start);
//
// start() hides through the hook and arms a 100 ms single-shot timer; when it
// fires, the board's screen is taken (a grab of the primary screen's area
// with a compositor, frozenPicture() without one; at scale 2 the picture
// has twice the logical size across), the save dialog proposes
// <folder>/ZelmorBoard_yyyyMMdd_hhmmss.jpg, the picture is written as JPEG,
// and restore runs. A start while an export is under way is ignored, so each
// press of the save button opens exactly one dialog. A folder that cannot be
// made (the dialog then opens in the pictures folder) and a file that cannot
// be written are logged and shown to the user (the error reporter) with the
// writer's reason; a saved file is named to the user (the saved notice)
// once the board is back.
//
// GUI thread only. The dialog runs its own modal event loop.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

class BoardImageExport : public QObject
{
    Q_OBJECT
public:
    // How one export ended, as finished() reports it.
    enum class Outcome {
        Saved = 1,      // the file was written
        Cancelled = 2,  // the dialog returned no file name; nothing written
        Failed = 3,     // no picture, or the file could not be written (shown to the user)
    };
    Q_ENUM(Outcome)

    // settings.ini key of the folder the dialog proposes; unset or empty:
    // defaultSaveFolder().
    static constexpr char kSaveFolderKey[] = "/board/SaveFolder";
    static constexpr int kDelayMs = 100;

    struct Hooks
    {
        std::function<void()> hide;
        std::function<void()> restore;
        std::function<QImage()> frozenPicture;
    };

    // Asks for the file: parent, title, proposed path, filter; returns the
    // chosen path, empty when the user cancelled.
    using Chooser = std::function<QString(QWidget *parent, const QString &title, const QString &proposedPath,
                                          const QString &filter)>;
    using Clock = std::function<QDateTime()>;
    // Shows a failure to the user (parent, translated text).
    using ErrorReporter = std::function<void(QWidget *parent, const QString &message)>;
    // Tells the user where the picture went (parent, translated text); must
    // not block: the export ends after it.
    using SavedNotice = std::function<void(QWidget *parent, const QString &message)>;
    // The picture of an area of the screen (logical coordinates) with a
    // compositor, one pixel per device pixel (tests may replace it).
    using ScreenGrabber = std::function<QImage(const QRect &area)>;

    // owner: the window whose screen is taken and which parents the dialog;
    // the export is its child.
    BoardImageExport(QWidget *owner, Hooks hooks);
    ~BoardImageExport() override;

    // Replace the defaults: Qt's own save dialog (not the desktop's), the
    // local clock, a warning box, a box that does not block (with the
    // board's title, as the warnings have) naming the saved file, the root
    // grab of the screen.
    void setChooser(Chooser chooser);
    void setClock(Clock clock);
    void setErrorReporter(ErrorReporter reporter);
    void setSavedNotice(SavedNotice notice);
    void setScreenGrabber(ScreenGrabber grabber);

    // From start() until finished() was emitted.
    bool isBusy() const { return m_busy; }

    // The folder the dialog proposes: the setting, else the user's pictures
    // folder + "/ZelmorBoard/"; always ends with a slash.
    static QString saveFolder();
    static QString defaultSaveFolder();
    // "ZelmorBoard_yyyyMMdd_hhmmss.jpg" for the given local time.
    static QString defaultFileName(const QDateTime &localTime);
    // True when the folder exists, or was made with all missing parents.
    static bool makeSaveDirectory(const QString &path);
    // The ink (ARGB32, untouched pixels nearly clear) drawn over the
    // snapshot at its logical size: one to one where both have the same
    // devicePixelRatio() (the board's ink and snapshot hold the screen's
    // device pixels), scaled where they differ. The result has the
    // snapshot's size and ratio and is opaque. A null snapshot gives the ink
    // over black.
    static QImage composedOverSnapshot(const QImage &snapshot, const QImage &ink);

    static QString dialogTitle();
    static QString dialogFilter();

public slots:
    void start();

signals:
    // Once per start() that was not ignored, after restore ran. path is the
    // chosen file (empty when cancelled).
    void finished(BoardImageExport::Outcome outcome, const QString &path);

private:
    void exportImage();
    QImage takePicture() const;
    bool writeJpeg(const QImage &picture, const QString &path, QString *error) const;
    void reportError(const QString &message) const;
    void finish(Outcome outcome, const QString &path);

    QPointer<QWidget> m_owner;
    Hooks m_hooks;
    Chooser m_chooser;
    Clock m_clock;
    ErrorReporter m_reporter;
    SavedNotice m_savedNotice;
    ScreenGrabber m_grabber;
    QTimer m_saveTimer;
    bool m_busy = false;
};
