// The state of one running game. Each subsystem keeps its tables in one struct of its own that lives
// here; a test makes a fresh CRunState and throws it away afterwards.
#pragma once

#include <cstddef>
#include <vector>

class CRunState {
  public:
    CRunState() = default;
    ~CRunState();
    CRunState(const CRunState&) = delete;
    CRunState& operator=(const CRunState&) = delete;

    // The subsystem state of type T, made on first use and freed with the run state (newest first).
    template <class T> T& Get() {
        static const size_t slot = NewSlot();
        if (slot >= m_slots.size()) m_slots.resize(slot + 1);
        Slot& s = m_slots[slot];
        if (!s.ptr) {
            s.ptr = new T();
            s.destroy = [](void* p) { delete static_cast<T*>(p); };
            m_order.push_back(slot);
        }
        return *static_cast<T*>(s.ptr);
    }

  private:
    struct Slot {
        void* ptr = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    static size_t NewSlot();
    std::vector<Slot> m_slots;
    std::vector<size_t> m_order;
};

// The running game; built-in routines reach everything through it.
extern CRunState* g_Run;

// Makes a fresh run state current for the lifetime of the guard (tests, tools).
class CRunStateScope {
  public:
    CRunStateScope() : m_prev(g_Run) { g_Run = &m_state; }
    ~CRunStateScope() { g_Run = m_prev; }
    CRunState& State() { return m_state; }

  private:
    CRunState m_state;
    CRunState* m_prev;
};
