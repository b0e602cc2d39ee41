// The one way the interpreter builds its tables of fitted routines: a routine template instantiated for
// every combination of the values of a few lists (operators, operand shapes, counts), and the lookup of
// one combination. Only the interpreter's files include this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

// A list of values a table is fitted over. Its first value is the general one: a value missing from the
// list finds the entry of the first.
template <int32_t... V> struct XValues {
    static constexpr size_t size = sizeof...(V);
    static constexpr bool Has(int32_t v) { return ((v == V) || ...); }
    static constexpr size_t At(int32_t v) {
        constexpr int32_t values[] = {V...};
        for (size_t i = 0; i < size; ++i)
            if (values[i] == v) return i;
        return 0;
    }
};

// The values of a constant array as a list.
template <const auto& Array, class = std::make_index_sequence<std::size(Array)>> struct XValuesOf;
template <const auto& Array, size_t... I> struct XValuesOf<Array, std::index_sequence<I...>> {
    using type = XValues<Array[I]...>;
};

namespace xtable {

template <template <int32_t...> class P, class Chosen, class... Lists> struct Build;
template <template <int32_t...> class P, int32_t... C> struct Build<P, XValues<C...>> {
    static constexpr auto Get() { return P<C...>::fn; }
};
template <template <int32_t...> class P, int32_t... C, int32_t... V, class... Rest>
struct Build<P, XValues<C...>, XValues<V...>, Rest...> {
    static constexpr auto Get() {
        using Entry = std::common_type_t<decltype(Build<P, XValues<C..., V>, Rest...>::Get())...>;
        return std::array<Entry, sizeof...(V)>{Build<P, XValues<C..., V>, Rest...>::Get()...};
    }
};

template <class List, class... Rest, class Table, class... V>
constexpr auto Find(const Table& table, int32_t v, V... rest) {
    if constexpr (sizeof...(Rest) == 0)
        return table[List::At(v)];
    else
        return Find<Rest...>(table[List::At(v)], rest...);
}

} // namespace xtable

// table[i][j]... is P<i-th value of the first list, j-th of the second, ...>::fn; For(values...) picks
// the routine of a combination.
template <template <int32_t...> class P, class... Lists> struct XTable {
    static constexpr auto table = xtable::Build<P, XValues<>, Lists...>::Get();
    template <class... V> static constexpr auto For(V... v) {
        static_assert(sizeof...(V) == sizeof...(Lists));
        return xtable::Find<Lists...>(table, int32_t(v)...);
    }
};
