/*
 * Reads and writes trigger records and the trigger section. Each record is a version word followed
 * by the name, condition, moment and constant name.
 */
#include "world/Trigger_Class.h"

#include "core/Resource_Table.h"
#include "core/Runner_Sections.h"
#include "world/World_State.h"

void CTrigger::Clear() {
    i_name.clear();
    i_condition.clear();
    i_moment = TRIGGER_BEGIN;
    i_constname.clear();
}

// Another version leaves the trigger cleared to its defaults and returns false, which makes
// Trigger_LoadSection return false.
bool CTrigger::LoadFromStream(CStream& s) {
    Clear();
    if (s.ReadInteger() != kTriggerVersion) return false;
    i_name = s.ReadString();
    i_condition = s.ReadString();
    i_moment = s.ReadInteger();
    i_constname = s.ReadString();
    return true;
}

void CTrigger::SaveToStream(CStream& s) const {
    s.WriteInteger(kTriggerVersion);
    s.WriteString(i_name);
    s.WriteString(i_condition);
    s.WriteInteger(i_moment);
    s.WriteString(i_constname);
}

CResourceTable<CTrigger>& Trigger_Table() {
    return World_State().triggers;
}

std::string Trigger_Name(int index) {
    const CTrigger* t = Trigger_Table().Get(index);
    return t ? t->i_name : "<Deleted>";
}

// Unlike the standard framing, a trigger entry has no name before its record: the record carries it.
bool Trigger_LoadSection(CStream& s) {
    // The version word and count are checked before the table is cleared, so a section refused
    // here leaves the previous triggers in place.
    if (s.ReadInteger() != 800) return false;
    int32_t count = s.ReadInteger();
    if (count < 0) return false;
    auto& table = Trigger_Table();
    table.Clear();
    for (int32_t i = 0; i < count; ++i) {
        auto entry = s.ReadStreamC();
        if (!entry->ReadBoolean()) {
            // An absent slot is added as null with an empty name, so later triggers keep their
            // saved indices.
            table.Add(nullptr, "");
            continue;
        }
        auto t = std::make_unique<CTrigger>();
        if (!t->LoadFromStream(*entry)) return false;
        // The name is copied before t is moved, because both arguments of Add come from the one
        // trigger.
        std::string name = t->i_name;
        table.Add(std::move(t), std::move(name));
    }
    return true;
}

void Trigger_SaveSection(CStream& s) {
    const auto& table = Trigger_Table();
    s.WriteInteger(800);
    s.WriteInteger(table.Count());
    for (int i = 0; i < table.Count(); ++i) {
        CStream entry;
        // Each slot is written into its own sub-stream with a presence flag first, which is the
        // layout Trigger_LoadSection reads back.
        entry.WriteBoolean(table.items[size_t(i)] != nullptr);
        if (table.items[size_t(i)]) table.items[size_t(i)]->SaveToStream(entry);
        s.WriteStreamC(entry);
    }
}
