// Host-only helpers of the video service: decoding a video file's pictures one at a time on
// demand (libavformat / libavcodec), writing a picture onto a YUV420 display plane (libswscale)
// and decoding a file's sound track into the audio mix's form.
#pragma once
#include "AudioMixer.h"
#include "SystemTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace host {

// Where a picture lands on a surface: scaled to fit keeping its aspect (with its pixel aspect
// ratio; 0 or negative terms mean square pixels), centred; every value even, so that the 4:2:0
// chroma of the rectangle lines up with its luma.
struct VideoRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
VideoRect FitVideoRect(int pictureWidth, int pictureHeight, int aspectNum, int aspectDen,
                       int surfaceWidth, int surfaceHeight);

// Whether a surface can take pictures: a YUV420 plane as DisplayMPI.h lays it out; false with
// the reason.
bool IsUsableVideoSurface(const Tovrel::Ondra::tVideoSurf* surf, std::string* why);

// One open video stream. The decoder keeps the picture shown and at most one decoded picture
// ahead of it; pictures are decoded only as the playing position reaches them.
class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file's video stream and decodes its first picture, which becomes the one shown;
    // false with a message when the file cannot be opened, has no picture stream, or its first
    // picture cannot be decoded.
    bool Open(const std::string& path, std::string* error);

    uint32_t Width() const;
    uint32_t Height() const;
    // Whole frames per second as reported to clients (at least 1; 25 when the file gives none).
    int64_t Fps() const;
    // The stream's length in microseconds (at least one frame, at most 24 hours).
    int64_t LengthUs() const;

    // Makes the shown picture the last one whose time is at or before `us`; true when the shown
    // picture changed. Never moves backwards: an earlier time changes nothing.
    bool AdvanceTo(int64_t us);
    // Repositions the stream so that the shown picture is the last one at or before `us`
    // (exact) or the first one decoded after moving to the key picture before it. False when
    // no picture could be decoded there.
    bool SeekTo(int64_t us, bool exact);
    // The time of the shown picture (-1 when there is none, after a failed seek).
    int64_t ShownUs() const;
    // True once the stream has no more pictures; ContentEndUs is then the time at which the
    // last picture decoded ends (the last one's time plus one frame), or -1 when no picture
    // could be decoded since the last seek.
    bool AtEnd() const;
    int64_t ContentEndUs() const;

    // Writes the shown picture onto a surface that IsUsableVideoSurface accepts: scaled by
    // FitVideoRect, black around it. False when there is no picture or it cannot be converted.
    bool Present(const Tovrel::Ondra::tVideoSurf& surf);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// The length of a file's video stream in microseconds, as VideoDecoder::LengthUs gives it;
// -1 with a message when there is none. When the file does not state the length, the stream is
// read through up to scanSeconds of pictures (0: to the end) and the answer is at most
// scanSeconds x 1000000.
int64_t ProbeVideoLengthUs(const std::string& path, uint32_t scanSeconds, std::string* error);

// Decodes the first sound track of a file into the audio mix's form (stereo 16-bit at
// kAudioMixRate), cut off after maxMs. Null when the file has no sound track (error left
// empty) or it cannot be decoded (with a message).
std::shared_ptr<const AudioPcm> DecodeSoundTrack(const std::string& path, uint32_t maxMs,
                                                 std::string* error);

} // namespace host
