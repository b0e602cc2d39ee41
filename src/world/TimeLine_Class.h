// A time line: moments, each a step number with an action list, kept in ascending step order.
#pragma once

#include "world/Event_Class.h"

template <class T> struct CResourceTable;

constexpr int32_t kTimeLineVersion = 500;

class CTimeLine {
  public:
    CTimeLine() = default;
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    void Clear();
    void Assign(const CTimeLine& src);
    bool LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;

    int Count() const { return int(s_step.size()); }
    // The moment's event (none out of range) and step (0 out of range).
    CEvent* Event(int index) const {
        return index >= 0 && index < Count() ? s_event[size_t(index)].get() : nullptr;
    }
    int32_t Step(int index) const { return index >= 0 && index < Count() ? s_step[size_t(index)] : 0; }
    // Index of the moment at exactly this step, or -1.
    int Find(int32_t step) const;
    // -1 without moments; Count() when every step is below p; else the first index with step >= p.
    int FindLarger(double p) const;
    // -1 without moments or when the first step is above p; else the last index with step <= p.
    int FindSmaller(double p) const;
    // Inserts an empty moment in step order unless one exists; returns the moment's index.
    int AddMoment(int32_t step);
    void DeleteMoment(int32_t step);

    // Parallel arrays: the moment's actions and its step. s_count of the record is their size.
    std::vector<std::unique_ptr<CEvent>> s_event;
    std::vector<int32_t> s_step;
};

CResourceTable<CTimeLine>& TimeLine_Table();
