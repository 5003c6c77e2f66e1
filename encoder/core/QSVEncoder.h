// Hardware H.264 encoder through the Media SDK on VA-API. Fits the picture
// into the receiver's box, converts BGRA to NV12 on the CPU when the
// hardware cannot take the frames as they are, and leaves the rest to
// QSVEncoderImpl. Used from one thread, the video sender's, from Init to
// Close.
#pragma once

#include "encoder/core/IScreenEncoder.h"
#include "encoder/core/QSVEncoderRules.h"

#include <cstdint>
#include <memory>
#include <vector>

class QSVEncoderImpl;

// Whether the hardware encoder can be used on this PC: the first call probes
// (a session is opened and closed), later calls return the kept answer.
bool isQsvAvailable();

class QSVEncoder : public IScreenEncoder
{
public:
    QSVEncoder();
    ~QSVEncoder() override;

    QSVEncoder(const QSVEncoder &) = delete;
    QSVEncoder &operator=(const QSVEncoder &) = delete;

    // 0, or the Media SDK's (negative) status.
    int Init(int srcWidth, int srcHeight, int quality, int fps, int bitrate, int encWidth,
             int encHeight) override;
    int GetHeader(unsigned char *buffer, int *length) override;
    // Any failure of the hardware is returned (negative) so the caller can
    // move to the software encoder; an access unit over kOutputCapacity is
    // dropped with an ERROR line.
    int Encode(const unsigned char *pixels, unsigned char *output, int *length,
               bool forceKeyFrame) override;
    int srcWidth() override { return m_srcWidth; }
    int srcHeight() override { return m_srcHeight; }
    int encWidth() override { return m_encWidth; }
    int encHeight() override { return m_encHeight; }
    int Close() override;

private:
    std::unique_ptr<QSVEncoderImpl> m_impl;
    std::vector<uint8_t> m_scaled; // BGRA at the converted size (CpuNv12 mode)
    std::vector<uint8_t> m_nv12;   // the encoder's NV12 frame (CpuNv12 mode)
    int m_srcWidth = 0;
    int m_srcHeight = 0;
    int m_encWidth = 0;
    int m_encHeight = 0;
    int m_convertWidth = 0; // encoded width aligned to 64
    int m_frameHeight = 0;  // encoded height aligned to 16
    std::vector<unsigned char> m_header;
    int m_headerLength = 0;
    qsv::Mode m_mode = qsv::Mode::Bgra;
    bool m_open = false;
};
