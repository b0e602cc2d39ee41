/*
 * Reads and writes a room record in three layouts, chosen by its leading version, and sets the
 * room defaults. Loading clears the room and then reads the header, layers, views, placed
 * instances and tiles in that order. After that it derives the scales of stretched layers from the
 * backgrounds already loaded. Saving writes the layout the room was read in, rounds the real
 * positions, speeds and depths back into integer fields through ToInt, and packs blend and alpha
 * into one integer.
 */
#include "world/Room_Class.h"

#include "graphics/Background_Class.h"
#include "core/Support_Stream.h"

#include <cmath>

namespace {

// Reals stored in the record's integer fields, rounded half to even and kept in range.
int32_t ToInt(double v) {
    // NaN is the only value unequal to itself, and it becomes 0. std::nearbyint follows the
    // current rounding mode, which by default rounds half to even: 2.5 gives 2 and 3.5 gives 4.
    // Values past the int32 range clamp, so 1e10 gives INT32_MAX.
    if (!(v == v)) return 0;
    double r = std::nearbyint(v);
    if (r <= -2147483648.0) return INT32_MIN;
    if (r >= 2147483647.0) return INT32_MAX;
    return int32_t(r);
}

// Low 24 bits the colour, high 8 bits (unsigned) the alpha times 255.
void ReadColorAlpha(CStream& s, int32_t& blend, double& alpha) {
    // The value is made unsigned so the shift does not carry the sign. Example: 0x80FF0000 gives
    // blend 0xFF0000 and alpha 128 / 255, about 0.502.
    uint32_t v = uint32_t(s.ReadInteger());
    blend = int32_t(v & 0xFFFFFF);
    alpha = double(v >> 24) / 255.0;
}

void WriteColorAlpha(CStream& s, int32_t blend, double alpha) {
    // A NaN alpha is written as opaque. Example: 0.5 gives 127.5, which rounds to 128. Values
    // outside 0-1 clamp to 0 or 255, and the bits of blend above the low 24 are dropped.
    double a = std::nearbyint((alpha == alpha ? alpha : 1.0) * 255.0);
    uint32_t byte = a < 0 ? 0u : a > 255 ? 255u : uint32_t(a);
    s.WriteInteger(int32_t((uint32_t(blend) & 0xFFFFFF) | (byte << 24)));
}

bool HasScales(int32_t version) {
    // Every layout but 541 stores scales, blend and alpha for instances and tiles.
    return version != kRoomVersion541;
}

} // namespace

void CRoom::Clear() {
    r_caption.clear();
    r_speed = 30;
    r_width = 640;
    r_height = 480;
    r_persistent = false;
    r_color = 12632256;
    r_showcolor = true;
    r_background.fill(CBack());
    r_enableviews = false;
    r_clearViewBackground = true;
    r_view.fill(CView());
    r_code.clear();
    r_startinstance.clear();
    r_tile.clear();
    r_lasttile = -1;
    // New rooms are written in the newest layout.
    r_version = kRoomVersion811;
}

bool CRoom::LoadFromStream(CStream& s) {
    Clear();
    int32_t version = s.ReadInteger();
    // Any other version rejects the record, and the room keeps the defaults from Clear.
    if (version != kRoomVersion541 && version != kRoomVersion810 && version != kRoomVersion811) return false;
    r_version = version;
    r_caption = s.ReadString();
    r_width = s.ReadInteger();
    r_height = s.ReadInteger();
    r_speed = s.ReadInteger();
    r_persistent = s.ReadBoolean();
    r_color = s.ReadInteger();
    int32_t flags = s.ReadInteger();
    // Bit 1 stores whether the colour is shown. Bit 2 is set when view backgrounds are not
    // cleared, and SaveToStream writes it back the same way.
    r_showcolor = (flags & 1) != 0;
    r_clearViewBackground = (flags & 2) == 0;
    r_code = s.ReadString();

    // A room has eight layers and eight views; further entries in the record are read and dropped.
    int32_t count = s.ReadInteger();
    // A negative count reads no entries.
    for (int32_t i = 0; i < count; ++i) {
        CBack b;
        b.visible = s.ReadBoolean();
        b.foreground = s.ReadBoolean();
        b.index = s.ReadInteger();
        b.x = s.ReadInteger();
        b.y = s.ReadInteger();
        b.htiled = s.ReadBoolean();
        b.vtiled = s.ReadBoolean();
        b.hspeed = s.ReadInteger();
        b.vspeed = s.ReadInteger();
        b.stretch = s.ReadBoolean();
        if (i < kRoomLayers) r_background[size_t(i)] = b;
    }

    r_enableviews = s.ReadBoolean();
    count = s.ReadInteger();
    for (int32_t i = 0; i < count; ++i) {
        CView v;
        v.visible = s.ReadBoolean();
        v.xview = s.ReadInteger();
        v.yview = s.ReadInteger();
        v.wview = s.ReadInteger();
        v.hview = s.ReadInteger();
        v.xport = s.ReadInteger();
        v.yport = s.ReadInteger();
        v.wport = s.ReadInteger();
        v.hport = s.ReadInteger();
        v.hborder = s.ReadInteger();
        v.vborder = s.ReadInteger();
        v.hspeed = s.ReadInteger();
        v.vspeed = s.ReadInteger();
        v.index = s.ReadInteger();
        if (i < kRoomViews) r_view[size_t(i)] = v;
    }

    count = s.ReadInteger();
    for (int32_t i = 0; i < count; ++i) {
        RRoomInstance inst;
        inst.x = s.ReadInteger();
        inst.y = s.ReadInteger();
        inst.object = s.ReadInteger();
        inst.id = s.ReadInteger();
        inst.code = s.ReadString();
        // Layout 541 lacks these fields, so its instances keep scale 1, a white blend and alpha 1.
        if (HasScales(version)) {
            inst.xscale = s.ReadReal();
            inst.yscale = s.ReadReal();
            ReadColorAlpha(s, inst.blend, inst.alpha);
        }
        // Only 811 stores the angle; the other layouts keep 0.
        if (version == kRoomVersion811) inst.angle = s.ReadReal();
        r_startinstance.push_back(std::move(inst));
    }

    count = s.ReadInteger();
    for (int32_t i = 0; i < count; ++i) {
        RTile t;
        t.x = s.ReadInteger();
        t.y = s.ReadInteger();
        t.index = s.ReadInteger();
        t.xo = s.ReadInteger();
        t.yo = s.ReadInteger();
        t.w = s.ReadInteger();
        t.h = s.ReadInteger();
        t.depth = s.ReadInteger();
        t.id = s.ReadInteger();
        if (HasScales(version)) {
            t.xscale = s.ReadReal();
            t.yscale = s.ReadReal();
            ReadColorAlpha(s, t.blend, t.alpha);
        }
        // Visibility is not in the record, so every loaded tile is visible.
        r_tile.push_back(t);
    }
    // Backgrounds are read before rooms, so their sizes are known here.
    UpdateStretch();
    return true;
}

void CRoom::UpdateStretch() {
    for (CBack& b : r_background) {
        if (!b.stretch) continue;
        const CBackground* bg = Background_Table().Get(b.index);
        // Example: a 640 by 480 room over a 320 by 240 background gives scales 2 and 2; when no
        // background is found, both scales are 1.
        b.xscale = bg && bg->Width() > 0 ? double(r_width) / bg->Width() : 1;
        b.yscale = bg && bg->Height() > 0 ? double(r_height) / bg->Height() : 1;
    }
}

void CRoom::SaveToStream(CStream& s) const {
    s.WriteInteger(r_version);
    s.WriteString(r_caption);
    s.WriteInteger(r_width);
    s.WriteInteger(r_height);
    s.WriteInteger(r_speed);
    s.WriteBoolean(r_persistent);
    s.WriteInteger(r_color);
    s.WriteInteger((r_showcolor ? 1 : 0) | (r_clearViewBackground ? 0 : 2));
    s.WriteString(r_code);

    // Eight layers and eight views are always written, whatever count the record held when it was
    // read.
    s.WriteInteger(kRoomLayers);
    for (const CBack& b : r_background) {
        s.WriteBoolean(b.visible);
        s.WriteBoolean(b.foreground);
        s.WriteInteger(b.index);
        s.WriteInteger(ToInt(b.x));
        s.WriteInteger(ToInt(b.y));
        s.WriteBoolean(b.htiled);
        s.WriteBoolean(b.vtiled);
        s.WriteInteger(ToInt(b.hspeed));
        s.WriteInteger(ToInt(b.vspeed));
        s.WriteBoolean(b.stretch);
    }

    s.WriteBoolean(r_enableviews);
    s.WriteInteger(kRoomViews);
    for (const CView& v : r_view) {
        s.WriteBoolean(v.visible);
        // The view angle is not part of the record and is not written.
        for (int32_t x : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport, v.hborder,
                          v.vborder, v.hspeed, v.vspeed, v.index})
            s.WriteInteger(x);
    }

    s.WriteInteger(int32_t(r_startinstance.size()));
    for (const RRoomInstance& inst : r_startinstance) {
        s.WriteInteger(ToInt(inst.x));
        s.WriteInteger(ToInt(inst.y));
        s.WriteInteger(inst.object);
        s.WriteInteger(inst.id);
        s.WriteString(inst.code);
        // These branches follow r_version as LoadFromStream does, so a room read as 541 writes no
        // scales, blend or alpha, even ones set on it since.
        if (HasScales(r_version)) {
            s.WriteReal(inst.xscale);
            s.WriteReal(inst.yscale);
            WriteColorAlpha(s, inst.blend, inst.alpha);
        }
        if (r_version == kRoomVersion811) s.WriteReal(inst.angle);
    }

    s.WriteInteger(int32_t(r_tile.size()));
    for (const RTile& t : r_tile) {
        // Tile visibility is not written, so every tile is visible again when the record is read
        // back.
        for (int32_t x : {ToInt(t.x), ToInt(t.y), t.index, t.xo, t.yo, t.w, t.h, ToInt(t.depth), t.id})
            s.WriteInteger(x);
        if (HasScales(r_version)) {
            s.WriteReal(t.xscale);
            s.WriteReal(t.yscale);
            WriteColorAlpha(s, t.blend, t.alpha);
        }
    }
}
