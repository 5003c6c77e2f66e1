/*
 * Feeds 1280 x 720 pictures to one loopback video device chosen from an enumerated table.
 * CameraInit fills the table and sizes the frame buffer, SetDevice opens a device by its path, and
 * SetBuffer copies a picture into the buffer and writes it out, so frames get through only after
 * the first two succeeded in that order. The functions share one module record and hold its mutex
 * for the whole call. The device's pixel format is set late, by the first frame and again when a
 * frame comes in the other layout.
 */
#include "drivers/VirtualWebcamClient.h"

#include "app/QsLog.h"
#include "platform/VirtualWebcam.h"

#include <QMutex>
#include <QString>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMaxDevices = 32;
constexpr int kMaxPathBytes = 1024;
constexpr int kMaxNameBytes = 256;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kRowBytes = kWidth * 3;
// A full-size luma plane plus two chroma planes of a quarter each: 1280 * 720 * 3 / 2 = 1,382,400
// bytes.
constexpr size_t kI420Bytes = static_cast<size_t>(kWidth) * kHeight * 3 / 2;
// 3840 * 720 = 2,764,800 bytes, the larger of the two layouts, so one buffer of this size serves
// both.
constexpr size_t kRgb24Bytes = static_cast<size_t>(kRowBytes) * kHeight;

// None stands for a device whose format is not set yet; it differs from both real formats, which
// makes the next frame set one.
enum class Format { None, I420, Rgb24 };

struct Module {
    QMutex mutex;
    // 0 before the first CameraInit, -1 after one that found no device; either way the index
    // checks reject every index.
    int count = 0;
    std::vector<platform::WebcamDeviceInfo> devices;   // at most kMaxDevices
    std::unique_ptr<platform::VirtualWebcam> backend;
    // Declared after backend, so it is destroyed first when the record goes.
    std::unique_ptr<platform::WebcamDevice> selected;
    Format format = Format::None;
    std::vector<unsigned char> frame;   // kRgb24Bytes once initialised
    // Refused frames in a row, and why the last one was refused.
    int refused = 0;
    QString refusalCause;
};

Module &module()
{
    static Module m;
    return m;
}

// Cut to the same bounds as the stored tables of the original layout.
std::string bounded(const std::string &text, int maxBytes)
{
    // One byte is kept back for a terminator: a path of 1024 bytes or more is cut to 1023.
    return text.size() < static_cast<size_t>(maxBytes) ? text : text.substr(0, maxBytes - 1);
}

int copyOut(const std::string &text, char *buffer, int size)
{
    if (!buffer || size <= 0)
        return -1;
    if (text.empty())
        return 1;   // an empty text leaves the buffer as it was
    // Size 8 and "/dev/video0" copy the 7 bytes "/dev/vi"; size 1 leaves just the terminator. Size
    // 0 was refused above because size - 1 would wrap around.
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
}

// The format is forgotten together with the device, so that the next device is given its format
// even when the frames keep the same layout.
void releaseSelected(Module &m)
{
    m.selected.reset();
    m.format = Format::None;
}

// The camera feed hands a frame 30 times a second, and a cause of refusal
// (no device, a wrong size, a device that fails) lasts: a run of refused
// frames is logged when it starts or its cause changes, and once more with
// its length when frames are taken again or the module is released.
int refuse(Module &m, const QString &cause)
{
    // The texts carry the offending numbers, so 640x480 followed by 800x600 is a change of cause.
    // The count runs on across such a change.
    if (m.refused == 0 || cause != m.refusalCause) {
        QLOG_WARN() << cause << "(further refused frames are counted)";
        m.refusalCause = cause;
    }
    ++m.refused;
    return -1;
}

void endRefusals(Module &m, const char *why)
{
    if (m.refused == 0)
        return;
    QLOG_INFO() << "SetBuffer:" << m.refused << "frames refused in a row," << why;
    m.refused = 0;
    m.refusalCause.clear();
}

} // namespace

extern "C" {

int CameraInit()
{
    Module &m = module();
    QMutexLocker lock(&m.mutex);
    // The open device goes before the backend that made it is replaced. A new CameraInit therefore
    // always needs a new SetDevice.
    releaseSelected(m);
    m.backend = platform::VirtualWebcam::create();
    m.devices.clear();
    if (m.backend) {
        for (auto &info : m.backend->enumerate(kMaxDevices)) {
            info.path = bounded(info.path, kMaxPathBytes);
            info.cardName = bounded(info.cardName, kMaxNameBytes);
            m.devices.push_back(std::move(info));
            // The limit is checked here as well, so the table stays within it whatever number
            // enumerate hands back.
            if (static_cast<int>(m.devices.size()) >= kMaxDevices)
                break;
        }
    }
    m.count = m.devices.empty() ? -1 : static_cast<int>(m.devices.size());
    // Into the log, not onto standard output; a PC without a virtual
    // camera is the usual case, so none of these is a warning.
    QLOG_DEBUG() << "EnumerateDevices index" << static_cast<int>(m.devices.size());
    if (m.count <= 0) {
        QLOG_DEBUG() << "EnumerateDevicePaths failed!!! (no virtual camera device)";
        return -1;
    }
    // Allocated once, so that SetBuffer need not allocate per frame; it refuses frames while the
    // buffer is smaller than this.
    m.frame.assign(kRgb24Bytes, 0);
    QLOG_DEBUG() << "Init success!!!";
    return 0;
}

int CameraUnInit()
{
    Module &m = module();
    QMutexLocker lock(&m.mutex);
    endRefusals(m, "until the camera was closed");
    releaseSelected(m);
    // Swapping with an empty vector gives the memory back, which clear() would not do. The size of
    // 0 then makes SetBuffer refuse frames.
    std::vector<unsigned char>().swap(m.frame);
    return 1;
}

int GetNumDevices()
{
    Module &m = module();
    QMutexLocker lock(&m.mutex);
    return m.count;
}

int GetDevicePath(int index, char *buffer, int size)
{
    Module &m = module();
    QMutexLocker lock(&m.mutex);
    if (index < 0 || index >= m.count || index >= static_cast<int>(m.devices.size()))
        return -1;
    return copyOut(m.devices[static_cast<size_t>(index)].path, buffer, size);
}

int GetDeviceFriendlyName(int index, char *buffer, int size)
{
    Module &m = module();
    QMutexLocker lock(&m.mutex);
    if (index < 0 || index >= m.count || index >= static_cast<int>(m.devices.size()))
        return -1;
    return copyOut(m.devices[static_cast<size_t>(index)].cardName, buffer, size);
}

void DestroyDevice()
{
    Module &m = module();
    QMutexLocker lock(&m.mutex);
    releaseSelected(m);
}

int SetDevice(const char *path, int length)
{
    (void)length;
    Module &m = module();
    QMutexLocker lock(&m.mutex);
    // The former device is released before the new path is looked at, so a failed selection leaves
    // no device selected.
    releaseSelected(m);
    if (!path || !m.backend)
        return 0;
    // Enumerates afresh instead of using the stored table, so a device that appeared after
    // CameraInit can be selected too.
    for (const auto &info : m.backend->enumerate(kMaxDevices)) {
        if (info.path != path)
            continue;
        if (!info.loopbackOutput)
            return 0;
        m.selected = m.backend->open(info.path);
        return m.selected ? 1 : 0;
    }
    return 0;
}

int SetBuffer(const unsigned char *frame, int stride, int width, int height, int i420)
{
    Module &m = module();
    QMutexLocker lock(&m.mutex);
    if (!m.selected || m.frame.size() < kRgb24Bytes)
        return refuse(m, QStringLiteral("setbuffer error activeDevice null"));
    if (width != kWidth || height != kHeight) {
        return refuse(m, QStringLiteral("SetBuffer width is error %1x%2(%3x%4)")
                             .arg(width).arg(height).arg(kWidth).arg(kHeight));
    }
    if (!frame)
        return refuse(m, QStringLiteral("SetBuffer: no frame"));
    // A negative stride ends here as well. I420 frames are read as one packed block, so their
    // stride does not matter.
    if (!i420 && stride < kRowBytes)
        return refuse(m, QStringLiteral("SetBuffer: a stride of %1 bytes is shorter than a row").arg(stride));

    const Format format = i420 ? Format::I420 : Format::Rgb24;
    if (format != m.format) {
        const auto pixel = i420 ? platform::WebcamDevice::PixelFormat::I420
                                : platform::WebcamDevice::PixelFormat::Rgb24;
        // The format is recorded only once the device took it; after a refusal the next frame
        // tries again.
        if (!m.selected->setFormat(kWidth, kHeight, pixel))
            return refuse(m, QStringLiteral("SetBuffer: the device refused the format"));
        m.format = format;
    }

    // An I420 frame fills only the first half of the buffer; clearing keeps an earlier RGB24
    // picture out of the rest.
    std::memset(m.frame.data(), 0, m.frame.size());
    size_t length;
    if (i420) {
        std::memcpy(m.frame.data(), frame, kI420Bytes);
        length = kI420Bytes;
    } else {
        // Packs the rows: with a stride of 3856 the last 16 bytes of each source row are skipped.
        for (int row = 0; row < kHeight; ++row) {
            std::memcpy(m.frame.data() + static_cast<size_t>(row) * kRowBytes,
                        frame + static_cast<size_t>(row) * static_cast<size_t>(stride), kRowBytes);
        }
        length = kRgb24Bytes;
    }
    if (!m.selected->write(m.frame.data(), length))
        return refuse(m, QStringLiteral("SetBuffer: the device refused the frame"));
    endRefusals(m, "now taken again");
    return 1;
}

} // extern "C"

bool virtualwebcam::isLoopbackOutput(int index)
{
    Module &m = module();
    QMutexLocker lock(&m.mutex);
    if (index < 0 || index >= static_cast<int>(m.devices.size()))
        return false;
    return m.devices[static_cast<size_t>(index)].loopbackOutput;
}
