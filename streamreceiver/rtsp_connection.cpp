#include "streamreceiver/rtsp_connection.h"

#include "streamreceiver/digest.h"
#include "streamreceiver/raop_logger.h"
#include "streamreceiver/raop_rtp.h"
#include "streamreceiver/raop_server_private.h"
#include "streamreceiver/rsa_private_key.h"
#include "streamreceiver/rtsp_request.h"
#include "streamreceiver/rtsp_response.h"
#include "streamreceiver/stream_net.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

const char kRealm[] = "airplay";
constexpr int kResponseBytes = 512;
constexpr int kNonceBytes = 33;
constexpr int kAesBytes = 16;
constexpr uint64_t kAudioFormatPcm = 4096;
constexpr uint64_t kAudioFormatAlac = 262144;

struct PlistFree { void operator()(plist_t p) const { plist_free(p); } };

// The keys of the first stream of a SETUP or TEARDOWN body; missing keys
// (and a body that is no property list) count as 0.
struct StreamInfo
{
    uint64_t type = 0;
    uint64_t dataPort = 0;
    uint64_t controlPort = 0;
    uint64_t audioFormat = 0;
};

uint64_t uintValue(plist_t dict, const char *key)
{
    plist_t node = plist_dict_get_item(dict, key);
    uint64_t value = 0;
    if (node && plist_get_node_type(node) == PLIST_UINT)
        plist_get_uint_val(node, &value);
    return value;
}

StreamInfo readFirstStream(const char *body, int length)
{
    StreamInfo info;
    plist_t root = nullptr;
    if (length > 0)
        plist_from_bin(body, uint32_t(length), &root);
    if (!root)
        return info;
    if (plist_get_node_type(root) == PLIST_DICT) {
        plist_t streams = plist_dict_get_item(root, "streams");
        if (streams && plist_get_node_type(streams) == PLIST_ARRAY && plist_array_get_size(streams) > 0) {
            plist_t stream = plist_array_get_item(streams, 0);
            if (stream && plist_get_node_type(stream) == PLIST_DICT) {
                info.type = uintValue(stream, "type");
                info.dataPort = uintValue(stream, "dataPort");
                info.controlPort = uintValue(stream, "controlPort");
                info.audioFormat = uintValue(stream, "audioFormat");
            }
        }
    }
    plist_free(root);
    return info;
}

// {"streams": [{"type": t, "dataPort": d (, "controlPort": c)}]} as a binary
// property list.
std::string streamReply(uint64_t type, uint64_t dataPort, bool withControl, uint64_t controlPort)
{
    plist_t root = plist_new_dict();
    plist_t streams = plist_new_array();
    plist_t stream = plist_new_dict();
    plist_dict_set_item(stream, "type", plist_new_uint(type));
    plist_dict_set_item(stream, "dataPort", plist_new_uint(dataPort));
    if (withControl)
        plist_dict_set_item(stream, "controlPort", plist_new_uint(controlPort));
    plist_array_append_item(streams, stream);
    plist_dict_set_item(root, "streams", streams);
    char *bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    std::string bytes = bin ? std::string(bin, length) : std::string();
    plist_to_bin_free(bin);
    plist_free(root);
    return bytes;
}

// The session description of an ANNOUNCE, as far as it is read.
struct SdpDescription
{
    std::string connection;
    std::string rtpmap;
    std::string fmtp;
    std::string rsaaeskey;
    std::string fpaeskey;
    std::string aesiv;
    std::string minLatency;
    bool hasRtpmap = false;
    bool hasFmtp = false;
    bool hasRsaKey = false;
    bool hasFpKey = false;
};

SdpDescription parseSdp(const std::string &text)
{
    SdpDescription sdp;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break; // a last line without a line feed is ignored
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() < 2 || line[1] != '=')
            continue;
        const std::string value = line.substr(2);
        switch (line[0]) {
        case 'c':
            sdp.connection = value;
            break;
        case 'a': {
            const size_t colon = value.find(':');
            if (colon == std::string::npos)
                break;
            const std::string name = value.substr(0, colon);
            const std::string attribute = value.substr(colon + 1);
            if (name == "rtpmap" && !sdp.hasRtpmap) {
                sdp.rtpmap = attribute;
                sdp.hasRtpmap = true;
            } else if (name == "fmtp" && !sdp.hasFmtp) {
                sdp.fmtp = attribute;
                sdp.hasFmtp = true;
            } else if (name == "rsaaeskey") {
                sdp.rsaaeskey = attribute;
                sdp.hasRsaKey = true;
            } else if (name == "fpaeskey") {
                sdp.fpaeskey = attribute;
                sdp.hasFpKey = true;
            } else if (name == "aesiv") {
                sdp.aesiv = attribute;
            } else if (name == "min-latency") {
                sdp.minLatency = attribute;
            }
            break;
        }
        default:
            break; // v=, o=, s=, t= and m= are not used
        }
    }
    return sdp;
}

} // namespace

struct rtsp_connection
{
    raop_server *server = nullptr;
    raop_rtp *rtp = nullptr;
    unsigned char local[16] = {};
    int localLength = 0;
    unsigned char remote[16] = {};
    int remoteLength = 0;
    int codecNote = 1;
    char nonce[kNonceBytes] = {};
};

static std::string addressLine(const unsigned char *bytes, int length)
{
    char text[64] = {};
    if (length == 4) {
        snprintf(text, sizeof text, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    } else if (length == 16) {
        for (int i = 0; i < 16; i += 2)
            snprintf(text + strlen(text), sizeof text - strlen(text), i ? ":%02x%02x" : "%02x%02x",
                     bytes[i], bytes[i + 1]);
    }
    return text;
}

void *rtsp_connection_open(void *opaque, const unsigned char *local, int local_length,
                           const unsigned char *remote, int remote_length)
{
    auto *server = static_cast<raop_server *>(opaque);
    if (!server || !local || !remote || local_length <= 0 || local_length > 16 || remote_length <= 0
        || remote_length > 16)
        return nullptr;
    auto *connection = new (std::nothrow) rtsp_connection;
    if (!connection)
        return nullptr;
    raop_logger_log(server->logger, RAOP_LOG_INFO, "Local: %s", addressLine(local, local_length).c_str());
    raop_logger_log(server->logger, RAOP_LOG_INFO, "Remote: %s", addressLine(remote, remote_length).c_str());
    connection->server = server;
    memcpy(connection->local, local, size_t(local_length));
    connection->localLength = local_length;
    memcpy(connection->remote, remote, size_t(remote_length));
    connection->remoteLength = remote_length;
    connection->codecNote = 1;
    digest_nonce(connection->nonce, sizeof connection->nonce);
    return connection;
}

void rtsp_connection_close(void *opaque)
{
    auto *connection = static_cast<rtsp_connection *>(opaque);
    if (!connection)
        return;
    raop_rtp_free(connection->rtp);
    delete connection;
}

// A new audio stream that takes datagrams only from the control peer.
static raop_rtp *createStream(rtsp_connection *connection, int codec)
{
    raop_server *server = connection->server;
    raop_rtp *rtp = raop_rtp_create(server->logger, &server->callbacks, codec);
    if (rtp)
        raop_rtp_set_remote(rtp, connection->remote, connection->remoteLength);
    return rtp;
}

static void handleAnnounce(rtsp_connection *connection, rtsp_request *request, rtsp_response *response)
{
    raop_server *server = connection->server;
    raop_logger *logger = server->logger;
    int length = 0;
    const char *body = rtsp_request_get_data(request, &length);
    if (!body)
        return;
    const SdpDescription sdp = parseSdp(std::string(body, size_t(length)));
    raop_logger_log(logger, RAOP_LOG_DEBUG, "connection: %s", sdp.connection.c_str());
    raop_logger_log(logger, RAOP_LOG_DEBUG, "rtpmap: %s", sdp.rtpmap.c_str());
    raop_logger_log(logger, RAOP_LOG_DEBUG, "fmtp: %s", sdp.fmtp.c_str());
    // The audio key as the sender wrapped it for our key: not the key itself.
    raop_logger_log(logger, RAOP_LOG_DEBUG, "rsaaeskey: %s", sdp.rsaaeskey.c_str());
    raop_logger_log(logger, RAOP_LOG_DEBUG, "aesiv: %s", sdp.aesiv.c_str());
    raop_logger_log(logger, RAOP_LOG_DEBUG, "fpaeskey: %s", sdp.fpaeskey.c_str());
    if (sdp.fmtp.find("AAC-eld") != std::string::npos)
        connection->codecNote = 3;
    else if (sdp.fmtp.find("AAC") != std::string::npos)
        connection->codecNote = 2;

    if (!(sdp.hasFpKey && !sdp.hasRsaKey)) {
        // The stream is not decrypted here; the key is read only to tell
        // in the log whether it could be.
        unsigned char aesKey[kAesBytes];
        unsigned char aesIv[kAesBytes];
        const int keyLength = rsa_private_key_decrypt_oaep(server->key, aesKey, sizeof aesKey, sdp.rsaaeskey.c_str());
        const int ivLength = rsa_private_key_decode_iv(server->key, aesIv, sizeof aesIv, sdp.aesiv.c_str());
        raop_logger_log(logger, RAOP_LOG_DEBUG, "aeskeylen: %d", keyLength);
        raop_logger_log(logger, RAOP_LOG_DEBUG, "aesivlen: %d", ivLength);
        memset(aesKey, 0, sizeof aesKey);
    }
    raop_rtp_free(connection->rtp);
    // Which decoder an announced stream would need is not known; nothing
    // decodes, and kind 2 keeps blocks empty.
    connection->rtp = createStream(connection, connection->codecNote == 1 ? RAOP_CODEC_PCM : RAOP_CODEC_AAC);
    if (!connection->rtp) {
        raop_logger_log(logger, RAOP_LOG_ERR, "Error initializing the audio decoder");
        rtsp_response_set_disconnect(response, 1);
    }
}

static std::string handleSetup(rtsp_connection *connection, rtsp_request *request,
                               rtsp_response *response, const std::string &address)
{
    raop_server *server = connection->server;
    int length = 0;
    const char *body = rtsp_request_get_data(request, &length);
    if (!body)
        return std::string();
    const StreamInfo stream = readFirstStream(body, length);
    std::string reply;
    if (stream.type == RTSP_STREAM_VIDEO) {
        if (server->callbacks.video_setup)
            server->callbacks.video_setup(address.c_str());
        reply = streamReply(RTSP_STREAM_VIDEO, server->dataPort.load(), false, 0);
    } else if (stream.type == RTSP_STREAM_AUDIO) {
        raop_rtp_free(connection->rtp);
        connection->rtp = nullptr;
        int codec;
        if (stream.audioFormat == kAudioFormatPcm) {
            codec = RAOP_CODEC_PCM;
            raop_logger_log(server->logger, RAOP_LOG_INFO, "conn->raop_rtp create pcmdecoder");
        } else if (stream.audioFormat == kAudioFormatAlac) {
            codec = RAOP_CODEC_ALAC;
            raop_logger_log(server->logger, RAOP_LOG_INFO, "conn->raop_rtp create alacdecoder");
        } else {
            codec = RAOP_CODEC_AAC;
            raop_logger_log(server->logger, RAOP_LOG_INFO, "conn->raop_rtp create aacdecoder");
        }
        unsigned short controlPort = 0, timingPort = 0, dataPort = 0;
        connection->rtp = createStream(connection, codec);
        if (connection->rtp)
            raop_rtp_open(connection->rtp, 1, 0, 0, &controlPort, &timingPort, &dataPort);
        reply = streamReply(RTSP_STREAM_AUDIO, dataPort, true, controlPort);
    }
    rtsp_response_add_header(response, "Session", "DEADBEEF");
    return reply;
}

// The peer's address, for its log lines.
static std::string peerText(const rtsp_connection *connection)
{
    return stream_address_text(connection->remote, connection->remoteLength);
}

static void handleSetParameter(rtsp_connection *connection, rtsp_request *request)
{
    raop_logger *logger = connection->server->logger;
    const std::string peer = peerText(connection);
    const char *type = rtsp_request_get_header(request, "Content-Type");
    if (!type)
        return;
    int length = 0;
    const char *body = rtsp_request_get_data(request, &length);
    const std::string text = body ? std::string(body, size_t(length)) : std::string();
    raop_rtp *rtp = connection->rtp;
    if (!strcmp(type, "text/parameters")) {
        if (!rtp) {
            raop_logger_log_peer(logger, RAOP_LOG_WARNING, peer.c_str(), "RAOP not initialized at SET_PARAMETER");
        } else if (text.compare(0, 8, "volume: ") == 0) {
            raop_rtp_post_volume(rtp, float(strtod(text.c_str() + 8, nullptr)));
        } else if (text.compare(0, 10, "progress: ") == 0) {
            unsigned start = 0, current = 0, end = 0;
            if (sscanf(text.c_str() + 10, "%u/%u/%u", &start, &current, &end) == 3)
                raop_rtp_post_progress(rtp, start, current, end);
        }
    } else if (!strcmp(type, "image/jpeg") || !strcmp(type, "image/png")) {
        raop_logger_log(logger, RAOP_LOG_INFO, "Got image data of %d bytes", length);
        if (rtp)
            raop_rtp_post_coverart(rtp, body, length);
        else
            raop_logger_log_peer(logger, RAOP_LOG_WARNING, peer.c_str(),
                                 "RAOP not initialized at SET_PARAMETER coverart");
    } else if (!strcmp(type, "application/x-dmap-tagged")) {
        raop_logger_log(logger, RAOP_LOG_INFO, "Got metadata of %d bytes", length);
        if (rtp)
            raop_rtp_post_metadata(rtp, body, length);
        else
            raop_logger_log_peer(logger, RAOP_LOG_WARNING, peer.c_str(),
                                 "RAOP not initialized at SET_PARAMETER metadata");
    }
}

static void handleFlush(rtsp_connection *connection, rtsp_request *request)
{
    raop_logger *logger = connection->server->logger;
    int next = -1;
    if (const char *info = rtsp_request_get_header(request, "RTP-Info")) {
        raop_logger_log(logger, RAOP_LOG_INFO, "Flush with RTP-Info: %s", info);
        if (!strncmp(info, "seq=", 4))
            next = int(strtol(info + 4, nullptr, 10));
    }
    if (connection->rtp)
        raop_rtp_request_flush(connection->rtp, next);
    else
        raop_logger_log_peer(logger, RAOP_LOG_WARNING, peerText(connection).c_str(), "RAOP not initialized at FLUSH");
}

static void handleTeardown(rtsp_connection *connection, rtsp_request *request,
                           rtsp_response *response, const std::string &address)
{
    raop_server *server = connection->server;
    int length = 0;
    if (const char *body = rtsp_request_get_data(request, &length)) {
        const uint64_t type = readFirstStream(body, length).type;
        if (type == RTSP_STREAM_VIDEO && server->callbacks.video_close)
            server->callbacks.video_close(address.c_str());
        else if (type == RTSP_STREAM_LOADING && server->callbacks.loading)
            server->callbacks.loading(server->owner, address.c_str());
    }
    rtsp_response_add_header(response, "Connection", "close");
    rtsp_response_set_disconnect(response, 1);
}

void rtsp_connection_handle(void *opaque, rtsp_request *request, rtsp_response **out)
{
    auto *connection = static_cast<rtsp_connection *>(opaque);
    if (!connection || !request || !out)
        return;
    raop_server *server = connection->server;
    raop_logger *logger = server->logger;
    const char *method = rtsp_request_get_method(request);
    const char *url = rtsp_request_get_url(request);
    const char *cseq = rtsp_request_get_header(request, "CSeq");
    if (!method || !cseq)
        return;
    if (!url)
        url = "";

    const std::string address = stream_address_text(connection->remote, connection->remoteLength);
    raop_logger_log(logger, RAOP_LOG_INFO, "(%s)Heartbeat %s-%s", cseq, url, address.c_str());
    rtsp_response *response = rtsp_response_init("RTSP/1.0", 200, "OK");
    if (!response)
        return;

    bool rejected = false;
    if (!strcmp(method, "OPTIONS")) {
        if (server->callbacks.heartbeat)
            server->callbacks.heartbeat(address.c_str());
    } else if (server->password[0]) {
        const char *authorization = rtsp_request_get_header(request, "Authorization");
        if (authorization) {
            raop_logger_log(logger, RAOP_LOG_DEBUG, "Our nonce: %s", connection->nonce);
            raop_logger_log(logger, RAOP_LOG_DEBUG, "Authorization: %s", authorization);
        }
        if (digest_check(kRealm, server->password, connection->nonce, method, url, authorization)) {
            raop_logger_log(logger, RAOP_LOG_DEBUG, "Authentication successful!");
        } else {
            rtsp_response_destroy(response);
            response = rtsp_response_init("RTSP/1.0", 401, "Unauthorized");
            if (!response)
                return;
            const std::string challenge = std::string("Digest realm=\"") + kRealm + "\", nonce=\"" + connection->nonce + "\"";
            rtsp_response_add_header(response, "WWW-Authenticate", challenge.c_str());
            raop_logger_log(logger, RAOP_LOG_DEBUG, "Authentication unsuccessful, sending Unauthorized");
            rejected = true;
        }
    }
    rtsp_response_add_header(response, "CSeq", cseq);
    rtsp_response_add_header(response, "Apple-Jack-Status", "connected; type=analog");
    if (rejected) {
        rtsp_response_finish(response, nullptr, 0);
        *out = response;
        return;
    }

    std::string body;
    if (const char *challenge = rtsp_request_get_header(request, "Apple-Challenge")) {
        char signature[kResponseBytes];
        if (rsa_private_key_sign_challenge(server->key, signature, sizeof signature, challenge,
                                           connection->local, connection->localLength,
                                           server->hwAddress, server->hwAddressLength) == 0) {
            rtsp_response_add_header(response, "Apple-Response", signature);
            raop_logger_log(logger, RAOP_LOG_DEBUG, "Got challenge: %s", challenge);
            raop_logger_log(logger, RAOP_LOG_DEBUG, "Got response: %s", signature);
        } else {
            raop_logger_log_peer(logger, RAOP_LOG_WARNING, address.c_str(), "Can't answer the challenge");
        }
    } else if (!strcmp(method, "POST") && !strcmp(url, "/fp-setup")) {
    } else if (!strcmp(method, "POST") && !strcmp(url, "/auth-setup")) {
        int length = 0;
        const char *data = rtsp_request_get_data(request, &length);
        if (data)
            body.assign(data, size_t(length));
    } else if (!strcmp(method, "OPTIONS")) {
        rtsp_response_add_header(response, "Public",
                                 "ANNOUNCE, SETUP, RECORD, PAUSE, FLUSH, TEARDOWN, OPTIONS, "
                                 "GET_PARAMETER, SET_PARAMETER");
    } else if (!strcmp(method, "ANNOUNCE")) {
        handleAnnounce(connection, request, response);
    } else if (!strcmp(method, "SETUP")) {
        body = handleSetup(connection, request, response, address);
    } else if (!strcmp(method, "SET_PARAMETER")) {
        handleSetParameter(connection, request);
    } else if (!strcmp(method, "FLUSH")) {
        handleFlush(connection, request);
    } else if (!strcmp(method, "TEARDOWN")) {
        handleTeardown(connection, request, response, address);
    } else if (!strcmp(method, "RECORD")) {
        rtsp_response_add_header(response, "Audio-Latency", "3750");
    } else if (!strcmp(method, "GET_PARAMETER")) {
        rtsp_response_add_header(response, "Content-Type", "text/parameters");
        body = "Volume 1.000000";
    }
    rtsp_response_finish(response, body.data(), int(body.size()));
    raop_logger_log(logger, RAOP_LOG_DEBUG, "Handled request %s with URL %s", method, url);
    *out = response;
}
