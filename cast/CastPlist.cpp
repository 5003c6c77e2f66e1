/*
 * Builds the SETUP and TEARDOWN bodies as libplist trees turned into binary, and reads reply
 * bodies back into plain structs. A builder fills one stream dictionary, has wrapStream() put it
 * under "streams" and serialises the result. A parser checks the root first and then reads single
 * values through textValue() or portValue(), which turn unusable values into 0. In both directions
 * one PlistPtr owns the root, and with it the whole tree.
 */
#include "cast/CastPlist.h"

#include <plist/plist.h>

#include <memory>

namespace castplist {

namespace {

// plist_t is a plain void pointer, so the default deleter cannot serve; plist_free() releases a
// node together with its children.
struct PlistFree
{
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

QByteArray toBinary(plist_t root)
{
    char *bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    // The bytes are copied here because the buffer belongs to libplist and is freed on the next
    // line.
    const QByteArray bytes(bin, int(length));
    plist_to_bin_free(bin);
    return bytes;
}

PlistPtr fromBinary(const QByteArray &body)
{
    plist_t root = nullptr;
    // A binary plist opens with "bplist" and two version characters, 8 bytes in all. A shorter
    // body or another format, such as an XML plist, leaves the root null, which the parsers turn
    // into nullopt.
    if (body.size() >= 8 && body.startsWith("bplist"))
        plist_from_bin(body.constData(), uint32_t(body.size()), &root);
    return PlistPtr(root);
}

void setData(plist_t dict, const char *key, const QByteArray &bytes)
{
    // The length is passed explicitly, so the bytes need no terminator. The dictionary takes over
    // the new node.
    plist_dict_set_item(dict, key, plist_new_data(bytes.constData(), uint64_t(bytes.size())));
}

// Takes ownership of the stream: it becomes a child of the array, and the array a child of the
// returned root. Callers free only that root; freeing the stream as well would release it twice.
plist_t wrapStream(plist_t stream)
{
    plist_t root = plist_new_dict();
    plist_t streams = plist_new_array();
    plist_array_append_item(streams, stream);
    plist_dict_set_item(root, "streams", streams);
    return root;
}

// Decimal text to int; text that is no number, and values that are no text, give 0.
int textValue(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return 0;
    char *text = nullptr;
    plist_get_string_val(node, &text);
    // Surrounding blanks are dropped, so " 1920 " gives 1920, while "59.9" gives 0 because the
    // whole text must be an integer.
    const int value = QByteArray(text).trimmed().toInt();
    free(text);
    return value;
}

// A missing key arrives as a null node and gives 0, so lookups can be passed in unchecked. A port
// sent as text also gives 0, unlike in textValue().
int portValue(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_UINT)
        return 0;
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    // Checked as sent: the low 32 bits of 2^32 + 8080 are no port of the peer's.
    return value >= 1 && value <= 65535 ? int(value) : 0;
}

} // namespace

QByteArray buildVideoStreamPlist(const VideoStreamInfo &info)
{
    plist_t stream = plist_new_dict();
    plist_dict_set_item(stream, "type", plist_new_uint(110));
    plist_dict_set_item(stream, "windowStream", plist_new_bool(1));
    // The two optional keys are left out when off, not sent as false.
    if (info.window8up)
        plist_dict_set_item(stream, "window8upVersion", plist_new_bool(1));
    if (info.extendScreen)
        plist_dict_set_item(stream, "extend_screen", plist_new_bool(1));
    setData(stream, "machine_name", info.machineName);
    setData(stream, "machine_ip", info.machineIp);
    setData(stream, "machine_mac_address", info.machineMac);
    plist_dict_set_item(stream, "showKeyboardMenu", plist_new_bool(1));
    plist_dict_set_item(stream, "allkeyboard", plist_new_bool(1));
    PlistPtr root(wrapStream(stream));
    return toBinary(static_cast<plist_t>(root.get()));
}

QByteArray buildAudioStreamPlist()
{
    plist_t stream = plist_new_dict();
    plist_dict_set_item(stream, "type", plist_new_uint(96));
    plist_dict_set_item(stream, "audioFormat", plist_new_uint(16777216));
    PlistPtr root(wrapStream(stream));
    return toBinary(static_cast<plist_t>(root.get()));
}

std::optional<VideoSetupReply> parseVideoSetupReply(const QByteArray &body)
{
    const PlistPtr root = fromBinary(body);
    auto *dict = static_cast<plist_t>(root.get());
    if (!dict || plist_get_node_type(dict) != PLIST_DICT)
        return std::nullopt;
    // Looked-up nodes still belong to the root, so they must not be freed and are valid only while
    // it lives.
    plist_t width = plist_dict_get_item(dict, "casting_win_width");
    plist_t height = plist_dict_get_item(dict, "casting_win_height");
    plist_t framerate = plist_dict_get_item(dict, "Framerate");
    plist_t feature = plist_dict_get_item(dict, "feature");
    // Only presence is tested here; a key of the wrong type passes and reads as 0.
    if (!width || !height || !framerate || !feature)
        return std::nullopt;
    VideoSetupReply reply;
    reply.width = textValue(width);
    reply.height = textValue(height);
    reply.framerate = textValue(framerate);
    reply.feature = textValue(feature);
    return reply;
}

std::optional<AudioSetupReply> parseAudioSetupReply(const QByteArray &body)
{
    const PlistPtr root = fromBinary(body);
    auto *dict = static_cast<plist_t>(root.get());
    if (!dict || plist_get_node_type(dict) != PLIST_DICT)
        return std::nullopt;
    AudioSetupReply reply;
    plist_t streams = plist_dict_get_item(dict, "streams");
    // From here on a missing or odd stream list still yields a reply, with its ports at 0; nullopt
    // is kept for bodies that are no dictionary.
    if (!streams || plist_get_node_type(streams) != PLIST_ARRAY || plist_array_get_size(streams) < 1)
        return reply;
    plist_t first = plist_array_get_item(streams, 0);
    if (!first || plist_get_node_type(first) != PLIST_DICT)
        return reply;
    reply.dataPort = portValue(plist_dict_get_item(first, "dataPort"));
    reply.controlPort = portValue(plist_dict_get_item(first, "controlPort"));
    if (plist_t mouse = plist_dict_get_item(first, "mousePort")) {
        // Set by the key's presence alone: a mousePort of 70000 gives hasMousePort true with
        // mousePort 0, so callers need to look at both.
        reply.hasMousePort = true;
        reply.mousePort = portValue(mouse);
    }
    return reply;
}

} // namespace castplist
