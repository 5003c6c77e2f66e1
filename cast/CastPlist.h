// The binary property lists of the cast session's SETUP and TEARDOWN
// requests, and the readers of the receiver's SETUP replies.
//
// Video stream body: { "streams": [ { "type": 110, "windowStream": true,
//   ["window8upVersion": true,] ["extend_screen": true,] "machine_name": data,
//   "machine_ip": data, "machine_mac_address": data, "showKeyboardMenu": true,
//   "allkeyboard": true } ] }, keys in this order.
// Audio stream body: { "streams": [ { "type": 96, "audioFormat": 16777216 } ] }.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace castplist {

struct VideoStreamInfo
{
    QByteArray machineName; // UTF-8, no terminator
    QByteArray machineIp;   // Latin-1
    QByteArray machineMac;  // Latin-1
    bool window8up = false;
    bool extendScreen = false;
};

QByteArray buildVideoStreamPlist(const VideoStreamInfo &info);
QByteArray buildAudioStreamPlist();

// "casting_win_width", "casting_win_height", "Framerate" and "feature" of a
// video SETUP reply, each a decimal text; nullopt unless the body is a
// binary plist dictionary holding all four (a value that is not text counts
// as 0).
struct VideoSetupReply
{
    int width = 0;
    int height = 0;
    int framerate = 0;
    int feature = 0;
};
std::optional<VideoSetupReply> parseVideoSetupReply(const QByteArray &body);

// "dataPort", "controlPort" and optional "mousePort" of the first dictionary
// of the "streams" array; absent ports, and values outside 1..65535, are 0
// (mousePort: hasMousePort false when absent).
struct AudioSetupReply
{
    int dataPort = 0;
    int controlPort = 0;
    bool hasMousePort = false;
    int mousePort = 0;
};
// nullopt when the body is no binary plist dictionary.
std::optional<AudioSetupReply> parseAudioSetupReply(const QByteArray &body);

} // namespace castplist
