/*
 * Hands out process-wide slot numbers, one per state type, and frees each run state's objects in
 * reverse order of creation.
 */
#include "core/Run_State.h"

#include <atomic>

CRunState* g_Run = nullptr;

size_t CRunState::NewSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

CRunState::~CRunState() {
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        Slot& s = m_slots[*it];
        s.destroy(s.ptr);
        s.ptr = nullptr;
    }
}
