// How a source picture is fitted into the box a receiver asks for, and the
// rate-control values the software encoder derives from its arguments.
// Pure functions, callable from any thread.
#pragma once

#include <QSize>

// The picture size a srcWidth x srcHeight source is encoded at when the
// receiver wants at most boxWidth x boxHeight. The box is given landscape and
// is turned for a portrait source, so a standing source keeps standing. The
// source size is kept when the box's area is not smaller than the source's,
// or when the box is empty (no limit asked for). Otherwise both sides are
// divided by the larger ratio in single precision and truncated, so the
// picture keeps its aspect and fits the box. Never less than 1 x 1 for a
// non-empty source.
QSize fitEncodeSize(int srcWidth, int srcHeight, int boxWidth, int boxHeight);

// Each side rounded up to an even number, as planar 4:2:0 needs.
QSize evenEncodeSize(const QSize &size);

// Frame rate, key-frame spacing and bit rate of the software encoder.
struct SoftwareRateControl
{
    int timeBaseFps = 0;     // time base is 1 / timeBaseFps
    int gopSize = 0;         // frames between periodic IDR pictures
    int keyIntMin = 0;       // minimum frames between key frames
    int bitRate = 0;         // bits per second
    int maxRate = 0;         // bits per second, 0 = no cap
    int bufferSizeBits = 0;  // rate-control buffer
    float qcompress = 0.5f;
    float qblur = 0.5f;
};

// Frame rates above 20 are encoded with the time base of 20 (the rate control
// then grants each frame the budget of a 20 fps stream); a rate <= 0 is taken
// as 20. bitRate <= 0 picks a default by the source's area. The quality flag
// lets the rate run up to the full bit rate with a buffer of one second,
// otherwise to 0.7 of it with half a second of buffer.
SoftwareRateControl softwareRateControl(int srcWidth, int srcHeight, int quality, int fps,
                                        int bitRate);
