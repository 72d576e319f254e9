// Host-only helpers of the audio service: decoding clips into one common form, mixing what
// played into one track and writing it as a WAV file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// Every clip is decoded to this rate, stereo, 16-bit; the mix uses it too.
constexpr int kAudioMixRate = 22050;

// A decoded clip: interleaved stereo samples at kAudioMixRate.
struct AudioPcm {
    std::vector<int16_t> samples;   // 2 per frame
    uint64_t frames = 0;
    uint32_t lengthMs = 0;          // the file's own length, rounded to whole ms (at least 1)
    // Not empty for an Ogg Vorbis clip that LoadAudioClip only probed (its headers read, its
    // length known): its samples are decoded when the mix needs them (DecodedAudio).
    std::string deferredPath;
};

// Decodes a file: Ogg Vorbis (by its "OggS" signature) through vorbisfile, anything else
// through libsndfile (WAV and its encodings). Mono is doubled, extra channels are dropped.
// Null with a message when the file is missing, empty or cannot be decoded.
std::shared_ptr<const AudioPcm> DecodeAudioFile(const std::string& path, std::string* error);

// Linear resampling of decoded channels (equal lengths, at least one frame, at `rate` above
// 0) to the mix rate; samples are clipped at full scale and NaN is silence.
std::shared_ptr<AudioPcm> ResampleToMixRate(const std::vector<float>& left,
                                            const std::vector<float>& right, long rate);

// DecodeAudioFile with a cache keyed by path, size and modification time, so that clips
// played over and over are decoded once. Ogg Vorbis files are only probed here (their headers
// checked and their length read; a sound starts without decoding it in the caller's frame);
// DecodedAudio decodes them when the mix needs their samples.
std::shared_ptr<const AudioPcm> LoadAudioClip(const std::string& path, std::string* error);

// The clip with its samples: pcm itself, or a probed clip decoded (once). Null with a message
// when the deferred decoding fails.
std::shared_ptr<const AudioPcm> DecodedAudio(const std::shared_ptr<const AudioPcm>& pcm,
                                             std::string* error);

// Puts samples decoded elsewhere (the sound track of a video) into LoadAudioClip's cache under
// the path of an existing file, keyed by its present size and modification time, so that
// CAudioMPI plays them by that path. False when the file is not there or pcm is null.
bool CacheAudioClip(const std::string& path, std::shared_ptr<const AudioPcm> pcm);

// The mix sample at a clock time: floor(ms * rate / 1000).
inline uint64_t AudioSampleAt(uint64_t ms) { return ms * kAudioMixRate / 1000; }

// A stretch of clock time during which a clip played without change.
struct AudioSpan {
    uint32_t clockStartMs = 0;
    uint32_t clockEndMs = 0;        // exclusive
    uint64_t positionMs = 0;        // where in the clip's (looped) playback the span starts
    int volume = 100;               // 0..100
    int pan = 0;                    // -100..100
};

// One clip as it played: its samples, how many times it plays in all (0: for ever) and the
// spans of clock time it played in.
struct AudioTrack {
    std::shared_ptr<const AudioPcm> pcm;
    uint32_t plays = 1;
    std::vector<AudioSpan> spans;
};

// Mixes the tracks into lengthMs of interleaved stereo samples (summed, clipped to 16 bits).
void MixAudioTracks(const std::vector<const AudioTrack*>& tracks, uint32_t lengthMs,
                    std::vector<int16_t>& out);

// Writes interleaved stereo 16-bit samples as a PCM WAV file; false with a message.
bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int rate,
                  std::string* error);

} // namespace host
