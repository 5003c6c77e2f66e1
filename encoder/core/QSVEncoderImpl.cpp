/*
 * Runs the Media SDK pipeline: an encoder, preceded by a video processing (VPP) stage when the
 * mode is VppNv12. The constructor only probes with a short-lived session; init builds the real
 * one, settles the input format, allocates the surfaces, and reads back the SPS and PPS. Each
 * frame is copied into an unlocked surface by encodeBgra or encodeNv12, and both end in
 * encodeSurface, which waits for the access unit and copies it out. After a failed init some
 * objects may still exist, and the caller releases them with close.
 */
#include "encoder/core/QSVEncoderImpl.h"

#include "app/QsLog.h"
#include "encoder/core/IScreenEncoder.h"

#include <QThread>

#include <cstring>

QSVEncoderImpl::QSVEncoderImpl()
{
    std::unique_ptr<VaDisplay> display;
    // Declared after the display, so it is destroyed before it on every way out.
    MFXVideoSession session;
    mfxIMPL implementation = 0;
    mfxVersion version{};
    if (initializeMfxSession(session, &display, &implementation, &version) != MFX_ERR_NONE)
        return;
    session.Close();
    m_usable = qsv::isUsableVersion(version.Major, version.Minor);
    QLOG_DEBUG() << "va: " << version.Major << "." << version.Minor << "usable" << m_usable;
}

QSVEncoderImpl::~QSVEncoderImpl()
{
    close();
}

// Starts from a zeroed structure, so whatever a previous Query corrected or an attached extension
// buffer is gone afterwards. init relies on this when it asks a second time with NV12.
void QSVEncoderImpl::setEncodeParams(const EncoderInitParams &p)
{
    const bool bgra = p.fourCC == MFX_FOURCC_RGB4;
    const qsv::FrameGeometry g = qsv::encoderFrame(bgra, p.encWidth, p.encHeight);
    m_encodeParams = mfxVideoParam{};
    // One frame in flight, together with the reference distance of 1 below, which rules out
    // B-frames, keeps the encoder from holding pictures back for later ones.
    m_encodeParams.AsyncDepth = 1;
    mfxInfoMFX &mfx = m_encodeParams.mfx;
    mfx.CodecId = MFX_CODEC_AVC;
    mfx.TargetUsage = p.targetUsage;
    mfx.FrameInfo.FrameRateExtN = p.fps;
    mfx.FrameInfo.FrameRateExtD = p.fpsDenominator;
    mfx.FrameInfo.FourCC = p.fourCC;
    mfx.FrameInfo.ChromaFormat = bgra ? MFX_CHROMAFORMAT_YUV444 : MFX_CHROMAFORMAT_YUV420;
    mfx.FrameInfo.PicStruct = MFX_PICSTRUCT_PROGRESSIVE;
    mfx.FrameInfo.Width = mfxU16(g.width);
    mfx.FrameInfo.Height = mfxU16(g.height);
    mfx.FrameInfo.CropW = mfxU16(g.cropWidth);
    mfx.FrameInfo.CropH = mfxU16(g.cropHeight);
    mfx.GopRefDist = 1;
    mfx.GopOptFlag = MFX_GOP_STRICT;
    mfx.NumSlice = 1;
    mfx.NumRefFrame = 1;
    mfx.RateControlMethod = MFX_RATECONTROL_VBR;
    mfx.TargetKbps = p.targetKbps;
    // Frames come from system memory; the SDK moves them to the GPU.
    m_encodeParams.IOPattern = MFX_IOPATTERN_IN_SYSTEM_MEMORY;
}

// Describes a stage that takes BGRA at the source size and gives NV12 at the encoded size. The
// filter list and its extension buffer are members because m_vppParams keeps bare pointers to
// them, which must stay valid while the parameters are in use.
void QSVEncoderImpl::setVppParams(const EncoderInitParams &p)
{
    m_vppParams = mfxVideoParam{};
    m_vppParams.AsyncDepth = 1;
    m_vppParams.IOPattern = MFX_IOPATTERN_IN_SYSTEM_MEMORY | MFX_IOPATTERN_OUT_SYSTEM_MEMORY;
    auto fill = [](mfxFrameInfo &info, mfxU32 fourCC, int width, int height) {
        info.FourCC = fourCC;
        info.ChromaFormat = MFX_CHROMAFORMAT_YUV420;
        info.PicStruct = MFX_PICSTRUCT_PROGRESSIVE;
        // Input and output carry the same rate, so no frame rate conversion is asked for. The real
        // rate is given to the encoder alone.
        info.FrameRateExtN = 60;
        info.FrameRateExtD = 1;
        info.CropW = mfxU16(width);
        info.CropH = mfxU16(height);
        // The surface is padded while the crop keeps the picture's size: 1366x768 gets a surface
        // 1408 wide and 768 high.
        info.Width = mfxU16(qsv::alignUp(width, 64));
        info.Height = mfxU16(qsv::alignUp(height, 16));
    };
    fill(m_vppParams.vpp.In, MFX_FOURCC_RGB4, p.srcWidth, p.srcHeight);
    fill(m_vppParams.vpp.Out, MFX_FOURCC_NV12, p.encWidth, p.encHeight);
    // Plain conversion and scaling: the filters that cost time stay off.
    m_disabledFilters[0] = MFX_EXTBUFF_VPP_DENOISE;
    m_disabledFilters[1] = MFX_EXTBUFF_VPP_SCENE_ANALYSIS;
    m_disabledFilters[2] = MFX_EXTBUFF_VPP_DETAIL;
    m_disabledFilters[3] = MFX_EXTBUFF_VPP_PROCAMP;
    m_doNotUse.Header.BufferId = MFX_EXTBUFF_VPP_DONOTUSE;
    m_doNotUse.Header.BufferSz = sizeof m_doNotUse;
    // Must match the number of entries filled in above.
    m_doNotUse.NumAlg = 4;
    m_doNotUse.AlgList = m_disabledFilters;
    m_vppExt[0] = &m_doNotUse.Header;
    m_vppParams.ExtParam = m_vppExt;
    m_vppParams.NumExtParam = 1;
}

// Gives each surface its own buffer and points the planes into it. A 1920x1088 surface takes
// 8355840 bytes as BGRA and 3133440 as NV12. The surfaces hold raw pointers into the buffers, so
// neither may be resized while the SDK uses the set.
mfxStatus QSVEncoderImpl::allocate(Surfaces &set, const mfxFrameInfo &info, int count)
{
    const bool bgra = info.FourCC == MFX_FOURCC_RGB4;
    const int width = info.Width, height = info.Height;
    if (count <= 0 || width <= 0 || height <= 0)
        return MFX_ERR_MEMORY_ALLOC;
    set.surfaces.assign(size_t(count), mfxFrameSurface1{});
    set.buffers.assign(size_t(count), {});
    for (int i = 0; i < count; ++i) {
        std::vector<mfxU8> &buffer = set.buffers[size_t(i)];
        buffer.resize(bgra ? size_t(width) * height * 4 : size_t(width) * height * 3 / 2);
        mfxFrameSurface1 &s = set.surfaces[size_t(i)];
        s.Info = info;
        if (bgra) {
            s.Data.Pitch = mfxU16(width * 4);
            s.Data.B = buffer.data();
            s.Data.G = s.Data.B + 1;
            s.Data.R = s.Data.B + 2;
            s.Data.A = s.Data.B + 3;
        } else {
            s.Data.Pitch = mfxU16(width);
            s.Data.Y = buffer.data();
            // NV12 interleaves U and V in one plane after the luma rows, so V is one byte past U
            // and shares its pitch.
            s.Data.UV = s.Data.Y + size_t(width) * height;
            s.Data.V = s.Data.UV + 1;
        }
    }
    return MFX_ERR_NONE;
}

// Returns the first surface the SDK is not holding; Locked is the SDK's own count. Nothing is
// reserved here: until the SDK locks the surface, another call returns the same one, so it has to
// be filled and submitted before the next request on that set.
mfxFrameSurface1 *QSVEncoderImpl::freeSurface(Surfaces &set)
{
    for (mfxFrameSurface1 &s : set.surfaces) {
        if (s.Data.Locked == 0)
            return &s;
    }
    MFX_PRINT(MFX_ERR_MEMORY_ALLOC);
    return nullptr;
}

// Builds session, encoder, optional VPP stage, surfaces and bitstream buffer, in that order,
// because each step uses what the one before it settled. The chosen mode tells the caller whether
// to feed encodeBgra or encodeNv12.
mfxStatus QSVEncoderImpl::init(const EncoderInitParams &params, qsv::Mode *mode)
{
    if (!m_usable)
        return MFX_ERR_UNSUPPORTED;
    m_srcWidth = params.srcWidth;
    m_srcHeight = params.srcHeight;
    m_session = std::make_unique<MFXVideoSession>();
    mfxStatus status = initializeMfxSession(*m_session, &m_display, nullptr, nullptr);
    if (status != MFX_ERR_NONE) {
        m_session.reset();
        m_display.reset();
        return status;
    }
    m_encoder = std::make_unique<MFXVideoENCODE>(*m_session);

    // A copy, because the format may change to NV12 below while the caller's parameters stay as
    // they are.
    EncoderInitParams p = params;
    setEncodeParams(p);
    status = m_encoder->Query(&m_encodeParams, &m_encodeParams);
    // A query that corrects the frame format is a refusal of it too: the
    // frames and their geometry are set up for the format asked for.
    if ((status != MFX_ERR_NONE && status != MFX_WRN_INCOMPATIBLE_VIDEO_PARAM)
        || m_encodeParams.mfx.FrameInfo.FourCC != p.fourCC) {
        QLOG_DEBUG() << " switch to nv12";
        p.fourCC = MFX_FOURCC_NV12;
        setEncodeParams(p);
        status = m_encoder->Query(&m_encodeParams, &m_encodeParams);
        // Warnings pass here, unlike in the first query: NV12 is the last format tried, and only
        // an error or a changed format ends the attempt.
        if (status < MFX_ERR_NONE) {
            MFX_PRINT(status);
            return status;
        }
        if (m_encodeParams.mfx.FrameInfo.FourCC != MFX_FOURCC_NV12) {
            MFX_PRINT(MFX_ERR_UNSUPPORTED);
            return MFX_ERR_UNSUPPORTED;
        }
    }
    *mode = qsv::chooseMode(p.fourCC == MFX_FOURCC_RGB4, p.encWidth, p.encHeight);

    mfxFrameAllocRequest request{};
    status = m_encoder->QueryIOSurf(&m_encodeParams, &request);
    if (status < MFX_ERR_NONE) {
        MFX_PRINT(status);
        return status;
    }
    if (*mode == qsv::Mode::VppNv12) {
        m_vpp = std::make_unique<MFXVideoVPP>(*m_session);
        setVppParams(p);
        status = m_vpp->Init(&m_vppParams);
        if (status < MFX_ERR_NONE) { // warnings such as partial acceleration are fine
            MFX_PRINT(status);
            return status;
        }
        mfxFrameAllocRequest vppRequest[2] = {};
        status = m_vpp->QueryIOSurf(&m_vppParams, vppRequest);
        if (status < MFX_ERR_NONE) {
            MFX_PRINT(status);
            return status;
        }
        status = allocate(m_vppInput, m_vppParams.vpp.In, vppRequest[0].NumFrameSuggested);
        // These surfaces are the VPP stage's output and the encoder's input at once, so both
        // demands are added: 3 for the encoder and 2 for the VPP stage make 5.
        if (status == MFX_ERR_NONE)
            status = allocate(m_input, m_vppParams.vpp.Out,
                              request.NumFrameSuggested + vppRequest[1].NumFrameSuggested);
    } else {
        // Uses the frame description as Query left it, so the surfaces match what the encoder will
        // accept.
        status = allocate(m_input, m_encodeParams.mfx.FrameInfo,
                          request.NumFrameSuggested + m_encodeParams.AsyncDepth);
    }
    if (status != MFX_ERR_NONE) {
        MFX_PRINT(status);
        return status;
    }

    // No access-unit delimiters and no picture-timing SEI in the stream.
    m_codingOption = mfxExtCodingOption{};
    m_codingOption.Header.BufferId = MFX_EXTBUFF_CODING_OPTION;
    m_codingOption.Header.BufferSz = sizeof m_codingOption;
    m_codingOption.AUDelimiter = MFX_CODINGOPTION_OFF;
    m_codingOption.PicTimingSEI = MFX_CODINGOPTION_OFF;
    m_encodeExt[0] = &m_codingOption.Header;
    // Attached only now, since setEncodeParams clears the structure and would have dropped it. The
    // pointers lead to members and so outlive this call.
    m_encodeParams.ExtParam = m_encodeExt;
    m_encodeParams.NumExtParam = 1;
    status = m_encoder->Init(&m_encodeParams);
    if (status < MFX_ERR_NONE) {
        MFX_PRINT(status);
        return status;
    }

    mfxU8 sps[kParameterSetCapacity] = {};
    mfxU8 pps[kParameterSetCapacity] = {};
    mfxExtCodingOptionSPSPPS sets{};
    sets.Header.BufferId = MFX_EXTBUFF_CODING_OPTION_SPSPPS;
    sets.Header.BufferSz = sizeof sets;
    sets.SPSBuffer = sps;
    // On input these sizes are the room available; GetVideoParam replaces them with the real
    // lengths, which the copy below relies on.
    sets.SPSBufSize = sizeof sps;
    sets.PPSBuffer = pps;
    sets.PPSBufSize = sizeof pps;
    mfxExtBuffer *readBack[1] = {&sets.Header};
    mfxVideoParam current{};
    current.ExtParam = readBack;
    current.NumExtParam = 1;
    status = m_encoder->GetVideoParam(&current);
    if (status < MFX_ERR_NONE) {
        MFX_PRINT(status);
        return status;
    }
    // When a set is missing or the two together exceed the capacity, the caller's length is left
    // alone; QSVEncoder has set it to 0 and then hands out no header.
    if (params.header && params.headerLength && sets.SPSBufSize && sets.PPSBufSize
        && sets.SPSBufSize + sets.PPSBufSize <= kHeaderCapacity) {
        std::memcpy(params.header, sps, sets.SPSBufSize);
        std::memcpy(params.header + sets.SPSBufSize, pps, sets.PPSBufSize);
        *params.headerLength = sets.SPSBufSize + sets.PPSBufSize;
    }

    // A multiplier of 0 means unset and counts as 1. A size of 600 with multiplier 2 gives a
    // buffer of 1200000 bytes.
    const int multiplier = qMax<int>(1, current.mfx.BRCParamMultiplier);
    const size_t capacity = size_t(current.mfx.BufferSizeInKB) * multiplier * 1000;
    if (capacity == 0)
        return MFX_ERR_MEMORY_ALLOC;
    m_bitstreamBuffer.assign(capacity, 0);
    m_bitstream = mfxBitstream{};
    m_bitstream.Data = m_bitstreamBuffer.data();
    m_bitstream.MaxLength = mfxU32(capacity);
    return MFX_ERR_NONE;
}

// Copies row by row because the pitch may exceed the picture's row: 1366 pixels are 5464 bytes, in
// a surface 1408 wide with a pitch of 5632. The smaller of crop and source limits both directions,
// and a crop of 0 means the source size.
void QSVEncoderImpl::loadBgra(mfxFrameSurface1 *surface, const unsigned char *pixels, int srcWidth, int srcHeight)
{
    const mfxFrameInfo &info = surface->Info;
    const int width = info.CropW ? qMin<int>(info.CropW, srcWidth) : srcWidth;
    const int rows = info.CropH ? qMin<int>(info.CropH, srcHeight) : srcHeight;
    for (int row = 0; row < rows; ++row) {
        std::memcpy(surface->Data.B + size_t(row) * surface->Data.Pitch, pixels + size_t(row) * srcWidth * 4,
                    size_t(width) * 4);
    }
}

mfxStatus QSVEncoderImpl::encodeBgra(const unsigned char *pixels, unsigned char *output, int *length,
                                     bool forceKeyFrame)
{
    if (!m_encoder)
        return MFX_ERR_NOT_INITIALIZED;
    // Without a VPP stage the encoder takes BGRA itself, so the pixels go straight into its input
    // surface.
    if (!m_vpp) {
        mfxFrameSurface1 *surface = freeSurface(m_input);
        if (!surface)
            return MFX_ERR_MEMORY_ALLOC;
        loadBgra(surface, pixels, m_srcWidth, m_srcHeight);
        return encodeSurface(surface, output, length, forceKeyFrame);
    }
    mfxFrameSurface1 *in = freeSurface(m_vppInput);
    mfxFrameSurface1 *out = in ? freeSurface(m_input) : nullptr;
    if (!out)
        return MFX_ERR_MEMORY_ALLOC;
    loadBgra(in, pixels, m_srcWidth, m_srcHeight);
    mfxSyncPoint sync = nullptr;
    mfxStatus status = MFX_ERR_NONE;
    for (int tries = 0; tries < kBusyRetries; ++tries) {
        // The sync point is not waited on. The output surface goes directly to the encoder in the
        // same session, and the wait in encodeSurface covers both stages.
        status = m_vpp->RunFrameVPPAsync(in, out, nullptr, &sync);
        if (status != MFX_WRN_DEVICE_BUSY)
            break;
        QThread::msleep(1);
    }
    if (status == MFX_ERR_MORE_DATA)
        return MFX_ERR_NONE; // no picture this time
    // Still busy after the last try is a positive status, so it is turned into an error that the
    // caller recognises as a failure.
    if (status < MFX_ERR_NONE || status == MFX_WRN_DEVICE_BUSY) {
        MFX_PRINT(status);
        return status < MFX_ERR_NONE ? status : MFX_ERR_DEVICE_FAILED;
    }
    return encodeSurface(out, output, length, forceKeyFrame);
}

// Here width is also the stride of the source, and height must be the padded height the buffer was
// laid out with, since the chroma plane is found at width * height.
mfxStatus QSVEncoderImpl::encodeNv12(const unsigned char *nv12, int width, int height, unsigned char *output,
                                     int *length, bool forceKeyFrame)
{
    if (!m_encoder)
        return MFX_ERR_NOT_INITIALIZED;
    mfxFrameSurface1 *surface = freeSurface(m_input);
    if (!surface)
        return MFX_ERR_MEMORY_ALLOC;
    // Row by row: the surface's size is what the SDK settled on, which need
    // not be the picture's.
    const size_t rowBytes = size_t(qMin<int>(width, surface->Data.Pitch));
    const int rows = qMin<int>(height, surface->Info.Height);
    for (int row = 0; row < rows; ++row)
        std::memcpy(surface->Data.Y + size_t(row) * surface->Data.Pitch, nv12 + size_t(row) * width, rowBytes);
    const unsigned char *chroma = nv12 + size_t(width) * height;
    // Chroma has half as many rows as luma, 544 for 1088, but each is as long, because a U and V
    // pair covers two pixels.
    for (int row = 0; row < rows / 2; ++row)
        std::memcpy(surface->Data.UV + size_t(row) * surface->Data.Pitch, chroma + size_t(row) * width, rowBytes);
    return encodeSurface(surface, output, length, forceKeyFrame);
}

// Submits one filled surface and blocks until its access unit is in m_bitstream. The caller's
// length is written only when something was copied to output, so it should be preset to 0 to tell
// the two cases apart.
mfxStatus QSVEncoderImpl::encodeSurface(mfxFrameSurface1 *surface, unsigned char *output, int *length,
                                        bool forceKeyFrame)
{
    mfxEncodeCtrl control{};
    control.FrameType = MFX_FRAMETYPE_I | MFX_FRAMETYPE_IDR | MFX_FRAMETYPE_REF;
    mfxSyncPoint sync = nullptr;
    mfxStatus status = MFX_ERR_NONE;
    int tries = 0;
    for (;;) {
        // A null control leaves the picture type to the encoder; passing it forces an IDR picture,
        // from which a receiver can start decoding.
        status = m_encoder->EncodeFrameAsync(forceKeyFrame ? &control : nullptr, surface, &m_bitstream, &sync);
        if (status <= MFX_ERR_NONE || sync)
            break;
        // A warning without a result: the device was busy; try again.
        if (++tries >= kBusyRetries) {
            MFX_PRINT(status);
            return MFX_ERR_DEVICE_FAILED;
        }
        if (status == MFX_WRN_DEVICE_BUSY)
            QThread::msleep(1);
    }
    if (status == MFX_ERR_MORE_DATA)
        return MFX_ERR_NONE; // the encoder holds the frame; no access unit yet
    if (status < MFX_ERR_NONE) {
        // Reported, so that the video sender moves to the software encoder.
        MFX_PRINT(status);
        return status;
    }
    // EncodeFrameAsync only queues the work, so the bitstream may not be read before this wait.
    status = m_session->SyncOperation(sync, kSyncWaitMs);
    if (status < MFX_ERR_NONE) {
        MFX_PRINT(status);
        return status;
    }
    if (m_bitstream.DataLength > 0) {
        if (m_bitstream.DataLength > mfxU32(IScreenEncoder::kOutputCapacity)) {
            QLOG_ERROR() << QString::asprintf("Frame too large for buffer (size: %d needed: %u)\n",
                                              IScreenEncoder::kOutputCapacity, m_bitstream.DataLength);
        } else {
            std::memcpy(output, m_bitstream.Data + m_bitstream.DataOffset, m_bitstream.DataLength);
            *length = int(m_bitstream.DataLength);
        }
        // The SDK appends behind what is already in the bitstream, so it is emptied after each
        // access unit, including one that was too large to copy.
        m_bitstream.DataLength = 0;
        m_bitstream.DataOffset = 0;
    }
    return MFX_ERR_NONE;
}

// Takes the pipeline down in reverse order: encoder and VPP stage first, then the surfaces and
// bitstream memory they may point into, then the session, and the display last. Each pointer is
// checked, so it also works after a partial init and when called twice.
void QSVEncoderImpl::close()
{
    if (m_encoder)
        m_encoder->Close();
    m_encoder.reset();
    if (m_vpp)
        m_vpp->Close();
    m_vpp.reset();
    m_input = Surfaces{};
    m_vppInput = Surfaces{};
    m_bitstreamBuffer.clear();
    m_bitstream = mfxBitstream{};
    if (m_session)
        m_session->Close();
    m_session.reset();
    m_display.reset();
}
