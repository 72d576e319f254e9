/*
 * Loads sound files as 16-bit stereo clips at the mix rate, mixes the tracks that played them and
 * writes the result as a WAV file. Loading an Ogg file reads just its headers and length, and the
 * samples are decoded when the mix first needs them; other formats are decoded and resampled at
 * once. Loaded clips are kept in a process-wide cache by path, and the late Ogg decodes in a
 * second one, each behind its own mutex. The mixer adds every span of every track into 32-bit sums
 * and clips them to 16 bits at the end.
 */
#include "AudioMixer.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace host {

namespace {

// Clips longer than this are refused rather than decoded into memory.
constexpr double kMaxClipSeconds = 3600.0;

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// Decoded audio at the file's own rate, as floats, one or two channels kept.
struct RawAudio {
    // Both channels have the same length: a mono source is copied into right as well, so the
    // resampler can index both by the size of left.
    std::vector<float> left;
    std::vector<float> right;
    long rate = 0;
};

// Opens an Ogg Vorbis file and checks its rate and channels: the stream's rate, or 0 with a
// message (vf then needs no clearing).
long OpenVorbis(const std::string& path, OggVorbis_File& vf, std::string* error)
{
    if (ov_fopen(path.c_str(), &vf) != 0) {
        SetError(error, "not a readable Ogg Vorbis stream");
        return 0;
    }
    // Link -1 asks for the current link of a chained stream, which just after opening is the first
    // one.
    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->rate <= 0 || info->channels < 1) {
        ov_clear(&vf);
        SetError(error, "Ogg Vorbis stream without a valid rate or channel count");
        return 0;
    }
    return info->rate;
}

bool DecodeVorbis(const std::string& path, RawAudio& raw, std::string* error)
{
    OggVorbis_File vf;
    raw.rate = OpenVorbis(path, vf, error);
    if (raw.rate <= 0)
        return false;
    // The limit is counted in frames at the file's own rate: at 44100 Hz it is 3600 * 44100 =
    // 158,760,000 frames.
    const size_t maxFrames = static_cast<size_t>(kMaxClipSeconds * raw.rate);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Returns the number of frames read, 0 at the end of the stream. The buffers behind pcm
        // belong to the decoder and last only until the next read, so the samples are copied out
        // below.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0)
            break;
        if (n < 0) {
            if (n == OV_HOLE)
                continue;   // a gap in the stream: the decoder resynchronises
            ov_clear(&vf);
            SetError(error, "corrupt Ogg Vorbis data");
            return false;
        }
        // The links of a chained stream may differ in channel count, so it is asked again for each
        // block; reading pcm[1] of a mono link would be out of bounds.
        vorbis_info* link = ov_info(&vf, section);
        int channels = link ? link->channels : 1;
        for (long i = 0; i < n; ++i) {
            raw.left.push_back(pcm[0][i]);
            raw.right.push_back(channels > 1 ? pcm[1][i] : pcm[0][i]);
        }
        // Checked after each block, so memory goes at most one block of 4096 frames past the
        // limit.
        if (raw.left.size() > maxFrames) {
            ov_clear(&vf);
            SetError(error, "clip too long");
            return false;
        }
    }
    ov_clear(&vf);
    return true;
}

// Reads an Ogg Vorbis file's headers and length without decoding its audio, with the checks
// DecodeVorbis makes of the whole file (a valid stream, rate and channels, some audio, not too
// long). lengthMs is rounded as Resample rounds it.
std::shared_ptr<AudioPcm> ProbeVorbis(const std::string& path, std::string* error)
{
    OggVorbis_File vf;
    const long rate = OpenVorbis(path, vf, error);
    if (rate <= 0)
        return nullptr;
    // The total over all links, negative when the length cannot be determined. Nothing more is
    // read from the stream, so it is closed before the checks.
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    ov_clear(&vf);
    if (total <= 0) {
        SetError(error, total == 0 ? "no audio in the file" : "corrupt Ogg Vorbis data");
        return nullptr;
    }
    if (static_cast<double>(total) > kMaxClipSeconds * rate) {
        SetError(error, "clip too long");
        return nullptr;
    }
    auto pcm = std::make_shared<AudioPcm>();
    // For example 66150 frames at 44100 Hz give 1500 ms. The minimum of 1 below matters because
    // the player divides by lengthMs when it seeks or reports a clip's time.
    const uint64_t ms = static_cast<uint64_t>(std::llround(total * 1000.0 / rate));
    pcm->lengthMs = static_cast<uint32_t>(std::max<uint64_t>(ms, 1));
    // A non-empty deferredPath marks the clip as probed only: it has a length but no samples yet,
    // and DecodedAudio reads them from this path.
    pcm->deferredPath = path;
    return pcm;
}

bool DecodeSndfile(const std::string& path, RawAudio& raw, std::string* error)
{
    SF_INFO info;
    // libsndfile expects the format field to be zero when a file is opened for reading.
    std::memset(&info, 0, sizeof(info));
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        SetError(error, std::string("not a readable sound file (") + sf_strerror(nullptr) + ")");
        return false;
    }
    // The upper bound on channels also bounds the read buffer, at 4096 * 256 floats or 4 MiB.
    if (info.samplerate <= 0 || info.channels < 1 || info.channels > 256) {
        sf_close(file);
        SetError(error, "sound file without a valid rate or channel count");
        return false;
    }
    raw.rate = info.samplerate;
    const size_t maxFrames = static_cast<size_t>(kMaxClipSeconds * raw.rate);
    const int channels = info.channels;
    std::vector<float> chunk(static_cast<size_t>(4096) * channels);
    // The header's frame count is not trusted: read until the data ends.
    for (;;) {
        // Counts frames, not single samples, so the buffer must hold 4096 times the channel count.
        // The channels come interleaved; those after the second are dropped.
        sf_count_t n = sf_readf_float(file, chunk.data(), 4096);
        if (n <= 0)
            break;
        for (sf_count_t i = 0; i < n; ++i) {
            raw.left.push_back(chunk[i * channels]);
            raw.right.push_back(channels > 1 ? chunk[i * channels + 1] : chunk[i * channels]);
        }
        if (raw.left.size() > maxFrames) {
            sf_close(file);
            SetError(error, "clip too long");
            return false;
        }
    }
    sf_close(file);
    return true;
}

// A float sample as 16 bits: clipped at full scale, and silence for NaN (a damaged float
// file's samples can be anything; converting NaN to an integer is undefined).
int16_t ToSample(float v)
{
    if (std::isnan(v))
        return 0;
    // Clipping comes before the cast because converting an out-of-range float to an integer is
    // undefined. 0.5 becomes 16384, 1.0 becomes 32767, and 1.5 is clipped to 32767.
    float s = std::round(v * 32767.0f);
    if (s > 32767.0f)
        s = 32767.0f;
    if (s < -32768.0f)
        s = -32768.0f;
    return static_cast<int16_t>(s);
}

// Appends the low bytes of value, lowest first, whatever the host's byte order: 0x1234 in 2 bytes
// gives 0x34, 0x12.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

// Resamples by linear interpolation. Needs at least one source frame, a positive rate and a right
// channel as long as the left; with no frames, srcFrames - 1 would wrap around.
std::shared_ptr<AudioPcm> ResampleToMixRate(const std::vector<float>& left,
                                            const std::vector<float>& right, long rate)
{
    auto pcm = std::make_shared<AudioPcm>();
    const uint64_t srcFrames = left.size();
    // Source frames per output frame. At half the mix rate it is 0.5, so output frame 3 stands at
    // 1.5, midway between source frames 1 and 2.
    const double ratio = static_cast<double>(rate) / kAudioMixRate;
    const uint64_t frames =
        static_cast<uint64_t>(std::llround(static_cast<double>(srcFrames) / ratio));
    // At least one frame, since the mixer takes positions modulo this count.
    pcm->frames = std::max<uint64_t>(frames, 1);
    pcm->samples.resize(pcm->frames * 2);
    for (uint64_t i = 0; i < pcm->frames; ++i) {
        double pos = i * ratio;
        uint64_t a = static_cast<uint64_t>(pos);
        if (a >= srcFrames)
            a = srcFrames - 1;
        // Past the last source frame there is nothing to blend with, so it is repeated. With 3
        // source frames and ratio 0.5, output frame 5 stands at 2.5, and a and b are both 2.
        uint64_t b = std::min(a + 1, srcFrames - 1);
        float t = static_cast<float>(pos - static_cast<double>(a));
        pcm->samples[i * 2] = ToSample(left[a] + (left[b] - left[a]) * t);
        pcm->samples[i * 2 + 1] = ToSample(right[a] + (right[b] - right[a]) * t);
    }
    // Taken from the source frames rather than the resampled ones, so that a probed clip and its
    // decoded form have the same length.
    uint64_t ms = static_cast<uint64_t>(std::llround(srcFrames * 1000.0 / rate));
    pcm->lengthMs = static_cast<uint32_t>(std::max<uint64_t>(ms, 1));
    return pcm;
}

namespace {

// The first bytes of a file: -1 when it cannot be opened, else how many of 4 were read.
int ReadMagic(const std::string& path, char magic[4])
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    const size_t got = std::fread(magic, 1, 4, f);
    std::fclose(f);
    return static_cast<int>(got);
}

// Looks at the container only, so an Ogg file holding another codec is still sent to the Vorbis
// reader and refused there. A file that cannot be opened answers false.
bool IsOgg(const std::string& path)
{
    char magic[4] = {0, 0, 0, 0};
    return ReadMagic(path, magic) == 4 && std::memcmp(magic, "OggS", 4) == 0;
}

} // namespace

// Decodes a whole file without looking at the cache or filling it. The first four bytes choose the
// decoder, and a file of one to three bytes goes to libsndfile.
std::shared_ptr<const AudioPcm> DecodeAudioFile(const std::string& path, std::string* error)
{
    char magic[4] = {0, 0, 0, 0};
    const int got = ReadMagic(path, magic);
    if (got < 0) {
        SetError(error, "file not found");
        return nullptr;
    }
    if (got == 0) {
        SetError(error, "empty file");
        return nullptr;
    }
    RawAudio raw;
    bool ok = (got == 4 && std::memcmp(magic, "OggS", 4) == 0) ? DecodeVorbis(path, raw, error)
                                                                 : DecodeSndfile(path, raw, error);
    if (!ok)
        return nullptr;
    if (raw.left.empty()) {
        SetError(error, "no audio in the file");
        return nullptr;
    }
    return ResampleToMixRate(raw.left, raw.right, raw.rate);
}

namespace {

// The decoded clips by path, with the file's size and modification time when it was decoded.
struct CacheEntry {
    // An entry is used only while both size and time equal those of the file on disk, so a changed
    // file is loaded afresh.
    off_t size;
    long long mtimeNs;
    std::shared_ptr<const AudioPcm> pcm;
};
struct ClipCache {
    std::mutex mutex;
    std::map<std::string, CacheEntry> entries;
};

// Never destroyed, and made on first use (clips may be loaded during static initialisation).
ClipCache& Cache()
{
    static ClipCache* cache = new ClipCache;
    return *cache;
}

long long ModificationNs(const struct stat& st)
{
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

} // namespace

// The clip returned may be a probed one without samples; pass it through DecodedAudio before
// reading them.
std::shared_ptr<const AudioPcm> LoadAudioClip(const std::string& path, std::string* error)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        SetError(error, "file not found");
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        SetError(error, "not a file");
        return nullptr;
    }
    // The stamp is taken before the file is read. If the file is replaced in between, the entry
    // carries the old stamp and the next load reads it again.
    long long mtimeNs = ModificationNs(st);
    ClipCache& cache = Cache();
    {
        // The lock is not held while a file is read, so other clips can load meanwhile. Two
        // threads may then load the same file; the later entry replaces the earlier, and both
        // pointers stay valid.
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto it = cache.entries.find(path);
        if (it != cache.entries.end() && it->second.size == st.st_size && it->second.mtimeNs == mtimeNs)
            return it->second.pcm;
    }
    std::shared_ptr<const AudioPcm> pcm;
    if (IsOgg(path))
        pcm = ProbeVorbis(path, error);
    else
        pcm = DecodeAudioFile(path, error);
    // Failures are not cached, so the next load tries the file again.
    if (pcm) {
        std::lock_guard<std::mutex> lock(cache.mutex);
        cache.entries[path] = CacheEntry{st.st_size, mtimeNs, pcm};
    }
    return pcm;
}

// Puts a ready clip in the cache under the stamp of the file now at path, so LoadAudioClip returns
// it without reading the file until that file changes. Answers false for a null clip or when path
// is not an existing regular file.
bool CacheAudioClip(const std::string& path, std::shared_ptr<const AudioPcm> pcm)
{
    struct stat st;
    if (!pcm || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    ClipCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.entries[path] = CacheEntry{st.st_size, ModificationNs(st), std::move(pcm)};
    return true;
}

// Returns a clip that has its samples unchanged, and null for null without setting a message. A
// probed clip is decoded on the first request and the result shared by later ones.
std::shared_ptr<const AudioPcm> DecodedAudio(const std::shared_ptr<const AudioPcm>& pcm,
                                             std::string* error)
{
    if (!pcm || pcm->deferredPath.empty())
        return pcm;
    // Decoded clips by their probed form (kept alive here, so the key stays unique).
    struct Decoded {
        std::mutex mutex;
        std::map<const AudioPcm*, std::pair<std::shared_ptr<const AudioPcm>,
                                            std::shared_ptr<const AudioPcm>>> clips;
    };
    static Decoded* decoded = new Decoded;   // never destroyed, as the clip cache
    // Held during the decode, so that two callers asking for the same clip do not both decode it;
    // requests for other probed clips wait too.
    std::lock_guard<std::mutex> lock(decoded->mutex);
    auto it = decoded->clips.find(pcm.get());
    if (it != decoded->clips.end())
        return it->second.second;
    std::shared_ptr<const AudioPcm> full = DecodeAudioFile(pcm->deferredPath, error);
    if (full)
        decoded->clips[pcm.get()] = std::make_pair(pcm, full);
    return full;
}

void MixAudioTracks(const std::vector<const AudioTrack*>& tracks, uint32_t lengthMs,
                    std::vector<int16_t>& out)
{
    const uint64_t total = AudioSampleAt(lengthMs);
    // Interleaved left and right sums. One contribution is at most 32768 in size, so a sample has
    // room for about 65,000 of them at full scale.
    std::vector<int32_t> acc(total * 2, 0);
    for (const AudioTrack* track : tracks) {
        if (!track || !track->pcm)
            continue;
        std::string error;
        std::shared_ptr<const AudioPcm> samples = DecodedAudio(track->pcm, &error);
        if (!samples) {
            std::fprintf(stderr, "audio mix: cannot decode %s: %s\n",
                         track->pcm->deferredPath.c_str(), error.c_str());
            continue;
        }
        if (samples->frames == 0)
            continue;
        const AudioPcm& pcm = *samples;
        // The end of the last play, in frames counted over all plays. With 1000 frames and 3 plays
        // it is 3000, and position 2500 is frame 500 of the third play.
        const uint64_t limit = track->plays == 0 ? UINT64_MAX : pcm.frames * track->plays;
        for (const AudioSpan& span : track->spans) {
            // Both ends go through the same conversion, so a span that starts at the ms where
            // another ended, as after a volume change, leaves no gap and no overlap.
            const uint64_t first = AudioSampleAt(span.clockStartMs);
            const uint64_t last = std::min<uint64_t>(AudioSampleAt(span.clockEndMs), total);
            if (first >= last)
                continue;
            const int volume = std::clamp(span.volume, 0, 100);
            const int pan = std::clamp(span.pan, -100, 100);
            // Gains in 1/10000: volume times the pan's attenuation of the far side.
            const int32_t leftGain = volume * (pan > 0 ? 100 - pan : 100);
            const int32_t rightGain = volume * (pan < 0 ? 100 + pan : 100);
            // The span's start within the clip, counted over all plays, so a span can begin in a
            // later loop.
            uint64_t local = AudioSampleAt(span.positionMs);
            for (uint64_t k = first; k < last; ++k, ++local) {
                // Times in ms and lengths in frames are rounded separately, so a span may reach
                // slightly past the clip's end; the excess stays silent instead of wrapping to the
                // clip's start.
                if (local >= limit)
                    break;
                const uint64_t idx = local % pcm.frames;
                // At volume 50 and pan 20 the gains are 4000 and 5000, so a sample of 10000 adds
                // 4000 on the left and 5000 on the right. The product stays within 32768 * 10000,
                // which fits 32 bits.
                acc[k * 2] += pcm.samples[idx * 2] * leftGain / 10000;
                acc[k * 2 + 1] += pcm.samples[idx * 2 + 1] * rightGain / 10000;
            }
        }
    }
    // Clipping waits until all tracks are summed: 30000 + 10000 - 15000 comes out as 25000, where
    // clipping after each track would give 17767.
    out.resize(acc.size());
    for (size_t i = 0; i < acc.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(acc[i], -32768, 32767));
}

// Expects interleaved stereo samples, as MixAudioTracks makes them, since the header always
// declares two channels.
bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int rate,
                  std::string* error)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes of the 44-byte header. 100 frames are 400
    // data bytes, which gives 436.
    PutLE(header, 36 + dataBytes, 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(header, 16, 4);                      // format chunk size
    PutLE(header, 1, 2);                       // PCM
    PutLE(header, 2, 2);                       // stereo
    PutLE(header, static_cast<uint32_t>(rate), 4);
    PutLE(header, static_cast<uint32_t>(rate) * 4, 4);   // bytes per second
    PutLE(header, 4, 2);                       // bytes per frame
    PutLE(header, 16, 2);                      // bits per sample
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    PutLE(header, dataBytes, 4);

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        SetError(error, "cannot write " + path);
        return false;
    }
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    std::vector<uint8_t> body;
    body.reserve(dataBytes);
    for (int16_t s : samples)
        PutLE(body, static_cast<uint16_t>(s), 2);
    // An empty mix still gives a WAV file, made of the header alone.
    if (ok && !body.empty())
        ok = std::fwrite(body.data(), 1, body.size(), f) == body.size();
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // because buffered data may only reach the disk here.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        SetError(error, "cannot write " + path);
    return ok;
}

} // namespace host
