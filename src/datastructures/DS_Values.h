// A growable array of values for the structures' elements. It grows through realloc, which moves a
// large block by remapping its pages instead of copying them: a list of a million values then costs
// about what the values themselves cost. That is sound because a value holds no pointer into itself,
// so its bytes may move as they are.
#pragma once

#include "script/Variable_Value.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

static_assert(std::is_standard_layout_v<RValue> && sizeof(RValue) == 16,
              "values move as plain bytes in the structures' arrays");

class CDSValues {
  public:
    CDSValues() = default;
    CDSValues(const CDSValues& o) { Append(o.m_data, o.m_size); }
    CDSValues(CDSValues&& o) noexcept { swap(o); }
    CDSValues& operator=(const CDSValues& o) {
        if (this != &o) {
            CDSValues copy(o);
            swap(copy);
        }
        return *this;
    }
    CDSValues& operator=(CDSValues&& o) noexcept {
        swap(o);
        return *this;
    }
    ~CDSValues() {
        clear();
        std::free(m_data);
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    RValue* data() { return m_data; }
    const RValue* data() const { return m_data; }
    RValue* begin() { return m_data; }
    RValue* end() { return m_data + m_size; }
    const RValue* begin() const { return m_data; }
    const RValue* end() const { return m_data + m_size; }
    RValue& operator[](size_t i) { return m_data[i]; }
    const RValue& operator[](size_t i) const { return m_data[i]; }
    RValue& back() { return m_data[m_size - 1]; }

    void swap(CDSValues& o) noexcept {
        std::swap(m_data, o.m_data);
        std::swap(m_size, o.m_size);
        std::swap(m_capacity, o.m_capacity);
    }
    void clear() {
        for (size_t i = 0; i < m_size; ++i) m_data[i].~RValue();
        m_size = 0;
    }
    void push_back(const RValue& v) {
        if (m_size == m_capacity) {
            RValue copy(v); // v may be one of ours
            Grow(m_size + 1);
            new (m_data + m_size) RValue(std::move(copy));
        } else {
            new (m_data + m_size) RValue(v);
        }
        ++m_size;
    }
    void pop_back() { m_data[--m_size].~RValue(); }
    // Grows with real 0 or shrinks to n values.
    void resize(size_t n) {
        while (m_size > n) pop_back();
        if (n > m_capacity) Grow(n);
        for (; m_size < n; ++m_size) new (m_data + m_size) RValue();
    }
    // Makes the array n values of real 0 from freshly zeroed memory (a real 0 is all zero bytes), so a
    // large grid costs no pass of writing zeros before the game fills it.
    void assign_zeros(size_t n) {
        clear();
        std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        if (n == 0) return;
        void* p = std::calloc(n, sizeof(RValue));
        if (!p) throw std::bad_alloc();
        m_data = static_cast<RValue*>(p);
        m_size = m_capacity = n;
    }
    void insert(size_t pos, const RValue& v) {
        RValue copy(v); // v may be one of ours
        if (m_size == m_capacity) Grow(m_size + 1);
        std::memmove(static_cast<void*>(m_data + pos + 1), m_data + pos, (m_size - pos) * sizeof(RValue));
        new (m_data + pos) RValue(std::move(copy));
        ++m_size;
    }
    void erase(size_t pos) {
        m_data[pos].~RValue();
        std::memmove(static_cast<void*>(m_data + pos), m_data + pos + 1, (m_size - pos - 1) * sizeof(RValue));
        --m_size;
    }

  private:
    RValue* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;

    void Grow(size_t atLeast) {
        size_t cap = m_capacity < 16 ? 16 : m_capacity * 2;
        if (cap < atLeast) cap = atLeast;
        void* p = std::realloc(static_cast<void*>(m_data), cap * sizeof(RValue));
        if (!p) throw std::bad_alloc();
        m_data = static_cast<RValue*>(p);
        m_capacity = cap;
    }
    void Append(const RValue* src, size_t n) {
        if (n > m_capacity) Grow(n);
        for (size_t i = 0; i < n; ++i) new (m_data + m_size++) RValue(src[i]);
    }
};
