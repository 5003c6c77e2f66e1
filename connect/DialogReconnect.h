// The card that counts the restarts of a cast that broke off ("Network error!
// Reconnecting: 3 (Total : 10)") with a Cancel button. It counts the attempts
// itself: the eleventh addReconnectCount closes it and ends the sequence.
// Shown without a local event loop; Cancel closes and resets it, then emits
// reconnectCancelSignal. GUI thread only.
#pragma once

#include "widgets/CardDialog.h"

class QLabel;
class QPushButton;

class DialogReconnect : public CardDialog
{
    Q_OBJECT
public:
    static constexpr int kDefaultLimit = 10;

    explicit DialogReconnect(QWidget *parent = nullptr);
    ~DialogReconnect() override;

    // Counts one attempt and shows it; past the limit: closes, count 0, flag off.
    void addReconnectCount();
    // Closes; count 0, flag off.
    void closeReconnect();
    // Sets the flag and restarts the count from 0 (the card stays as it is).
    void setReconnect(bool reconnect);
    bool isReconnect() const { return m_reconnect; }
    int count() const { return m_count; }
    int limit() const { return m_limit; }

signals:
    void reconnectCancelSignal();

public slots:
    void on_btn_cancel_request_clicked();

private:
    void endSequence();

    QLabel *m_message = nullptr;
    QPushButton *m_cancel = nullptr;
    int m_count = 0;
    bool m_reconnect = false;
    int m_limit = kDefaultLimit;
};
