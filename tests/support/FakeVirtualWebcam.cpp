/*
 * Routes webcam creation through a factory whose back-ends and devices all share one State with
 * the test's object. A test adds devices, the code under test enumerates and opens them, and a
 * device must accept a format before it takes writes. Every access to State holds its mutex, so
 * the feeding thread and the test can overlap.
 */
#include "tests/support/FakeVirtualWebcam.h"

struct FakeVirtualWebcam::State {
    mutable QMutex mutex;
    std::vector<platform::WebcamDeviceInfo> devices;
    QVector<Write> writes;
    int formatChanges = 0;
    int opens = 0;
    bool writeFails = false;
};

namespace {

class FakeDevice : public platform::WebcamDevice
{
public:
    FakeDevice(std::shared_ptr<FakeVirtualWebcam::State> state, QString path)
        : m_state(std::move(state)), m_path(std::move(path)) {}

    bool setFormat(int width, int height, PixelFormat format) override
    {
        QMutexLocker lock(&m_state->mutex);
        // Only 1280 by 720 is accepted. A refused size, say 640 by 480, is not counted and leaves
        // an earlier accepted format in force.
        if (width != 1280 || height != 720)
            return false;
        m_format = format;
        m_hasFormat = true;
        ++m_state->formatChanges;
        return true;
    }

    bool write(const uint8_t *data, size_t length) override
    {
        QMutexLocker lock(&m_state->mutex);
        if (!m_hasFormat || m_state->writeFails)
            return false;
        // The bytes are copied, so the caller may reuse its buffer at once. Failed writes leave no
        // record.
        m_state->writes.append({m_path, m_format,
                                QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(length))});
        return true;
    }

private:
    std::shared_ptr<FakeVirtualWebcam::State> m_state;
    QString m_path;
    PixelFormat m_format = PixelFormat::I420;
    bool m_hasFormat = false;
};

class FakeBackend : public platform::VirtualWebcam
{
public:
    explicit FakeBackend(std::shared_ptr<FakeVirtualWebcam::State> state) : m_state(std::move(state)) {}

    std::vector<platform::WebcamDeviceInfo> enumerate(int maxDevices) override
    {
        QMutexLocker lock(&m_state->mutex);
        std::vector<platform::WebcamDeviceInfo> list = m_state->devices;
        // Trims the copy, not the shared list: with three devices and maxDevices 2, the first two
        // added are returned.
        if (static_cast<int>(list.size()) > maxDevices)
            list.resize(static_cast<size_t>(maxDevices));
        return list;
    }

    std::unique_ptr<platform::WebcamDevice> open(const std::string &path) override
    {
        QMutexLocker lock(&m_state->mutex);
        for (const auto &d : m_state->devices) {
            if (d.path == path) {
                // Counts successful opens only; an unknown path gives null and leaves the counter
                // alone.
                ++m_state->opens;
                return std::make_unique<FakeDevice>(m_state, QString::fromStdString(path));
            }
        }
        return nullptr;
    }

private:
    std::shared_ptr<FakeVirtualWebcam::State> m_state;
};

} // namespace

FakeVirtualWebcam::FakeVirtualWebcam()
    : m_state(std::make_shared<State>())
{
}

FakeVirtualWebcam::~FakeVirtualWebcam()
{
    // An empty factory replaces the installed one. Devices still open keep State alive through
    // their own shared_ptr.
    platform::VirtualWebcam::setFactory({});
}

void FakeVirtualWebcam::install()
{
    // Captures the shared state instead of this, so the factory does not depend on this object's
    // lifetime.
    auto state = m_state;
    platform::VirtualWebcam::setFactory([state] { return std::make_unique<FakeBackend>(state); });
}

void FakeVirtualWebcam::addDevice(const QString &path, const QString &cardName, bool loopbackOutput)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->devices.push_back({path.toStdString(), cardName.toStdString(), loopbackOutput});
}

void FakeVirtualWebcam::setWriteFails(bool fails)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->writeFails = fails;
}

QVector<FakeVirtualWebcam::Write> FakeVirtualWebcam::writes() const
{
    QMutexLocker lock(&m_state->mutex);
    // The copy is made before the lock is released, so the caller can walk it while frames still
    // arrive.
    return m_state->writes;
}

int FakeVirtualWebcam::formatChanges() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->formatChanges;
}

int FakeVirtualWebcam::openCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->opens;
}

void FakeVirtualWebcam::clearWrites()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->writes.clear();
}
