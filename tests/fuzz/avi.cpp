// Video files: probing (open, size, rate, length, the length probe's scan), playback (advancing through the pictures,
// seeking, presenting each onto a display plane) and the sound track, as the video service
// does them for the video viewer. The work per input is bounded: 12 pictures played, the
// first 3 presented (presenting more runs the same conversion again), 250 ms of sound decoded
// (the decode's stop at its length limit is still reached).
#include "FuzzSupport.h"
#include "VideoDecoder.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratch("video.avi", data, size);
    fuzz::PoolScope pool;
    {
        host::VideoDecoder video;
        if (video.Open(path, nullptr)) {
            (void)video.Width();
            (void)video.Height();
            const int64_t frame = 1000000 / video.Fps(), length = video.LengthUs();
            std::vector<uint8_t> plane(512 * 240);
            Tovrel::Ondra::tVideoSurf surf = {320, 240, 512, plane.data(), Tovrel::Ondra::kPixelFormatYUV420};
            for (int64_t t = 0, n = 0; n < 12 && !video.AtEnd(); t += frame, ++n)
                if (video.AdvanceTo(t) && n < 3) video.Present(surf);
            video.SeekTo(length / 2, true);
            video.Present(surf);
            video.SeekTo(length / 3, false);
            video.AdvanceTo(length);
            (void)video.ContentEndUs();
        }
    }
    host::DecodeSoundTrack(path, 250, nullptr);
    host::ProbeVideoLengthUs(path, 2, nullptr);
    return 0;
}
