#pragma once

// A source of desktop pictures for the video sender.
//
// The grabber owns one pixel buffer of fixed size, allocated at construction:
// 32 bits per pixel in the byte order blue, green, red, fourth byte, rows
// top-down, stride width * 4. The caller never frees it; it stays valid until
// the grabber is destroyed.
class IScreenGrabber
{
public:
    virtual ~IScreenGrabber() = default;

    // Captures one frame into the grabber's buffer and returns that buffer,
    // or null when no usable frame was produced this time. A null result
    // leaves the buffer as it was.
    virtual unsigned char *grabFrame() = 0;
    // The same buffer, without capturing.
    virtual unsigned char *frameBuffer() = 0;
    // width * height * 4, in bytes.
    virtual int frameSize() = 0;
    // Whether later frames carry the mouse cursor.
    virtual void setDrawCursor(bool draw) = 0;

    enum class Outcome {
        Frame,   // a frame is in the buffer
        NoFrame, // nothing usable this time: ask again at the next pass
        Lost,    // no frame and no size: this source gives no more, make another
    };
    struct Capture
    {
        Outcome outcome;
        unsigned char *frame; // the buffer for Frame, else null
    };
    // grabFrame() with its outcome told apart.
    Capture capture()
    {
        if (unsigned char *frame = grabFrame())
            return {Outcome::Frame, frame};
        return {frameSize() == 0 ? Outcome::Lost : Outcome::NoFrame, nullptr};
    }
};
