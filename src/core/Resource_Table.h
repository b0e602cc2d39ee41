// A resource table: slots indexed by resource number, with a parallel list of names. An empty slot is
// a resource that was never defined or has been deleted.
#pragma once

#include "core/Support_Stream.h"

#include <memory>
#include <string>
#include <vector>

template <class T> struct CResourceTable {
    std::vector<std::unique_ptr<T>> items;
    std::vector<std::string> names;

    int Count() const { return int(items.size()); }
    bool Exists(int index) const { return index >= 0 && index < Count() && items[index] != nullptr; }
    T* Get(int index) const { return Exists(index) ? items[index].get() : nullptr; }
    void Clear() {
        items.clear();
        names.clear();
    }
    int Add(std::unique_ptr<T> item, std::string name) {
        items.push_back(std::move(item));
        names.push_back(std::move(name));
        return Count() - 1;
    }
    // Adds a resource made at run time, named prefix + its index ("__newroom3").
    int AddGenerated(std::unique_ptr<T> item, const char* prefix) {
        int i = Add(std::move(item), "");
        names[size_t(i)] = prefix + std::to_string(i);
        return i;
    }
    // Index of the first resource with this name, or -1.
    int Find(const std::string& name) const {
        for (int i = 0; i < Count(); ++i)
            if (items[i] && names[i] == name) return i;
        return -1;
    }
};

// The framing most sections share: version, count, then per entry a compressed block holding
// "exists" and, when set, the name and the record. readRecord(CStream&, T&) returns false on a bad record.
template <class T, class ReadFn>
bool Resource_LoadSection(CStream& s, int32_t version, CResourceTable<T>& table, ReadFn readRecord) {
    if (s.ReadInteger() != version) return false;
    int32_t count = s.ReadInteger();
    if (count < 0) return false;
    table.Clear();
    for (int32_t i = 0; i < count; ++i) {
        auto entry = s.ReadStreamC();
        if (!entry->ReadBoolean()) {
            table.Add(nullptr, "");
            continue;
        }
        std::string name = entry->ReadString();
        auto item = std::make_unique<T>();
        if (!readRecord(*entry, *item)) return false;
        table.Add(std::move(item), std::move(name));
    }
    return true;
}

// writeRecord(CStream&, const T&) writes the record that readRecord reads.
template <class T, class WriteFn>
void Resource_SaveSection(CStream& s, int32_t version, const CResourceTable<T>& table, WriteFn writeRecord) {
    s.WriteInteger(version);
    s.WriteInteger(table.Count());
    for (int i = 0; i < table.Count(); ++i) {
        CStream entry;
        entry.WriteBoolean(table.items[i] != nullptr);
        if (table.items[i]) {
            entry.WriteString(table.names[i]);
            writeRecord(entry, *table.items[i]);
        }
        s.WriteStreamC(entry);
    }
}
