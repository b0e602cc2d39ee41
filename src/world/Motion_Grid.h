// Grids of free and blocked cells laid over the room, and the breadth-first search through them that
// gives the game a way around obstacles (mp_grid_*). Grids live in a table of the game; a destroyed
// grid leaves an empty slot that the next grid made fills.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CInstance;
class CPath;
struct RWayPoint;

constexpr int32_t kCellFree = 0;
constexpr int32_t kCellBlocked = -1;
// Colours the cells are drawn in (script colours: red and dark green).
constexpr int32_t kGridColorBlocked = 255;
constexpr int32_t kGridColorFree = 32768;
// The most cells one grid may hold (4 bytes each: 256 MB); a larger grid is refused, not attempted.
constexpr int64_t kGridMaxCells = int64_t(1) << 26;

class CGrid {
  public:
    // Whether a grid of this shape can be made: cells of at least one pixel each way, no negative
    // counts, and no more than kGridMaxCells cells.
    static bool ValidSize(int64_t hcells, int64_t vcells, int64_t cellw, int64_t cellh);
    // All cells free. The shape must pass ValidSize.
    void Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellw, int32_t cellh);
    void Destroy();

    void ClearAll();
    // A cell by column and row; out of range: nothing.
    void ClearCell(int64_t i, int64_t j);
    void AddCell(int64_t i, int64_t j);
    // The block of cells from the corner cells of a room rectangle (either corner order), clamped.
    void ClearRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
    void AddRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
    // Blocks the cells under the instance's box; when precise, only those its shape really touches.
    void AddInstance(const CInstance& inst, bool prec);
    // Breadth-first search from the start cell to the goal cell. On success the path is cleared and
    // holds, straight and open, the start, the centres of the cells between and the goal. Every cell
    // holds only free or blocked again afterwards, whatever the outcome.
    bool FindPath(CPath* path, int64_t xs, int64_t ys, int64_t xg, int64_t yg, bool allowdiag);
    // Each cell as a filled rectangle over its pixels, red when blocked, dark green when free.
    void Draw() const;

    // The cell's value; kCellBlocked for a cell outside the grid.
    int32_t Cell(int64_t i, int64_t j) const;

    int32_t i_left = 0, i_top = 0;
    int32_t i_cellw = 1, i_cellh = 1;
    int32_t i_hcells = 0, i_vcells = 0;
    // Cell (i, j) at j + i * vcells: kCellFree, kCellBlocked, or during a search its distance from
    // the start (the start cell 1).
    std::vector<int32_t> i_cells;

  private:
    // Column and row of a room coordinate, rounding down (a coordinate left of or above the grid
    // gives a negative number, never column or row 0).
    int64_t Column(int64_t x) const;
    int64_t Row(int64_t y) const;
    void SetBlock(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t value);
    bool Inside(int64_t x, int64_t y) const;
    std::vector<int32_t> m_queue; // the search's queue, kept so repeated searches do not reallocate
};

// Replaces the path's points by these, straight and open, rebuilding its line once (not once per
// point, which long searches would pay for quadratically). Shared by the grid search and the
// stepping paths.
void Motion_SetPath(CPath& path, const std::vector<RWayPoint>& points);

// The grid table of the running game.
// Stores the grid in the first empty slot, else a new one at the end; returns its id.
int32_t Grid_Add(std::unique_ptr<CGrid> grid);
// The grid with this id; null for an id out of range or of a destroyed grid.
CGrid* Grid_Get(int64_t id);
void Grid_Delete(int64_t id);
