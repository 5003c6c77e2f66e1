// v4l2loopback back-end of the virtual webcam: the module's output devices
// take pictures as write() calls after VIDIOC_S_FMT on the output queue.
#include "platform/VirtualWebcam.h"

#include <QMutex>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {
namespace {

// The driver name v4l2loopback reports in VIDIOC_QUERYCAP.
constexpr char kLoopbackDriver[] = "v4l2 loopback";

// Owns one descriptor and closes it when it goes out of scope; a negative value means there is
// none. Copying is barred because a second owner would close the same number again, by then
// perhaps another file's.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Repeats an ioctl that a signal interrupted. Other failures are returned at once, with errno
// still set for the caller.
int xioctl(int fd, unsigned long request, void *arg)
{
    int result;
    do {
        result = ::ioctl(fd, request, arg);
    } while (result < 0 && errno == EINTR);
    return result;
}

// "video12" -> 12; -1 for other names.
int videoNumber(const char *name)
{
    if (std::strncmp(name, "video", 5) != 0 || name[5] == '\0')
        return -1;
    // The limit is tested before each multiplication, so number never exceeds 1000009 and cannot
    // overflow, however long the name is.
    int number = 0;
    for (const char *p = name + 5; *p; ++p) {
        if (*p < '0' || *p > '9' || number > 100000)
            return -1;
        number = number * 10 + (*p - '0');
    }
    return number;
}

// An opened output device. The descriptor is closed with the object, and m_lastWriteError carries
// the last failure from one write() to the next.
class V4l2Device : public WebcamDevice
{
public:
    explicit V4l2Device(int fd) : m_fd(fd) {}

    bool setFormat(int width, int height, PixelFormat format) override
    {
        // Zeroed so that the fields not set below reach the driver as 0 and not as stack contents.
        v4l2_format fmt = {};
        fmt.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
        fmt.fmt.pix.width = static_cast<__u32>(width);
        fmt.fmt.pix.height = static_cast<__u32>(height);
        fmt.fmt.pix.field = V4L2_FIELD_NONE;
        if (format == PixelFormat::I420) {
            fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_YUV420;
            fmt.fmt.pix.bytesperline = static_cast<__u32>(width);
            // A full-size Y plane plus two planes of a quarter of its size: 640 by 480 gives
            // 307200 + 2 * 76800 = 460800 bytes. bytesperline above describes the Y plane alone.
            fmt.fmt.pix.sizeimage = static_cast<__u32>(width * height * 3 / 2);
            fmt.fmt.pix.colorspace = V4L2_COLORSPACE_SMPTE170M;
        } else {
            fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
            // Three bytes per pixel and no padding between rows: a width of 640 gives 1920 bytes
            // per line.
            fmt.fmt.pix.bytesperline = static_cast<__u32>(width * 3);
            fmt.fmt.pix.sizeimage = static_cast<__u32>(width * height * 3);
            fmt.fmt.pix.colorspace = V4L2_COLORSPACE_SRGB;
        }
        if (xioctl(m_fd.get(), VIDIOC_S_FMT, &fmt) < 0) {
            qWarning("webcam: VIDIOC_S_FMT failed: %s", std::strerror(errno));
            return false;
        }
        return true;
    }

    bool write(const uint8_t *data, size_t length) override
    {
        size_t done = 0;
        // write() may take only part of the data, so the loop goes on from the first byte not yet
        // taken. A length of 0 succeeds without a call.
        while (done < length) {
            const ssize_t n = ::write(m_fd.get(), data + done, length - done);
            if (n < 0 && errno == EINTR)
                continue;
            // A return of 0 counts as a failure as well; going round again could loop forever
            // without progress.
            if (n <= 0) {
                // The caller counts refused frames; the reason is said once
                // for each change of it, not for every frame.
                const int error = n < 0 ? errno : 0;
                if (error != m_lastWriteError)
                    qWarning("webcam: write failed: %s", error ? std::strerror(error) : "nothing written");
                m_lastWriteError = error;
                return false;
            }
            done += static_cast<size_t>(n);
        }
        // Forgetting the last error after a complete write lets the same error be reported again
        // if it comes back.
        m_lastWriteError = -1;
        return true;
    }

private:
    FileDescriptor m_fd;
    // -1 is neither an errno value nor the 0 used for "nothing written", so the first failure is
    // always reported.
    int m_lastWriteError = -1;
};

// Finds the video nodes in one folder and opens them for output. It keeps no descriptors itself:
// enumerate() closes each one after its query, and open() gives its own to the V4l2Device.
class V4l2LoopbackWebcam : public VirtualWebcam
{
public:
    explicit V4l2LoopbackWebcam(std::string folder) : m_folder(std::move(folder)) {}

    std::vector<WebcamDeviceInfo> enumerate(int maxDevices) override
    {
        // Paired with the number so that the sort puts video2 before video10, which sorting by
        // name would reverse. A folder that cannot be opened leaves the list empty.
        std::vector<std::pair<int, std::string>> names;
        if (DIR *dir = ::opendir(m_folder.c_str())) {
            while (const dirent *entry = ::readdir(dir)) {
                const int number = videoNumber(entry->d_name);
                if (number >= 0)
                    names.emplace_back(number, entry->d_name);
            }
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());

        std::vector<WebcamDeviceInfo> devices;
        for (const auto &name : names) {
            // Only nodes that answered the query count towards the limit; with maxDevices 0 or
            // less the result is empty.
            if (static_cast<int>(devices.size()) >= maxDevices)
                break;
            const std::string path = m_folder + "/" + name.second;
            // Opened just to be queried, and closed at the end of each round, also when the round
            // ends in continue.
            FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            if (fd.get() < 0)
                continue;
            v4l2_capability cap = {};
            if (xioctl(fd.get(), VIDIOC_QUERYCAP, &cap) < 0)
                continue;
            // capabilities describes the whole physical device; device_caps, present only when the
            // flag is set, describes this node.
            const __u32 caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
            WebcamDeviceInfo info;
            info.path = path;
            info.cardName.assign(reinterpret_cast<const char *>(cap.card),
                                 strnlen(reinterpret_cast<const char *>(cap.card), sizeof(cap.card)));
            const std::string driver(reinterpret_cast<const char *>(cap.driver),
                                     strnlen(reinterpret_cast<const char *>(cap.driver), sizeof(cap.driver)));
            // Other cameras are listed too, with this flag false, so the caller has to test it
            // before choosing a device for output.
            info.loopbackOutput = driver == kLoopbackDriver && (caps & V4L2_CAP_VIDEO_OUTPUT);
            devices.push_back(std::move(info));
        }
        return devices;
    }

    std::unique_ptr<WebcamDevice> open(const std::string &path) override
    {
        // No O_NONBLOCK here, unlike in enumerate(), so a write may wait for the driver.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        return std::make_unique<V4l2Device>(fd);
    }

private:
    std::string m_folder;
};

// Guards g_factory, which setFactory() writes and create() reads.
QMutex g_factoryMutex;
std::function<std::unique_ptr<VirtualWebcam>()> g_factory;

} // namespace

std::unique_ptr<VirtualWebcam> createV4l2LoopbackWebcam(const std::string &deviceFolder)
{
    return std::make_unique<V4l2LoopbackWebcam>(deviceFolder);
}

std::unique_ptr<VirtualWebcam> VirtualWebcam::create()
{
    // The factory is called with the lock held, so it must not call create() or setFactory()
    // itself: QMutex is not recursive by default and would deadlock.
    QMutexLocker lock(&g_factoryMutex);
    if (g_factory)
        return g_factory();
    return createV4l2LoopbackWebcam();
}

void VirtualWebcam::setFactory(std::function<std::unique_ptr<VirtualWebcam>()> factory)
{
    QMutexLocker lock(&g_factoryMutex);
    // An empty function brings back the v4l2loopback back-end, since create() tests the factory
    // before calling it.
    g_factory = std::move(factory);
}

} // namespace platform
