// Asks the user whether to save a file that the connected receiver offers,
// and where. Each offer gets a number and is answered exactly once through
// offerAnswered(): Saved with the chosen path, Refused, or TimedOut when the
// user gave no answer within 10 s. The dialog is not modal: a new offer
// while one is shown answers the shown one Refused and shows the new one.
// The dialog transfers nothing itself. GUI thread only.
#pragma once

#include "widgets/ShadowFrameDialog.h"

#include <QPointer>

#include <functional>
#include <memory>

class OfferClock;
class QFileDialog;
class QLabel;
class QPushButton;

class DialogSaveFile : public ShadowFrameDialog
{
    Q_OBJECT
public:
    enum Result { Refused = 0, Saved = 1, TimedOut = 10 };
    static constexpr int kAnswerTimeMs = 10000;

    // Asks for the place to save: caption, proposed path; calls done once
    // with the chosen path, or an empty one when the user cancelled.
    using SaveChooser = std::function<void(const QString &caption, const QString &startPath,
                                           const std::function<void(const QString &path)> &done)>;

    explicit DialogSaveFile(QWidget *parent = nullptr);
    ~DialogSaveFile() override;

    // Shows the offer of fileName from the receiver and returns the offer's
    // number (from 1 upwards). The caller may move the dialog afterwards.
    int showMessage(const QString &receiverName, const QString &fileName);
    // The path chosen for the last offer that reached the save chooser.
    QString savePath() const { return m_savePath; }
    // The offer waiting for an answer; 0 when none.
    int currentOffer() const { return m_offer; }

    // The offered name as a default file name: one component, no leading
    // dots (the user still picks the folder).
    static QString defaultFileName(const QString &offered);

    // For tests: a clock to advance by hand, a chooser without a native dialog.
    void setClock(std::unique_ptr<OfferClock> clock);
    void setSaveChooser(SaveChooser chooser);

signals:
    // Once per offer; savePath is empty unless result is Saved.
    void offerAnswered(int offer, int result, const QString &savePath);

public slots:
    // Esc and closing the window refuse the shown offer.
    void reject() override;

private slots:
    void on_btn_cancel_clicked();
    void on_btn_save_clicked();
    void checkTimeout();

private:
    void buildForm();
    void applyScaling();
    void answer(int offer, int result);
    void chooseWithFileDialog(const QString &caption, const QString &startPath,
                              const std::function<void(const QString &)> &done);

    QLabel *m_message = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QString m_fileName;
    QString m_savePath;
    std::unique_ptr<OfferClock> m_clock;
    SaveChooser m_chooser;
    QPointer<QFileDialog> m_fileDialog;
    int m_lastOffer = 0;
    int m_offer = 0;
    bool m_choosing = false;
    qint64 m_offerStartMs = 0;
};
