/*
 * Drives QSVEncoderImpl behind the IScreenEncoder interface and does the CPU side of the work.
 * Init fits the picture, picks the frame format to ask for and lets the implementation answer with
 * a mode. That mode then steers Encode: in CpuNv12 the frame is scaled and converted here through
 * m_scaled and m_nv12, otherwise the BGRA pixels are passed on as they are. The stream header is
 * captured during Init and handed out by GetHeader until Close clears it.
 */
#include "encoder/core/QSVEncoder.h"

#include "app/QsLog.h"
#include "encoder/core/EncodeSize.h"
#include "encoder/core/QSVEncoderImpl.h"

#include <libyuv.h>

#include <atomic>
#include <cstring>

bool isQsvAvailable()
{
    // -1 means not probed yet. A negative answer is kept as well, so a failed probe is not
    // repeated while the process runs.
    static std::atomic<int> cached{-1};
    if (cached.load() < 0)
        cached = QSVEncoderImpl().isUsable() ? 1 : 0;
    return cached.load() == 1;
}

QSVEncoder::QSVEncoder()
    : m_impl(std::make_unique<QSVEncoderImpl>())
{
}

QSVEncoder::~QSVEncoder()
{
    Close();
}

int QSVEncoder::Init(int srcWidth, int srcHeight, int /*quality*/, int fps, int bitrate, int encWidth,
                     int encHeight)
{
    // Sizes travel on as 16-bit values, so a larger source would wrap around in the casts below.
    if (srcWidth <= 0 || srcHeight <= 0 || srcWidth > 0xFFFF || srcHeight > 0xFFFF || fps <= 0)
        return MFX_ERR_INVALID_VIDEO_PARAM;
    m_srcWidth = srcWidth;
    m_srcHeight = srcHeight;
    const QSize fitted = fitEncodeSize(srcWidth, srcHeight, encWidth, encHeight);
    m_encWidth = fitted.width();
    m_encHeight = fitted.height();
    m_convertWidth = qsv::alignUp(m_encWidth, 64);
    m_frameHeight = qsv::alignUp(m_encHeight, 16);
    // Sized before its address goes into params: init writes the SPS and PPS straight into this
    // storage.
    m_header.assign(QSVEncoderImpl::kHeaderCapacity, 0);
    m_headerLength = 0;
    if (bitrate <= 0)
        bitrate = qsv::defaultBitrate(srcWidth, srcHeight, m_encWidth, m_encHeight, fps);

    EncoderInitParams params;
    params.encWidth = quint16(m_encWidth);
    params.encHeight = quint16(m_encHeight);
    params.srcWidth = quint16(srcWidth);
    params.srcHeight = quint16(srcHeight);
    params.targetKbps = qsv::targetKbps(bitrate);
    params.fps = quint16(qMin(fps, 0xFFFF));
    // RGB4 is asked for only when no scaling is needed. A 3840x2160 source fitted to 1920x1080
    // asks for NV12.
    params.fourCC = fitted == QSize(srcWidth, srcHeight) ? MFX_FOURCC_RGB4 : MFX_FOURCC_NV12;
    params.header = m_header.data();
    params.headerLength = &m_headerLength;
    const mfxStatus status = m_impl->init(params, &m_mode);
    if (status != MFX_ERR_NONE) {
        QLOG_DEBUG() << " Init encoder failed." << int(status);
        m_impl->close();
        // Callers look for negative values, so a positive warning is turned into MFX_ERR_UNKNOWN.
        return int(status) < 0 ? int(status) : int(MFX_ERR_UNKNOWN);
    }
    if (m_mode == qsv::Mode::CpuNv12) {
        m_scaled.assign(size_t(m_convertWidth) * m_encHeight * 4, 0);
        m_nv12.assign(size_t(m_convertWidth) * m_frameHeight * 3 / 2, 0);
    }
    m_open = true;
    QLOG_DEBUG() << " Init encoder result: " << (m_mode == qsv::Mode::CpuNv12 ? 0 : 1);
    return 0;
}

int QSVEncoder::GetHeader(unsigned char *buffer, int *length)
{
    if (!buffer || !length || m_headerLength == 0)
        return 0;
    std::memcpy(buffer, m_header.data(), size_t(m_headerLength));
    *length = m_headerLength;
    return 0;
}

int QSVEncoder::Encode(const unsigned char *pixels, unsigned char *output, int *length, bool forceKeyFrame)
{
    if (!m_open)
        return MFX_ERR_NOT_INITIALIZED;
    if (!pixels || !output || !length)
        return MFX_ERR_NULL_PTR;
    if (m_mode != qsv::Mode::CpuNv12)
        return int(m_impl->encodeBgra(pixels, output, length, forceKeyFrame));
    // Scaled into the 64-aligned width the encoder's crop covers.
    libyuv::ARGBScale(pixels, m_srcWidth * 4, m_srcWidth, m_srcHeight, m_scaled.data(), m_convertWidth * 4,
                      m_convertWidth, m_encHeight, libyuv::kFilterBilinear);
    uint8_t *luma = m_nv12.data();
    // The chroma plane starts after the aligned height, where encodeNv12 looks for it: a 1920x1080
    // picture has 1088 luma rows, so the offset is 2088960 bytes.
    uint8_t *chroma = luma + size_t(m_convertWidth) * m_frameHeight;
    libyuv::ARGBToNV12(m_scaled.data(), m_convertWidth * 4, luma, m_convertWidth, chroma, m_convertWidth,
                       m_convertWidth, m_encHeight);
    return int(m_impl->encodeNv12(m_nv12.data(), m_convertWidth, m_frameHeight, output, length, forceKeyFrame));
}

int QSVEncoder::Close()
{
    m_open = false;
    if (m_impl)
        m_impl->close();
    m_scaled = {};
    m_nv12 = {};
    m_header = {};
    m_headerLength = 0;
    return 0;
}
