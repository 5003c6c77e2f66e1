#include "streamreceiver/raop_server.h"

#include "streamreceiver/httpd.h"
#include "streamreceiver/raop_server_private.h"
#include "streamreceiver/rsa_private_key.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

raop_server *raop_server_create(int max_clients, const ridevez_callbacks *callbacks,
                                const char *pem_key, int unused, void *owner)
{
    (void)unused;
    if (!callbacks || stream_net_startup() < 0)
        return nullptr;
    if (!callbacks->audio_init || !callbacks->audio_process || !callbacks->audio_destroy)
        return nullptr;
    auto *server = new (std::nothrow) raop_server;
    if (!server)
        return nullptr;
    server->owner = owner;
    server->logger = raop_logger_init();
    if (!server->logger) {
        delete server;
        return nullptr;
    }
    const httpd_callbacks entries{server, rtsp_connection_open, rtsp_connection_handle,
                                  rtsp_connection_close, nullptr};
    server->server = httpd_create(server->logger, &entries, max_clients);
    if (!server->server) {
        raop_logger_destroy(server->logger);
        delete server;
        return nullptr;
    }
    server->callbacks = *callbacks;
    server->key = rsa_private_key_init(pem_key);
    if (!server->key) {
        httpd_free(server->server);
        raop_logger_destroy(server->logger);
        delete server;
        return nullptr;
    }
    return server;
}

raop_server *raop_server_create_from_file(int max_clients, const ridevez_callbacks *callbacks,
                                          const char *key_file, int unused, void *owner, int *error)
{
    int dummy;
    if (!error)
        error = &dummy;
    *error = 0;
    FILE *file = key_file ? fopen(key_file, "rb") : nullptr;
    if (!file) {
        *error = -1;
        return nullptr;
    }
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    const bool failed = ferror(file);
    fclose(file);
    if (failed) {
        *error = -3;
        return nullptr;
    }
    raop_server *server = raop_server_create(max_clients, callbacks, text.c_str(), unused, owner);
    std::fill(text.begin(), text.end(), '\0');
    return server;
}

void raop_server_destroy(raop_server *server)
{
    if (!server)
        return;
    raop_server_stop(server);
    httpd_free(server->server);
    rsa_private_key_free(server->key);
    raop_logger_destroy(server->logger);
    delete server;
}

int raop_server_start(raop_server *server, unsigned short *port, const unsigned char *hw_address,
                      int hw_address_length, const char *password)
{
    if (!server || !port || (!hw_address && hw_address_length > 0) || hw_address_length < 0)
        return -1;
    if (hw_address_length > RAOP_HW_ADDRESS_MAX)
        return -1;
    if (password && strlen(password) > size_t(RAOP_PASSWORD_MAX))
        return -1;
    // Not while the server runs: its thread reads these.
    if (httpd_is_running(server->server)) {
        unsigned short again = *port;
        return httpd_listen(server->server, &again);
    }
    memset(server->password, 0, sizeof server->password);
    if (password)
        memcpy(server->password, password, strlen(password));
    if (hw_address_length > 0)
        memcpy(server->hwAddress, hw_address, size_t(hw_address_length));
    server->hwAddressLength = hw_address_length;
    return httpd_listen(server->server, port);
}

void raop_server_stop(raop_server *server)
{
    if (server)
        httpd_shutdown(server->server);
}

int raop_server_is_running(raop_server *server)
{
    return server ? httpd_is_running(server->server) : 0;
}

void raop_server_request_reset(raop_server *server)
{
    if (server)
        httpd_request_reset(server->server);
}

void raop_server_set_accept_filter(raop_server *server, const stream_accept_filter &filter)
{
    if (server)
        httpd_set_accept_filter(server->server, filter);
}

void raop_server_set_data_port(raop_server *server, unsigned short port)
{
    if (server)
        server->dataPort = port;
}

void raop_server_set_log_level(raop_server *server, int level)
{
    if (server)
        raop_logger_set_level(server->logger, level);
}

void raop_server_set_log_sink(raop_server *server, raop_log_callback_t sink, void *context)
{
    if (server)
        raop_logger_set_callback(server->logger, sink, context);
}
