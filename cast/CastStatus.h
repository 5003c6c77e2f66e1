// How a cast is going, as one integer. The session (desktop_rtsp) reports it
// to the window through notifyStatus(int); the video sender (desktop_namager)
// keeps its failure in errorCode(), which the session passes on unchanged.
// 0 is the first frame sent when the session reports it, and "no failure" in
// the video sender's errorCode().
#pragma once

namespace CastStatus {
enum Code : int {
    FirstFrameSent = 0,
    ControlConnectFailed = 256, // the session's control connection not open in time
    StreamLost = 259,           // a stream connection lost, or a frame send found it closed or stuck
    VideoConnectFailed = 260,   // the video data connection not open in time
    WindowClosed = -261,        // the shared window was closed
    NoScreenSize = -262,        // the whole screen had no size to capture for too long
};
} // namespace CastStatus
