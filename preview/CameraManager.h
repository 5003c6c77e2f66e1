// Opens, feeds and closes the companion virtual webcam through its client
// functions. One per process.
//
// init and uninit run on the GUI thread, pushFrame on the camera feed thread;
// one mutex covers all three, so the webcam is never closed (and its frame
// buffer freed) while a frame is being copied into it.
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

class CameraManager : public QObject
{
    Q_OBJECT
public:
    // Result codes of init and pushFrame besides 0.
    enum Result {
        kInitFailed = -1,      // no video device at all
        kNoDevice = -2,        // devices, but none qualifies or it cannot be selected
        kPushRefused = -3,     // the webcam refused a frame
    };

    // The settings.ini key naming the label a webcam's card name must hold.
    static const char *const kLabelKey;
    static const char *const kDefaultLabel;   // "Ridi Doraror"

    static CameraManager *instance();

    // 0 when open (also when it already was), else a Result.
    int init();
    // Shows black on the webcam and closes it; 0 in all cases.
    int uninit();
    // Hands one frame to the webcam while open; 0 when closed or handed over.
    int pushFrame(const unsigned char *buffer, int stride, int width, int height, bool i420);
    // Selects the first qualifying device: a loopback output device whose
    // card name holds the configured label. 0, or -1.
    int chooseDevice();
    // Whether a qualifying device is present (the camera bridge can be
    // offered); lists the devices without opening any. GUI thread.
    bool hasQualifyingDevice();

    bool isOpen() const;
    // The label read from settings.ini, kDefaultLabel when unset or empty.
    static QString deviceLabel();

private:
    CameraManager() = default;

    mutable QMutex m_mutex;
    bool m_open = false;
};
