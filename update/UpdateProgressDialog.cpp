/*
 * Shows how a package download is going and ends the program when the user gives up. The slots
 * keep no state beyond the label and the bar, and the progress slot chooses between a percentage
 * and a busy bar. The error and check slots change the text alone and leave the bar where it
 * stood. A click on the button and Escape both end in reject(), which runs the quit function.
 */
#include "update/UpdateProgressDialog.h"

#include "app/QsLog.h"
#include "widgets/ScreenScale.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

UpdateProgressDialog::UpdateProgressDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Cancel, this))
    , m_quit([](int code) { QCoreApplication::exit(code); })
{
    setObjectName(QStringLiteral("UpdateProgressDialog"));
    setWindowTitle(tr("Dialog"));
    QFont font(QStringLiteral("微软雅黑"));
    setFont(font);

    m_label->setObjectName(QStringLiteral("progressLable"));
    m_label->setAlignment(Qt::AlignCenter);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setAlignment(Qt::AlignCenter);
    m_bar->setRange(0, 100);
    // A new QProgressBar stands below its minimum and shows no percentage; an explicit 0 makes it
    // start at 0%.
    m_bar->setValue(0);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(m_buttons, &QDialogButtonBox::clicked, this, &UpdateProgressDialog::on_buttonBox_clicked);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_label, 0, 0);
    grid->addWidget(m_bar, 1, 0);
    grid->addWidget(m_buttons, 2, 0);

    // A quarter of the primary monitor across, on that monitor.
    const QRect primary = ScreenScale::primaryGeometry();
    // An empty geometry counts as 1920 wide, so the size asked for is 480 x 160 rather than 0 x 0.
    const int screenWidth = primary.isEmpty() ? 1920 : primary.width();
    windowplacement::keepWithinPrimaryArea(this, QSize(screenWidth / 4, screenWidth / 12));
}

// Divides by 1024 until the whole part is below 1024. 1572864 bytes give 1536, then 1.5 after the
// second pass, so "1.50 MB".
QString UpdateProgressDialog::formatByteSize(qint64 bytes)
{
    if (bytes / 1024 <= 0)
        return QStringLiteral("%L1 Bytes").arg(bytes);
    qint64 n = bytes;
    double d = 0;
    int steps = 0;
    // Three passes at most keep steps - 1 inside units; larger counts stay in GB.
    while (steps < 3) {
        d = double(n) / 1024.0;
        n = qint64(d);
        ++steps;
        if (n / 1024 <= 0)
            break;
    }
    static const char *const units[] = {"KB", "MB", "GB"};
    return QStringLiteral("%L1 %2").arg(d, 0, 'f', 2).arg(QLatin1String(units[steps - 1]));
}

void UpdateProgressDialog::EventDownloadStart()
{
    QLOG_INFO() << "UpdateProgressDialog show";
    m_label->setText(tr("Updating"));
    // An earlier download of unknown length may have left the bar busy with the range 0 to 0.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    show();
}

void UpdateProgressDialog::EventDownloadFinish(const QString &file)
{
    QLOG_INFO() << "UpdateProgressDialog EventDownloadFinish" << file;
}

void UpdateProgressDialog::EventDownloadProgress(qint64 read, qint64 total)
{
    if (total <= 0) {
        // No length from the server: a busy bar and the count alone.
        m_label->setText(tr("Updating") + QLatin1Char('(') + formatByteSize(read) + QLatin1Char(')'));
        m_bar->setRange(0, 0);
        return;
    }
    m_label->setText(tr("Updating") + QLatin1Char('(') + formatByteSize(read) + QLatin1Char('/')
                     + formatByteSize(total) + QLatin1Char(')'));
    m_bar->setRange(0, 100);
    // Multiplied before dividing, as read / total in whole numbers would stay 0 until the end: 300
    // of 1200 gives 25. The bound holds the bar at 100 if more arrives than was announced.
    m_bar->setValue(int(qBound<qint64>(0, read * 100 / total, 100)));
}

void UpdateProgressDialog::EventDownloadError()
{
    m_label->setText(tr("DownloadError"));
}

void UpdateProgressDialog::EventCheckingFile()
{
    m_label->setText(tr("CheckingFile"));
}

void UpdateProgressDialog::EventCheckingFileFailed()
{
    m_label->setText(tr("CheckingFileFailed"));
}

void UpdateProgressDialog::EventOpenFailed(const QString &file)
{
    m_label->setText(tr("OpenFileFailed %1").arg(file));
}

void UpdateProgressDialog::on_buttonBox_clicked(QAbstractButton *)
{
    reject();
}

// Cancel (or Escape): the main window is hidden while an update runs, so the
// program ends rather than going on without a window.
void UpdateProgressDialog::reject()
{
    QLOG_INFO() << "UpdateProgressDialog closeEvent";
    QDialog::reject();
    // An empty std::function would throw when called.
    if (m_quit)
        m_quit(0);
}
