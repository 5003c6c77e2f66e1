// The companion virtual webcam: a video device that other programs on the PC
// read as a camera and this program writes frames into.
//
// On Linux it is a v4l2loopback output device. The webcam client functions
// (drivers/VirtualWebcamClient) call this interface from the GUI thread
// (enumerate, open, close) and from the camera feed thread (setFormat,
// write); the caller serialises them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct WebcamDeviceInfo {
    std::string path;        // e.g. "/dev/video3"
    std::string cardName;    // the name programs show for the device
    bool loopbackOutput = false;   // a loopback device that takes frames written to it
};

// One opened device; closed when destroyed.
class WebcamDevice
{
public:
    enum class PixelFormat { I420, Rgb24 };

    virtual ~WebcamDevice() = default;
    // Announces the picture format of the following writes.
    virtual bool setFormat(int width, int height, PixelFormat format) = 0;
    // Hands one whole picture to the device.
    virtual bool write(const uint8_t *data, size_t length) = 0;
};

class VirtualWebcam
{
public:
    virtual ~VirtualWebcam() = default;

    // Video devices in numeric order (video2 before video10), at most maxDevices.
    virtual std::vector<WebcamDeviceInfo> enumerate(int maxDevices) = 0;
    // Null when the device cannot be opened for writing.
    virtual std::unique_ptr<WebcamDevice> open(const std::string &path) = 0;

    // The back-end of this build (v4l2loopback), or the one a test installed.
    static std::unique_ptr<VirtualWebcam> create();
    // Tests put a stand-in in place of the real back-end; an empty function
    // restores it.
    static void setFactory(std::function<std::unique_ptr<VirtualWebcam>()> factory);
};

// The v4l2loopback back-end over the video devices in deviceFolder.
std::unique_ptr<VirtualWebcam> createV4l2LoopbackWebcam(const std::string &deviceFolder = "/dev");

} // namespace platform
