/*
 * Keeps, for each object index, a grid of cells over the room in which an instance sits in every
 * cell its box covers, or in the layer's big list when that is more than kMaxCells cells. Each
 * instance records where it went in i_gridcells (cell range in 0..3, layer in 4, -1 when absent),
 * so Remove undoes exactly what Update did, and Update always removes first. Query reads the big
 * list and the cells under the rectangle.
 */
#include "world/Collision_Grid.h"

#include "graphics/Sprite_Class.h"
#include "world/Instance_Class.h"

#include <algorithm>

namespace {

// Marks an instance that sits in its layer's list of big boxes rather than in cells.
constexpr int32_t kBig = INT32_MIN;

// Only the first match is removed, and it is replaced by the last element, so the order inside a
// cell is not kept.
template <class T, class Match> void Erase(std::vector<T>& v, Match match) {
    auto it = std::find_if(v.begin(), v.end(), match);
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}

// Edges are inclusive, so boxes that share only a border coordinate still overlap.
bool Overlap(const RRect& a, const RRect& b) {
    return !(b.left > a.right || a.left > b.right || b.top > a.bottom || a.top > b.bottom);
}

} // namespace

CollisionGrid::CollisionGrid(int32_t roomWidth, int32_t roomHeight) {
    int64_t w = std::max(roomWidth, 0), h = std::max(roomHeight, 0);
    while (((w >> m_shift) + 3) * ((h >> m_shift) + 3) > (int64_t(1) << 16)) ++m_shift;
    // Besides the whole cells this adds one partial cell and one border cell on each side.
    m_nx = int32_t(w >> m_shift) + 3;
    m_ny = int32_t(h >> m_shift) + 3;
}

int32_t CollisionGrid::CellX(int32_t x) const {
    // The shift floors negative coordinates: x = -10 gives -1 + 1 = 0 (the left border), and x =
    // 130 gives 2 + 1 = 3.
    return std::clamp((x >> m_shift) + 1, 0, m_nx - 1);
}
int32_t CollisionGrid::CellY(int32_t y) const {
    return std::clamp((y >> m_shift) + 1, 0, m_ny - 1);
}

CollisionGrid::Layer& CollisionGrid::LayerOf(int32_t object) {
    // Layers grow on demand, and cells are allocated only for objects that have been entered.
    if (size_t(object) >= m_layers.size()) m_layers.resize(size_t(object) + 1);
    Layer& l = m_layers[size_t(object)];
    if (l.cells.empty()) l.cells.resize(size_t(m_nx) * size_t(m_ny));
    return l;
}

void CollisionGrid::Remove(CInstance* inst) {
    int32_t* c = inst->i_gridcells;
    if (c[4] >= 0) {
        ++m_changes;
        Layer& l = m_layers[size_t(c[4])];
        if (c[0] == kBig) {
            Erase(l.big, [inst](CInstance* i) { return i == inst; });
        } else {
            for (int32_t cy = c[1]; cy <= c[3]; ++cy)
                for (int32_t cx = c[0]; cx <= c[2]; ++cx)
                    Erase(l.cells[size_t(cy) * size_t(m_nx) + size_t(cx)],
                          [inst](const Entry& e) { return e.inst == inst; });
        }
    }
    c[4] = -1;
}

void CollisionGrid::Update(CInstance* inst) {
    Remove(inst);
    // Without a shape sprite an instance collides with nothing in the precise test.
    if (inst->i_objectindex < 0 || !Sprite_Table().Exists(inst->ShapeIndex())) return;
    Layer& l = LayerOf(inst->i_objectindex);
    ++m_changes;
    const RRect& b = inst->i_bbox;
    int32_t x0 = CellX(b.left), y0 = CellY(b.top), x1 = CellX(b.right), y1 = CellY(b.bottom);
    int32_t* c = inst->i_gridcells;
    c[4] = inst->i_objectindex;
    // A box 9 cells wide and 8 tall covers 72 cells, more than 64, so it goes to the big list.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCells) {
        c[0] = kBig;
        l.big.push_back(inst);
        return;
    }
    c[0] = x0;
    c[1] = y0;
    c[2] = x1;
    c[3] = y1;
    for (int32_t cy = y0; cy <= y1; ++cy)
        for (int32_t cx = x0; cx <= x1; ++cx)
            l.cells[size_t(cy) * size_t(m_nx) + size_t(cx)].push_back({inst, b, x0, y0});
}

// Each entry is reported from one cell only: one starting at cx0 = 2, queried from x0 = 3, answers
// at cx = 3.
void CollisionGrid::Query(const RRect& r, int32_t object, std::vector<CInstance*>& out) {
    if (object < 0 || size_t(object) >= m_layers.size()) return;
    Layer& l = m_layers[size_t(object)];
    if (l.cells.empty()) return;
    for (CInstance* i : l.big)
        if (Overlap(i->i_bbox, r)) out.push_back(i);
    int32_t x0 = CellX(r.left), y0 = CellY(r.top), x1 = CellX(r.right), y1 = CellY(r.bottom);
    for (int32_t cy = y0; cy <= y1; ++cy)
        for (int32_t cx = x0; cx <= x1; ++cx)
            for (const Entry& e : l.cells[size_t(cy) * size_t(m_nx) + size_t(cx)])
                // The first cell both cover answers for the entry.
                if (std::max(e.cx0, x0) == cx && std::max(e.cy0, y0) == cy && Overlap(e.box, r))
                    out.push_back(e.inst);
}
