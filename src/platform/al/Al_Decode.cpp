/*
 * Turns an AudioSource into a decoder that yields interleaved float frames. Decoder_Open sends
 * in-memory bytes that start with "MThd" to MidiDecoder, and everything else to SndDecoder.
 * MidiDecoder renders through a FluidSynth player at 44100 Hz stereo, using a soundfont found in
 * the directory given to Decoder_SetSearchDirectory or else a fixed default path. SndDecoder reads
 * through libsndfile, either from a path or from the in-memory bytes via the Mem* callbacks. Each
 * decoder keeps its own AudioSource, and one that fails to open becomes nullptr.
 */
#include "platform/al/Al_Decode.h"

#include <fluidsynth.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

constexpr const char* kDefaultFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// FontPath reads this whenever a MidiDecoder is built, so a change affects only decoders opened
// afterwards.
std::string g_SearchDir;

// libsndfile reads the bytes in memory through these.
struct MemoryFile {
    // Not owned: it points at the bytes held by the owning SndDecoder's AudioSource, which lives
    // as long as the SNDFILE handle.
    const std::vector<uint8_t>* bytes;
    sf_count_t pos = 0;
};
sf_count_t MemLength(void* user) {
    return sf_count_t(static_cast<MemoryFile*>(user)->bytes->size());
}
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t size = sf_count_t(m->bytes->size());
    // Any whence other than SEEK_SET or SEEK_CUR counts from the end. With size 100, SEEK_END and
    // offset -10 gives 90. Targets below 0 or past size return -1 and leave pos unchanged.
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->pos + offset : size + offset;
    if (to < 0 || to > size) return -1;
    m->pos = to;
    return to;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t left = sf_count_t(m->bytes->size()) - m->pos;
    // Limits the read to the bytes left. At pos 100 of 100, left is 0 and n is 0, which signals
    // end of data, and a negative count also yields 0.
    sf_count_t n = std::clamp<sf_count_t>(count, 0, std::max<sf_count_t>(left, 0));
    if (n > 0) std::memcpy(ptr, m->bytes->data() + m->pos, size_t(n));
    m->pos += n;
    return n;
}
// Reports nothing written, since the virtual file is only opened with SFM_READ.
sf_count_t MemWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t MemTell(void* user) {
    return static_cast<MemoryFile*>(user)->pos;
}

class SndDecoder : public AudioDecoder {
  public:
    explicit SndDecoder(const AudioSource& src) : source(src) {
        SF_INFO info{};
        if (src.bytes) {
            mem.bytes = src.bytes.get();
            // One callback table is shared by every decoder, and the per-decoder state travels
            // through the &mem user pointer.
            static SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
            file = sf_open_virtual(&io, SFM_READ, &info, &mem);
        } else {
            file = sf_open(src.file.c_str(), SFM_READ, &info);
        }
        if (!file) return;
        // Implausible headers are rejected by closing and nulling file, so Ok reports failure.
        if (info.channels < 1 || info.channels > 64 || info.samplerate < 1000 || info.samplerate > 384000) {
            sf_close(file);
            file = nullptr;
            return;
        }
        fileChannels = info.channels;
        // Output is at most stereo, and Read drops any channels beyond the first two.
        channels = std::min(info.channels, 2);
        rate = info.samplerate;
        frames = info.seekable ? info.frames : -1;
        seekable = info.seekable != 0;
    }
    ~SndDecoder() override {
        if (file) sf_close(file);
    }
    bool Ok() const { return file != nullptr; }

    size_t Read(float* out, size_t count) override {
        if (fileChannels == channels)
            return size_t(std::max<sf_count_t>(sf_readf_float(file, out, sf_count_t(count)), 0));
        // More than two channels: the first two are kept.
        wide.resize(count * size_t(fileChannels));
        // sf_readf_float counts frames, so wide holds count*fileChannels samples. For a 6-channel
        // file and count 256, that is 1536 floats, and frame i's first two samples land in out[2i]
        // and out[2i+1].
        sf_count_t got = std::max<sf_count_t>(sf_readf_float(file, wide.data(), sf_count_t(count)), 0);
        for (sf_count_t i = 0; i < got; ++i)
            for (int c = 0; c < channels; ++c) out[i * channels + c] = wide[size_t(i * fileChannels + c)];
        return size_t(got);
    }
    // A source that libsndfile reports as not seekable cannot be restarted.
    bool Rewind() override { return seekable && sf_seek(file, 0, SEEK_SET) == 0; }

  private:
    AudioSource source; // keeps the bytes alive
    MemoryFile mem{};
    SNDFILE* file = nullptr;
    int fileChannels = 1;
    bool seekable = false;
    std::vector<float> wide;
};

void Quiet(int, const char*, void*) {}

// Takes the first regular file whose extension lowercases to .sf2, in directory iteration order.
// On an iteration error, ec suppresses the exception and the default path is used.
std::string FontPath() {
    if (!g_SearchDir.empty()) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(g_SearchDir, ec)) {
            std::string ext = e.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if (ext == ".sf2" && e.is_regular_file(ec)) return e.path().string();
        }
    }
    return kDefaultFont;
}

// One synthesizer per voice, driven by the sample count so that what it renders depends only on the
// file (the player's clock is the audio it has produced, never the wall clock).
class MidiDecoder : public AudioDecoder {
  public:
    explicit MidiDecoder(const AudioSource& src) : source(src) {
        // A function-local static runs once per process and silences every log level before the
        // first synth is created.
        static bool quiet = [] {
            for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
                fluid_set_log_function(level, Quiet, nullptr);
            return true;
        }();
        (void)quiet;
        settings = new_fluid_settings();
        if (!settings) return;
        fluid_settings_setnum(settings, "synth.sample-rate", 44100);
        // With the sample timing source, the player advances by samples rendered, not by elapsed
        // time.
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        fluid_settings_setint(settings, "synth.threadsafe-api", 0);
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        synth = new_fluid_synth(settings);
        // On a failed load, ok stays false so Decoder_Open discards the decoder, and the
        // destructor frees settings and synth.
        if (!synth || fluid_synth_sfload(synth, FontPath().c_str(), 1) == FLUID_FAILED) return;
        channels = 2;
        rate = 44100;
        ok = Start();
    }
    ~MidiDecoder() override {
        if (player) delete_fluid_player(player);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
    bool Ok() const { return ok; }

    size_t Read(float* out, size_t count) override {
        if (!player) return 0;
        // The last notes ring out for a moment after the player is done.
        if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) {
            if (tail <= 0) return 0;
            count = std::min<size_t>(count, size_t(tail));
            tail -= int64_t(count);
        }
        // Left and right are written at offsets 0 and 1 with stride 2, giving interleaved stereo
        // in out.
        fluid_synth_write_float(synth, int(count), out, 0, 2, out, 1, 2);
        return count;
    }
    bool Rewind() override {
        // The reset silences held notes before Start builds a fresh player at the beginning of the
        // bytes.
        fluid_synth_system_reset(synth);
        return Start();
    }
    void SetTempo(double factor) override {
        tempo = factor;
        // The stored tempo lets Start reapply it after Rewind replaces the player.
        if (player) fluid_player_set_tempo(player, FLUID_PLAYER_TEMPO_INTERNAL, tempo);
    }

  private:
    bool Start() {
        if (player) delete_fluid_player(player);
        player = new_fluid_player(synth);
        if (!player) return false;
        // source.bytes is non-null here because only sources accepted by Decoder_IsMidi reach
        // MidiDecoder.
        const auto& b = *source.bytes;
        if (fluid_player_add_mem(player, b.data(), b.size()) != FLUID_OK ||
            fluid_player_play(player) != FLUID_OK) {
            delete_fluid_player(player);
            player = nullptr;
            return false;
        }
        fluid_player_set_tempo(player, FLUID_PLAYER_TEMPO_INTERNAL, tempo);
        // Each start gives 44100 samples, one second at this rate, of ring-out after playback
        // ends.
        tail = 44100;
        return true;
    }

    AudioSource source;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    double tempo = 1;
    int64_t tail = 0;
    bool ok = false;
};

bool StartsWith(const std::vector<uint8_t>& b, const char* magic) {
    size_t n = std::strlen(magic);
    return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

} // namespace

void Decoder_SetSearchDirectory(const std::string& dir) {
    g_SearchDir = dir;
}

bool Decoder_IsMidi(const AudioSource& src) {
    // Only in-memory sources are checked, so a MIDI file given by path goes to SndDecoder.
    return src.bytes && StartsWith(*src.bytes, "MThd");
}

std::unique_ptr<AudioDecoder> Decoder_Open(const AudioSource& src) {
    if (Decoder_IsMidi(src)) {
        auto d = std::make_unique<MidiDecoder>(src);
        if (d->Ok()) return d;
        return nullptr;
    }
    auto d = std::make_unique<SndDecoder>(src);
    if (d->Ok()) return d;
    return nullptr;
}
