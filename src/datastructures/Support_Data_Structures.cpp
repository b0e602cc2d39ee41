// The value comparison, the queue's slot array, the grid's resizing, list sorting and the state of one
// game's structures.
#include "datastructures/Support_Data_Structures.h"

#include "core/Run_State.h"

#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

namespace {

// UTF-8 bytes in order, except that UTF-16 puts characters beyond U+FFFF (surrogate pairs, D800..DFFF)
// before those from U+E000 to U+FFFF: so the lead bytes F0 and up sort before the leads EE and EF. A
// lead byte never equals a continuation byte, so the first differing byte decides.
uint8_t Utf16Rank(uint8_t b) {
    if (b < 0xEE) return b;
    if (b >= 0xF0) return uint8_t(b - 2);
    return uint8_t(b + 0x10); // EE, EF after every four-byte lead
}

} // namespace

int DS_CompareText(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c == 0) return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    size_t i = 0;
    while (a[i] == b[i]) ++i;
    return Utf16Rank(uint8_t(a[i])) < Utf16Rank(uint8_t(b[i])) ? -1 : 1;
}

uint64_t DS_TextPrefix(std::string_view s) {
    uint64_t p = 0;
    for (size_t i = 0; i < 8; ++i) p = (p << 8) | (i < s.size() ? Utf16Rank(uint8_t(s[i])) : 0);
    return p;
}

// --- queue ---------------------------------------------------------------------------------------------

void CDS_Queue::Enqueue(const RValue& v) {
    if (i_first >= i_capacity) {
        i_capacity = i_first + kDSGrowStep;
        // The slots themselves grow geometrically; only the length the form shows grows by 16.
        if (i_val.size() < size_t(i_capacity)) i_val.resize(std::max(size_t(i_capacity), 2 * i_val.size()));
    }
    i_val[size_t(i_first++)] = v;
}

RValue CDS_Queue::Dequeue() {
    RValue out;
    if (i_first > i_last) out = i_val[size_t(i_last++)];
    // Once most of the array lies behind the head, the live slots move down to the start; the slots
    // above them keep what they held (the string form shows every slot).
    if (i_last > kDSGrowStep && i_first / 2 < i_last) {
        const int32_t live = i_first - i_last;
        for (int32_t k = 0; k < live; ++k) i_val[size_t(k)] = i_val[size_t(k + i_last)];
        i_first = live;
        i_last = 0;
    }
    return out;
}

// --- grid ----------------------------------------------------------------------------------------------

void CDS_Grid::Resize(int32_t w, int32_t h) {
    if (w == i_w && h == i_h) return;
    CDSValues cells;
    cells.assign_zeros(size_t(w) * size_t(h));
    const int32_t keepW = std::min(w, i_w), keepH = std::min(h, i_h);
    for (int32_t x = 0; keepH > 0 && x < keepW; ++x)
        for (int32_t y = 0; y < keepH; ++y)
            cells[size_t(x) * size_t(h) + size_t(y)] = std::move(i_val[size_t(x) * size_t(i_h) + size_t(y)]);
    i_val.swap(cells);
    i_w = w;
    i_h = h;
}

// --- sorting -------------------------------------------------------------------------------------------

namespace {

// The insertion sort itself: each element moves left while its neighbour should not precede it.
void InsertionSort(RValue* v, size_t n, bool ascend, double prec) {
    for (size_t i = 1; i < n; ++i) {
        RValue cur = std::move(v[i]);
        size_t j = i;
        while (j > 0) {
            const int c = DS_Compare(v[j - 1], cur, prec);
            if (ascend ? c <= 0 : c > 0) break;
            v[j] = std::move(v[j - 1]);
            --j;
        }
        v[j] = std::move(cur);
    }
}

// Whether "equal" is an equivalence over the list's reals, so that the comparison is a strict weak
// order and a stable merge sort gives what the insertion sort gives: sorted by value, the reals must
// fall into groups that are pairwise within the tolerance and more than it apart from each other.
// Reals that are not finite are never equal to themselves; lists holding them take the insertion sort.
bool EqualityIsTransitive(const RValue* v, size_t n, double prec) {
    std::vector<double> reals;
    reals.reserve(n);
    for (const RValue& x : std::span(v, n)) {
        if (x.IsString()) continue;
        if (!std::isfinite(x.val)) return false;
        reals.push_back(x.val);
    }
    std::sort(reals.begin(), reals.end());
    size_t groupStart = 0;
    for (size_t i = 1; i <= reals.size(); ++i) {
        if (i < reals.size() && DS_CompareReal(reals[i - 1], reals[i], prec) == 0) continue;
        // reals[groupStart .. i-1] is one group: its ends must be equal too (the tolerance of the
        // relative kind is least for the pair nearest zero, which the ends bound).
        if (i - 1 > groupStart) {
            const double lo = reals[groupStart], hi = reals[i - 1];
            const double nearest = (lo <= 0 && hi >= 0) ? 0 : std::min(std::fabs(lo), std::fabs(hi));
            const double tol =
                prec != 0 ? prec : std::max(nearest * kDSRelativeTolerance, kDSRelativeTolerance);
            if (hi - lo > tol) return false;
        }
        groupStart = i;
    }
    return true;
}

} // namespace

void DS_SortList(RValue* vals, size_t n, bool ascend, double prec, bool general) {
    if (n < 2) return;
    // Short lists sort as fast by insertion; the answer is the same either way.
    if (general || n <= 32 || !EqualityIsTransitive(vals, n, prec)) {
        InsertionSort(vals, n, ascend, prec);
        return;
    }
    std::stable_sort(vals, vals + n,
                     [prec](const RValue& a, const RValue& b) { return DS_Compare(a, b, prec) < 0; });
    // Descending the insertion sort passes equal elements, which reverses their order: exactly the
    // reverse of the stable ascending order.
    if (!ascend) std::reverse(vals, vals + n);
}

// --- state ---------------------------------------------------------------------------------------------

namespace {
bool GeneralFromEnvironment() {
    const char* e = std::getenv("ZV_DS_GENERAL");
    return e && std::string_view(e) == "1";
}
} // namespace

CDSState::CDSState() : generalOnly(GeneralFromEnvironment()) {}

void DS_SetGeneralOnly(bool on) {
    DS_State().generalOnly = on;
}
