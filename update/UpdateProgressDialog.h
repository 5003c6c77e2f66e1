// The update's progress window: what the package download is doing, a bar,
// and "Cancel", which ends the program (the main window is hidden while an
// update runs). A parentless, frameless window that stays on top.
//
// GUI thread only.
#pragma once

#include <QDialog>

#include <functional>

class QAbstractButton;
class QDialogButtonBox;
class QLabel;
class QProgressBar;

class UpdateProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateProgressDialog(QWidget *parent = nullptr);

    // What "Cancel" runs; the default ends the application with the code.
    void setQuit(std::function<void(int)> quit) { m_quit = std::move(quit); }

    // "1,023 Bytes", "1.00 KB", "1.50 MB", "2,048.00 GB": GB is the largest
    // unit; digits grouped by the locale.
    static QString formatByteSize(qint64 bytes);

public slots:
    void EventDownloadStart();
    void EventDownloadFinish(const QString &file);
    void EventDownloadProgress(qint64 read, qint64 total);
    void EventDownloadError();
    void EventCheckingFile();
    void EventCheckingFileFailed();
    void EventOpenFailed(const QString &file);
    void on_buttonBox_clicked(QAbstractButton *button);
    void reject() override;

private:
    QLabel *m_label;
    QProgressBar *m_bar;
    QDialogButtonBox *m_buttons;
    std::function<void(int)> m_quit;
};
