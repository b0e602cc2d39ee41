/*
 * Keeps the per-sound records: the run's table and CSound's clearing, deep copy and stream format.
 * Clear resets every field, including the engine fields s_soundid and s_fname. Assign and
 * LoadFromStream both start with Clear, so a copied or loaded record is never bound to an engine
 * slot. SaveToStream and LoadFromStream share one field order, with a flag before the optional
 * bytes.
 */
#include "sound/Sound_Class.h"

#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"
#include "sound/Sound_State.h"

CResourceTable<CSound>& Sound_Table() {
    return g_Run->Get<SoundState>().sounds;
}

CSound::CSound() = default;
CSound::~CSound() = default;

void CSound::Clear() {
    s_kind = -1;
    s_extension.clear();
    s_origname.clear();
    s_sound.reset();
    s_preload = true;
    s_effects = 0;
    s_volume = 1;
    s_pan = 0;
    s_soundid = -1;
    s_fname.clear();
}

void CSound::Assign(const CSound& o) {
    Clear();
    s_kind = o.s_kind;
    s_extension = o.s_extension;
    s_origname = o.s_origname;
    // The bytes go into a new stream, so the two records never share data.
    if (o.s_sound) s_sound = std::make_unique<CStream>(o.s_sound->Data());
    s_preload = o.s_preload;
    s_effects = o.s_effects;
    s_volume = o.s_volume;
    s_pan = o.s_pan;
}

bool CSound::LoadFromStream(CStream& s) {
    Clear();
    // A different version rejects the record after Clear, which leaves it empty.
    if (s.ReadInteger() != kSoundRecordVersion) return false;
    s_kind = s.ReadInteger();
    s_extension = s.ReadString();
    s_origname = s.ReadString();
    if (s.ReadBoolean()) s_sound = s.ReadStreamC();
    s_effects = s.ReadInteger();
    s_volume = s.ReadReal();
    s_pan = s.ReadReal();
    s_preload = s.ReadBoolean();
    return true;
}

void CSound::SaveToStream(CStream& s) const {
    s.WriteInteger(kSoundRecordVersion);
    s.WriteInteger(s_kind);
    s.WriteString(s_extension);
    s.WriteString(s_origname);
    s.WriteBoolean(s_sound != nullptr);
    if (s_sound) s.WriteStreamC(*s_sound);
    s.WriteInteger(s_effects);
    s.WriteReal(s_volume);
    s.WriteReal(s_pan);
    s.WriteBoolean(s_preload);
}

bool Sound_LoadSection(CStream& s) {
    return Resource_LoadSection(s, kSoundSectionVersion, Sound_Table(),
                                [](CStream& e, CSound& snd) { return snd.LoadFromStream(e); });
}

void Sound_SaveSection(CStream& s) {
    Resource_SaveSection(s, kSoundSectionVersion, Sound_Table(),
                         [](CStream& e, const CSound& snd) { snd.SaveToStream(e); });
}
