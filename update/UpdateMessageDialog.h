// The update offer: the release notes of the offered version and "Upgrade",
// "Cancel" and "Ignore". Nothing is downloaded before "Upgrade"; "Ignore"
// stores the offered version as skipped. Closing the window ends the
// program (the main window is hidden while the offer shows). A parentless
// window that stays on top.
//
// GUI thread only.
#pragma once

#include <QByteArray>
#include <QDialog>

#include <functional>

class QPushButton;
class QTextEdit;

class UpdateMessageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateMessageDialog(QWidget *parent = nullptr);

    // What closing the window runs; the default ends the application.
    void setQuit(std::function<void(int)> quit) { m_quit = std::move(quit); }
    int offeredVersionCode() const { return m_offeredVersionCode; }

signals:
    void EventdownLoadVersion();
    void EventCancel();
    void EventIgnore();

public slots:
    void on_BtnOk_clicked();
    void on_BtnCancel_clicked();
    void on_BtnIgnore_clicked();
    void Slot_EventNewVersion(const QByteArray &data);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QTextEdit *m_content;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_ignore;
    int m_offeredVersionCode = 0;
    std::function<void(int)> m_quit;
};
