#include "platform/al/Al_Effects.h"

#include <algorithm>
#include <cmath>

namespace {

// The classic defaults of each parameter block, in its order.
std::vector<double> Defaults(AudioEffect kind) {
    switch (kind) {
    case AudioEffect::Chorus:
        return {50, 10, 25, 1.1, 1, 16, 3}; // wet/dry, depth, feedback, Hz, wave, ms, phase
    case AudioEffect::Echo:
        return {50, 50, 500, 500, 0}; // wet/dry, feedback, left ms, right ms, swap
    case AudioEffect::Flanger:
        return {50, 100, -50, 0.25, 1, 2, 2};
    case AudioEffect::Gargle:
        return {20, 0}; // Hz, wave (0 triangle, 1 square)
    case AudioEffect::Reverb:
        return {0, 0, 1000, 0.001}; // input dB, mix dB, time ms, high-frequency ratio
    case AudioEffect::Compressor:
        return {0, 10, 200, -20, 3, 4}; // gain dB, attack, release, threshold, ratio, delay
    case AudioEffect::Equalizer:
        return {8000, 12, 0}; // centre Hz, bandwidth semitones, gain dB
    default:
        return {};
    }
}

constexpr float kMinHfDecay = 0.15f; // seconds

float Db(double db) {
    return float(std::pow(10.0, db / 20.0));
}
float Clamp(double v, double lo, double hi) {
    return float(std::clamp(v, lo, hi));
}

} // namespace

bool Effect_Replaces(AudioEffect kind) {
    return kind == AudioEffect::Equalizer || kind == AudioEffect::Compressor || kind == AudioEffect::Gargle ||
           kind == AudioEffect::Distortion;
}

float Effect_Setup(ALuint e, AudioEffect kind, const std::vector<double>& given) {
    std::vector<double> p = Defaults(kind);
    for (size_t i = 0; i < p.size() && i < given.size(); ++i)
        if (std::isfinite(given[i])) p[i] = given[i];
    switch (kind) {
    case AudioEffect::Chorus:
    case AudioEffect::Flanger: {
        bool chorus = kind == AudioEffect::Chorus;
        alEffecti(e, AL_EFFECT_TYPE, chorus ? AL_EFFECT_CHORUS : AL_EFFECT_FLANGER);
        // Classic wave 0 is a triangle, 1 a sine; EFX counts the other way round.
        alEffecti(e, chorus ? AL_CHORUS_WAVEFORM : AL_FLANGER_WAVEFORM, p[4] < 0.5 ? 1 : 0);
        alEffecti(e, chorus ? AL_CHORUS_PHASE : AL_FLANGER_PHASE,
                  int(std::clamp((std::lround(p[6]) - 2) * 90L, -180L, 180L)));
        alEffectf(e, chorus ? AL_CHORUS_RATE : AL_FLANGER_RATE, Clamp(p[3], 0, 10));
        alEffectf(e, chorus ? AL_CHORUS_DEPTH : AL_FLANGER_DEPTH, Clamp(p[1] / 100, 0, 1));
        alEffectf(e, chorus ? AL_CHORUS_FEEDBACK : AL_FLANGER_FEEDBACK, Clamp(p[2] / 100, -1, 1));
        alEffectf(e, chorus ? AL_CHORUS_DELAY : AL_FLANGER_DELAY,
                  Clamp(p[5] / 1000, 0, chorus ? 0.016 : 0.004));
        return Clamp(p[0] / 100, 0, 1);
    }
    case AudioEffect::Echo: {
        alEffecti(e, AL_EFFECT_TYPE, AL_EFFECT_ECHO);
        double l = std::clamp(p[2], 1.0, 2000.0), r = std::clamp(p[3], 1.0, 2000.0);
        // EFX's first tap comes at the delay, the second after the left-right delay on the other side.
        alEffectf(e, AL_ECHO_DELAY, Clamp(std::min(l, r) / 1000, 0, 0.207));
        alEffectf(e, AL_ECHO_LRDELAY, Clamp(std::abs(r - l) / 1000, 0, 0.404));
        alEffectf(e, AL_ECHO_DAMPING, 0);
        alEffectf(e, AL_ECHO_FEEDBACK, Clamp(p[1] / 100, 0, 0.99));
        bool leftFirst = l <= r;
        if (p[4] >= 0.5) leftFirst = !leftFirst;
        alEffectf(e, AL_ECHO_SPREAD, leftFirst ? -1.f : 1.f);
        return Clamp(p[0] / 100, 0, 1);
    }
    case AudioEffect::Gargle:
        alEffecti(e, AL_EFFECT_TYPE, AL_EFFECT_RING_MODULATOR);
        alEffectf(e, AL_RING_MODULATOR_FREQUENCY, Clamp(p[0], 1, 1000));
        alEffectf(e, AL_RING_MODULATOR_HIGHPASS_CUTOFF, 0);
        alEffecti(e, AL_RING_MODULATOR_WAVEFORM,
                  p[1] >= 0.5 ? AL_RING_MODULATOR_SQUARE : AL_RING_MODULATOR_SINUSOID);
        return 1;
    case AudioEffect::Equalizer:
        alEffecti(e, AL_EFFECT_TYPE, AL_EFFECT_EQUALIZER);
        alEffectf(e, AL_EQUALIZER_MID1_CENTER, Clamp(p[0], 200, 3000));
        alEffectf(e, AL_EQUALIZER_MID1_WIDTH, Clamp(p[1] / 12, 0.01, 1));
        alEffectf(e, AL_EQUALIZER_MID1_GAIN, Clamp(Db(std::clamp(p[2], -15.0, 15.0)), 0.126, 7.943));
        return 1;
    case AudioEffect::Reverb: {
        alEffecti(e, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
        alEffectf(e, AL_REVERB_GAIN,
                  Clamp(Db(std::clamp(p[0], -96.0, 0.0) + std::clamp(p[1], -96.0, 0.0)), 0, 1));
        float decay = Clamp(p[2] / 1000, 0.1, 20);
        alEffectf(e, AL_REVERB_DECAY_TIME, decay);
        // OpenAL Soft 1.19 aborts the process (a failed assertion in its filters) for some high-
        // frequency decay times near a tenth of a second; they are kept at 0.15 s or more.
        alEffectf(e, AL_REVERB_DECAY_HFRATIO,
                  std::max(Clamp(p[3], 0.1, 2), std::min(2.f, kMinHfDecay / decay)));
        return 1;
    }
    case AudioEffect::Compressor:
        // EFX's compressor has no settings beyond on and off; the output gain becomes the slot's.
        alEffecti(e, AL_EFFECT_TYPE, AL_EFFECT_COMPRESSOR);
        alEffecti(e, AL_COMPRESSOR_ONOFF, 1);
        return Clamp(Db(std::clamp(p[0], -60.0, 60.0)), 0, 1);
    case AudioEffect::Distortion:
        alEffecti(e, AL_EFFECT_TYPE, AL_EFFECT_DISTORTION);
        return 1;
    case AudioEffect::RoomReverb:
        alEffecti(e, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
        return 1;
    }
    return 1;
}
