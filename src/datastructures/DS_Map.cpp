// The map's sorted pairs in blocks, and its two searches: both bisect over positions while more than
// eight remain and then scan, so with reals that are equal within the precision but not to each other's
// neighbours they give what that exact procedure gives.
#include "datastructures/Support_Data_Structures.h"

namespace {
// Most pairs a block holds; a full block splits in two.
constexpr size_t kBlockPairs = 256;
// The searches stop bisecting when high - low is at most this.
constexpr int32_t kScanWidth = 7;
} // namespace

size_t CDS_Map::FindBlock(int32_t pos) const {
    const size_t b = size_t(std::upper_bound(m_starts.begin(), m_starts.end(), pos) - m_starts.begin()) - 1;
    m_hint = b;
    return b;
}

void CDS_Map::Insert(int32_t pos, const RValue& key, const RValue& val) {
    m_cursor = -1;
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        m_starts.push_back(0);
    }
    // The end goes into the last block.
    size_t b = pos == m_count ? m_blocks.size() - 1 : BlockOf(pos);
    if (m_blocks[b].keys.size() >= kBlockPairs) {
        Block upper;
        Block& lower = m_blocks[b];
        const size_t half = lower.keys.size() / 2;
        for (size_t i = half; i < lower.keys.size(); ++i) {
            upper.keys.push_back(lower.keys[i]);
            upper.vals.push_back(lower.vals[i]);
        }
        upper.prefixes.assign(lower.prefixes.begin() + std::ptrdiff_t(half), lower.prefixes.end());
        lower.keys.resize(half);
        lower.vals.resize(half);
        lower.prefixes.resize(half);
        m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(b) + 1, std::move(upper));
        m_starts.insert(m_starts.begin() + std::ptrdiff_t(b) + 1, m_starts[b] + int32_t(half));
        if (pos > m_starts[b + 1]) ++b;
    }
    Block& block = m_blocks[b];
    const size_t at = size_t(pos - m_starts[b]);
    block.keys.insert(at, key);
    block.vals.insert(at, val);
    block.prefixes.insert(block.prefixes.begin() + std::ptrdiff_t(at),
                          key.IsString() ? DS_TextPrefix(key.Str()) : 0);
    for (size_t k = b + 1; k < m_starts.size(); ++k) ++m_starts[k];
    ++m_count;
}

void CDS_Map::Erase(int32_t pos) {
    m_cursor = -1;
    const size_t b = BlockOf(pos);
    Block& block = m_blocks[b];
    const size_t at = size_t(pos - m_starts[b]);
    block.keys.erase(at);
    block.vals.erase(at);
    block.prefixes.erase(block.prefixes.begin() + std::ptrdiff_t(at));
    for (size_t k = b + 1; k < m_starts.size(); ++k) --m_starts[k];
    --m_count;
    if (block.keys.empty() && m_blocks.size() > 1) {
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
    m_cursor = -1;
    m_placed = true;
}

void CDS_Map::Assign(CDSValues&& keys, CDSValues&& vals) {
    Clear();
    const size_t n = keys.size();
    for (size_t at = 0; at < n; at += kBlockPairs / 2) {
        Block block;
        for (size_t i = at; i < std::min(n, at + kBlockPairs / 2); ++i) {
            block.keys.push_back(keys[i]);
            block.vals.push_back(vals[i]);
            block.prefixes.push_back(keys[i].IsString() ? DS_TextPrefix(keys[i].Str()) : 0);
        }
        m_starts.push_back(int32_t(at));
        m_blocks.push_back(std::move(block));
    }
    m_count = int32_t(n);
    m_placed = false;
}

int CDS_Map::CompareAt(int32_t pos, const RValue& probe, uint64_t probePrefix, double prec) const {
    const size_t b = BlockOf(pos);
    const size_t at = size_t(pos - m_starts[b]);
    const RValue& key = m_blocks[b].keys[at];
    if (key.str && probe.str) {
        const uint64_t p = m_blocks[b].prefixes[at];
        if (p != probePrefix) return p < probePrefix ? -1 : 1;
    }
    return DS_Compare(key, probe, prec);
}

int32_t CDS_Map::LowerSearch(const RValue& probe, double prec) const {
    const uint64_t pp = probe.IsString() ? DS_TextPrefix(probe.Str()) : 0;
    int32_t low = 0, high = m_count - 1;
    while (high - low > kScanWidth) {
        const int32_t mid = (low + high) / 2;
        if (CompareAt(mid, probe, pp, prec) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    for (int32_t i = low; i <= high; ++i)
        if (CompareAt(i, probe, pp, prec) >= 0) return i;
    return -1;
}

int32_t CDS_Map::UpperSearch(const RValue& probe, double prec) const {
    const uint64_t pp = probe.IsString() ? DS_TextPrefix(probe.Str()) : 0;
    int32_t low = 0, high = m_count - 1;
    while (high - low > kScanWidth) {
        const int32_t mid = (low + high) / 2;
        if (CompareAt(mid, probe, pp, prec) > 0)
            high = mid - 1;
        else
            low = mid;
    }
    for (int32_t i = high; i >= low; --i)
        if (CompareAt(i, probe, pp, prec) <= 0) return i;
    return -1;
}

int32_t CDS_Map::FindEqual(const RValue& probe, double prec) const {
    const int32_t i = LowerSearch(probe, prec);
    return i >= 0 && DS_Compare(Key(i), probe, prec) == 0 ? i : -1;
}

int32_t CDS_Map::NextPosition(const RValue& probe, double prec) const {
    int32_t last;
    const int32_t c = m_cursor;
    // A walk passes the key it was given last. Strings placed by the searches are in order after every
    // real, so with a string probe equal to the key at the cursor the upper search would end on the
    // last of the keys equal to it.
    if (m_placed && probe.IsString() && c >= 0 && c < m_count && Key(c).IsString() &&
        DS_Compare(Key(c), probe, prec) == 0) {
        last = c;
        while (last + 1 < m_count && DS_Compare(Key(last + 1), probe, prec) == 0) ++last;
    } else {
        last = UpperSearch(probe, prec);
    }
    return last + 1 < m_count ? last + 1 : -1;
}
