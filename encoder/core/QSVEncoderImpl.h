// The Media SDK side of the hardware encoder: the session on VA-API, the
// H.264 encoder, the optional pre-processor that turns large BGRA frames
// into NV12 on the GPU, the system-memory input surfaces and the output
// bitstream. QSVEncoder fits sizes and converts on the CPU; this class
// encodes.
//
// Threads: one thread from init() to close() (the video sender's).
#pragma once

#include "encoder/core/MfxSession.h"
#include "encoder/core/QSVEncoderRules.h"

#include <QtGlobal>

#include <memory>
#include <vector>

// What QSVEncoder hands to init(), in the order of its fields.
struct EncoderInitParams
{
    quint16 encWidth = 0;
    quint16 encHeight = 0;
    quint16 srcWidth = 0;
    quint16 srcHeight = 0;
    quint16 targetKbps = 0;
    quint16 fps = 0;
    quint16 fpsDenominator = 1;
    quint16 targetUsage = MFX_TARGETUSAGE_BEST_SPEED;
    mfxU32 fourCC = MFX_FOURCC_RGB4; // RGB4 asks for BGRA input, NV12 for 4:2:0
    unsigned char *header = nullptr; // SPS then PPS go here (kHeaderCapacity bytes)
    int *headerLength = nullptr;
};

class QSVEncoderImpl
{
public:
    static constexpr int kHeaderCapacity = 1024;
    static constexpr int kParameterSetCapacity = 100;
    static constexpr int kSyncWaitMs = 60000;
    // Tries while the device reports itself busy, 1 ms apart.
    static constexpr int kBusyRetries = 1000;

    // Probes the hardware: a session is opened, its version read and closed.
    QSVEncoderImpl();
    ~QSVEncoderImpl();

    bool isUsable() const { return m_usable; }

    // MFX_ERR_NONE, or the failing status. mode tells how frames must come.
    mfxStatus init(const EncoderInitParams &params, qsv::Mode *mode);
    // BGRA rows of srcWidth x srcHeight (Bgra and VppNv12 modes).
    mfxStatus encodeBgra(const unsigned char *pixels, unsigned char *output, int *length, bool forceKeyFrame);
    // NV12 of width x height, pitch = width (CpuNv12 mode).
    mfxStatus encodeNv12(const unsigned char *nv12, int width, int height, unsigned char *output, int *length,
                         bool forceKeyFrame);
    void close();

private:
    struct Surfaces
    {
        std::vector<mfxFrameSurface1> surfaces;
        std::vector<std::vector<mfxU8>> buffers;
    };
    void setEncodeParams(const EncoderInitParams &params);
    void setVppParams(const EncoderInitParams &params);
    static mfxStatus allocate(Surfaces &set, const mfxFrameInfo &info, int count);
    static mfxFrameSurface1 *freeSurface(Surfaces &set);
    mfxStatus encodeSurface(mfxFrameSurface1 *surface, unsigned char *output, int *length, bool forceKeyFrame);
    static void loadBgra(mfxFrameSurface1 *surface, const unsigned char *pixels, int srcWidth, int srcHeight);

    bool m_usable = false;
    std::unique_ptr<VaDisplay> m_display;
    std::unique_ptr<MFXVideoSession> m_session;
    std::unique_ptr<MFXVideoENCODE> m_encoder;
    std::unique_ptr<MFXVideoVPP> m_vpp;
    mfxVideoParam m_encodeParams{};
    mfxVideoParam m_vppParams{};
    mfxExtCodingOption m_codingOption{};
    mfxExtBuffer *m_encodeExt[1] = {};
    mfxExtVPPDoNotUse m_doNotUse{};
    mfxU32 m_disabledFilters[4] = {};
    mfxExtBuffer *m_vppExt[1] = {};
    Surfaces m_input;     // encoder input, or the pre-processor's output
    Surfaces m_vppInput;  // BGRA into the pre-processor
    mfxBitstream m_bitstream{};
    std::vector<mfxU8> m_bitstreamBuffer;
    int m_srcWidth = 0;
    int m_srcHeight = 0;
};
