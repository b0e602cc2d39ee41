// An event of an object or a time line moment: an ordered list of actions.
#pragma once

#include "world/Action_Class.h"

#include <memory>
#include <vector>

constexpr int32_t kEventVersion = 400;

class CEvent {
  public:
    CEvent() = default;
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Clear() { e_actions.clear(); }
    void Assign(const CEvent& src);
    // Appends a code action and returns it.
    CAction& AddCodeAction(const std::string& code);
    // False when the version is not ours: the event is left empty and only the version has been read.
    bool LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;

    int Count() const { return int(e_actions.size()); }
    // None when out of range.
    CAction* Action(int index) const {
        return index >= 0 && index < Count() ? e_actions[size_t(index)].get() : nullptr;
    }

    // Owned actions; e_number of the record is the vector's size.
    std::vector<std::unique_ptr<CAction>> e_actions;
};
