// Request handling of one control connection: every reply carries the
// request's CSeq and the fixed status header; a challenge is answered with
// the key's signature; SETUP and TEARDOWN name a stream type in a binary
// property list (110 video, 96 audio, 119 the stream whose end is the
// loading notice). The entries are declared in raop_server_private.h.
#pragma once

// Stream types of SETUP and TEARDOWN bodies.
enum rtsp_stream_type : unsigned long long {
    RTSP_STREAM_AUDIO = 96,
    RTSP_STREAM_VIDEO = 110,
    RTSP_STREAM_LOADING = 119,
};
