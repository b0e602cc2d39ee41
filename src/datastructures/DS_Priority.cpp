// The priority queue's searches. Its minimum is what one scan in array order picks: start with the
// first pair and take every later pair whose priority compares less than the one taken. With reals
// equal within the precision that is not simply the smallest priority, so the scan itself is followed:
// a summary of every block of the array (smallest and largest real, smallest and largest string, and
// whether it holds a NaN) tells whether a block holds a pair that would be taken next, so the scan jumps
// from one taken pair to the next. "Compares less than b" holds for every real below some bound and
// for no real above it, so a block's smallest real answers for the whole block (likewise the largest).
#include "datastructures/Support_Data_Structures.h"

namespace {
// Pairs per block of the summary.
constexpr int32_t kLeafPairs = 16;
// After this many jumps the rest is scanned plainly (a priority queue filled in descending order jumps
// at every pair).
constexpr int32_t kMaxJumps = 32;

std::string_view TextOf(const RStringRep* r) {
    return std::string_view(r->chars, r->length);
}
} // namespace

void CDS_Priority::Add(const RValue& val, const RValue& prio) {
    i_val.push_back(val);
    i_priority.push_back(prio);
    if (m_tree.empty()) return;
    if ((Size() - 1) / kLeafPairs >= m_leaves)
        m_tree.clear(); // grown past the summary: built again when next needed
    else
        Touch(Size() - 1);
}

void CDS_Priority::SetPriority(int32_t pos, const RValue& prio) {
    i_priority[size_t(pos)] = prio;
    if (!m_tree.empty()) Touch(pos);
}

void CDS_Priority::RemoveAt(int32_t pos) {
    const int32_t last = Size() - 1;
    if (pos != last) {
        i_val[size_t(pos)] = std::move(i_val[size_t(last)]);
        i_priority[size_t(pos)] = std::move(i_priority[size_t(last)]);
    }
    i_val.pop_back();
    i_priority.pop_back();
    if (m_tree.empty()) return;
    if (pos < Size()) Touch(pos);
    Touch(last);
}

void CDS_Priority::Clear() {
    i_val.clear();
    i_priority.clear();
    m_tree.clear();
}

void CDS_Priority::Assign(CDSValues&& vals, CDSValues&& prios) {
    i_val = std::move(vals);
    i_priority = std::move(prios);
    m_tree.clear();
}

int32_t CDS_Priority::FindValue(const RValue& val, double prec) const {
    for (int32_t i = 0; i < Size(); ++i)
        if (DS_Compare(i_val[size_t(i)], val, prec) == 0) return i;
    return -1;
}

CDS_Priority::Sum CDS_Priority::BlockSum(int32_t block) const {
    Sum s;
    const int32_t end = std::min(Size(), (block + 1) * kLeafPairs);
    for (int32_t i = block * kLeafPairs; i < end; ++i) {
        const RValue& p = i_priority[size_t(i)];
        if (p.IsString()) {
            if (!s.hasText || DS_CompareText(p.Str(), TextOf(s.minText)) < 0) s.minText = p.str;
            if (!s.hasText || DS_CompareText(p.Str(), TextOf(s.maxText)) > 0) s.maxText = p.str;
            s.hasText = true;
        } else if (std::isnan(p.val)) {
            s.hasNaN = true;
        } else {
            if (!s.hasReal || p.val < s.minReal) s.minReal = p.val;
            if (!s.hasReal || p.val > s.maxReal) s.maxReal = p.val;
            s.hasReal = true;
        }
    }
    return s;
}

void CDS_Priority::Pull(size_t node) const {
    const Sum& a = m_tree[2 * node];
    const Sum& b = m_tree[2 * node + 1];
    Sum s = a;
    if (b.hasReal) {
        s.minReal = a.hasReal ? std::min(a.minReal, b.minReal) : b.minReal;
        s.maxReal = a.hasReal ? std::max(a.maxReal, b.maxReal) : b.maxReal;
        s.hasReal = true;
    }
    if (b.hasText) {
        if (!a.hasText || DS_CompareText(TextOf(b.minText), TextOf(a.minText)) < 0) s.minText = b.minText;
        if (!a.hasText || DS_CompareText(TextOf(b.maxText), TextOf(a.maxText)) > 0) s.maxText = b.maxText;
        s.hasText = true;
    }
    s.hasNaN = a.hasNaN || b.hasNaN;
    m_tree[node] = s;
}

void CDS_Priority::Build() const {
    const int32_t blocks = std::max(1, (Size() + kLeafPairs - 1) / kLeafPairs);
    m_leaves = 1;
    while (m_leaves < blocks) m_leaves *= 2;
    // Room to grow: adding does not rebuild until the size doubles.
    if (m_leaves == blocks) m_leaves *= 2;
    m_tree.assign(size_t(2 * m_leaves), Sum{});
    for (int32_t b = 0; b < blocks; ++b) m_tree[size_t(m_leaves + b)] = BlockSum(b);
    for (size_t node = size_t(m_leaves) - 1; node >= 1; --node) Pull(node);
}

void CDS_Priority::Touch(int32_t pos) {
    size_t node = size_t(m_leaves + pos / kLeafPairs);
    m_tree[node] = BlockSum(pos / kLeafPairs);
    for (node /= 2; node >= 1; node /= 2) Pull(node);
}

namespace {

// Whether some pair summarised by s compares less (Max: greater) than b.
template <bool Max> bool MayHold(const auto& s, const RValue& b, double prec) {
    if (b.IsString()) {
        if (!Max && (s.hasReal || s.hasNaN)) return true; // reals come first
        if (!s.hasText) return false;
        const std::string_view t = Max ? TextOf(s.maxText) : TextOf(s.minText);
        const int c = DS_CompareText(t, b.Str());
        return Max ? c > 0 : c < 0;
    }
    if (Max) {
        // A real compares greater than a NaN, and a NaN than anything: nothing equals them.
        if (std::isnan(b.val)) return s.hasReal || s.hasNaN || s.hasText;
        if (s.hasNaN || s.hasText) return true;
        return s.hasReal && DS_CompareReal(s.maxReal, b.val, prec) > 0;
    }
    return s.hasReal && !std::isnan(b.val) && DS_CompareReal(s.minReal, b.val, prec) < 0;
}

} // namespace

// The first position after from whose priority the scan would take over best's.
template <bool Max> int32_t CDS_Priority::FirstAfter(int32_t from, const RValue& best, double prec) const {
    auto takes = [&](int32_t i) {
        const int c = DS_Compare(i_priority[size_t(i)], best, prec);
        return Max ? c > 0 : c < 0;
    };
    const int32_t n = Size();
    const int32_t firstBlockEnd = std::min(n, (from / kLeafPairs + 1) * kLeafPairs);
    for (int32_t i = from; i < firstBlockEnd; ++i)
        if (takes(i)) return i;
    int32_t block = from / kLeafPairs + 1;
    while (block * kLeafPairs < n) {
        // Up from the block until a subtree to the right may hold one, then down to its first block.
        size_t node = size_t(m_leaves + block);
        if (!MayHold<Max>(m_tree[node], best, prec)) {
            while (true) {
                // A left child's right sibling is next in order; a right child goes up.
                while (node & 1) node /= 2;
                if (node == 0) return -1;
                ++node;
                if (MayHold<Max>(m_tree[node], best, prec)) break;
            }
            while (node < size_t(m_leaves))
                node = MayHold<Max>(m_tree[2 * node], best, prec) ? 2 * node : 2 * node + 1;
            block = int32_t(node) - m_leaves;
        }
        const int32_t end = std::min(n, (block + 1) * kLeafPairs);
        for (int32_t i = block * kLeafPairs; i < end; ++i)
            if (takes(i)) return i;
        ++block; // only if a summary promised more than its block held
    }
    return -1;
}

// The answer without following the scan, in the common case: with an absolute precision, a first pair
// holding a real, and (for the maximum) only reals that are numbers. Every pair the scan can take is
// then a real; the extreme real e is reached, and the first pair s equal to e is where the scan stops
// if every real before s is far enough from s that the scan takes s whatever it holds by then (no
// later pair can replace s: all of them lie within the precision of s or beyond it on the other
// side). -1 when that does not hold.
template <bool Max> int32_t CDS_Priority::Direct(double prec) const {
    const Sum& root = m_tree[1];
    const RValue& first = i_priority[0];
    if (prec == 0 || first.IsString() || std::isnan(first.val)) return -1;
    if (Max && (root.hasNaN || root.hasText)) return -1;
    const double e = Max ? root.maxReal : root.minReal;
    auto near = [&](const RValue& p) { return p.IsReal() && std::fabs(p.val - e) <= prec; };
    // Down to the first block whose extreme lies within the precision of e (a block holding one does).
    size_t node = 1;
    auto holds = [&](size_t n) {
        const Sum& s = m_tree[n];
        return s.hasReal && std::fabs((Max ? s.maxReal : s.minReal) - e) <= prec;
    };
    if (!holds(1)) return -1;
    while (node < size_t(m_leaves)) node = holds(2 * node) ? 2 * node : 2 * node + 1;
    const int32_t block = int32_t(node) - m_leaves;
    const int32_t end = std::min(Size(), (block + 1) * kLeafPairs);
    int32_t s = -1;
    for (int32_t i = block * kLeafPairs; i < end && s < 0; ++i)
        if (near(i_priority[size_t(i)])) s = i;
    if (s < 0) return -1;
    // The extreme real before s: whole blocks from their summaries, the rest of s's block one by one.
    bool any = false;
    double before = 0;
    auto take = [&](double v) {
        if (!any || (Max ? v > before : v < before)) before = v;
        any = true;
    };
    for (int32_t i = block * kLeafPairs; i < s; ++i) {
        const RValue& p = i_priority[size_t(i)];
        if (p.IsReal() && !std::isnan(p.val)) take(p.val);
    }
    // The blocks left of block: the left siblings on the way up from its leaf.
    for (size_t n = node; n > 1; n /= 2)
        if (n & 1) {
            const Sum& left = m_tree[n - 1];
            if (left.hasReal) take(Max ? left.maxReal : left.minReal);
        }
    if (!any) return s;
    const int c = DS_CompareReal(i_priority[size_t(s)].val, before, prec);
    return (Max ? c > 0 : c < 0) ? s : -1;
}

template <bool Max> int32_t CDS_Priority::Find(double prec, bool general) const {
    const int32_t n = Size();
    if (n == 0) return -1;
    auto takes = [&](int32_t i, int32_t best) {
        const int c = DS_Compare(i_priority[size_t(i)], i_priority[size_t(best)], prec);
        return Max ? c > 0 : c < 0;
    };
    int32_t best = 0, from = 1;
    if (!general && n > kLeafPairs) {
        if (m_tree.empty()) Build();
        if (const int32_t direct = Direct<Max>(prec); direct >= 0) return direct;
        for (int32_t jumps = 0; jumps < kMaxJumps; ++jumps) {
            const int32_t next = FirstAfter<Max>(best + 1, i_priority[size_t(best)], prec);
            if (next < 0) return best;
            best = next;
        }
        from = best + 1;
    }
    for (int32_t i = from; i < n; ++i)
        if (takes(i, best)) best = i;
    return best;
}

int32_t CDS_Priority::FindMin(double prec, bool general) const {
    return Find<false>(prec, general);
}
int32_t CDS_Priority::FindMax(double prec, bool general) const {
    return Find<true>(prec, general);
}
