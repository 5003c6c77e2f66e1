/*
 * Keeps track of whether the virtual webcam is open and forwards frames to it. init() starts the
 * client and selects a device through chooseDevice(), pushFrame() passes frames on while m_open is
 * set, and uninit() sends a last black frame before closing. A device qualifies when it is a
 * loopback output and its name contains the configured label.
 */
#include "preview/CameraManager.h"

#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "drivers/VirtualWebcamClient.h"
#include "preview/I420Buffer.h"

#include <QSettings>

#include <cstring>
#include <vector>

const char *const CameraManager::kLabelKey = "Camera/webcamLabel";
const char *const CameraManager::kDefaultLabel = "Ridi Doraror";

namespace {
constexpr int kNameBufferBytes = 256;
}

CameraManager *CameraManager::instance()
{
    // Created on first use and not deleted, so the pointer stays valid for a feed thread that is
    // still running at exit.
    static CameraManager *manager = new CameraManager();
    return manager;
}

QString CameraManager::deviceLabel()
{
    // Read afresh on each call, so a changed label counts from the next search on.
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    const QString label = settings.value(QLatin1String(kLabelKey)).toString();
    return label.isEmpty() ? QString::fromLatin1(kDefaultLabel) : label;
}

bool CameraManager::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

int CameraManager::init()
{
    QMutexLocker lock(&m_mutex);
    if (m_open) {
        QLOG_DEBUG() << "Camera is opened";
        return 0;
    }
    if (CameraInit() < 0) {
        QLOG_DEBUG() << "Camera init failed";
        return kInitFailed;
    }
    if (chooseDevice() < 0) {
        QLOG_DEBUG() << "Camera choose device failed";
        return kNoDevice;
    }
    QLOG_DEBUG() << "Camera init success";
    m_open = true;
    return 0;
}

// Takes no lock: init() calls it with m_mutex held, and locking this non-recursive mutex again
// would deadlock.
int CameraManager::chooseDevice()
{
    const int count = GetNumDevices();
    QLOG_DEBUG() << "Camera device count" << count;
    if (count <= 0)
        return -1;
    const QByteArray label = deviceLabel().toUtf8();
    for (int i = 0; i < count; ++i) {
        // Zeroed for each device, so no text from the previous one can be left in the buffers.
        char path[kNameBufferBytes] = {};
        char name[kNameBufferBytes] = {};
        GetDevicePath(i, path, sizeof(path));
        GetDeviceFriendlyName(i, name, sizeof(name));
        QLOG_DEBUG() << "Camera path" << i << path << name;
        // The label may stand anywhere in the name, and case matters: "Cam" is found in "My Cam 2"
        // but not in "my cam 2".
        if (!virtualwebcam::isLoopbackOutput(i) || !std::strstr(name, label.constData()))
            continue;
        // Here nonzero means success, unlike the calls that report failure below 0. The first
        // qualifying device decides: if it cannot be selected, no later one is tried.
        if (SetDevice(path, static_cast<int>(std::strlen(path))) != 0) {
            QLOG_DEBUG() << "choose camera success!!!";
            return 0;
        }
        return -1;
    }
    return -1;
}

bool CameraManager::hasQualifyingDevice()
{
    QMutexLocker lock(&m_mutex);
    // Answered without the client, because the CameraUnInit() below would otherwise close the
    // webcam in use.
    if (m_open)
        return true;
    if (CameraInit() < 0)
        return false;
    const QByteArray label = deviceLabel().toUtf8();
    bool found = false;
    for (int i = 0; i < GetNumDevices() && !found; ++i) {
        char name[kNameBufferBytes] = {};
        GetDeviceFriendlyName(i, name, sizeof(name));
        found = virtualwebcam::isLoopbackOutput(i) && std::strstr(name, label.constData());
    }
    CameraUnInit();
    return found;
}

int CameraManager::uninit()
{
    QMutexLocker lock(&m_mutex);
    if (!m_open)
        return 0;
    // Has to be sent before CameraUnInit(), while the webcam still takes frames. The lock keeps a
    // camera frame from slipping in between the two.
    std::vector<unsigned char> black(i420::kWebcamBufferBytes);
    fillBlackI420(black.data(), i420::kWebcamWidth, i420::kWebcamHeight);
    SetBuffer(black.data(), i420::kWebcamRgbStride, i420::kWebcamWidth, i420::kWebcamHeight, 1);
    CameraUnInit();
    m_open = false;
    return 0;
}

int CameraManager::pushFrame(const unsigned char *buffer, int stride, int width, int height, bool i420)
{
    QMutexLocker lock(&m_mutex);
    // A closed webcam is no error: the feed may go on pushing, and a negative result would make it
    // log an error for every picture.
    if (!m_open || !buffer)
        return 0;
    if (SetBuffer(buffer, stride, width, height, i420 ? 1 : 0) < 0)
        return kPushRefused;
    return 0;
}
