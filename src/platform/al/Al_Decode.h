// Decoders of the audio layer: sound files through libsndfile and MIDI files through FluidSynth,
// both read a block at a time so that long sounds need not be held decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where a sample's bytes live: in memory (shared by every voice that decodes them) or in a file.
struct AudioSource {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    std::string file;
};

class AudioDecoder {
  public:
    virtual ~AudioDecoder() = default;
    int32_t Channels() const { return channels; } // 1 or 2
    int32_t Rate() const { return rate; }
    int64_t Frames() const { return frames; } // -1 when unknown
    // Up to count frames of Channels() interleaved floats; 0 at the end.
    virtual size_t Read(float* out, size_t count) = 0;
    virtual bool Rewind() = 0;
    virtual void SetTempo(double) {}

  protected:
    int32_t channels = 1;
    int32_t rate = 44100;
    int64_t frames = -1;
};

// Picks the decoder from the bytes themselves; null when neither knows them.
std::unique_ptr<AudioDecoder> Decoder_Open(const AudioSource& src);
bool Decoder_IsMidi(const AudioSource& src);
// The sound font the synthesizer loads; searched first in dir when it is not empty.
void Decoder_SetSearchDirectory(const std::string& dir);
