/*
 * Takes file offers one at a time through a small state machine. showMessage() opens an offer, and
 * a button, Escape, the deadline or a newer offer ends it in answer(). m_offer is the waiting
 * number, with 0 for idle, and m_choosing marks the time between "Save" and the chooser's reply.
 * The callbacks given to the clock and the chooser carry their offer's number and do nothing once
 * it is no longer current. answer() resets this state before it closes windows and emits, so calls
 * that come back during the closing find nothing left to answer.
 */
#include "widgets/DialogSaveFile.h"

#include "app/QsLog.h"
#include "platform/SafeFileName.h"
#include "widgets/KitFonts.h"
#include "widgets/OfferClock.h"
#include "widgets/ZLabel.h"
#include "widgets/ZPushButton.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QStandardPaths>
#include <QVBoxLayout>

DialogSaveFile::DialogSaveFile(QWidget *parent)
    : ShadowFrameDialog(parent), m_clock(std::make_unique<SteadyOfferClock>())
{
    buildForm();
    applyScaling();
    // The default way to ask for a path; setSaveChooser() replaces it. The lambda holds a plain
    // this, which works because the dialog owns m_chooser.
    m_chooser = [this](const QString &caption, const QString &startPath,
                       const std::function<void(const QString &)> &done) {
        chooseWithFileDialog(caption, startPath, done);
    };
}

DialogSaveFile::~DialogSaveFile()
{
    // The file dialog deletes itself on closing, which turns the QPointer null. One still open is
    // deleted here, while the members of this class exist, rather than later by the parent's
    // clean-up of its children.
    if (m_fileDialog)
        delete m_fileDialog.data();
}

void DialogSaveFile::buildForm()
{
    KitFonts::installAliases();
    setObjectName(QStringLiteral("DialogSaveFile"));
    setWindowTitle(tr("Dialog"));
    setStyleSheet(QStringLiteral("QDialog{\nborder: 1px solid white; \nbackground:rgba(255,255,255,1);\n}"));

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("widget_main"));
    outer->addWidget(main);
    auto *mainLayout = new QHBoxLayout(main);
    mainLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    mainLayout->setContentsMargins(10, 10, 10, 10);
    mainLayout->setSpacing(0);

    auto *column = new QWidget(main);
    column->setObjectName(QStringLiteral("widget_3"));
    mainLayout->addWidget(column);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);

    auto *messageRow = new QWidget(column);
    messageRow->setObjectName(QStringLiteral("widget_4"));
    auto *messageLayout = new QHBoxLayout(messageRow);
    messageLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->setSpacing(0);
    m_message = new ZLabel(messageRow);
    m_message->setObjectName(QStringLiteral("label_msg"));
    m_message->setFont(QFont(QStringLiteral("微软雅黑"), 8));
    m_message->setStyleSheet(QStringLiteral("color:#666666;"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // Needed for the font tags that showMessage() puts round the receiver's name. Whatever else
    // goes into this label must be escaped first.
    m_message->setTextFormat(Qt::RichText);
    messageLayout->addStretch(25);
    messageLayout->addWidget(m_message, 300);
    messageLayout->addStretch(25);

    auto *buttonRow = new QWidget(column);
    buttonRow->setObjectName(QStringLiteral("widget_2"));
    auto *buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(0);
    m_cancel = new ZPushButton(buttonRow);
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    m_cancel->setText(tr("Cancel"));
    m_cancel->setStyleSheet(quietButtonStyle());
    m_save = new ZPushButton(buttonRow);
    m_save->setObjectName(QStringLiteral("btn_save"));
    m_save->setText(tr("save"));
    m_save->setStyleSheet(accentButtonStyle());
    for (QPushButton *button : {m_cancel, m_save}) {
        button->setFont(m_message->font());
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Enter then presses neither button, which matters for a window that can appear while the
        // user is typing elsewhere.
        button->setAutoDefault(false);
    }
    buttonLayout->addStretch(60);
    buttonLayout->addWidget(m_cancel, 80);
    buttonLayout->addStretch(60);
    buttonLayout->addWidget(m_save, 80);
    buttonLayout->addStretch(60);

    columnLayout->addWidget(messageRow, 149);
    columnLayout->addWidget(buttonRow, 40);
    columnLayout->addStretch(25);

    QMetaObject::connectSlotsByName(this);
}

void DialogSaveFile::applyScaling()
{
    const int a = baseLength(0.177, 340);
    // Integer arithmetic, rounded down: a = 340 gives 360 x 254, with 20 unscaled pixels in each
    // direction.
    resize(a + 20, a * 234 / 340 + 20);
    const double ratio = a / 340.0;
    for (QWidget *widget : {static_cast<QWidget *>(m_message), static_cast<QWidget *>(m_cancel),
                            static_cast<QWidget *>(m_save)})
        scaleFont(widget, ratio, 16);
}

QString DialogSaveFile::defaultFileName(const QString &offered)
{
    return platform::safeFileNameComponent(offered);
}

// Disarms the old clock, so that its pending deadline cannot fire. A waiting offer is not moved
// over: its start time was read from the old clock and the new one is not armed. Call this while
// no offer waits, and not with null, since showMessage() uses the clock unchecked.
void DialogSaveFile::setClock(std::unique_ptr<OfferClock> clock)
{
    if (m_clock)
        m_clock->disarm();
    m_clock = std::move(clock);
}

void DialogSaveFile::setSaveChooser(SaveChooser chooser)
{
    m_chooser = std::move(chooser);
}

// Both names are escaped before they join the markup, so a receiver called "<b>" appears as just
// that. They go into one arg() call, which fills both places in a single pass; with two chained
// calls, a "%2" inside the receiver's name would be replaced by the file name.
int DialogSaveFile::showMessage(const QString &receiverName, const QString &fileName)
{
    // The receiver's texts are shown as plain text inside the coloured markup.
    const QString message = tr("server %1,send file %2")
                                .arg(QStringLiteral("<font color = #DC4B29>") + receiverName.toHtmlEscaped()
                                         + QStringLiteral("</font>"),
                                     fileName.toHtmlEscaped());
    QLOG_DEBUG() << "DialogSaveFile::showMessage" << " msg:" << message;

    // An offer still shown ends here; the new one is really shown.
    if (m_offer != 0)
        answer(m_offer, Refused);

    // Counting up before use makes the first offer 1 and keeps 0 free for "none". The previous
    // offer has to be answered before this line, because answer() accepts only the current number.
    m_offer = ++m_lastOffer;
    m_choosing = false;
    m_fileName = fileName;
    m_offerStartMs = m_clock->nowMs();
    const int offer = m_offer;
    // The captured number ties the deadline to this offer, so a late callback cannot time out its
    // successor.
    m_clock->arm(kAnswerTimeMs, [this, offer] {
        if (offer == m_offer)
            checkTimeout();
    });
    m_message->setText(message);
    show();
    raise();
    activateWindow();
    return offer;
}

void DialogSaveFile::on_btn_cancel_clicked()
{
    if (m_offer != 0)
        answer(m_offer, Refused);
}

// QDialog calls this for Escape and for closing the window. A waiting offer goes to answer(),
// which closes through QDialog::done() and so does not come back here.
void DialogSaveFile::reject()
{
    if (m_offer != 0)
        answer(m_offer, Refused);
    else
        QDialog::reject();
}

void DialogSaveFile::checkTimeout()
{
    // Once the user has pressed "Save" the choice may take as long as it takes.
    if (m_offer != 0 && !m_choosing)
        answer(m_offer, TimedOut);
}

void DialogSaveFile::on_btn_save_clicked()
{
    // A second press while the chooser is open must not open another one.
    if (m_offer == 0 || m_choosing)
        return;
    // The deadline no longer applies from here on. The time used is looked at again only if the
    // chooser returns without a path.
    m_clock->disarm();
    m_choosing = true;
    const int offer = m_offer;
    const QString startPath = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QLatin1Char('/')
                              + defaultFileName(m_fileName);
    // The reply may come after this dialog is gone. The lambda therefore holds a guarded pointer
    // and tests it before touching a member.
    QPointer<DialogSaveFile> self(this);
    m_chooser(tr("save"), startPath, [self, offer](const QString &path) {
        // An offer answered meanwhile (cancelled, replaced) keeps its answer.
        if (!self || offer != self->m_offer)
            return;
        self->m_choosing = false;
        // Overwritten on a cancelled choice too, so savePath() is then empty rather than the path
        // of an earlier offer.
        self->m_savePath = path;
        QLOG_DEBUG() << "DialogSaveFile::on_btn_save_clicked" << " savePath " << path;
        // A chosen path counts as Saved however long it took. Without one, the time since the
        // offer appeared decides: cancelled after 9000 ms is Refused, after 12000 ms TimedOut, and
        // exactly 10000 ms still counts as Refused.
        if (!path.isEmpty())
            self->answer(offer, Saved);
        else if (self->m_clock->nowMs() - self->m_offerStartMs <= kAnswerTimeMs)
            self->answer(offer, Refused);
        else
            self->answer(offer, TimedOut);
    });
}

void DialogSaveFile::answer(int offer, int result)
{
    // The test behind "answered exactly once": a second answer, or one for a replaced offer, ends
    // here.
    if (offer == 0 || offer != m_offer)
        return;
    // Must precede the closing below. Closing the file dialog makes it report an empty path, and
    // the chooser's callback drops that only because m_offer no longer matches.
    m_offer = 0;
    m_choosing = false;
    m_clock->disarm();
    if (m_fileDialog)
        m_fileDialog->close();
    // Refused and Saved equal QDialog's Rejected and Accepted, while a timeout passes 10 on as the
    // dialog's result code.
    QDialog::done(result == Saved ? QDialog::Accepted : result);
    // Comes last, with the dialog hidden and idle, so a handler can show the next offer straight
    // away.
    emit offerAnswered(offer, result, result == Saved ? m_savePath : QString());
}

void DialogSaveFile::chooseWithFileDialog(const QString &caption, const QString &startPath,
                                          const std::function<void(const QString &)> &done)
{
    // Not run modally: no nested event loop, and a new offer can still show.
    // A window of the card (transient for it) and on top like it, so the
    // window manager stacks it, and the "replace the file?" question it
    // asks, above the card and the program's other stay-on-top windows.
    auto *dialog = new QFileDialog(this, caption, startPath, QStringLiteral("All Files(*.*)"));
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // done is captured by copy, since the reference ends with this method and the reply comes
    // later. The result is tested as well as the list, because a cancelled dialog can still have a
    // file name selected.
    connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        const QStringList files = dialog->selectedFiles();
        done(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
    });
    m_fileDialog = dialog;
    dialog->show();
}
