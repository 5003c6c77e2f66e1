/*
 * Shows a new version's release notes and passes the user's answer on as a signal.
 * Slot_EventNewVersion() receives the raw reply, decides on it again with the stored skipped
 * version and shows the window only for an offer. The button handlers hide the window before they
 * emit, so receivers act with the offer already gone. Closing the window instead goes through
 * closeEvent(), which quits the program.
 */
#include "update/UpdateMessageDialog.h"

#include "app/QsLog.h"
#include "update/UpdateDecision.h"
#include "update/UpdateSettings.h"
#include "widgets/ScreenScale.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Used both as the button row's side margins and as the gap between buttons.
constexpr int kRowMargin = 20;
}

UpdateMessageDialog::UpdateMessageDialog(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowStaysOnTopHint)
    , m_content(new QTextEdit(this))
    , m_ok(new QPushButton(tr("Upgrade"), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_ignore(new QPushButton(tr("Ignore"), this))
    , m_quit([](int code) { QCoreApplication::exit(code); })
{
    setObjectName(QStringLiteral("UpdateMessageDialog"));
    setWindowTitle(tr("updateTip"));
    setFont(QFont(QStringLiteral("微软雅黑")));
    m_content->setObjectName(QStringLiteral("updateContentLable"));
    m_content->setReadOnly(true);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_ignore->setObjectName(QStringLiteral("BtnIgnore"));
    connect(m_ok, &QPushButton::clicked, this, &UpdateMessageDialog::on_BtnOk_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &UpdateMessageDialog::on_BtnCancel_clicked);
    connect(m_ignore, &QPushButton::clicked, this, &UpdateMessageDialog::on_BtnIgnore_clicked);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(kRowMargin, 0, kRowMargin, 0);
    row->setSpacing(kRowMargin);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    row->addWidget(m_ignore);
    auto *column = new QVBoxLayout(this);
    // Stretch 5 to 1: the notes get most of the height and the button row the rest.
    column->addWidget(m_content, 5);
    column->addLayout(row, 1);

    // A quarter of the primary monitor across, on that monitor.
    const QRect primary = ScreenScale::primaryGeometry();
    // Without a known primary monitor a width of 1920 is assumed. The size is a quarter of the
    // width at 4:3, in whole pixels: 1920 gives 480 x 360, 1366 gives 341 x 255.
    const int screenWidth = primary.isEmpty() ? 1920 : primary.width();
    windowplacement::keepWithinPrimaryArea(this, QSize(screenWidth / 4, screenWidth / 4 * 3 / 4));
}

void UpdateMessageDialog::Slot_EventNewVersion(const QByteArray &data)
{
    QLOG_INFO() << "Update Result: " << QsLogging::Excerpt(data);
    const std::optional<int> skipped = readSkippedVersion();
    const updatedecision::Decision d = updatedecision::decide(data, skipped);
    QLOG_INFO() << QStringLiteral("VersionCode: %1  skipVersionCode: %2 forceUpdate:%3")
                       .arg(d.versionCode)
                       .arg(skipped ? QString::number(*skipped) : QStringLiteral("none"))
                       .arg(d.forceUpdate ? 1 : 0);
    if (d.outcome != updatedecision::Outcome::Offer)
        return;
    // Kept for on_BtnIgnore_clicked(), which stores it as the version to skip.
    m_offeredVersionCode = d.versionCode;
    QLOG_INFO() << "updateInfo" << QsLogging::Excerpt(d.updateInfo.toUtf8());
    // Set as plain text, so markup in the service's notes is shown literally and not rendered.
    m_content->setPlainText(d.updateInfo);
    m_ignore->hide();
    show();
    raise();
    activateWindow();
}

void UpdateMessageDialog::on_BtnOk_clicked()
{
    // hide() and not close(): closing would send a close event, and closeEvent() ends the program.
    hide();
    emit EventdownLoadVersion();
}

void UpdateMessageDialog::on_BtnCancel_clicked()
{
    hide();
    emit EventCancel();
}

void UpdateMessageDialog::on_BtnIgnore_clicked()
{
    hide();
    // Stored before EventIgnore goes out, so a check started by a receiver already reads this
    // version as skipped.
    writeSkippedVersion(m_offeredVersionCode);
    emit EventIgnore();
}

// The main window is hidden while the offer shows: closing the offer ends
// the program rather than leaving it without a window.
void UpdateMessageDialog::closeEvent(QCloseEvent *event)
{
    QLOG_INFO() << "UpdateMessageDialog closed";
    event->accept();
    // An empty m_quit leaves a plain close. The default only tells the event loop to exit, so this
    // handler still returns normally.
    if (m_quit)
        m_quit(0);
}
