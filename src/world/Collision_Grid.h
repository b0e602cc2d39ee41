// A uniform grid over instance boxes, one layer per object, so the collision phase finds the
// instances of an object near one instance without testing every pair. It only narrows the search:
// callers still run the exact tests in the order of the room's lists.
#pragma once

#include "graphics/Sprite_Mask.h"

#include <cstdint>
#include <vector>

class CInstance;

class CollisionGrid {
  public:
    // Cells cover the room; everything beyond its edges falls into the border cells.
    CollisionGrid(int32_t roomWidth, int32_t roomHeight);
    // Enters the instance under its current box (or takes it out when it has no shape).
    void Update(CInstance* inst);
    void Remove(CInstance* inst);
    // Appends every entered instance of exactly `object` whose box overlaps r, each once.
    void Query(const RRect& r, int32_t object, std::vector<CInstance*>& out);
    // Counts every change of what the grid holds, so a caller can tell whether an earlier answer stands.
    uint64_t Changes() const { return m_changes; }

  private:
    static constexpr int32_t kMaxCells = 64; // boxes over more cells go to the layer's list of big ones
    // An entry keeps the box and first cell beside the instance, so a query need not touch instances
    // it does not return; an instance over several cells is returned from one cell only.
    struct Entry {
        CInstance* inst;
        RRect box;
        int32_t cx0, cy0;
    };
    struct Layer {
        std::vector<std::vector<Entry>> cells;
        std::vector<CInstance*> big;
    };
    int32_t CellX(int32_t x) const;
    int32_t CellY(int32_t y) const;
    Layer& LayerOf(int32_t object);
    int m_shift = 6; // 64-pixel cells, larger in huge rooms so a layer stays small
    int32_t m_nx, m_ny;
    std::vector<Layer> m_layers;
    uint64_t m_changes = 0;
};
