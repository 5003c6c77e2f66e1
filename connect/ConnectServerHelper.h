// Turns what the user or the command line names as a receiver into one
// connect request for the main window: a clicked row of the receiver list,
// typed text (an IPv4 address, an 8-letter or a 6-digit receiver code), or an
// address from the command line. Depending on the receiver's feature mask it
// answers from the discovery record at once, or first asks the receiver on
// its command port for its password configuration (or checks the code), its
// server information and its listened ports.
//
// Threads: the entries, cancelConnectEvent and the history slots are called
// on the owner's (GUI) thread, and every signal is emitted there. Each
// querying attempt runs on a fresh thread with its own copy of its inputs
// and reports back through a queued call. At most one attempt runs: an entry
// made while one runs is refused (busy is claimed with one atomic
// test-and-set).
#pragma once

#include "app/WorkerThread.h"
#include "protocol/ReceiverPorts.h"

#include <QAtomicInt>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>


class ConnectServerHelper : public QObject
{
    Q_OBJECT
public:
    // Time-outs of the command-port exchanges, in milliseconds.
    struct Timeouts
    {
        int addressConnectMs = 2000; // typed address, list query, command line
        int addressReplyMs = 2000;   // password configuration and server information
        int letterConnectMs = 4000;  // 8-letter code
        int letterReplyMs = 4000;    // its code check and server information
        int digitConnectMs = 3000;   // 6-digit code, per candidate address
        int digitCheckMs = 3000;
        int digitServerInfoMs = 4000;
        int portQueryMs = 2000;      // listened ports
        int replyIdleGapMs = 150;    // quiet spell that ends a text reply
    };
    using LocalAddressProvider = std::function<QStringList()>;

    // The process-wide helper, created on first use (under a mutex).
    static ConnectServerHelper *getInstance();

    // Separate helpers are for tests; the client uses getInstance.
    explicit ConnectServerHelper(QObject *parent = nullptr);
    // Cancels the attempt in progress and waits for its thread.
    ~ConnectServerHelper() override;

    // The receiver's command port (8121) and, for tests, an address that every
    // attempt connects to instead of the receiver's (empty: the receiver's).
    void setCommandPort(quint16 port) { m_commandPort = port; }
    void setCommandHostOverride(const QString &host) { m_hostOverride = host; }
    void setTimeouts(const Timeouts &timeouts) { m_timeouts = timeouts; }
    // The PC's IPv4 addresses that complete a 6-digit code (default: the
    // addresses that have a gateway, HardInfoManager::getAllLocalIPs).
    void setLocalAddressProvider(LocalAddressProvider provider) { m_localAddresses = std::move(provider); }

    // True while an attempt runs; the pages ignore a submit meanwhile.
    bool busy() const { return m_busy.loadAcquire() != 0; }

    // A receiver named on the command line; the port table is left as it is.
    void connectDeviceByCmd(const QString &ip, const QString &name);
    void showIPConnectHistory(const QString &text);
    void hideIPConnectHistory();

    static bool isSystem64Bit();
    // For each local address: the code's address on its network, then its
    // ".1" address unless listed already.
    static QStringList buildCandidateIps(const QString &code, const QStringList &localIps);

signals:
    void connect_device_signal(QString ip, bool isTarnelPro, QString name, bool havePassword, bool byIp,
                               bool isPreviewV2, bool isProVsion, QString pincode, bool byCmd, bool isWindows,
                               int product_type = -1);
    void signalGetServerInforError();
    void showIPConnectHistorySignal(QString text);
    void hideIPConnectHistorySignal();
    void signalIPError();
    void connecttingSignal();
    void connectFinishSignal();

public slots:
    void on_btn_enter_clicked(QString pincode, bool formDeviceList = false);
    void on_clicked_connect_device(QString ip, QString name, QString sn);
    void cancelConnectEvent();

public:
    struct Attempt;
    struct Outcome;

private:
    bool claimBusy(int *id, const char *entry);
    void releaseBusy(int id);
    void emitFromRecord(const QString &ip, const QString &name, const QString &sn, bool byIp);
    void startWorker(const QSharedPointer<Attempt> &attempt);
    void deliver(const QSharedPointer<Attempt> &attempt, const Outcome &outcome);

    QAtomicInt m_busy{0}; // id of the running attempt, 0 when idle
    int m_nextId = 0;
    QSharedPointer<Attempt> m_current;
    workerthread::OneShotThreads m_threads;
    quint16 m_commandPort = ReceiverPorts::kCommand;
    QString m_hostOverride;
    Timeouts m_timeouts;
    LocalAddressProvider m_localAddresses;
};
