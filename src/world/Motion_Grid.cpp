/*
 * Keeps each grid as a flat, column-major array of cell values and turns room coordinates into
 * cells by floor division against the grid's origin and cell size. Rectangles and instance boxes
 * mark blocks of cells. FindPath floods distances out from the start cell in breadth-first order,
 * walks back from the goal along falling distances to build waypoints, and then resets every cell
 * it touched through the same queue. Grids sit in the game's table by id, and empty slots are
 * reused. The cell functions index i_cells with the counts that Create sets, so Create must come
 * first.
 */
#include "world/Motion_Grid.h"

#include "graphics/GR_Draw.h"
#include "world/Instance_Class.h"
#include "world/Path_Class.h"
#include "world/World_State.h"

#include <algorithm>

namespace {

// Room coordinates far beyond any grid are held here, so the arithmetic below cannot overflow.
constexpr int64_t kFar = int64_t(1) << 40;

// Rounds towards minus infinity for a positive b. For a = -1 and b = 16 it gives -((1 + 15) / 16)
// = -1, where plain division would give 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

bool CGrid::ValidSize(int64_t hcells, int64_t vcells, int64_t cellw, int64_t cellh) {
    if (cellw < 1 || cellh < 1 || cellw > INT32_MAX || cellh > INT32_MAX) return false;
    if (hcells < 0 || vcells < 0 || hcells > kGridMaxCells || vcells > kGridMaxCells) return false;
    // Each count is checked against kGridMaxCells first, so the product stays below 2^52 and the
    // int64 multiplication cannot overflow.
    return hcells * vcells <= kGridMaxCells;
}

void CGrid::Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellw, int32_t cellh) {
    i_left = left;
    i_top = top;
    i_hcells = hcells;
    i_vcells = vcells;
    i_cellw = cellw;
    i_cellh = cellh;
    // The cell count is multiplied in size_t rather than int32; ValidSize bounds it.
    i_cells.assign(size_t(hcells) * size_t(vcells), kCellFree);
}

void CGrid::Destroy() {
    i_hcells = i_vcells = 0;
    i_cells.clear();
    i_cells.shrink_to_fit();
    m_queue.clear();
    m_queue.shrink_to_fit();
}

void CGrid::ClearAll() {
    std::fill(i_cells.begin(), i_cells.end(), kCellFree);
}

int32_t CGrid::Cell(int64_t i, int64_t j) const {
    if (i < 0 || j < 0 || i >= i_hcells || j >= i_vcells) return kCellBlocked;
    // The layout is column-major: one column's cells are contiguous, and Draw relies on that.
    return i_cells[size_t(j + i * i_vcells)];
}

void CGrid::ClearCell(int64_t i, int64_t j) {
    if (i < 0 || j < 0 || i >= i_hcells || j >= i_vcells) return;
    i_cells[size_t(j + i * i_vcells)] = kCellFree;
}

void CGrid::AddCell(int64_t i, int64_t j) {
    if (i < 0 || j < 0 || i >= i_hcells || j >= i_vcells) return;
    i_cells[size_t(j + i * i_vcells)] = kCellBlocked;
}

int64_t CGrid::Column(int64_t x) const {
    // Clamping to ±2^40 keeps the subtraction of i_left inside int64. A far coordinate still lands
    // well outside the grid, and SetBlock's clamping brings it back to the edge column.
    return FloorDiv(std::clamp(x, -kFar, kFar) - i_left, i_cellw);
}

int64_t CGrid::Row(int64_t y) const {
    return FloorDiv(std::clamp(y, -kFar, kFar) - i_top, i_cellh);
}

bool CGrid::Inside(int64_t x, int64_t y) const {
    // The right and bottom edges are exclusive. With left 0 and 10 cells of 32, x = 320 is
    // outside.
    return x >= i_left && x < i_left + int64_t(i_hcells) * i_cellw && y >= i_top &&
           y < i_top + int64_t(i_vcells) * i_cellh;
}

void CGrid::SetBlock(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t value) {
    // The corners are ordered first, so (100,0,0,50) and (0,0,100,50) cover the same cells. A
    // rectangle wholly off the grid gives c0 > c1 or r0 > r1, and the loops do nothing.
    const int64_t c0 = std::max<int64_t>(Column(std::min(x1, x2)), 0);
    const int64_t c1 = std::min<int64_t>(Column(std::max(x1, x2)), i_hcells - 1);
    const int64_t r0 = std::max<int64_t>(Row(std::min(y1, y2)), 0);
    const int64_t r1 = std::min<int64_t>(Row(std::max(y1, y2)), i_vcells - 1);
    for (int64_t i = c0; i <= c1; ++i)
        for (int64_t j = r0; j <= r1; ++j) i_cells[size_t(j + i * i_vcells)] = value;
}

void CGrid::ClearRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    SetBlock(x1, y1, x2, y2, kCellFree);
}

void CGrid::AddRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    SetBlock(x1, y1, x2, y2, kCellBlocked);
}

void CGrid::AddInstance(const CInstance& inst, bool prec) {
    // An instance without a shape has no box to cover anything with.
    if (!inst.HasShape()) return;
    const RRect& b = inst.i_bbox;
    if (!prec) {
        SetBlock(b.left, b.top, b.right, b.bottom, kCellBlocked);
        return;
    }
    const int64_t c0 = std::max<int64_t>(Column(b.left), 0);
    const int64_t c1 = std::min<int64_t>(Column(b.right), i_hcells - 1);
    const int64_t r0 = std::max<int64_t>(Row(b.top), 0);
    const int64_t r1 = std::min<int64_t>(Row(b.bottom), i_vcells - 1);
    for (int64_t i = c0; i <= c1; ++i)
        for (int64_t j = r0; j <= r1; ++j) {
            int32_t& cell = i_cells[size_t(j + i * i_vcells)];
            // A cell that is already blocked needs no collision test.
            if (cell == kCellBlocked) continue;
            // The cell's room rectangle, with inclusive right and bottom edges (hence the -1
            // below).
            double x = double(i_left + i * i_cellw), y = double(i_top + j * i_cellh);
            if (inst.Collision_Rectangle(x, y, x + i_cellw - 1, y + i_cellh - 1, true)) cell = kCellBlocked;
        }
}

bool CGrid::FindPath(CPath* path, int64_t xs, int64_t ys, int64_t xg, int64_t yg, bool allowdiag) {
    if (!path || !Inside(xs, ys) || !Inside(xg, yg)) return false;
    const int32_t vc = i_vcells, hc = i_hcells;
    const int32_t start = int32_t(Row(ys) + Column(xs) * vc);
    const int32_t goal = int32_t(Row(yg) + Column(xg) * vc);
    int32_t* cells = i_cells.data();
    // When start and goal are the same cell, the first dequeued cell is the goal, so the path
    // holds just the start and goal points.
    if (cells[start] == kCellBlocked || cells[goal] == kCellBlocked) return false;

    // Every cell the search gives a distance enters the queue, so the queue is also the list of
    // cells to set free again afterwards.
    m_queue.clear();
    // The start gets 1, not 0, because 0 is kCellFree; a 0 would let its neighbours queue it
    // again.
    cells[start] = 1;
    m_queue.push_back(start);
    bool found = false;
    // The queue grows while it is read. It is indexed by head rather than iterated, because
    // push_back may reallocate.
    for (size_t head = 0; head < m_queue.size(); ++head) {
        const int32_t c = m_queue[head];
        if (c == goal) {
            found = true;
            break;
        }
        // v is the cell's distance, i its column and j its row.
        const int32_t v = cells[c], i = c / vc, j = c % vc;
        const bool hasL = i > 0, hasU = j > 0;
        const bool hasR = i + 1 < hc, hasD = j + 1 < vc;
        // Which neighbours are unvisited and free, judged before any of them is marked.
        const bool l = hasL && cells[c - vc] == kCellFree;
        // The diagonal tests below need l, r, u and d as they were before visit filled those side
        // cells with v + 1.
        const bool r = hasR && cells[c + vc] == kCellFree;
        const bool u = hasU && cells[c - 1] == kCellFree;
        const bool d = hasD && cells[c + 1] == kCellFree;
        const bool dl = hasL && hasD && cells[c - vc + 1] == kCellFree;
        const bool ul = hasL && hasU && cells[c - vc - 1] == kCellFree;
        const bool dr = hasR && hasD && cells[c + vc + 1] == kCellFree;
        const bool ur = hasR && hasU && cells[c + vc - 1] == kCellFree;
        // A cell is marked when it is queued, not when it is expanded. Each cell therefore enters
        // the queue at most once, and the queue never exceeds the cell count.
        auto visit = [&](int32_t n) {
            cells[n] = v + 1;
            m_queue.push_back(n);
        };
        if (l) visit(c - vc);
        if (r) visit(c + vc);
        if (u) visit(c - 1);
        if (d) visit(c + 1);
        if (allowdiag) {
            // A diagonal move needs both cells beside the corner free, so it never cuts a corner.
            if (dl && l && d) visit(c - vc + 1);
            if (ul && l && u) visit(c - vc - 1);
            if (dr && r && d) visit(c + vc + 1);
            if (ur && r && u) visit(c + vc - 1);
        }
    }

    // Waypoints are gathered goal-first and reversed once the walk ends.
    std::vector<RWayPoint> back;
    if (found) {
        // Back from the goal along falling distances. A diagonal step back is taken only where the
        // search could have come that way: a cell one less across a blocked corner is a different
        // branch of the search, and stepping to it would cut through the obstacle.
        back.push_back({double(xg), double(yg), 100});
        int32_t c = goal;
        while (c != start) {
            const int32_t v = cells[c], i = c / vc, j = c % vc;
            // A neighbour's value; outside the grid counts as blocked.
            auto at = [&](int32_t di, int32_t dj) {
                const int32_t ni = i + di, nj = j + dj;
                return ni >= 0 && nj >= 0 && ni < hc && nj < vc ? cells[c + di * vc + dj] : kCellBlocked;
            };
            // Sides are tried before corners, so the way back prefers straight steps to diagonal
            // ones.
            static constexpr int32_t kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};     // L, R, U, D
            static constexpr int32_t kCorners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}}; // DL, DR, UL, UR
            int32_t next = -1;
            for (const auto& [di, dj] : kSides)
                if (at(di, dj) == v - 1) {
                    next = c + di * vc + dj;
                    break;
                }
            if (next < 0 && allowdiag)
                for (const auto& [di, dj] : kCorners)
                    if (at(di, dj) == v - 1 && at(di, 0) != kCellBlocked && at(0, dj) != kCellBlocked) {
                        next = c + di * vc + dj;
                        break;
                    }
            if (next < 0) { // cannot happen: the cell's own predecessor always qualifies
                found = false;
                break;
            }
            c = next;
            // Start and goal keep their exact coordinates; the cells between give their centres.
            // i_cellw / 2 is integer division, so a cell 15 wide puts its centre 7 in.
            if (c != start) {
                const int64_t ni = c / vc, nj = c % vc;
                back.push_back({double(i_left + ni * i_cellw + i_cellw / 2),
                                double(i_top + nj * i_cellh + i_cellh / 2), 100});
            }
        }
        back.push_back({double(xs), double(ys), 100});
    }
    // This also covers cells that were queued but never expanded when the goal was found early.
    for (int32_t c : m_queue) cells[c] = kCellFree;
    if (!found) return false;
    std::reverse(back.begin(), back.end());
    Motion_SetPath(*path, back);
    return true;
}

void CGrid::Draw() const {
    // Runs of equal cells down a column are drawn as one rectangle: the same pixels in fewer calls.
    for (int64_t i = 0; i < i_hcells; ++i) {
        // Column i starts at i * i_vcells, by the column-major layout.
        const int32_t* col = i_cells.data() + i * i_vcells;
        const double x1 = double(i_left + i * i_cellw), x2 = x1 + i_cellw;
        for (int64_t j = 0; j < i_vcells;) {
            const bool blocked = col[j] == kCellBlocked;
            int64_t k = j + 1;
            while (k < i_vcells && (col[k] == kCellBlocked) == blocked) ++k;
            // Consecutive rectangles share an edge. A column of free, free, blocked gives rows 0
            // to 2 in one colour and rows 2 to 3 in the other.
            GR_FillRectangle(x1, double(i_top + j * i_cellh), x2, double(i_top + k * i_cellh),
                             blocked ? kGridColorBlocked : kGridColorFree);
            j = k;
        }
    }
}

void Motion_SetPath(CPath& path, const std::vector<RWayPoint>& points) {
    path.SetKind(0);
    path.SetClosed(false);
    path.SetPoints(points);
}

int32_t Grid_Add(std::unique_ptr<CGrid> grid) {
    auto& grids = World_State().grids;
    // A slot emptied by Grid_Delete is filled before the table grows, so ids stay small.
    for (size_t k = 0; k < grids.size(); ++k)
        if (!grids[k]) {
            grids[k] = std::move(grid);
            return int32_t(k);
        }
    grids.push_back(std::move(grid));
    return int32_t(grids.size()) - 1;
}

CGrid* Grid_Get(int64_t id) {
    auto& grids = World_State().grids;
    // A destroyed grid's slot holds null, so its id gives null too.
    return id >= 0 && id < int64_t(grids.size()) ? grids[size_t(id)].get() : nullptr;
}

void Grid_Delete(int64_t id) {
    if (CGrid* g = Grid_Get(id)) {
        // The cells and queue are released before the slot is emptied for Grid_Add to reuse.
        g->Destroy();
        World_State().grids[size_t(id)].reset();
    }
}
