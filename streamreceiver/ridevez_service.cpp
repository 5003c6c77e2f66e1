#include "streamreceiver/ridevez_service.h"

#include "streamreceiver/StreamReceiverOwner.h"
#include "streamreceiver/raop_server.h"
#include "streamreceiver/ridevez_callbacks.h"
#include "streamreceiver/stream_log.h"
#include "streamreceiver/tcpserver.h"

#include <QDebug>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <set>

namespace {

constexpr int kMaxClients = 48;

// Entries 5 and 7 reach the owner through this; written once by
// ridevez_init before any server thread starts.
std::atomic<StreamReceiverOwner *> g_owner{nullptr};

void videoSetup(const char *) { qDebug() << "video_setup"; }
void videoClose(const char *) { qDebug() << "video_close"; }
void heartbeat(const char *) {}
void packet(const char *address, const unsigned char *payload, int length, int type)
{
    if (StreamReceiverOwner *owner = g_owner.load())
        owner->dispatchPacket(address, payload, length, type);
}
void *audioInit(void *, int bits, int channels, int rate)
{
    qDebug() << "audio_init" << bits << channels << rate;
    return nullptr;
}
void audioProcess(void *, void *, const char *address, const unsigned char *data, int length, int codec)
{
    if (StreamReceiverOwner *owner = g_owner.load())
        owner->receiveAudio(address, data, length, codec);
}
void audioDestroy(void *, void *) { qDebug() << "audio_destroy"; }
void audioFlush(void *, void *) { qDebug() << "audio_flush"; }
void audioSetVolume(void *, void *, float) { qDebug() << "audio_set_volume"; }
void audioSetMetadata(void *, void *, const void *, int) { qDebug() << "audio_set_metadata"; }
void audioSetCoverart(void *, void *, const void *, int) { qDebug() << "audio_set_coverart"; }
// The control server's warnings and errors in the program's log (its
// information and debug lines stay off: they hold the peer's every request).
// Each line is one line already, and those about a peer are rate-limited.
void toProgramLog(void *, int level, const char *text)
{
    if (level <= RAOP_LOG_ERR)
        qCCritical(lcStreamReceiver, "control server: %s", text);
    else
        qCWarning(lcStreamReceiver, "control server: %s", text);
}

} // namespace

struct ridevez_service
{
    raop_server *raop = nullptr;
    tcpserver *data = nullptr;
    ridevez_callbacks callbacks{};
    StreamReceiverOwner *owner = nullptr; // the one g_owner points at while this record lives
    std::mutex mutex; // serialises start and stop
    std::vector<unsigned char> hwAddress;
    std::string password;
    unsigned short controlPort = 0;
    std::mutex allowedMutex;
    std::set<std::string> allowed; // raw address bytes
    std::set<std::string> refusedControl;
};

static int allowSender(void *context, const unsigned char *address, int length)
{
    auto *service = static_cast<ridevez_service *>(context);
    std::lock_guard<std::mutex> lock(service->allowedMutex);
    return service->allowed.count(std::string(reinterpret_cast<const char *>(address), size_t(length))) > 0;
}

// The control server's refusals are logged here, once per address.
static int allowControlSender(void *context, const unsigned char *address, int length)
{
    if (allowSender(context, address, length))
        return 1;
    auto *service = static_cast<ridevez_service *>(context);
    bool first;
    {
        std::lock_guard<std::mutex> lock(service->allowedMutex);
        first = service->refusedControl.insert(std::string(reinterpret_cast<const char *>(address), size_t(length))).second;
    }
    if (first)
        qCWarning(lcStreamReceiver).noquote() << "control server refused a sender it was not told to accept:"
                                              << QString::fromStdString(stream_address_text(address, length));
    return 0;
}

ridevez_service *ridevez_init(StreamReceiverOwner *owner, ridevez_loading_callback loading,
                              const ridevez_config &config)
{
    g_owner = owner;
    auto *service = new (std::nothrow) ridevez_service;
    if (!service)
        return nullptr;
    service->owner = owner;
    ridevez_callbacks &table = service->callbacks;
    table.context = nullptr;
    table.video_setup = videoSetup;
    table.video_close = videoClose;
    table.loading = loading;
    table.heartbeat = heartbeat;
    table.packet = packet;
    table.audio_init = audioInit;
    table.audio_process = audioProcess;
    table.audio_destroy = audioDestroy;
    table.audio_flush = audioFlush;
    table.audio_set_volume = audioSetVolume;
    table.audio_set_metadata = audioSetMetadata;
    table.audio_set_coverart = audioSetCoverart;
    service->hwAddress = config.hwAddress;
    service->password = config.password;
    service->controlPort = config.controlPort;

    service->raop = raop_server_create(kMaxClients, &table, config.keyPem.c_str(), 0, owner);
    service->data = tcpserver_create(config.dataPort, &table);
    const stream_accept_filter filter{allowSender, service};
    tcpserver_set_accept_filter(service->data, filter);
    if (service->raop) {
        raop_server_set_accept_filter(service->raop, stream_accept_filter{allowControlSender, service});
        raop_server_set_log_level(service->raop, RAOP_LOG_WARNING);
        raop_server_set_log_sink(service->raop, toProgramLog, nullptr);
        qCDebug(lcStreamReceiver) << "RidEvez init success.";
    } else {
        qCDebug(lcStreamReceiver) << "RidEvez init faliled.";
    }
    return service;
}

int ridevez_start(ridevez_service *service)
{
    if (!service)
        return 0;
    std::lock_guard<std::mutex> lock(service->mutex);
    // Both servers must listen for a stream to arrive: a data port held by
    // another program fails the start as the control port does.
    const int dataResult = tcpserver_start(service->data);
    int result = -1;
    if (service->raop) {
        raop_server_set_data_port(service->raop, tcpserver_get_port(service->data));
        result = raop_server_start(service->raop, &service->controlPort, service->hwAddress.data(),
                                   int(service->hwAddress.size()),
                                   service->password.empty() ? nullptr : service->password.c_str());
    }
    if (dataResult < 0)
        result = -1;
    if (result < 0)
        qCDebug(lcStreamReceiver) << "RidEvez start failed.";
    else
        qCDebug(lcStreamReceiver) << "RidEvez start success.";
    return result;
}

void ridevez_stop(ridevez_service *service)
{
    if (!service)
        return;
    std::lock_guard<std::mutex> lock(service->mutex);
    tcpserver_stop(service->data);
    if (service->raop)
        raop_server_stop(service->raop);
}

void ridevez_free(ridevez_service *service)
{
    if (!service)
        return;
    ridevez_stop(service);
    raop_server_destroy(service->raop);
    tcpserver_free(service->data);
    // The servers' threads are joined: nothing reads g_owner for this record
    // any more. Forget its owner unless a later record has replaced it, so a
    // freed owner is never called.
    StreamReceiverOwner *mine = service->owner;
    g_owner.compare_exchange_strong(mine, nullptr);
    delete service;
}

static std::string addressBytes(const char *address)
{
    unsigned a, b, c, d;
    char extra;
    if (!address || sscanf(address, "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) != 4 || a > 255 || b > 255
        || c > 255 || d > 255)
        return std::string();
    const char bytes[4] = {char(a), char(b), char(c), char(d)};
    return std::string(bytes, 4);
}

void ridevez_allow_address(ridevez_service *service, const char *address)
{
    const std::string bytes = addressBytes(address);
    if (!service || bytes.empty())
        return;
    std::lock_guard<std::mutex> lock(service->allowedMutex);
    service->allowed.insert(bytes);
}

void ridevez_disallow_address(ridevez_service *service, const char *address)
{
    const std::string bytes = addressBytes(address);
    if (!service || bytes.empty())
        return;
    std::lock_guard<std::mutex> lock(service->allowedMutex);
    service->allowed.erase(bytes);
}

void ridevez_clear_allowed(ridevez_service *service)
{
    if (!service)
        return;
    std::lock_guard<std::mutex> lock(service->allowedMutex);
    service->allowed.clear();
}

unsigned short ridevez_control_port(const ridevez_service *service)
{
    return service ? service->controlPort : 0;
}

unsigned short ridevez_data_port(const ridevez_service *service)
{
    return service ? tcpserver_get_port(service->data) : 0;
}
