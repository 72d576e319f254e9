// The host's picture-size bound given to libavcodec's decoders, so that a picture size a
// damaged header announces is refused before a decoder allocates for it (a 51-byte file taken
// for Motion JPEG announced 64256 x 2574 and took 2 GB). Host-only.
#pragma once
#include "MediaCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <vector>

namespace host {

// For a decoder the caller opens: set before avcodec_open2.
inline void BoundDecoderPictures(AVCodecContext* context)
{
    context->max_pixels = int64_t(kMaxPicturePixels);
}

// avformat_find_stream_info with the bound on the decoders it opens to read the streams.
inline int FindStreamInfoBounded(AVFormatContext* format)
{
    std::vector<AVDictionary*> options(format->nb_streams, nullptr);
    for (AVDictionary*& o : options)
        av_dict_set_int(&o, "max_pixels", int64_t(kMaxPicturePixels), 0);
    const int found = avformat_find_stream_info(format, options.empty() ? nullptr : options.data());
    for (AVDictionary*& o : options)
        av_dict_free(&o);
    return found;
}

} // namespace host
