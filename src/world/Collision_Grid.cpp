#include "world/Collision_Grid.h"

#include "graphics/Sprite_Class.h"
#include "world/Instance_Class.h"

#include <algorithm>

namespace {

// Marks an instance that sits in the list of big boxes rather than in cells.
constexpr int32_t kBig = INT32_MIN;

void Erase(std::vector<CInstance*>& v, CInstance* inst) {
    auto it = std::find(v.begin(), v.end(), inst);
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}

} // namespace

void CollisionGrid::Remove(CInstance* inst) {
    int32_t* c = inst->i_gridcells;
    if (c[0] == kBig) {
        Erase(m_big, inst);
    } else {
        for (int32_t cx = c[0]; cx <= c[2]; ++cx)
            for (int32_t cy = c[1]; cy <= c[3]; ++cy) {
                auto it = m_cells.find(Key(cx, cy));
                if (it != m_cells.end()) Erase(it->second, inst);
            }
    }
    c[0] = 0;
    c[1] = 0;
    c[2] = -1;
    c[3] = -1;
}

void CollisionGrid::Update(CInstance* inst) {
    Remove(inst);
    // Without a shape sprite an instance collides with nothing in the precise test.
    if (!Sprite_Table().Exists(inst->ShapeIndex())) return;
    const RRect& b = inst->i_bbox;
    int32_t x0 = b.left >> kShift, y0 = b.top >> kShift, x1 = b.right >> kShift, y1 = b.bottom >> kShift;
    int64_t cells = (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1);
    int32_t* c = inst->i_gridcells;
    if (cells > kMaxCells || cells <= 0) {
        c[0] = kBig;
        c[1] = 0;
        c[2] = 0;
        c[3] = 0;
        m_big.push_back(inst);
        return;
    }
    c[0] = x0;
    c[1] = y0;
    c[2] = x1;
    c[3] = y1;
    for (int32_t cx = x0; cx <= x1; ++cx)
        for (int32_t cy = y0; cy <= y1; ++cy) m_cells[Key(cx, cy)].push_back(inst);
}

void CollisionGrid::Query(const RRect& r, std::vector<CInstance*>& out) {
    ++m_mark;
    for (CInstance* i : m_big) {
        i->i_gridmark = m_mark;
        out.push_back(i);
    }
    int32_t x0 = r.left >> kShift, y0 = r.top >> kShift, x1 = r.right >> kShift, y1 = r.bottom >> kShift;
    if ((int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1) > 4096) {
        // A huge query box: every entered instance is a candidate.
        for (auto& [key, v] : m_cells)
            for (CInstance* i : v)
                if (i->i_gridmark != m_mark) {
                    i->i_gridmark = m_mark;
                    out.push_back(i);
                }
        return;
    }
    for (int32_t cx = x0; cx <= x1; ++cx)
        for (int32_t cy = y0; cy <= y1; ++cy) {
            auto it = m_cells.find(Key(cx, cy));
            if (it == m_cells.end()) continue;
            for (CInstance* i : it->second)
                if (i->i_gridmark != m_mark) {
                    i->i_gridmark = m_mark;
                    out.push_back(i);
                }
        }
}
