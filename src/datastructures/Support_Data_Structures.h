// Stacks, queues, lists, maps, priority queues and grids that game code keeps by id, the one value
// comparison that orders and finds their elements, and the registries that hold them for one game.
#pragma once

#include "datastructures/DS_Values.h"
#include "core/Run_State.h"
#include "script/Variable_Value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Precision a game starts with: reals this close count as equal.
constexpr double kDSDefaultPrecision = 1e-8;
// With a precision of exactly 0 reals are equal within this part of the smaller one (and never less).
constexpr double kDSRelativeTolerance = 1e-12;
// Element arrays whose length the string form shows (the queue's) grow by this many slots at a time.
constexpr int32_t kDSGrowStep = 16;
// Largest grid we make: beyond it memory would run out before the game noticed.
constexpr int64_t kDSMaxGridCells = int64_t(1) << 27;

// Ordinal order of the UTF-16 code units of two UTF-8 texts: negative, 0 or positive.
int DS_CompareText(std::string_view a, std::string_view b);
// The first eight bytes of a text as one number in that order: when two texts' numbers differ, they
// order the texts; when they are equal, the texts must be compared.
uint64_t DS_TextPrefix(std::string_view s);

inline int DS_CompareReal(double a, double b, double prec) {
    const double tol = prec != 0 ? prec
                                 : std::max(std::min(std::fabs(a), std::fabs(b)) * kDSRelativeTolerance,
                                            kDSRelativeTolerance);
    if (std::fabs(a - b) <= tol) return 0;
    return a < b ? -1 : 1;
}

// The three-way comparison of every search, sort and order: reals within the precision are equal,
// reals come before strings, strings in ordinal order.
inline int DS_Compare(const RValue& a, const RValue& b, double prec) {
    if (!a.str) return b.str ? -1 : DS_CompareReal(a.val, b.val, prec);
    if (!b.str) return 1;
    if (a.str == b.str) return 0;
    const int c = DS_CompareText(a.Str(), b.Str());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

class CDS_Stack {
  public:
    CDSValues i_val; // bottom first; the top is the last
};

class CDS_Queue {
  public:
    int32_t i_first = 0;    // the next free slot
    int32_t i_last = 0;     // the head
    int32_t i_capacity = 0; // the length of the slot array, as the string form shows it
    CDSValues i_val;        // the slots (at least i_capacity; the array grows faster than its length)

    int32_t Size() const { return i_first - i_last; }
    void Enqueue(const RValue& v);
    RValue Dequeue();
    void Clear() {
        CDSValues().swap(i_val);
        i_first = i_last = i_capacity = 0;
    }
};

class CDS_List {
  public:
    CDSValues i_val;
};

// Keys ascending by the value comparison, each with its value, equal keys in the order they came. The
// pairs are kept in blocks so an insertion moves a block's worth at most; positions count across the
// blocks as in one array, and the searches bisect over those positions.
class CDS_Map {
  public:
    int32_t Size() const { return m_count; }
    const RValue& Key(int32_t i) const {
        const size_t b = BlockOf(i);
        return m_blocks[b].keys[size_t(i - m_starts[b])];
    }
    RValue& Val(int32_t i) {
        const size_t b = BlockOf(i);
        return m_blocks[b].vals[size_t(i - m_starts[b])];
    }
    const RValue& Val(int32_t i) const { return const_cast<CDS_Map&>(*this).Val(i); }
    void Insert(int32_t pos, const RValue& key, const RValue& val);
    void Erase(int32_t pos);
    void Clear();
    // Takes pairs as they stand (a string form may hold them unsorted: it is kept as written).
    void Assign(CDSValues&& keys, CDSValues&& vals);

    // First position whose key is not less than probe, or -1 when every key is less.
    int32_t LowerSearch(const RValue& probe, double prec) const;
    // Last position whose key is not greater than probe, or -1 when every key is greater.
    int32_t UpperSearch(const RValue& probe, double prec) const;
    // First position whose key equals probe, or -1.
    int32_t FindEqual(const RValue& probe, double prec) const;
    // Position of the smallest key greater than probe (the one after the upper search's), or -1.
    int32_t NextPosition(const RValue& probe, double prec) const;
    // Remembers where a key was given out, so that a walk asking for the key after it needs no search.
    void SetCursor(int32_t pos) const { m_cursor = pos; }

  private:
    struct Block {
        CDSValues keys, vals;
        std::vector<uint64_t> prefixes; // of the string keys, so a search seldom reads the texts
    };
    std::vector<Block> m_blocks;
    std::vector<int32_t> m_starts; // position of each block's first pair
    int32_t m_count = 0;
    // Whether the keys were all placed by the searches (not read from a string form as written): then
    // the strings among them are in order and after every real.
    bool m_placed = true;
    mutable int32_t m_cursor = -1;
    mutable size_t m_hint = 0; // the block of the last access: searches stay near it
    size_t BlockOf(int32_t pos) const {
        const size_t h = m_hint;
        if (h < m_blocks.size() && pos >= m_starts[h] && pos - m_starts[h] < int32_t(m_blocks[h].keys.size()))
            return h;
        return FindBlock(pos);
    }
    size_t FindBlock(int32_t pos) const;
    // The comparison of the key at pos with probe (whose text prefix is given).
    int CompareAt(int32_t pos, const RValue& probe, uint64_t probePrefix, double prec) const;
};

// Values with priorities in the order they were added (a removal moves the last pair into the gap).
// Finding the minimum or maximum gives what one scan in array order gives; a summary tree over blocks
// of the array lets the scan jump to the next element that would replace its choice.
class CDS_Priority {
  public:
    CDSValues i_val;
    CDSValues i_priority;

    int32_t Size() const { return int32_t(i_val.size()); }
    void Add(const RValue& val, const RValue& prio);
    void SetPriority(int32_t pos, const RValue& prio);
    // Removes the pair at pos by moving the last pair into its place.
    void RemoveAt(int32_t pos);
    void Clear();
    void Assign(CDSValues&& vals, CDSValues&& prios);
    // Position of the first element equal to val, or -1.
    int32_t FindValue(const RValue& val, double prec) const;
    // Position the scan for the smallest (largest) priority picks, or -1 when empty; general: the plain
    // scan over every pair.
    int32_t FindMin(double prec, bool general) const;
    int32_t FindMax(double prec, bool general) const;

  private:
    struct Sum {
        double minReal = 0, maxReal = 0;
        const RStringRep* minText = nullptr;
        const RStringRep* maxText = nullptr;
        bool hasReal = false, hasNaN = false, hasText = false;
    };
    mutable std::vector<Sum> m_tree; // heap layout over m_leaves blocks; empty until a search needs it
    mutable int32_t m_leaves = 0;
    void Touch(int32_t pos);
    void Build() const;
    Sum BlockSum(int32_t block) const;
    void Pull(size_t node) const;
    template <bool Max> int32_t Find(double prec, bool general) const;
    template <bool Max> int32_t FirstAfter(int32_t from, const RValue& best, double prec) const;
    template <bool Max> int32_t Direct(double prec) const;
};

class CDS_Grid {
  public:
    int32_t i_w = 0, i_h = 0;
    CDSValues i_val; // column by column: cell (x, y) at x * i_h + y

    RValue& Cell(int32_t x, int32_t y) { return i_val[size_t(x) * size_t(i_h) + size_t(y)]; }
    const RValue& Cell(int32_t x, int32_t y) const { return i_val[size_t(x) * size_t(i_h) + size_t(y)]; }
    bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < i_w && y < i_h; }
    // New cells are real 0; the cells inside both sizes keep their values.
    void Resize(int32_t w, int32_t h);
};

// One registry per kind: an id is a slot; a destroyed structure leaves its slot empty.
template <class T> struct CDSRegistry {
    std::vector<std::unique_ptr<T>> items;

    T* Find(int64_t id) const {
        return id >= 0 && id < int64_t(items.size()) ? items[size_t(id)].get() : nullptr;
    }
    int32_t Create() {
        for (size_t i = 0; i < items.size(); ++i)
            if (!items[i]) {
                items[i] = std::make_unique<T>();
                return int32_t(i);
            }
        items.push_back(std::make_unique<T>());
        return int32_t(items.size()) - 1;
    }
    void Destroy(int64_t id) {
        if (Find(id)) items[size_t(id)].reset();
    }
};

struct CDSState {
    CDSState();
    double precision = kDSDefaultPrecision;
    // The plain scans only, none of the faster searches (ZV_DS_GENERAL=1 in the environment sets it).
    bool generalOnly = false;
    CDSRegistry<CDS_Stack> stacks;
    CDSRegistry<CDS_Queue> queues;
    CDSRegistry<CDS_List> lists;
    CDSRegistry<CDS_Map> maps;
    CDSRegistry<CDS_Priority> priorities;
    CDSRegistry<CDS_Grid> grids;
};

inline CDSState& DS_State() {
    return g_Run->Get<CDSState>();
}
// Makes the searches take the plain scans only (tests of both ways).
void DS_SetGeneralOnly(bool on);

// Sorts a list as an insertion sort over the value comparison would; descending moves equal elements
// past each other, as that sort does.
void DS_SortList(RValue* vals, size_t n, bool ascend, double prec, bool general);
