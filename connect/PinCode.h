// PinCode: turns a PIN code typed by the user into a receiver's address by
// asking the PIN lookup web service (an HTTP POST of "tv_pin_code" to its
// "/auth.php" endpoint), then checks that the receiver at that address
// accepts a connection on its command port. Every step is reported through
// pincode_status. Beside it, the address/short-code conversions of the same
// service.
//
// The endpoint is the setting "PinCode/LookupUrl" in settings.ini; its
// default names a host that does not exist, so nothing leaves the PC until
// it is configured.
//
// Threads: the object, its network access manager, its timers and the
// command-port check all live on the creating thread (no worker thread is
// needed: the check is a non-blocking connect), so a lookup after a
// successful one works the same way.
#pragma once

#include "protocol/ReceiverPorts.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTcpSocket;
class QTimer;

class PinCode : public QObject
{
    Q_OBJECT
public:
    // Values of pincode_status.
    enum Status {
        StatusLookupSent = 0,
        StatusReceiverAnswers = 1,     // the receiver accepted a connection on its command port
        StatusLookupFailed = -1,       // network error, or no reply in time
        StatusReceiverSilent = -2,     // no connection to the returned address in time
        StatusBadReply = -3,           // not a JSON object, "status" not "OK", or no usable "ipAddress"
    };

    static constexpr int kLookupTimeoutMs = 6000;
    static constexpr int kCheckTimeoutMs = 4000;
    static constexpr quint16 kCommandPort = ReceiverPorts::kCommand;
    // A lookup reply is a small JSON object; anything larger is refused.
    static constexpr qint64 kMaxReplyBytes = 64 * 1024;

    static const char kUrlSettingKey[];
    static const char kDefaultUrl[];
    // The endpoint from settings.ini, or the default.
    static QString configuredUrl();

    explicit PinCode(QObject *parent = nullptr);
    ~PinCode() override;

    void checkPinCode(const QString &pin);
    // The address of the last successful lookup, empty before any PIN.
    QString getIpAddress() const;
    void resetUrl();
    void setUrl(const QString &url) { m_url = url; }
    QString url() const { return m_url; }

    // Injectable for tests.
    void setTimeouts(int lookupMs, int checkMs);
    void setCommandPort(quint16 port) { m_commandPort = port; }

    // Address and short-code conversions.
    // "a.b.c.d" to a number: each dotted part's low 8 bits appended (value * 256 + part).
    static quint64 ipToNumber(const QString &ip);
    // The number's hex digits (one zero put in front when fewer than 8), each pair as a decimal and a dot.
    static QString numberToIp(quint64 number);
    // Base 16 / base 32 (digits 0-9 then A-...), left-padded with zeros to at least 7 characters.
    static QString toHexCode(quint32 number);
    static QString toBase32Code(quint32 number);
    // value = (value << 5) | digit: 0-9 are 0-9, A-Z are 10-35, any other character its code minus 48.
    static quint64 codeToNumber(const QString &code);

signals:
    void pincode_status(int status);

public slots:
    void doWork();
    void checkFinish(QNetworkReply *reply);
    void AbortPost();

private:
    void finishCheck(int status);

    QPointer<QTcpSocket> m_checkSocket;
    QString m_pinCode;
    QString m_ipAddress;
    QNetworkAccessManager *m_manager = nullptr;
    bool m_pending = false;
    QPointer<QNetworkReply> m_reply;
    bool m_replyTooLarge = false;
    QTimer *m_lookupTimer = nullptr;
    QTimer *m_checkTimer = nullptr;
    QString m_url;
    int m_lookupTimeoutMs = kLookupTimeoutMs;
    int m_checkTimeoutMs = kCheckTimeoutMs;
    quint16 m_commandPort = kCommandPort;
};
