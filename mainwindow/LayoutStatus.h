// The layout states: the integers through which every part of the client
// asks the main window to change what it shows or does. The integer travels
// in signalNotifyStatus(int) and the equivalent signals of other objects
// (the keep-alive's 34 and 35, the local stop listener's 38); code compares
// against these names.
#pragma once

namespace LayoutStatus {
enum State : int {
    STATUS_CONNECTING = 1,
    STATUS_CONNECT_TIMEOUT = 2,
    STATUS_CONNECTED = 3,
    STATUS_DISCONNECT = 4,
    STATUS_START_MIRROR = 5,
    STATUS_MIRROR_SUCCESS = 6,
    STATUS_MIRROR_ERROR = 7,
    STATUS_MIRROR_PAUSE = 8,
    STATUS_MIRROR_RESUME = 9,
    STATUS_STOP_MIRROR = 10,
    STATUS_TV_MIRROR = 11,
    STATUS_UNUSED_12 = 12, // emitted by nobody; stored, does nothing
    STATUS_NETWORK_LOST = 13,
    STATUS_NETWORK_RESUME = 14,
    STATUS_REQUEST_REFUSED = 15,
    STATUS_REQUEST_ALLOWED = 16,
    STATUS_REQUEST_TIMEOUT = 17,
    STATUS_CANCEL_REQUEST = 18,
    STATUS_INVITE_CAST = 19,
    STATUS_INVITE_TIMEOUT = 20,
    STATUS_INVITE_CANCELED = 21,
    STATUS_INVITE_ACCEPT = 22,
    STATUS_INVITE_DENY = 23,
    STATUS_CAST_MODE_CHANGED = 24,
    STATUS_MIRROR_MODE_CHANGED = 25,
    STATUS_MULTI_SCREEN_CHANGED = 26,
    STATUS_CAST_STATE_CHANGED = 27,
    STATUS_CHANGE_NAME = 28,
    STATUS_SERVER_RENAMED = 29,
    STATUS_REQUEST_FULLSCREEN = 30,
    STATUS_CANCEL_FULLSCREEN = 31,
    STATUS_RESTART_MIRROR = 32,
    STATUS_SHOW_LOADING = 33,
    STATUS_SERVER_START_MIRROR = 34,
    STATUS_SERVER_STOP_MIRROR = 35,
    STATUS_STOP_MIRROR_RESTORE = 36,
    STATUS_SUPPORT_MIRROR = 37,
    STATUS_EXIT_APP = 38,
    STATUS_SHARE_FILE = 39,
    STATUS_RECEIVER_FILE = 40,
};
constexpr int kFirstState = STATUS_CONNECTING;
constexpr int kLastState = STATUS_RECEIVER_FILE;
} // namespace LayoutStatus

// The pages of the main window's stack, by index.
enum class MainPage : int { NotFound = 0, Devices = 1, Connected = 2, Loading = 3 };

// What a pending request asked the receiver for.
enum class RequestKind : int { None = -1, Cast = 0, TvMirror = 1, FullScreen = 2, ShareFile = 3 };

// Permission modes the receiver announces (-1 until it has sent one).
namespace CastAuthMode {
enum : short { Unknown = -1, Disabled = 0, Allowed = 1, OnRequest = 2 };
}
namespace TvMirrorAuthMode {
enum : short { Unknown = -1, Disabled = 0, WithTouch = 1, WithoutTouch = 2, OnRequest = 3 };
}
