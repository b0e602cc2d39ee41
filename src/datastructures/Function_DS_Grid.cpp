// Game code's grids: cells, rectangular regions, disks, regions copied from grid to grid, aggregates and
// searches. Regions and disks are visited column by column (x outer, y inner).
#include "datastructures/DS_Form.h"
#include "datastructures/DS_Functions.h"
#include "core/Run_Random.h"

#include "script/Script_Texts.h"

#include <cstring>

namespace {

// Same accessor as in the other data structure file, so both files share one registry state.
CDSState& St() {
    return DS_State();
}

// Every grid function looks its grid up through this, so a missing index is handled the same way
// as for the other structures.
CDS_Grid* Grid(int64_t id) {
    return DS_Get(St().grids, id);
}

// --- combining a value into a cell ---------------------------------------------------------------------

enum class Op { Set, Add, Multiply };

// Set copies the value. Add adds two reals and joins two strings, so "ab" plus "cd" gives "abcd",
// and when the kinds differ it replaces the cell. Multiply changes only a real cell multiplied by
// a real and leaves any other pair as it was.
template <Op O> void Combine(RValue& cell, const RValue& v) {
    if constexpr (O == Op::Set) {
        cell = v;
    } else if constexpr (O == Op::Add) {
        if (cell.IsReal() && v.IsReal()) {
            cell.val += v.val;
        } else if (cell.IsString() && v.IsString()) {
            const std::string_view a = cell.Str(), b = v.Str();
            // A join longer than kMaxTextBytes reports the error and leaves the cell unchanged.
            if (a.size() + b.size() > kMaxTextBytes) {
                ShowErrorInContext(ScriptText::StringTooLong, false);
                return;
            }
            // A string of the combined length is allocated, both parts are copied in one after the
            // other, and the cell takes it over.
            RStringRep* rep = RStringRep::Alloc(a.size() + b.size());
            std::memcpy(rep->chars, a.data(), a.size());
            std::memcpy(rep->chars + a.size(), b.data(), b.size());
            cell.AdoptString(rep);
        } else {
            cell = v;
        }
    } else {
        if (cell.IsReal() && v.IsReal()) cell.val *= v.val;
    }
}

// --- regions and disks ---------------------------------------------------------------------------------

// The cells of a region or disk, clipped to the grid; empty when nothing is left.
struct Area {
    // The defaults make x2 and y2 less than x1 and y1, so an Area that no range was set on is
    // empty.
    int32_t x1 = 0, x2 = -1, y1 = 0, y2 = -1;
    bool disk = false;
    double xm = 0, ym = 0, r2 = 0;
    bool Empty() const { return x1 > x2 || y1 > y2; }
    // A region holds every cell in its bounds; a disk tests squared distance, so with centre (2,
    // 2) and radius 1.5 (r2 2.25) the cell (3, 3) at 2 is in and (4, 2) at 4 is out.
    bool Holds(int32_t x, int32_t y) const {
        if (!disk) return true;
        const double dx = x - xm, dy = y - ym;
        return dx * dx + dy * dy <= r2;
    }
};

// An ordered range of integers clipped to 0 .. n - 1 (lo > hi when empty).
void ClipRange(int64_t a, int64_t b, int32_t n, int32_t& lo, int32_t& hi) {
    // The two ends may come in either order: a 5, b -2, n 4 gives 0 .. 3, while a 7, b 9, n 4
    // gives lo 7 and hi 3, which is empty.
    lo = int32_t(std::max<int64_t>(std::min(a, b), 0));
    hi = int32_t(std::min<int64_t>(std::max(a, b), int64_t(n) - 1));
}

// The region of arguments 1 to 4 (x1, y1, x2, y2).
Area Region(const CDS_Grid& g, const CArgs& a) {
    Area r;
    ClipRange(a.Int(1), a.Int(3), g.i_w, r.x1, r.x2);
    ClipRange(a.Int(2), a.Int(4), g.i_h, r.y1, r.y2);
    return r;
}

// floor(c - r) .. ceil(c + r) clipped to 0 .. n - 1; empty when either end is not a number.
void DiskRange(double c, double r, int32_t n, int32_t& lo, int32_t& hi) {
    // With centre 2 and radius 1.5 the ends are floor(0.5) = 0 and ceil(3.5) = 4, which on a grid
    // of 4 clip to 0 .. 3. A NaN, or a negative radius that puts a above b, fails the test and
    // gives an empty range.
    const double a = std::floor(c - r), b = std::ceil(c + r);
    if (!(a <= b)) {
        lo = 0;
        hi = -1;
        return;
    }
    // The ends are clamped to n and -1 rather than n - 1 and 0, so a disk wholly off the grid
    // keeps lo above hi and stays empty.
    lo = int32_t(std::clamp(a, 0.0, double(n)));
    hi = int32_t(std::clamp(b, -1.0, double(n) - 1));
}

// The disk of arguments 1 to 3 (centre x, y and radius).
Area Disk(const CDS_Grid& g, const CArgs& a) {
    Area r;
    r.disk = true;
    r.xm = a.Real(1);
    r.ym = a.Real(2);
    const double radius = a.Real(3);
    r.r2 = radius * radius;
    DiskRange(r.xm, radius, g.i_w, r.x1, r.x2);
    DiskRange(r.ym, radius, g.i_h, r.y1, r.y2);
    return r;
}

// Visits the area's cells column by column; visit returns false to stop.
template <class Visit> void Walk(CDS_Grid& g, const Area& area, Visit visit) {
    if (area.Empty()) return;
    for (int32_t x = area.x1; x <= area.x2; ++x) {
        // The walk takes the column's first cell and indexes it by y, which relies on the cells of
        // a column lying one after another in the grid's array.
        RValue* column = &g.Cell(x, 0);
        for (int32_t y = area.y1; y <= area.y2; ++y)
            if (area.Holds(x, y) && !visit(column[y], x, y)) return;
    }
}

template <Op O> void ApplyArea(CDS_Grid& g, const Area& area, const RValue& v) {
    Walk(g, area, [&](RValue& cell, int32_t, int32_t) {
        Combine<O>(cell, v);
        return true;
    });
}

// --- aggregates and searches ---------------------------------------------------------------------------

// The running maximum and minimum start from these; values beyond them are never reported.
constexpr double kAggregateLow = -100000000;
// On an area with no real cells, max returns -100000000 and min returns 100000000.
constexpr double kAggregateHigh = 100000000;

enum class Agg { Sum, Max, Min, Mean };

template <Agg A> double Aggregate(CDS_Grid& g, const Area& area) {
    double acc = A == Agg::Max ? kAggregateLow : A == Agg::Min ? kAggregateHigh : 0;
    int64_t count = 0;
    Walk(g, area, [&](RValue& cell, int32_t, int32_t) {
        if (cell.IsString()) return true;
        const double v = cell.val;
        if constexpr (A == Agg::Max) {
            // The >= and <= comparisons let a value equal to the start replace it.
            if (v >= acc) acc = v;
        } else if constexpr (A == Agg::Min) {
            if (v <= acc) acc = v;
        } else {
            acc += v;
            ++count;
        }
        return true;
    });
    // Strings count for neither sum nor mean, and an area with no real cells has a mean of 0.
    if constexpr (A == Agg::Mean) return count ? acc / double(count) : 0;
    return acc;
}

enum class Search { Exists, X, Y };

// The first match in column order wins; Exists gives 1 or 0, while X and Y give 0 both when the
// match is in column or row 0 and when nothing matches.
template <Search S> double Find(CDS_Grid& g, const Area& area, const RValue& v) {
    const double prec = St().precision;
    double out = 0;
    Walk(g, area, [&](RValue& cell, int32_t x, int32_t y) {
        if (DS_Compare(cell, v, prec) != 0) return true;
        out = S == Search::Exists ? 1 : S == Search::X ? x : y;
        return false;
    });
    return out;
}

// --- the functions -------------------------------------------------------------------------------------

bool SizeFits(int32_t w, int32_t h) {
    // The product is taken in 64 bits, so a 100000 by 100000 request is compared whole instead of
    // wrapping around in 32 bits.
    if (int64_t(w) * int64_t(h) <= kDSMaxGridCells) return true;
    ShowErrorInContext(DSText::GridTooLarge, false);
    return false;
}

ZV_FUNCTION(f_ds_grid_create) {
    CArgs a{args, argc};
    // The index is created before the size check, so the caller always gets an index back.
    const int32_t id = St().grids.Create();
    const int32_t w = a.Count(0), h = a.Count(1);
    // A grid too large to hold exists, empty, so the code that destroys it later finds it.
    if (SizeFits(w, h)) St().grids.Find(id)->Resize(w, h);
    result.SetReal(id);
}
ZV_FUNCTION(f_ds_grid_destroy) {
    CArgs a{args, argc};
    if (Grid(a.Int(0))) St().grids.Destroy(a.Int(0));
}
ZV_FUNCTION(f_ds_grid_copy) {
    CArgs a{args, argc};
    CDS_Grid* g = Grid(a.Int(0));
    CDS_Grid* src = g ? Grid(a.Int(1)) : nullptr;
    if (src && src != g) *g = *src;
}
ZV_FUNCTION(f_ds_grid_resize) {
    CArgs a{args, argc};
    CDS_Grid* g = Grid(a.Int(0));
    const int32_t w = a.Count(1), h = a.Count(2);
    // A missing grid or a size over the limit leaves the grid as it was.
    if (g && SizeFits(w, h)) g->Resize(w, h);
}
ZV_FUNCTION(f_ds_grid_width) {
    CArgs a{args, argc};
    if (CDS_Grid* g = Grid(a.Int(0))) result.SetReal(g->i_w);
}
ZV_FUNCTION(f_ds_grid_height) {
    CArgs a{args, argc};
    if (CDS_Grid* g = Grid(a.Int(0))) result.SetReal(g->i_h);
}
ZV_FUNCTION(f_ds_grid_clear) {
    CArgs a{args, argc};
    // a.Value(1) is read for each cell, and each cell gets its own copy.
    if (CDS_Grid* g = Grid(a.Int(0)))
        for (RValue& cell : g->i_val) cell = a.Value(1);
}

template <Op O> ZV_FUNCTION(f_cell) {
    CArgs a{args, argc};
    CDS_Grid* g = Grid(a.Int(0));
    if (!g) return;
    const int64_t x = a.Int(1), y = a.Int(2);
    // The bounds check uses the 64-bit coordinates before narrowing them, so a huge x cannot wrap
    // into the grid.
    if (g->Inside(x, y)) Combine<O>(g->Cell(int32_t(x), int32_t(y)), a.Value(3));
}
template <Op O> ZV_FUNCTION(f_region) {
    CArgs a{args, argc};
    if (CDS_Grid* g = Grid(a.Int(0))) ApplyArea<O>(*g, Region(*g, a), a.Value(5));
}
template <Op O> ZV_FUNCTION(f_disk) {
    CArgs a{args, argc};
    if (CDS_Grid* g = Grid(a.Int(0))) ApplyArea<O>(*g, Disk(*g, a), a.Value(4));
}

// Combines the region x1..x2, y1..y2 of source into the grid with its corner at xpos, ypos. The order of
// visiting makes a copy onto an overlapping part of the same grid read each cell before writing it.
template <Op O> ZV_FUNCTION(f_grid_region) {
    CArgs a{args, argc};
    CDS_Grid* g = Grid(a.Int(0));
    CDS_Grid* src = g ? Grid(a.Int(1)) : nullptr;
    if (!src) return;
    int32_t sx1, sx2, sy1, sy2;
    ClipRange(a.Int(2), a.Int(4), src->i_w, sx1, sx2);
    ClipRange(a.Int(3), a.Int(5), src->i_h, sy1, sy2);
    int64_t xpos = a.Int(6), ypos = a.Int(7);
    // A corner left of (above) the grid cuts that many columns (rows) off the start of the region.
    if (xpos < 0) {
        // With sx1 2 and xpos -3 the copy starts at source column 5 and destination column 0; the
        // INT32_MAX cap keeps the new start from overflowing.
        sx1 = int32_t(std::min<int64_t>(int64_t(sx1) - xpos, INT32_MAX));
        xpos = 0;
    }
    if (ypos < 0) {
        sy1 = int32_t(std::min<int64_t>(int64_t(sy1) - ypos, INT32_MAX));
        ypos = 0;
    }
    // What falls past the right or bottom edge is dropped.
    const int64_t cols = std::min<int64_t>(int64_t(sx2) - sx1 + 1, int64_t(g->i_w) - xpos);
    // A region 5 columns wide placed at xpos 8 in a grid 10 wide copies only 2 columns.
    const int64_t rows = std::min<int64_t>(int64_t(sy2) - sy1 + 1, int64_t(g->i_h) - ypos);
    if (cols <= 0 || rows <= 0) return;
    // When the destination begins after the source, the loops run from the last column or row
    // backwards, so in the same grid each source cell is read before an overlapping write reaches
    // it.
    const bool xDown = xpos > sx1, yDown = ypos > sy1;
    for (int64_t i = 0; i < cols; ++i) {
        const int64_t dx = xDown ? cols - 1 - i : i;
        for (int64_t j = 0; j < rows; ++j) {
            const int64_t dy = yDown ? rows - 1 - j : j;
            // The source cell is copied into v before Combine, so the value taken is the one it
            // held before this cell's write.
            const RValue v = src->Cell(int32_t(sx1 + dx), int32_t(sy1 + dy));
            Combine<O>(g->Cell(int32_t(xpos + dx), int32_t(ypos + dy)), v);
        }
    }
}

ZV_FUNCTION(f_ds_grid_get) {
    CArgs a{args, argc};
    CDS_Grid* g = Grid(a.Int(0));
    if (!g) return;
    const int64_t x = a.Int(1), y = a.Int(2);
    // A position outside the grid leaves result untouched.
    if (g->Inside(x, y)) result = g->Cell(int32_t(x), int32_t(y));
}
template <Agg A> ZV_FUNCTION(f_get_region) {
    CArgs a{args, argc};
    if (CDS_Grid* g = Grid(a.Int(0))) result.SetReal(Aggregate<A>(*g, Region(*g, a)));
}
template <Agg A> ZV_FUNCTION(f_get_disk) {
    CArgs a{args, argc};
    if (CDS_Grid* g = Grid(a.Int(0))) result.SetReal(Aggregate<A>(*g, Disk(*g, a)));
}
template <Search S> ZV_FUNCTION(f_value_region) {
    CArgs a{args, argc};
    if (CDS_Grid* g = Grid(a.Int(0))) result.SetReal(Find<S>(*g, Region(*g, a), a.Value(5)));
}
template <Search S> ZV_FUNCTION(f_value_disk) {
    CArgs a{args, argc};
    if (CDS_Grid* g = Grid(a.Int(0))) result.SetReal(Find<S>(*g, Disk(*g, a), a.Value(4)));
}

ZV_FUNCTION(f_ds_grid_shuffle) {
    CArgs a{args, argc};
    CDS_Grid* g = Grid(a.Int(0));
    if (!g || g->i_val.empty()) return;
    const uint32_t w = uint32_t(g->i_w), h = uint32_t(g->i_h);
    // The grid gets width times height times 8 swaps, each with four draws, so a 10 by 10 grid
    // makes 800 swaps; the 64-bit count keeps large grids from wrapping.
    const uint64_t swaps = uint64_t(w) * h * 8;
    for (uint64_t k = 0; k < swaps; ++k) {
        const uint32_t x1 = Random_Below(w), x2 = Random_Below(w);
        const uint32_t y1 = Random_Below(h), y2 = Random_Below(h);
        std::swap(g->Cell(int32_t(x1), int32_t(y1)), g->Cell(int32_t(x2), int32_t(y2)));
    }
}
ZV_FUNCTION(f_ds_grid_write) {
    CArgs a{args, argc};
    if (CDS_Grid* g = Grid(a.Int(0))) DS_Write(*g, result);
}
ZV_FUNCTION(f_ds_grid_read) {
    CArgs a{args, argc};
    if (CDS_Grid* g = Grid(a.Int(0))) DS_ReportRead(DS_Read(*g, a.Str(1)));
}

// Each entry gives the name, the argument count and the function; the templates give one function
// per operation, aggregate or search, and regions take one argument more than disks.
const RFunctionEntry kDSGridFunctions[] = {
    {"ds_grid_create", 2, f_ds_grid_create},
    {"ds_grid_destroy", 1, f_ds_grid_destroy},
    {"ds_grid_copy", 2, f_ds_grid_copy},
    {"ds_grid_resize", 3, f_ds_grid_resize},
    {"ds_grid_width", 1, f_ds_grid_width},
    {"ds_grid_height", 1, f_ds_grid_height},
    {"ds_grid_clear", 2, f_ds_grid_clear},
    {"ds_grid_set", 4, f_cell<Op::Set>},
    {"ds_grid_add", 4, f_cell<Op::Add>},
    {"ds_grid_multiply", 4, f_cell<Op::Multiply>},
    {"ds_grid_set_region", 6, f_region<Op::Set>},
    {"ds_grid_add_region", 6, f_region<Op::Add>},
    {"ds_grid_multiply_region", 6, f_region<Op::Multiply>},
    {"ds_grid_set_disk", 5, f_disk<Op::Set>},
    {"ds_grid_add_disk", 5, f_disk<Op::Add>},
    {"ds_grid_multiply_disk", 5, f_disk<Op::Multiply>},
    {"ds_grid_set_grid_region", 8, f_grid_region<Op::Set>},
    {"ds_grid_add_grid_region", 8, f_grid_region<Op::Add>},
    {"ds_grid_multiply_grid_region", 8, f_grid_region<Op::Multiply>},
    {"ds_grid_get", 3, f_ds_grid_get},
    {"ds_grid_get_sum", 5, f_get_region<Agg::Sum>},
    {"ds_grid_get_max", 5, f_get_region<Agg::Max>},
    {"ds_grid_get_min", 5, f_get_region<Agg::Min>},
    {"ds_grid_get_mean", 5, f_get_region<Agg::Mean>},
    {"ds_grid_get_disk_sum", 4, f_get_disk<Agg::Sum>},
    {"ds_grid_get_disk_max", 4, f_get_disk<Agg::Max>},
    {"ds_grid_get_disk_min", 4, f_get_disk<Agg::Min>},
    {"ds_grid_get_disk_mean", 4, f_get_disk<Agg::Mean>},
    {"ds_grid_value_exists", 6, f_value_region<Search::Exists>},
    {"ds_grid_value_x", 6, f_value_region<Search::X>},
    {"ds_grid_value_y", 6, f_value_region<Search::Y>},
    {"ds_grid_value_disk_exists", 5, f_value_disk<Search::Exists>},
    {"ds_grid_value_disk_x", 5, f_value_disk<Search::X>},
    {"ds_grid_value_disk_y", 5, f_value_disk<Search::Y>},
    {"ds_grid_shuffle", 1, f_ds_grid_shuffle},
    {"ds_grid_write", 1, f_ds_grid_write},
    {"ds_grid_read", 2, f_ds_grid_read},
};

} // namespace

// Registers the grid table under the family name DataStructureGrids, apart from the stack, queue
// and list table.
ZV_FUNCTION_FAMILY(DataStructureGrids, kDSGridFunctions);
