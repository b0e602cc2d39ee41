// The map's sorted pairs in blocks, and its two searches: both bisect over positions while more than
// eight remain and then scan, so with reals that are equal within the precision but not to each other's
// neighbours they give what that exact procedure gives.
#include "datastructures/Support_Data_Structures.h"

namespace {
// Most pairs a block holds; a full block splits in two.
constexpr size_t kBlockPairs = 512;
// The searches stop bisecting when high - low is at most this.
constexpr int32_t kScanWidth = 7;
} // namespace

size_t CDS_Map::BlockOf(int32_t pos) const {
    const size_t h = m_hint;
    if (h < m_blocks.size() && pos >= m_starts[h] && pos - m_starts[h] < int32_t(m_blocks[h].pairs.size()))
        return h;
    const size_t b = size_t(std::upper_bound(m_starts.begin(), m_starts.end(), pos) - m_starts.begin()) - 1;
    m_hint = b;
    return b;
}

const CDS_Map::Pair& CDS_Map::At(int32_t pos) const {
    const size_t b = BlockOf(pos);
    return m_blocks[b].pairs[size_t(pos - m_starts[b])];
}

void CDS_Map::Insert(int32_t pos, const RValue& key, const RValue& val) {
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        m_blocks.back().pairs.reserve(kBlockPairs);
        m_starts.push_back(0);
    }
    // The end goes into the last block.
    size_t b = pos == m_count ? m_blocks.size() - 1 : BlockOf(pos);
    if (m_blocks[b].pairs.size() >= kBlockPairs) {
        Block upper;
        upper.pairs.reserve(kBlockPairs);
        std::vector<Pair>& lower = m_blocks[b].pairs;
        const size_t half = lower.size() / 2;
        upper.pairs.assign(std::make_move_iterator(lower.begin() + std::ptrdiff_t(half)),
                           std::make_move_iterator(lower.end()));
        lower.resize(half);
        m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(b) + 1, std::move(upper));
        m_starts.insert(m_starts.begin() + std::ptrdiff_t(b) + 1, m_starts[b] + int32_t(half));
        if (pos > m_starts[b + 1]) ++b;
    }
    std::vector<Pair>& pairs = m_blocks[b].pairs;
    pairs.insert(pairs.begin() + (pos - m_starts[b]), Pair{key, val});
    for (size_t k = b + 1; k < m_starts.size(); ++k) ++m_starts[k];
    ++m_count;
}

void CDS_Map::Erase(int32_t pos) {
    const size_t b = BlockOf(pos);
    std::vector<Pair>& pairs = m_blocks[b].pairs;
    pairs.erase(pairs.begin() + (pos - m_starts[b]));
    for (size_t k = b + 1; k < m_starts.size(); ++k) --m_starts[k];
    --m_count;
    if (pairs.empty() && m_blocks.size() > 1) {
        m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(b));
        m_starts.erase(m_starts.begin() + std::ptrdiff_t(b));
        m_hint = 0;
    }
}

void CDS_Map::Clear() {
    m_blocks.clear();
    m_starts.clear();
    m_count = 0;
    m_hint = 0;
}

void CDS_Map::Assign(std::vector<Pair>&& pairs) {
    Clear();
    for (size_t at = 0; at < pairs.size(); at += kBlockPairs / 2) {
        Block block;
        block.pairs.reserve(kBlockPairs);
        const size_t end = std::min(pairs.size(), at + kBlockPairs / 2);
        block.pairs.assign(std::make_move_iterator(pairs.begin() + std::ptrdiff_t(at)),
                           std::make_move_iterator(pairs.begin() + std::ptrdiff_t(end)));
        m_starts.push_back(int32_t(at));
        m_blocks.push_back(std::move(block));
    }
    m_count = int32_t(pairs.size());
}

int32_t CDS_Map::LowerSearch(const RValue& probe, double prec) const {
    int32_t low = 0, high = m_count - 1;
    while (high - low > kScanWidth) {
        const int32_t mid = (low + high) / 2;
        if (DS_Compare(At(mid).key, probe, prec) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    for (int32_t i = low; i <= high; ++i)
        if (DS_Compare(At(i).key, probe, prec) >= 0) return i;
    return -1;
}

int32_t CDS_Map::UpperSearch(const RValue& probe, double prec) const {
    int32_t low = 0, high = m_count - 1;
    while (high - low > kScanWidth) {
        const int32_t mid = (low + high) / 2;
        if (DS_Compare(At(mid).key, probe, prec) > 0)
            high = mid - 1;
        else
            low = mid;
    }
    for (int32_t i = high; i >= low; --i)
        if (DS_Compare(At(i).key, probe, prec) <= 0) return i;
    return -1;
}

int32_t CDS_Map::FindEqual(const RValue& probe, double prec) const {
    const int32_t i = LowerSearch(probe, prec);
    return i >= 0 && DS_Compare(At(i).key, probe, prec) == 0 ? i : -1;
}
