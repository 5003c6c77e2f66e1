// Payload types of the mirror data channel, as the stream receiver hands them on.
#pragma once

namespace payloadtype {

enum : int {
    kScreenConfig = 256,   // screen SPS/PPS
    kScreenFrame = 257,
    kCameraConfig = 512,   // room camera SPS/PPS
    kCameraFrame = 513,
};

inline bool isCamera(int type) { return type == kCameraConfig || type == kCameraFrame; }

} // namespace payloadtype
