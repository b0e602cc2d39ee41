// The grid search: exact point lists on small grids, and the search against plain breadth-first
// searches on random grids (shortest lengths, valid moves, the same reachability).
#include "world/Motion_Grid.h"
#include "world/Path_Class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

Points PointsOf(const CPath& p) {
    Points out;
    for (const RWayPoint& w : p.Points()) out.push_back({w.x, w.y});
    return out;
}

// A grid drawn as rows of text: '#' blocked, anything else free.
CGrid Drawn(const std::vector<std::string>& rows, int left = 0, int top = 0, int cw = 10, int ch = 10) {
    CGrid g;
    g.Create(left, top, int32_t(rows[0].size()), int32_t(rows.size()), cw, ch);
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; i < rows[j].size(); ++i)
            if (rows[j][i] == '#') g.AddCell(int64_t(i), int64_t(j));
    return g;
}

bool OnlyFreeOrBlocked(const CGrid& g) {
    return std::all_of(g.i_cells.begin(), g.i_cells.end(),
                       [](int32_t c) { return c == kCellFree || c == kCellBlocked; });
}

struct SearchCase {
    const char* what;
    std::vector<std::string> rows;
    int left, top, cw, ch;
    int xs, ys, xg, yg;
    bool diag;
    Points expected; // empty: the search fails
};

} // namespace

TEST(MotionGrid, SearchesGiveTheExactPoints) {
    const std::vector<SearchCase> cases = {
        {"a row of three cells", {"..."}, 0, 0, 10, 10, 3, 4, 27, 8, false, {{3, 4}, {15, 5}, {27, 8}}},
        {"start and goal in one cell", {"..."}, 0, 0, 10, 10, 2, 3, 7, 8, false, {{2, 3}, {7, 8}}},
        // Left is tried first going back, so the way hugs the left column, then the bottom row.
        {"open square, no diagonals",
         {"...", "...", "..."},
         0,
         0,
         10,
         10,
         1,
         1,
         28,
         28,
         false,
         {{1, 1}, {5, 15}, {5, 25}, {15, 25}, {28, 28}}},
        {"open square, diagonals",
         {"...", "...", "..."},
         0,
         0,
         10,
         10,
         1,
         1,
         28,
         28,
         true,
         {{1, 1}, {15, 15}, {28, 28}}},
        // Cell centres round down by half a cell: 7 div 2 = 3, 5 div 2 = 2.
        {"moved grid with odd cells",
         {"...", "...", "..."},
         100,
         50,
         7,
         5,
         101,
         51,
         115,
         63,
         false,
         {{101, 51}, {103, 57}, {103, 62}, {110, 62}, {115, 63}}},
        // From (2, 1) the diagonal up-left to the goal is not taken: the cell beside that corner,
        // (1, 1), was visited just before, though it is free. The way found is one step longer
        // than the shortest.
        {"diagonal beside a visited cell",
         {"#G.", "...", ".#.", ".S."},
         0,
         0,
         10,
         10,
         12,
         33,
         14,
         6,
         true,
         {{12, 33}, {25, 35}, {25, 25}, {25, 15}, {25, 5}, {14, 6}}},
        // Going back from the goal, the cell one step nearer down-right lies across the blocked
        // corner (0, 2); the way goes back through the top row instead of cutting the corner.
        {"no way back across a blocked corner",
         {"....", "G.#S", "#..."},
         0,
         0,
         10,
         10,
         33,
         12,
         4,
         17,
         true,
         {{33, 12}, {35, 5}, {25, 5}, {15, 5}, {4, 17}}},
        {"a diagonal needs both sides free", {".#", "#."}, 0, 0, 10, 10, 5, 5, 15, 15, true, {}},
        {"goal blocked", {"..#"}, 0, 0, 10, 10, 5, 5, 25, 5, false, {}},
        {"start blocked", {"#.."}, 0, 0, 10, 10, 5, 5, 25, 5, false, {}},
        {"goal walled in", {".#.", "##."}, 0, 0, 10, 10, 5, 5, 25, 5, true, {}},
        {"start left of the grid", {"..."}, 0, 0, 10, 10, -1, 5, 25, 5, false, {}},
        {"goal past the right edge", {"..."}, 0, 0, 10, 10, 5, 5, 30, 5, false, {}},
        {"goal below the grid", {"..."}, 0, 0, 10, 10, 5, 5, 5, 10, false, {}},
    };
    for (const SearchCase& c : cases) {
        CGrid g = Drawn(c.rows, c.left, c.top, c.cw, c.ch);
        CPath path;
        path.AddPoint(-7, -7, 50); // a failed search leaves the path alone
        bool ok = g.FindPath(&path, c.xs, c.ys, c.xg, c.yg, c.diag);
        EXPECT_EQ(ok, !c.expected.empty()) << c.what;
        if (ok) {
            EXPECT_EQ(PointsOf(path), c.expected) << c.what;
            EXPECT_FALSE(path.Closed()) << c.what;
            EXPECT_EQ(path.Kind(), 0) << c.what;
            for (const RWayPoint& w : path.Points()) EXPECT_EQ(w.speed, 100) << c.what;
        } else {
            EXPECT_EQ(PointsOf(path), (Points{{-7, -7}})) << c.what;
        }
        EXPECT_TRUE(OnlyFreeOrBlocked(g)) << c.what;
    }
    CGrid g = Drawn({"..."});
    EXPECT_FALSE(g.FindPath(nullptr, 5, 5, 25, 5, false));
}

TEST(MotionGrid, CellsAndRectangles) {
    CGrid g;
    g.Create(10, 20, 4, 3, 10, 5);
    g.AddRectangle(35, 31, 21, 24); // corners in either order: columns 1-2, rows 0-2
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(g.Cell(i, j), i == 1 || i == 2 ? kCellBlocked : kCellFree);
    g.ClearRectangle(25, 25, 25, 25); // one cell: column 1, row 1
    EXPECT_EQ(g.Cell(1, 1), kCellFree);
    EXPECT_EQ(g.Cell(1, 0), kCellBlocked);
    // Rectangles reaching past the grid are clamped; ones wholly outside change nothing, also when
    // they end less than a cell before the grid's left or top edge.
    g.ClearAll();
    g.AddRectangle(-1000, -1000, 10, 20);
    EXPECT_EQ(g.Cell(0, 0), kCellBlocked);
    g.ClearAll();
    g.AddRectangle(3, 22, 9, 30);
    g.AddRectangle(12, 14, 18, 19);
    g.AddRectangle(50, 0, 60, 40);
    g.AddRectangle(int64_t(1) << 60, 0, -(int64_t(1) << 60), 0);
    EXPECT_TRUE(std::all_of(g.i_cells.begin(), g.i_cells.end(), [](int32_t c) { return c == kCellFree; }));
    g.AddCell(3, 2);
    g.AddCell(4, 0);  // out of range: nothing
    g.AddCell(-1, 0); // out of range: nothing
    EXPECT_EQ(std::count(g.i_cells.begin(), g.i_cells.end(), kCellBlocked), 1);
    EXPECT_EQ(g.Cell(3, 2), kCellBlocked);
    g.ClearCell(3, 2);
    g.ClearCell(99, 99);
    EXPECT_EQ(std::count(g.i_cells.begin(), g.i_cells.end(), kCellBlocked), 0);
}

TEST(MotionGrid, SizesThatCannotBeMadeAreRefused) {
    EXPECT_TRUE(CGrid::ValidSize(10, 10, 1, 1));
    EXPECT_TRUE(CGrid::ValidSize(0, 5, 4, 4)); // no cells: every search fails, nothing breaks
    EXPECT_FALSE(CGrid::ValidSize(10, 10, 0, 8));
    EXPECT_FALSE(CGrid::ValidSize(10, 10, 8, 0));
    EXPECT_FALSE(CGrid::ValidSize(10, 10, -8, 8));
    EXPECT_FALSE(CGrid::ValidSize(-1, 10, 8, 8));
    EXPECT_FALSE(CGrid::ValidSize(100000, 100000, 8, 8));
    EXPECT_FALSE(CGrid::ValidSize(int64_t(1) << 40, int64_t(1) << 40, 8, 8));
    EXPECT_TRUE(CGrid::ValidSize(8192, 8192, 1, 1));
}

// The same searches by two plain breadth-first searches written the obvious way: the shortest way
// over orthogonal moves (which the grid search must match exactly without diagonals), and with
// diagonals a search by the grid's own rule (a diagonal needs both cells beside the corner free and
// not yet visited), whose length it must match and which can be no shorter than the shortest way
// over all moves that do not cut a blocked corner.
namespace {

struct Reference {
    int w, h;
    std::vector<std::vector<bool>> blocked; // [column][row]

    // Number of cells on the way from s to g (both counted), or 0 when there is none.
    int Search(std::pair<int, int> s, std::pair<int, int> g, bool diag, bool visitedCornersBlock) const {
        std::vector<std::vector<int>> dist(size_t(w), std::vector<int>(size_t(h), 0));
        auto freeCell = [&](int i, int j) { return i >= 0 && j >= 0 && i < w && j < h && !blocked[i][j]; };
        auto open = [&](int i, int j) { return freeCell(i, j) && (!visitedCornersBlock || dist[i][j] == 0); };
        std::queue<std::pair<int, int>> q;
        dist[s.first][s.second] = 1;
        q.push(s);
        while (!q.empty()) {
            auto [i, j] = q.front();
            q.pop();
            if (std::make_pair(i, j) == g) return dist[i][j];
            bool side[4] = {open(i - 1, j), open(i + 1, j), open(i, j - 1), open(i, j + 1)};
            const int di[4] = {-1, 1, 0, 0}, dj[4] = {0, 0, -1, 1};
            std::vector<std::pair<int, int>> next;
            for (int k = 0; k < 4; ++k)
                if (side[k]) next.push_back({i + di[k], j + dj[k]});
            if (diag)
                for (int a : {-1, 1})
                    for (int b : {1, -1}) {
                        bool corners = visitedCornersBlock ? side[a < 0 ? 0 : 1] && side[b < 0 ? 2 : 3]
                                                           : freeCell(i + a, j) && freeCell(i, j + b);
                        if (corners && open(i + a, j + b)) next.push_back({i + a, j + b});
                    }
            for (auto [ni, nj] : next)
                if (dist[ni][nj] == 0) {
                    dist[ni][nj] = dist[i][j] + 1;
                    q.push({ni, nj});
                }
        }
        return 0;
    }
};

} // namespace

TEST(MotionGrid, SearchAgreesWithPlainBreadthFirstSearches) {
    std::mt19937 rng(20240611);
    int found = 0, failed = 0;
    for (int round = 0; round < 3000; ++round) {
        const int w = 2 + int(rng() % 24), h = 2 + int(rng() % 18), cw = 1 + int(rng() % 9),
                  ch = 1 + int(rng() % 9), left = int(rng() % 41) - 20, top = int(rng() % 41) - 20;
        const bool diag = round % 2 == 1;
        const double density = 0.1 + 0.35 * double(rng() % 100) / 100;
        Reference ref{w, h, std::vector<std::vector<bool>>(size_t(w), std::vector<bool>(size_t(h)))};
        CGrid g;
        g.Create(left, top, w, h, cw, ch);
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j)
                if (double(rng() % 1000) / 1000 < density) {
                    ref.blocked[i][j] = true;
                    g.AddCell(i, j);
                }
        std::pair<int, int> s{int(rng() % w), int(rng() % h)}, e{int(rng() % w), int(rng() % h)};
        const int xs = left + s.first * cw + int(rng() % cw), ys = top + s.second * ch + int(rng() % ch);
        const int xg = left + e.first * cw + int(rng() % cw), yg = top + e.second * ch + int(rng() % ch);
        const std::vector<int32_t> before = g.i_cells;

        CPath path;
        const bool ok = g.FindPath(&path, xs, ys, xg, yg, diag);
        ASSERT_EQ(g.i_cells, before) << "round " << round;
        const bool endsFree = !ref.blocked[s.first][s.second] && !ref.blocked[e.first][e.second];
        const int expected = endsFree ? ref.Search(s, e, diag, diag) : 0;
        ASSERT_EQ(ok, expected > 0) << "round " << round;
        if (!ok) {
            ++failed;
            continue;
        }
        ++found;
        if (diag) {
            ASSERT_LE(ref.Search(s, e, true, false), expected) << "round " << round;
        }
        // The way: the start point, the centres of the cells between, the goal point; each move to a
        // neighbouring free cell, a diagonal one never across a blocked corner.
        const Points pts = PointsOf(path);
        ASSERT_EQ(int(pts.size()), expected == 1 ? 2 : expected) << "round " << round;
        ASSERT_EQ(pts.front(), std::make_pair(double(xs), double(ys)));
        ASSERT_EQ(pts.back(), std::make_pair(double(xg), double(yg)));
        std::vector<std::pair<int, int>> cells{s};
        for (size_t k = 1; k + 1 < pts.size(); ++k) {
            const int i = int(pts[k].first - left) / cw, j = int(pts[k].second - top) / ch;
            ASSERT_EQ(pts[k], std::make_pair(double(left + i * cw + cw / 2), double(top + j * ch + ch / 2)));
            cells.push_back({i, j});
        }
        if (expected > 1) cells.push_back(e);
        for (size_t k = 1; k < cells.size(); ++k) {
            auto [i0, j0] = cells[k - 1];
            auto [i1, j1] = cells[k];
            ASSERT_FALSE(ref.blocked[i1][j1]) << "round " << round;
            const int di = std::abs(i1 - i0), dj = std::abs(j1 - j0);
            ASSERT_TRUE(di + dj == 1 || (diag && di == 1 && dj == 1)) << "round " << round << " move " << k;
            if (di == 1 && dj == 1) {
                ASSERT_FALSE(ref.blocked[i1][j0] || ref.blocked[i0][j1])
                    << "round " << round << " move " << k;
            }
        }
    }
    // Both outcomes must have been tried a good many times.
    EXPECT_GT(found, 1000);
    EXPECT_GT(failed, 300);
}
