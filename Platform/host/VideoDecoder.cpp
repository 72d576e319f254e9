/*
 * Opens media files with libavformat and libavcodec to deliver pictures against a playing time,
 * measure a video's length and turn a sound track into PCM for the mix. Input owns the demuxer and
 * the chosen stream; OpenCodec builds a decoder on it, and the decoder, probe and sound code all
 * start from that pair. VideoDecoder::Impl pulls packets through DecodeNext into a pending frame,
 * AdvanceTo swaps that into the shown frame once its time has come, and Present scales the shown
 * frame onto a surface. Open has to succeed before anything can be advanced, sought or presented.
 * Times are microseconds from the stream's own start.
 */
#include "VideoDecoder.h"

#include "MediaBounds.h"
#include "MediaCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using Tovrel::Ondra::tVideoSurf;

namespace host {

namespace {

const AVRational kMicroseconds = {1, 1000000};
const int64_t kDefaultFps = 25;
// Frame rates above this are taken as unknown (a damaged header rather than a real rate).
const int64_t kMaxFps = 1000;
// Lengths stated beyond this are taken as this (a damaged header rather than a real length);
// playback then ends where the pictures do.
const int64_t kMaxLengthUs = int64_t(24) * 3600 * 1000000;
// Sample rates beyond this are refused.
const int kMaxSampleRate = 768000;
// Sound tracks longer than this are not decoded into memory.
const int64_t kMaxSoundMs = 3600 * 1000;
// Consecutive decoding failures after which a stream is treated as ended.
const int kMaxDecodeErrors = 100;
// Studio-range black.
const uint8_t kBlackLuma = 16;
// The midpoint of the 8-bit range, which means no colour in both the U and the V plane.
const uint8_t kBlackChroma = 128;

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// The file and its best stream of one kind, opened for reading.
struct Input {
    // Owned; stream and codec mean something only while this is set and Open has returned true.
    AVFormatContext* format = nullptr;
    int stream = -1;
    const AVCodec* codec = nullptr;

    Input() {}
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() { Close(); }
    void Close()
    {
        if (format)
            avformat_close_input(&format);
        stream = -1;
        codec = nullptr;
    }
    // Valid only after a successful Open, as neither the context nor the index is checked.
    AVStream* Stream() const { return format->streams[stream]; }

    // False with a message; with `needed` false a missing stream of the kind leaves the error
    // empty.
    bool Open(const std::string& path, AVMediaType kind, std::string* error)
    {
        // Lets one Input be opened again. A failure further down may leave the context open; the
        // next Close or the destructor releases it.
        Close();
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) {
            format = nullptr;
            SetError(error, "cannot open the file as a media file");
            return false;
        }
        if (FindStreamInfoBounded(format) < 0) {
            SetError(error, "cannot read the file's streams");
            return false;
        }
        stream = av_find_best_stream(format, kind, -1, -1, &codec, 0);
        // The negative result is an error code, so it is put back to -1. For sound the message is
        // empty, which lets a caller tell a missing track from a broken file; a track with no
        // available decoder is reported in the same way.
        if (stream < 0 || !codec) {
            stream = -1;
            SetError(error, kind == AVMEDIA_TYPE_VIDEO ? "no video stream that can be decoded"
                                                       : "");
            return false;
        }
        return true;
    }
};

// Returns a context that the caller owns and must free, or null with a message. The options are
// set before avcodec_open2, since the decoder takes them up while it opens.
AVCodecContext* OpenCodec(const Input& in, std::string* error)
{
    AVCodecContext* context = avcodec_alloc_context3(in.codec);
    if (!context) {
        SetError(error, "out of memory");
        return nullptr;
    }
    context->thread_count = 1;
    BoundDecoderPictures(context);
    // The same pictures on every processor: the automatic choice takes an inexact IDCT on ARM.
    context->idct_algo = FF_IDCT_SIMPLE;
    if (avcodec_parameters_to_context(context, in.Stream()->codecpar) < 0 ||
        avcodec_open2(context, in.codec, nullptr) < 0) {
        avcodec_free_context(&context);
        SetError(error, "cannot open the decoder");
        return nullptr;
    }
    return context;
}

// Files need not begin at time stamp 0, so this offset is taken off when reading stamps and added
// back when seeking.
int64_t StartPts(const AVStream* stream)
{
    return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
}

// A time stamp of the stream in microseconds from the stream's start; saturating, as the
// stamps come from the file.
int64_t StreamUs(const AVStream* stream, int64_t ts)
{
    // With a time base of 1/90000, a start of 90000 and a stamp of 93600, the difference of 3600
    // ticks gives 40000 us.
    return av_rescale_q(av_sat_sub64(ts, StartPts(stream)), stream->time_base, kMicroseconds);
}

// The frame rate as the file states it; {0, 1} when it does not say or says nonsense.
AVRational StatedRate(const AVStream* stream)
{
    // The average rate is preferred, then the stream's base rate. The quotient is a whole-number
    // division, so 30000/1001 counts as 29 here and passes, while 90000/1 is refused.
    for (AVRational r : {stream->avg_frame_rate, stream->r_frame_rate}) {
        if (r.num > 0 && r.den > 0 && r.num / r.den < kMaxFps)
            return r;
    }
    return AVRational{0, 1};
}

int64_t WholeFps(AVRational rate)
{
    if (rate.num <= 0)
        return kDefaultFps;
    // Rounds to the nearest whole rate: 30000/1001 gives (30000 + 500) / 1001 = 30. A rate below
    // one half, such as 1/3, would round to 0 and is raised to 1, because callers divide by the
    // result.
    int64_t fps = (int64_t(rate.num) + rate.den / 2) / rate.den;
    return std::max<int64_t>(fps, 1);
}

// The stream's length from the file's headers, in microseconds; -1 when they do not give it.
int64_t StatedLengthUs(const Input& in)
{
    const AVStream* s = in.Stream();
    // The stream's own duration wins over the container's, which may cover other, longer streams.
    // The two are in different units: the stream's time base and AV_TIME_BASE.
    int64_t us = -1;
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
        us = av_rescale_q(s->duration, s->time_base, kMicroseconds);
    else if (in.format->duration != AV_NOPTS_VALUE && in.format->duration > 0)
        us = av_rescale_q(in.format->duration, AVRational{1, AV_TIME_BASE}, kMicroseconds);
    // A duration so short that it rounds to 0 us also counts as not given.
    return us <= 0 ? -1 : std::min(us, kMaxLengthUs);
}

// Reads the stream's packets to find where its last picture ends, up to limitUs (0: no limit).
int64_t ScanLengthUs(Input& in, int64_t limitUs, int64_t frameUs)
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return -1;
    const AVStream* s = in.Stream();
    int64_t end = -1;
    while (av_read_frame(in.format, packet) >= 0) {
        if (packet->stream_index == in.stream) {
            int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (ts != AV_NOPTS_VALUE) {
                int64_t length = packet->duration > 0
                                     ? av_rescale_q(packet->duration, s->time_base, kMicroseconds)
                                     : frameUs;
                // Packets come in decoding order, where a later picture can precede an earlier
                // one, so the greatest end is kept rather than the last.
                end = std::max(end, av_sat_add64(StreamUs(s, ts), length));
            } else {
                // Without any stamp the packet counts as one more frame: three of them at 40000 us
                // each give 120000. The max turns the initial -1 into 0 first.
                end = std::max<int64_t>(end, 0) + frameUs;
            }
        }
        av_packet_unref(packet);
        // Stops as soon as the answer can no longer change, which spares reading the rest of a
        // long file.
        if ((limitUs > 0 && end >= limitUs) || end >= kMaxLengthUs)
            break;
    }
    av_packet_free(&packet);
    // The last packet may reach past the limit: with a limit of 10 s, an end at 10.02 s is
    // reported as 10 s.
    if (limitUs > 0 && end > limitUs)
        end = limitUs;
    return std::min(end, kMaxLengthUs);
}

// Motion JPEG decodes to the full-range "J" formats; they are named by their plain layout with
// the range given separately, as libswscale wants.
AVPixelFormat PlainFormat(AVPixelFormat format, int* fullRange)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: *fullRange = 1; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: *fullRange = 1; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: *fullRange = 1; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: *fullRange = 1; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: *fullRange = 1; return AV_PIX_FMT_YUV411P;
    default: return format;
    }
}

// One row of a plane on the surface: black, with `width` bytes of picture at x.
void PutRow(uint8_t* row, int rowWidth, const uint8_t* picture, int x, int width, uint8_t black)
{
    if (!picture) {
        std::memset(row, black, rowWidth);
        return;
    }
    std::memset(row, black, x);
    std::memcpy(row + x, picture, width);
    std::memset(row + x + width, black, rowWidth - x - width);
}

} // namespace

// An unusable surface or picture size gives an empty rectangle. Otherwise the result is at least 2
// x 2 and stays inside the surface, which PutRow relies on for its margins.
VideoRect FitVideoRect(int pictureWidth, int pictureHeight, int aspectNum, int aspectDen,
                       int surfaceWidth, int surfaceHeight)
{
    VideoRect r;
    const int64_t maxW = surfaceWidth & ~1;
    const int64_t maxH = surfaceHeight & ~1;
    if (maxW < 2 || maxH < 2 || pictureWidth <= 0 || pictureHeight <= 0)
        return r;
    if (aspectNum <= 0 || aspectDen <= 0)
        aspectNum = aspectDen = 1;
    // The picture as it is seen: width x aspect by height.
    const int64_t seenW = int64_t(pictureWidth) * aspectNum;
    // The aspect terms are multiplied in rather than divided, keeping whole numbers. A 720 x 576
    // picture with 16:15 pixels becomes 11520 by 8640, which is 4:3.
    const int64_t seenH = int64_t(pictureHeight) * aspectDen;
    int64_t w, h;
    // Compares the two shapes by cross-multiplying. If the surface is the wider one, the height
    // fills it and bars go left and right; otherwise they go above and below. For that 4:3 picture
    // on 1280 x 720, h = 720 and w = 960, with x = 160.
    if (int64_t(surfaceWidth) * seenH > int64_t(surfaceHeight) * seenW) {
        h = surfaceHeight;
        w = (h * seenW + seenH / 2) / seenH;
    } else {
        w = surfaceWidth;
        h = (w * seenH + seenW / 2) / seenW;
    }
    // Rounding down to even can reach 0 for extreme shapes, hence the lower bound of 2. The upper
    // bounds are the surface's sides without an odd last column or row.
    w = std::clamp<int64_t>(w & ~int64_t(1), 2, maxW);
    h = std::clamp<int64_t>(h & ~int64_t(1), 2, maxH);
    r.width = int(w);
    r.height = int(h);
    r.x = int(((surfaceWidth - w) / 2) & ~int64_t(1));
    r.y = int(((surfaceHeight - h) / 2) & ~int64_t(1));
    return r;
}

bool IsUsableVideoSurface(const tVideoSurf* surf, std::string* why)
{
    if (!surf) {
        SetError(why, "no surface");
        return false;
    }
    if (surf->format != Tovrel::Ondra::kPixelFormatYUV420) {
        SetError(why, "the surface is not a YUV420 plane (format " + std::to_string(surf->format) + ")");
        return false;
    }
    if (!surf->buffer) {
        SetError(why, "the surface has no buffer");
        return false;
    }
    if (surf->width < 2 || surf->height < 2 || surf->width > kMaxPictureSide ||
        surf->height > kMaxPictureSide) {
        SetError(why, "the surface's size " + std::to_string(surf->width) + " x " +
                          std::to_string(surf->height) + " is not usable");
        return false;
    }
    // Each surface row holds a full luma row followed by a half-width chroma row, so a width of
    // 1280 needs a pitch of at least 1920.
    if (surf->pitch < surf->width + surf->width / 2) {
        SetError(why, "the surface's pitch " + std::to_string(surf->pitch) +
                          " leaves no room for the chroma beside the luma");
        return false;
    }
    return true;
}

// Two frames are allocated once and trade places, so advancing copies no pixels. hasShown and
// hasPending tell whether each holds a picture; the times beside them count only then.
struct VideoDecoder::Impl {
    std::string path;
    Input in;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* shown = nullptr;
    AVFrame* pending = nullptr;
    bool hasShown = false;
    bool hasPending = false;
    int64_t shownUs = -1;
    int64_t pendingUs = 0;
    // Time of the newest picture decoded, which may still be pending. It dates pictures that carry
    // no stamp and gives ContentEndUs; -1 after a seek or reopening.
    int64_t lastDecodedUs = -1;
    bool draining = false;       // the demuxer ran out; the decoder is being emptied
    // Set once DecodeNext gives up, for whatever reason; nothing more is decoded until a seek or
    // reopening clears it.
    bool atEnd = false;

    uint32_t width = 0;
    uint32_t height = 0;
    int64_t fps = kDefaultFps;
    int64_t frameUs = 1000000 / kDefaultFps;
    int64_t lengthUs = 0;

    // The scaler and its output, kept while the picture and the surface keep their sizes.
    SwsContext* scaler = nullptr;
    // av_image_alloc makes one block for all planes, and the other pointers point into it, so only
    // the first is ever freed.
    uint8_t* scaled[4] = {nullptr, nullptr, nullptr, nullptr};
    int scaledLines[4] = {0, 0, 0, 0};
    int scaledW = 0;
    int scaledH = 0;
    bool warnedConvert = false;

    ~Impl()
    {
        CloseStream();
        av_frame_free(&shown);
        av_frame_free(&pending);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        av_freep(&scaled[0]);
    }

    void CloseStream()
    {
        avcodec_free_context(&codec);
        in.Close();
    }

    // Starts again from the beginning of the file. The playing state is reset only on success; the
    // frames, the packet and the scaler are kept.
    bool OpenStream(std::string* error)
    {
        CloseStream();
        if (!in.Open(path, AVMEDIA_TYPE_VIDEO, error))
            return false;
        codec = OpenCodec(in, error);
        if (!codec)
            return false;
        hasShown = hasPending = draining = atEnd = false;
        shownUs = lastDecodedUs = -1;
        return true;
    }

    // The next picture of the stream into `out`; false at the end of the stream.
    bool DecodeNext(AVFrame* out, int64_t* us)
    {
        // Counts failures within this call only, so each delivered picture starts the count
        // afresh. The 101st failure ends the stream, which keeps a ruined file from holding the
        // loop for long.
        int errors = 0;
        for (;;) {
            // Finished pictures are taken out before another packet goes in. A packet is read only
            // on EAGAIN, when the decoder has said that it needs input.
            int r = avcodec_receive_frame(codec, out);
            if (r == 0) {
                if (out->width <= 0 || out->height <= 0 || uint32_t(out->width) > kMaxPictureSide ||
                    uint32_t(out->height) > kMaxPictureSide) {
                    av_frame_unref(out);
                    if (++errors > kMaxDecodeErrors)
                        break;
                    continue;
                }
                int64_t ts = out->best_effort_timestamp;
                // A picture with no time follows the previous one by one frame, or is placed at 0
                // if it is the first.
                if (ts == AV_NOPTS_VALUE)
                    *us = lastDecodedUs < 0 ? 0 : av_sat_add64(lastDecodedUs, frameUs);
                else
                    *us = StreamUs(in.Stream(), ts);
                lastDecodedUs = *us;
                return true;
            }
            if (r == AVERROR_EOF)
                break;
            if (r != AVERROR(EAGAIN)) {
                if (++errors > kMaxDecodeErrors)
                    break;
                continue;
            }
            // The decoder asks for input but the file has none left, so this is the end as well.
            if (draining)
                break;
            if (av_read_frame(in.format, packet) < 0) {
                // Decoders hold pictures back to reorder them. The null packet makes this one hand
                // over the rest; without it the last pictures of the file would be lost.
                draining = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == in.stream && avcodec_send_packet(codec, packet) < 0) {
                // A damaged picture: skip it, as a player would.
                if (++errors > kMaxDecodeErrors) {
                    av_packet_unref(packet);
                    break;
                }
            }
            av_packet_unref(packet);
        }
        atEnd = true;
        return false;
    }

    // With pictures at 0, 40000 and 80000 us and the first one shown, AdvanceTo(50000) shows the
    // second and decodes the third, which stays pending. Pictures passed over on the way are
    // decoded but never presented, as later ones depend on them.
    bool AdvanceTo(int64_t us)
    {
        bool changed = false;
        for (;;) {
            if (!hasPending) {
                if (atEnd || !DecodeNext(pending, &pendingUs))
                    break;
                hasPending = true;
            }
            // With nothing shown yet, the first picture is taken whatever its time, so even a
            // stream that begins late has something to show.
            if (hasShown && pendingUs > us)
                break;
            std::swap(shown, pending);
            shownUs = pendingUs;
            hasShown = true;
            hasPending = false;
            changed = true;
        }
        return changed;
    }
};

VideoDecoder::VideoDecoder() : m(new Impl) {}
VideoDecoder::~VideoDecoder() {}

bool VideoDecoder::Open(const std::string& path, std::string* error)
{
    m->path = path;
    m->packet = av_packet_alloc();
    m->shown = av_frame_alloc();
    m->pending = av_frame_alloc();
    if (!m->packet || !m->shown || !m->pending) {
        SetError(error, "out of memory");
        return false;
    }
    if (!m->OpenStream(error))
        return false;
    const AVStream* s = m->in.Stream();
    m->fps = WholeFps(StatedRate(s));
    // Truncated, so 30 frames per second gives 33333 us. The lower bound keeps time moving for
    // pictures without stamps.
    m->frameUs = std::max<int64_t>(1000000 / m->fps, 1);
    if (!m->AdvanceTo(0)) {
        SetError(error, "the first picture cannot be decoded");
        return false;
    }
    // Taken from the first picture. Present goes by each picture's own size, so a change within
    // the stream does not disturb it.
    m->width = uint32_t(m->shown->width);
    m->height = uint32_t(m->shown->height);
    int64_t length = StatedLengthUs(m->in);
    if (length <= 0) {
        // The scan reads packets away, so it gets its own Input and the decoder's position is
        // untouched. If the scan fails too, the length becomes one frame.
        Input scan;
        if (scan.Open(path, AVMEDIA_TYPE_VIDEO, nullptr))
            length = ScanLengthUs(scan, 0, m->frameUs);
    }
    m->lengthUs = std::max(length, m->frameUs);
    return true;
}

uint32_t VideoDecoder::Width() const { return m->width; }
uint32_t VideoDecoder::Height() const { return m->height; }
int64_t VideoDecoder::Fps() const { return m->fps; }
int64_t VideoDecoder::LengthUs() const { return m->lengthUs; }
int64_t VideoDecoder::ShownUs() const { return m->hasShown ? m->shownUs : -1; }
// A picture decoded ahead still waits to be shown, so the decoder running out is not enough.
bool VideoDecoder::AtEnd() const { return m->atEnd && !m->hasPending; }

int64_t VideoDecoder::ContentEndUs() const
{
    return m->lastDecodedUs < 0 ? -1 : av_sat_add64(m->lastDecodedUs, m->frameUs);
}

bool VideoDecoder::AdvanceTo(int64_t us) { return m->AdvanceTo(us); }

bool VideoDecoder::SeekTo(int64_t us, bool exact)
{
    const AVStream* s = m->in.Stream();
    // The reverse of StreamUs: microseconds to stream ticks, then the start offset added.
    int64_t ts = av_rescale_q(std::max<int64_t>(us, 0), kMicroseconds, s->time_base) + StartPts(s);
    // Goes to a key picture at or before the target, because decoding can start cleanly only
    // there. If the file cannot seek, it is reopened and decoding runs from its start.
    if (av_seek_frame(m->in.format, m->in.stream, ts, AVSEEK_FLAG_BACKWARD) >= 0) {
        // Drops pictures from the old position and takes the decoder out of its emptied state;
        // after the end of the file it would otherwise accept no packets.
        avcodec_flush_buffers(m->codec);
        m->hasShown = m->hasPending = m->draining = m->atEnd = false;
        m->shownUs = m->lastDecodedUs = -1;
    } else if (!m->OpenStream(nullptr)) {
        // The file cannot be read from its start again: it has nothing more to show.
        m->atEnd = true;
        return false;
    }
    // An exact seek decodes everything from the key picture up to the time, so it costs more the
    // further apart they are.
    if (exact)
        m->AdvanceTo(us);
    else
        m->AdvanceTo(-1);   // only the first picture after the key picture
    return m->hasShown;
}

bool VideoDecoder::Present(const tVideoSurf& surf)
{
    Impl& d = *m;
    if (!d.hasShown || !IsUsableVideoSurface(&surf, nullptr))
        return false;
    const AVFrame* f = d.shown;
    const int surfW = int(surf.width);
    const int surfH = int(surf.height);
    VideoRect rect = FitVideoRect(f->width, f->height, f->sample_aspect_ratio.num,
                                  f->sample_aspect_ratio.den, surfW, surfH);
    // Formats outside the "J" family state their range only here, so this is the value PlainFormat
    // starts from.
    int fullRange = f->color_range == AVCOL_RANGE_JPEG;
    AVPixelFormat source = PlainFormat(AVPixelFormat(f->format), &fullRange);
    // Returns the same scaler while sizes and formats match, and otherwise frees it and builds
    // another, so the old pointer must be replaced by the result.
    d.scaler = sws_getCachedContext(d.scaler, f->width, f->height, source, rect.width,
                                    rect.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                    nullptr, nullptr);
    if (d.scaler && (d.scaledW != rect.width || d.scaledH != rect.height)) {
        av_freep(&d.scaled[0]);
        // Cleared before the allocation, so that a failure is noticed below and tried again on the
        // next call.
        d.scaledW = d.scaledH = 0;
        if (av_image_alloc(d.scaled, d.scaledLines, rect.width, rect.height, AV_PIX_FMT_YUV420P,
                           32) >= 0) {
            d.scaledW = rect.width;
            d.scaledH = rect.height;
        }
    }
    if (!d.scaler || d.scaledW == 0) {
        if (!d.warnedConvert)
            std::fprintf(stderr, "CVideoMPI: %s: cannot convert the pictures for the screen\n",
                         d.path.c_str());
        d.warnedConvert = true;
        return false;
    }
    // The same matrix on both sides leaves the colours as they are coded; only the range is
    // converted, to studio range (the 0 for the destination). 1 << 16 is 1.0 in fixed point, for
    // unchanged contrast and saturation.
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(d.scaler, coefficients, fullRange, coefficients, 0, 0, 1 << 16,
                             1 << 16);
    sws_scale(d.scaler, f->data, f->linesize, 0, f->height, d.scaled, d.scaledLines);

    // Luma rows first, then the U and V rows of the chroma beside them (see DisplayMPI.h).
    for (int y = 0; y < surfH; ++y) {
        // Rows above and below the picture pass null and come out black, so nothing of an earlier
        // picture stays on the surface.
        const bool inside = y >= rect.y && y < rect.y + rect.height;
        PutRow(surf.buffer + size_t(y) * surf.pitch, surfW,
               inside ? d.scaled[0] + size_t(y - rect.y) * d.scaledLines[0] : nullptr, rect.x,
               rect.width, kBlackLuma);
    }
    const int chromaW = surfW / 2;
    const int chromaH = surfH / 2;
    // On a 1280 x 720 surface the U rows start at byte 1280 of rows 0 to 359 and the V rows at the
    // same byte of rows 360 to 719. The rectangle's even values halve exactly, so the chroma edges
    // meet the luma edges.
    for (int c = 0; c < chromaH; ++c) {
        const bool inside = c >= rect.y / 2 && c < (rect.y + rect.height) / 2;
        const int row = c - rect.y / 2;
        PutRow(surf.buffer + size_t(c) * surf.pitch + surfW, chromaW,
               inside ? d.scaled[1] + size_t(row) * d.scaledLines[1] : nullptr, rect.x / 2,
               rect.width / 2, kBlackChroma);
        PutRow(surf.buffer + size_t(chromaH + c) * surf.pitch + surfW, chromaW,
               inside ? d.scaled[2] + size_t(row) * d.scaledLines[2] : nullptr, rect.x / 2,
               rect.width / 2, kBlackChroma);
    }
    return true;
}

int64_t ProbeVideoLengthUs(const std::string& path, uint32_t scanSeconds, std::string* error)
{
    Input in;
    if (!in.Open(path, AVMEDIA_TYPE_VIDEO, error))
        return -1;
    const int64_t frameUs = std::max<int64_t>(1000000 / WholeFps(StatedRate(in.Stream())), 1);
    int64_t length = StatedLengthUs(in);
    // Scanning the same Input is fine here, as nothing is decoded from it afterwards. A
    // scanSeconds of 0 passes on as no limit.
    if (length <= 0)
        length = ScanLengthUs(in, int64_t(scanSeconds) * 1000000, frameUs);
    if (length <= 0) {
        SetError(error, "the video has no pictures");
        return -1;
    }
    return std::max(length, frameUs);
}

std::shared_ptr<const AudioPcm> DecodeSoundTrack(const std::string& path, uint32_t maxMs,
                                                 std::string* error)
{
    // Cleared first, so that null with an empty message can only mean that there is no sound
    // track.
    SetError(error, "");
    Input in;
    std::string why;
    if (!in.Open(path, AVMEDIA_TYPE_AUDIO, &why)) {
        SetError(error, why);
        return nullptr;
    }
    AVCodecContext* codec = OpenCodec(in, error);
    if (!codec)
        return nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    std::vector<float> left, right;
    int rate = codec->sample_rate;
    // If an allocation failed, the loop is skipped but the common clean-up below still runs.
    bool ok = packet && frame;
    bool full = false;
    if (!ok)
        SetError(error, "out of memory");

    // Takes the first two channels of a decoded frame, whatever its sample format.
    auto take = [&](const AVFrame* f) {
        // Some decoders know the rate only after the first frame. Once set, it holds for the whole
        // track.
        if (rate <= 0)
            rate = f->sample_rate;
        // A refused rate becomes 0, so no samples are stored and the track is reported as one that
        // cannot be decoded.
        if (rate > kMaxSampleRate)
            rate = 0;
        const int channels = f->ch_layout.nb_channels;
        const AVSampleFormat format = AVSampleFormat(f->format);
        const AVSampleFormat packed = av_get_packed_sample_fmt(format);
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        const int bytes = av_get_bytes_per_sample(format);
        if (channels < 1 || bytes <= 0 || rate <= 0)
            return;
        // The 64-bit product cannot overflow within the two limits. With maxMs at 10000 and a rate
        // of 44100, 441000 sample pairs are kept.
        const size_t maxFrames = size_t(std::min<int64_t>(maxMs, kMaxSoundMs) * rate / 1000);
        for (int i = 0; i < f->nb_samples && !full; ++i) {
            float v[2] = {0.0f, 0.0f};
            for (int ch = 0; ch < 2; ++ch) {
                // A mono track gives its one channel to both sides; channels past the second are
                // ignored.
                const int c = std::min(ch, channels - 1);
                // Planar formats have one array per channel, packed ones interleave them. In
                // packed 16-bit stereo, sample 10 of the right channel is at byte (10 * 2 + 1) * 2
                // = 42.
                const uint8_t* p = planar ? f->extended_data[c] + size_t(i) * bytes
                                          : f->extended_data[0] + (size_t(i) * channels + c) * bytes;
                switch (packed) {
                // Unsigned samples are silent at 128. The integer formats are scaled to -1.0 up to
                // just under 1.0; float samples are taken as they are.
                case AV_SAMPLE_FMT_U8: v[ch] = (p[0] - 128) / 128.0f; break;
                case AV_SAMPLE_FMT_S16: { int16_t s; std::memcpy(&s, p, 2); v[ch] = s / 32768.0f; break; }
                case AV_SAMPLE_FMT_S32: { int32_t s; std::memcpy(&s, p, 4); v[ch] = float(s / 2147483648.0); break; }
                case AV_SAMPLE_FMT_S64: { int64_t s; std::memcpy(&s, p, 8); v[ch] = float(s / 9223372036854775808.0); break; }
                case AV_SAMPLE_FMT_FLT: { float s; std::memcpy(&s, p, 4); v[ch] = s; break; }
                case AV_SAMPLE_FMT_DBL: { double s; std::memcpy(&s, p, 8); v[ch] = float(s); break; }
                default: break;
                }
            }
            left.push_back(v[0]);
            right.push_back(v[1]);
            full = left.size() >= maxFrames;
        }
    };

    bool draining = false;
    int errors = 0;
    while (ok && !full) {
        int r = avcodec_receive_frame(codec, frame);
        if (r == 0) {
            take(frame);
            continue;
        }
        if (r == AVERROR_EOF || (r == AVERROR(EAGAIN) && draining))
            break;
        if (r != AVERROR(EAGAIN)) {
            // A damaged packet: its samples are lost, the rest plays.
            if (++errors > kMaxDecodeErrors)
                break;
            continue;
        }
        if (av_read_frame(in.format, packet) < 0) {
            // As in DecodeNext, the null packet brings out the samples that the decoder still
            // holds.
            draining = true;
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (packet->stream_index == in.stream)
            avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (!ok)
        return nullptr;
    if (left.empty() || rate <= 0) {
        SetError(error, "the sound track cannot be decoded");
        return nullptr;
    }

    // Resampled to the mix rate as the audio service's own clips are, cut at maxMs.
    auto pcm = ResampleToMixRate(left, right, rate);
    // Keeps rounding in the resampler from stating more than maxMs, and never states 0, even for a
    // maxMs of 0.
    pcm->lengthMs = std::clamp<uint32_t>(pcm->lengthMs, 1, std::max<uint32_t>(maxMs, 1));
    return pcm;
}

} // namespace host
