// Stand-in for the virtual webcam back-end: a list of devices the test
// describes, and a record of the formats and frames written to the opened
// one. Installed with install(); every VirtualWebcam::create() then shares
// this state. Thread-safe (the camera feed writes from its own thread).
#pragma once

#include "platform/VirtualWebcam.h"

#include <QByteArray>
#include <QMutex>
#include <QStringList>
#include <QVector>

#include <memory>

class FakeVirtualWebcam
{
public:
    struct Write {
        QString path;
        platform::WebcamDevice::PixelFormat format;
        QByteArray bytes;
    };

    FakeVirtualWebcam();
    // Restores the real back-end.
    ~FakeVirtualWebcam();

    void install();
    // A device at path; loopback output devices take frames.
    void addDevice(const QString &path, const QString &cardName, bool loopbackOutput = true);
    void setWriteFails(bool fails);

    QVector<Write> writes() const;
    int formatChanges() const;
    int openCount() const;
    void clearWrites();

    struct State;

private:
    std::shared_ptr<State> m_state;
};
