// The local control API's one-shot requests to a receiver's command port
// (TCP 8121): probe a receiver by its IPv4 address, a 6-digit or an 8-letter
// code; check a password; read its extra information. The exchanges are
// those of ReceiverCommandPort (connect/README.md has the bytes); each reply
// is read until it is complete (a JSON reply until it parses as one object,
// a password check until it holds "success") or its wait ends.
//
// Results, each request answered by exactly one signal:
//   connectDevice  address   connectResultSignal(result, name)
//                  code      connectResultSignal(result, address, name)
//                  unusable  connectResultSignal(0, "0.0.0.0", "") at once
//     result: 0 failed, 1 reached (code accepted), 2 reached and it asks for
//     a password (address probes only).
//   checkPassword  checkPsResultSignal(1 accepted, 0 not)
//   getExtraInfo   getExtraInfoSignal(text; empty when none)
//
// Threads: create and call the helper on one thread (the API controller's);
// its signals are emitted there. Each request copies its parameters and
// runs on a fresh thread of its own that ends with it. At most one request
// runs at a time: busy is claimed with one atomic test-and-set when a
// request is made, and a request made while another runs is answered at
// once with its failure value. Destroying the helper cancels the request in
// progress and waits for its thread.
#pragma once

#include "app/WorkerThread.h"
#include "protocol/ReceiverPorts.h"

#include <QAtomicInt>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

class ReceiverCommandPort;

class ConnectDeviceHelper : public QObject
{
    Q_OBJECT
public:
    // Waits of the command-port exchanges, in milliseconds.
    struct Timeouts
    {
        int addressConnectMs = 2000;   // probe by address
        int addressReplyMs = 2000;     // its server information
        int letterConnectMs = 4000;    // 8-letter code
        int letterCheckMs = 4000;      // its code check
        int digitConnectMs = 3000;     // 6-digit code, per candidate address
        int digitCheckMs = 3000;
        int codeServerInfoMs = 2000;   // server information after an accepted code
        int passwordConnectMs = 3000;  // password check
        int passwordCheckMs = 3000;
        int extraInfoConnectMs = 3000; // extra information
        int extraInfoReplyMs = 3000;
        int portQueryMs = 2000;        // listened ports
    };
    using LocalAddressProvider = std::function<QStringList()>;

    // Result values of the probes and the password check.
    enum Result { Failed = 0, Reached = 1, NeedsPassword = 2 };

    explicit ConnectDeviceHelper(QObject *parent = nullptr);
    ~ConnectDeviceHelper() override;

    // The receiver's command port (8121; tests point it at a fake).
    void setCommandPort(quint16 port) { m_commandPort = port; }
    void setTimeouts(const Timeouts &timeouts) { m_timeouts = timeouts; }
    // The PC's IPv4 addresses that complete a 6-digit code (default: those
    // with a gateway, HardInfoManager::getAllLocalIPs).
    void setLocalAddressProvider(LocalAddressProvider provider) { m_localAddresses = std::move(provider); }

    bool isBusy() const { return m_busy.loadAcquire() != 0; }

    // Probes the receiver named by text: 8 letters (any case) or 6 digits are
    // a receiver code, else text that is a whole decimal dotted quad
    // (Ipv4Address) is the address.
    // A started probe first resets the process-wide port table
    // (socketPortTool::init), which a receiver's port report then updates:
    // the main window's next connection reads the same table. Text holding
    // CR, LF or NUL is unusable.
    void connectDevice(const QString &text);
    // Checks a password on the receiver at ip. A password holding CR, LF or
    // NUL is refused (result 0) without contacting the receiver.
    void checkPassword(const QString &ip, const QString &password);
    // Reads "extraInfo" from the receiver's server information.
    void getExtraInfo(const QString &ip);

    // On an open command-port connection: asks for the listened ports and
    // returns the report text (empty when none came); the caller applies it
    // to the port table (socketPortTool::pausePortJson) on its own thread.
    static QString getDynamicPort(ReceiverCommandPort &port, int timeoutMs);
    // The addresses a 6-digit code may stand for: for each local address,
    // the code's address on its network, then its ".1" address unless
    // listed already.
    QStringList buildCandidateIps(const QString &code) const;

signals:
    void connectResultSignal(int result, QString name);
    void connectResultSignal(int result, QString ip, QString name);
    void checkPsResultSignal(int result);
    void getExtraInfoSignal(QString infor);

public:
    struct Request;
    struct Outcome;

private:
    bool claimBusy();
    void startWorker(const QSharedPointer<Request> &request);
    void deliver(const QSharedPointer<Request> &request, const Outcome &outcome);
    void answerAtOnce(const Request &request);

    QAtomicInt m_busy{0};
    QSharedPointer<Request> m_current;
    workerthread::OneShotThreads m_threads;
    quint16 m_commandPort = ReceiverPorts::kCommand;
    Timeouts m_timeouts;
    LocalAddressProvider m_localAddresses;
};
