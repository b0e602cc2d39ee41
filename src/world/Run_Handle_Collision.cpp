// The collision phase: for each collision pair of objects, every colliding pair of their instances
// performs its two collision events, with solid instances put back and moved again. The plain loop
// tests every pair of instances; the grid search asks a spatial index for the instances whose boxes
// may overlap and tests only those, in the same order, asking again after every event because an
// event may move, create or destroy instances.
#include "core/Run_Hooks.h"
#include "core/Run_State.h"
#include "world/Collision_Grid.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Object_Main.h"
#include "world/Run_Handle.h"
#include "world/World_Run.h"

#include <algorithm>
#include <memory>

namespace {

// Below this many instances the plain loop is as quick as building the grid.
constexpr size_t kGridThreshold = 64;

struct CollisionSettings {
    CollisionSearch mode = CollisionSearch::Automatic;
};

void PutBack(CInstance* i) {
    i->SetPosition(i->i_xprevious, i->i_yprevious);
    i->i_pathposition = i->i_pathpositionprevious;
}

void Collide(CInstance* I, CInstance* J) {
    if (I->i_solid || J->i_solid) {
        PutBack(I);
        PutBack(J);
    }
    PerformEvent(I, J, EV_COLLISION, J->i_objectindex);
    PerformEvent(J, I, EV_COLLISION, I->i_objectindex);
    if (I->i_solid || J->i_solid) {
        Instance_FollowPath(I);
        Instance_FollowPath(J);
        I->SetPosition(I->i_x + I->i_hspeed, I->i_y + I->i_vspeed);
        J->SetPosition(J->i_x + J->i_hspeed, J->i_y + J->i_vspeed);
        if (I->Collision_Instance(*J, true)) {
            PutBack(I);
            PutBack(J);
        }
    }
}

// Instance I against the instances of exactly object b at list positions [from, end): false when a
// room change stopped the phase.
bool PlainRow(CInstanceTable& t, CInstance* I, int32_t b, size_t from, size_t end) {
    for (size_t j = from; j < end; ++j) {
        const auto& lb = t.OfObject(b);
        if (j >= lb.size()) break;
        CInstance* J = lb[j];
        if (!I->Collision_Instance(*J, true)) continue;
        Collide(I, J);
        if (World_Pending()) return false;
    }
    return true;
}

bool Overlap(const RRect& a, const RRect& b) {
    return !(b.left > a.right || a.left > b.right || b.top > a.bottom || a.top > b.bottom);
}

bool GridRow(CInstanceTable& t, CollisionGrid& grid, CInstance* I, int32_t b, size_t from, size_t end,
             std::vector<CInstance*>& cand) {
    size_t j = from;
    while (j < end && !I->i_marked) {
        cand.clear();
        grid.Query(I->i_bbox, b, cand);
        const auto& lb = t.OfObject(b);
        size_t limit = std::min(end, lb.size());
        auto drop = [&](CInstance* c) {
            return size_t(c->i_objpos) < j || size_t(c->i_objpos) >= limit || c->i_deactivated ||
                   lb[size_t(c->i_objpos)] != c || !Overlap(I->i_bbox, c->i_bbox);
        };
        cand.erase(std::remove_if(cand.begin(), cand.end(), drop), cand.end());
        // When most of the row is near, walking it costs less than sorting and asking again.
        if (cand.size() * 2 > limit - std::min(j, limit)) return PlainRow(t, I, b, j, end);
        std::sort(cand.begin(), cand.end(),
                  [](CInstance* x, CInstance* y) { return x->i_objpos < y->i_objpos; });
        bool requery = false;
        for (CInstance* J : cand) {
            if (size_t(J->i_objpos) < j || !I->Collision_Instance(*J, true)) continue;
            size_t at = size_t(J->i_objpos);
            uint32_t generation = t.generation;
            uint64_t changes = grid.Changes();
            Collide(I, J);
            if (World_Pending()) return false;
            if (t.generation != generation) {
                // The lists were rebuilt: go on by position exactly as the plain loop does.
                return PlainRow(t, I, b, at + 1, end);
            }
            j = at + 1;
            // Nothing moved, appeared or left: the remaining candidates still stand.
            if (grid.Changes() != changes) {
                requery = true;
                break;
            }
        }
        if (!requery) break;
    }
    return true;
}

} // namespace

void Collision_SetSearch(CollisionSearch mode) {
    g_Run->Get<CollisionSettings>().mode = mode;
}

void Collision_RunPhase(CollisionSearch mode) {
    if (mode == CollisionSearch::Automatic) mode = g_Run->Get<CollisionSettings>().mode;
    CInstanceTable& t = Instance_Table();
    if (mode == CollisionSearch::Automatic)
        mode = t.list.size() >= kGridThreshold ? CollisionSearch::Grid : CollisionSearch::Plain;
    // A copy: collision events may add events to objects, which rebuilds the pairs.
    std::vector<std::pair<int32_t, int32_t>> pairs = World_Run().colPairs;
    if (!World_Run().listsBuilt) {
        Event_RebuildLists();
        pairs = World_Run().colPairs;
    }
    if (pairs.empty()) return;
    std::unique_ptr<CollisionGrid> grid;
    if (mode == CollisionSearch::Grid) {
        int32_t w, h;
        Room_Size(w, h);
        grid = std::make_unique<CollisionGrid>(w, h);
        // Marks left by an earlier phase's grid mean nothing to this one.
        for (CInstance* i : t.deact) i->i_gridcells[4] = -1;
        for (CInstance* i : t.list) {
            i->i_gridcells[4] = -1;
            grid->Update(i);
        }
        t.grid = grid.get();
    }
    struct Detach {
        CInstanceTable& t;
        ~Detach() { t.grid = nullptr; }
    } detach{t};
    std::vector<CInstance*> cand;
    for (auto [a, b] : pairs) {
        size_t na = t.OfObject(a).size();
        for (size_t i = 0; i < na; ++i) {
            const auto& la = t.OfObject(a);
            if (i >= la.size()) break;
            CInstance* I = la[i];
            if (I->i_marked) continue;
            size_t nb = t.OfObject(b).size();
            size_t from = a == b ? i : 0;
            bool go = grid ? GridRow(t, *grid, I, b, from, nb, cand) : PlainRow(t, I, b, from, nb);
            if (!go) return;
        }
    }
}
