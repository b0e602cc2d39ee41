/*
 * Keeps sprites in the run state's table and reads or writes each one as a record. The record
 * holds the version, origin, image count, images, an extra integer for form 810, the separate-mask
 * flag, and then one mask per image or a single shared mask. After loading or rebuilding masks,
 * the bounding box is derived from the masks. Textures are never stored: i_tex is set to -1 for
 * each image.
 */
#include "graphics/Sprite_Class.h"

#include "graphics/BM32_Record.h"
#include "graphics/Graphics_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"

#include <algorithm>

CResourceTable<CSprite>& Sprite_Table() {
    return g_Run->Get<GraphicsState>().sprites;
}

void CSprite::Clear() {
    *this = CSprite();
}

void CSprite::FreeMask() {
    i_mask.clear();
    i_bbox = RRect();
}

void CSprite::ComputeBoundingBox() {
    if (i_bitmap.empty() || i_mask.empty()) {
        i_bbox = RRect();
    } else if (i_sepmasks) {
        // The box starts inverted so that min and max grow from the first mask; masks boxed
        // (2,3,10,12) and (0,5,8,14) give (0,3,10,14).
        RRect b{Width() - 1, Height() - 1, 0, 0};
        for (const TMask& m : i_mask) {
            b.left = std::min(b.left, m.i_bbox.left);
            b.top = std::min(b.top, m.i_bbox.top);
            b.right = std::max(b.right, m.i_bbox.right);
            b.bottom = std::max(b.bottom, m.i_bbox.bottom);
        }
        i_bbox = b;
    } else {
        i_bbox = i_mask[0].i_bbox;
    }
}

void CSprite::ComputeMask(bool sepmasks, int32_t bbmode, RRect bbox, int32_t kind, int32_t tolerance) {
    FreeMask();
    i_sepmasks = sepmasks;
    if (!i_bitmap.empty()) {
        if (sepmasks) {
            for (const TBitmap32& bm : i_bitmap) i_mask.emplace_back(bm, bbmode, bbox, kind, tolerance);
        } else {
            // A single shared mask is built from the first image, and each later image is merged
            // into it.
            i_mask.emplace_back(i_bitmap[0], bbmode, bbox, kind, tolerance);
            for (size_t i = 1; i < i_bitmap.size(); ++i)
                i_mask[0].Merge(i_bitmap[i], bbmode, bbox, kind, tolerance);
        }
    }
    ComputeBoundingBox();
}

bool CSprite::LoadFromStream(CStream& s) {
    Clear();
    int32_t version = s.ReadInteger();
    // Only the two record forms are accepted; i_recversion remembers which one was read so that
    // saving writes the same form back.
    if (version != kSpriteRecordVersion && version != kSpriteRecordVersion810) return false;
    i_recversion = version;
    i_xorig = s.ReadInteger();
    i_yorig = s.ReadInteger();
    int32_t numb = s.ReadInteger();
    if (numb < 0) return false;
    // No reserve: a hostile count must run out of stream, not of memory.
    for (int32_t i = 0; i < numb; ++i) {
        TBitmap32 bm;
        if (!TBitmap32_LoadFromStream(s, bm)) return false;
        i_bitmap.push_back(std::move(bm));
    }
    // The count is set only after every image has loaded, so it matches i_bitmap.
    i_numb = numb;
    if (version == kSpriteRecordVersion810) i_reserved = s.ReadInteger();
    i_sepmasks = s.ReadBoolean();
    if (numb > 0) {
        // With separate masks there is one mask per image, otherwise one; a sprite without images
        // reads no masks.
        int32_t masks = i_sepmasks ? numb : 1;
        for (int32_t i = 0; i < masks; ++i) {
            TMask m;
            if (!m.LoadFromStream(s)) return false;
            i_mask.push_back(std::move(m));
        }
    }
    i_tex.assign(size_t(numb), -1);
    ComputeBoundingBox();
    return true;
}

void CSprite::SaveToStream(CStream& s) const {
    // Any version other than 810 is written as the 800 form.
    s.WriteInteger(i_recversion == kSpriteRecordVersion810 ? kSpriteRecordVersion810 : kSpriteRecordVersion);
    s.WriteInteger(i_xorig);
    s.WriteInteger(i_yorig);
    // The count comes from the images themselves so the record always matches what follows.
    int32_t numb = int32_t(i_bitmap.size());
    s.WriteInteger(numb);
    for (const TBitmap32& bm : i_bitmap) TBitmap32_SaveToStream(s, bm);
    if (i_recversion == kSpriteRecordVersion810) s.WriteInteger(i_reserved);
    s.WriteBoolean(i_sepmasks);
    if (numb > 0) {
        // The reader expects exactly this many masks; a sprite built without them gets empty ones.
        size_t masks = i_sepmasks ? size_t(numb) : 1;
        for (size_t i = 0; i < masks; ++i) (i < i_mask.size() ? i_mask[i] : TMask()).SaveToStream(s);
    }
}

bool Sprite_LoadSection(CStream& s) {
    // Reading the section is left to Resource_LoadSection, with each record read by
    // LoadFromStream.
    return Resource_LoadSection(s, kSpriteSectionVersion, Sprite_Table(),
                                [](CStream& e, CSprite& spr) { return spr.LoadFromStream(e); });
}

void Sprite_SaveSection(CStream& s) {
    Resource_SaveSection(s, kSpriteSectionVersion, Sprite_Table(),
                         [](CStream& e, const CSprite& spr) { spr.SaveToStream(e); });
}
