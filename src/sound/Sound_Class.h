// Sound resources: the bytes of a sound file with their playback settings.
#pragma once

#include "core/Resource_Table.h"

#include <cstdint>
#include <memory>
#include <string>

class CStream;

constexpr int32_t kSoundSectionVersion = 800;
constexpr int32_t kSoundRecordVersion = 800;

// Sound kinds; -1 marks a cleared sound.
enum : int32_t { kSoundNormal = 0, kSoundBackground = 1, kSound3D = 2, kSoundMultimedia = 3 };

class CSound {
  public:
    int32_t s_kind = -1;
    std::string s_extension;
    std::string s_origname;
    std::unique_ptr<CStream> s_sound; // the file's bytes; none when the record holds no data
    bool s_preload = true;
    int32_t s_effects = 0;
    double s_volume = 1;
    double s_pan = 0;
    // Filled in when the sound engine loads the sound.
    int32_t s_soundid = -1;
    std::string s_fname;

    CSound();
    ~CSound();
    CSound(const CSound& other) { Assign(other); }
    CSound& operator=(const CSound& other) {
        if (this != &other) Assign(other);
        return *this;
    }
    void Clear();
    // A deep copy of the record; the copy is not loaded into the engine.
    void Assign(const CSound& other);
    // False for a wrong record version; throws EStreamError on truncation.
    bool LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;
};

CResourceTable<CSound>& Sound_Table();
