// A uniform grid over instance boxes, so the collision phase finds the instances near one instance
// without testing every pair. It only narrows the search: callers still run the exact tests in the
// order of the room's lists.
#pragma once

#include "world/Sprite_Mask.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CInstance;

class CollisionGrid {
  public:
    // Enters the instance under its current box (or takes it out when it has no shape).
    void Update(CInstance* inst);
    void Remove(CInstance* inst);
    // Appends every entered instance whose box may overlap r, each once.
    void Query(const RRect& r, std::vector<CInstance*>& out);

  private:
    static constexpr int kShift = 6;       // 64-pixel cells
    static constexpr int32_t kMaxCells = 64; // boxes over more cells go to the list of big ones
    static uint64_t Key(int32_t cx, int32_t cy) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cy); }
    std::unordered_map<uint64_t, std::vector<CInstance*>> m_cells;
    std::vector<CInstance*> m_big;
    uint32_t m_mark = 0;
};
