// A trigger: a named condition tested for the instances that have its trigger event, at the begin,
// middle or end of the step.
#pragma once

#include <cstdint>
#include <string>

class CStream;
template <class T> struct CResourceTable;

constexpr int32_t kTriggerVersion = 800;

// Values of i_moment: when in the step the condition is tested.
enum : int32_t {
    TRIGGER_MIDDLE = 0,
    TRIGGER_BEGIN = 1,
    TRIGGER_END = 2,
};

class CTrigger {
  public:
    CTrigger() { Clear(); }

    void Clear();
    void Assign(const CTrigger& src) { *this = src; }
    bool LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;

    const std::string& Name() const { return i_name; }
    const std::string& Condition() const { return i_condition; }
    int32_t Moment() const { return i_moment; }
    const std::string& ConstName() const { return i_constname; }

    std::string i_name;
    std::string i_condition;
    // The compiled condition (i_code) joins when triggers are prepared.
    int32_t i_moment;
    std::string i_constname;
};

CResourceTable<CTrigger>& Trigger_Table();
// The trigger's name, "<Deleted>" when it does not exist.
std::string Trigger_Name(int index);
