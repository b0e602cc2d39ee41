/*
 * Keeps a time line's moments in two parallel vectors, s_step and s_event, which every method that
 * changes them alters together, so index i names one moment in both. AddMoment keeps the steps
 * ascending and unique, which is the order that FindLarger and FindSmaller scan on. The section
 * functions use section version 800.
 */
#include "world/TimeLine_Class.h"

#include "core/Resource_Table.h"
#include "core/Runner_Sections.h"
#include "world/World_State.h"

void CTimeLine::Clear() {
    s_event.clear();
    s_step.clear();
}

void CTimeLine::Assign(const CTimeLine& src) {
    Clear();
    // Each moment gets a new CEvent filled from the source's with CEvent::Assign, so the two time
    // lines share no event object.
    for (int i = 0; i < src.Count(); ++i) {
        s_event.push_back(std::make_unique<CEvent>());
        s_event.back()->Assign(*src.s_event[size_t(i)]);
        s_step.push_back(src.s_step[size_t(i)]);
    }
}

int CTimeLine::Find(int32_t step) const {
    for (int i = 0; i < Count(); ++i)
        if (s_step[size_t(i)] == step) return i;
    return -1;
}

// Linear scan over the ascending steps. With steps 10, 20, 30: p = 15 gives 1, p = 5 gives 0, and
// p = 35 gives 3, one past the last moment.
int CTimeLine::FindLarger(double p) const {
    if (Count() == 0) return -1;
    for (int i = 0; i < Count(); ++i)
        if (s_step[size_t(i)] >= p) return i;
    return Count();
}

int CTimeLine::FindSmaller(double p) const {
    // The early test answers -1 when p is below the first step. With steps 10, 20, 30: p = 25
    // gives 1 and p = 30 gives 2.
    if (Count() == 0 || s_step[0] > p) return -1;
    for (int i = Count() - 1; i >= 0; --i)
        if (s_step[size_t(i)] <= p) return i;
    return -1;
}

int CTimeLine::AddMoment(int32_t step) {
    // Finds the first step not below the new one. An equal step returns that moment untouched;
    // otherwise both vectors get the entry there, so with steps 10, 30, adding 20 gives index 1.
    int i = 0;
    while (i < Count() && s_step[size_t(i)] < step) ++i;
    if (i < Count() && s_step[size_t(i)] == step) return i;
    s_step.insert(s_step.begin() + i, step);
    s_event.insert(s_event.begin() + i, std::make_unique<CEvent>());
    return i;
}

void CTimeLine::DeleteMoment(int32_t step) {
    int i = Find(step);
    if (i < 0) return;
    s_step.erase(s_step.begin() + i);
    s_event.erase(s_event.begin() + i);
}

bool CTimeLine::LoadFromStream(CStream& s) {
    Clear();
    // On another version the time line stays empty after Clear and false is returned. A count of 0
    // or less reads no moments.
    if (s.ReadInteger() != kTimeLineVersion) return false;
    int32_t count = s.ReadInteger();
    // Moments are kept as stored: the data holds them in ascending order already.
    for (int32_t i = 0; i < count; ++i) {
        s_step.push_back(s.ReadInteger());
        s_event.push_back(std::make_unique<CEvent>());
        s_event.back()->LoadFromStream(s);
    }
    return true;
}

void CTimeLine::SaveToStream(CStream& s) const {
    s.WriteInteger(kTimeLineVersion);
    s.WriteInteger(Count());
    for (int i = 0; i < Count(); ++i) {
        s.WriteInteger(s_step[size_t(i)]);
        s_event[size_t(i)]->SaveToStream(s);
    }
}

CResourceTable<CTimeLine>& TimeLine_Table() {
    return World_State().timelines;
}

bool TimeLine_LoadSection(CStream& s) {
    return Resource_LoadSection(s, 800, TimeLine_Table(),
                                [](CStream& e, CTimeLine& t) { return t.LoadFromStream(e); });
}

void TimeLine_SaveSection(CStream& s) {
    Resource_SaveSection(s, 800, TimeLine_Table(), [](CStream& e, const CTimeLine& t) { t.SaveToStream(e); });
}
