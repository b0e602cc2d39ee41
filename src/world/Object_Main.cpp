/*
 * Creates, changes and destroys instances, and answers which instances an object argument stands
 * for. Creation and change add the new instance to the instance table before its create event
 * runs. Destruction only runs the destroy event and sets i_marked, and every search here skips
 * marked instances. InstanceAtPlace moves the tested instance to the probe position, tests
 * collisions against the candidates and moves it back; PlaceFree and PlaceEmpty are its solid-only
 * and any-instance forms.
 */
#include "world/Object_Main.h"

#include "core/Resource_Table.h"
#include "world/Room_Run.h"
#include "core/Run_Error.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/World_Run.h"
#include "world/World_Game.h"
#include "world/World_Texts.h"

CInstance* CreateInstance(int32_t object, double x, double y) {
    if (!Object_Table().Exists(object)) {
        ShowErrorInContext(WorldText::CreateObject + std::to_string(object), false);
        return nullptr;
    }
    auto* inst = new CInstance();
    inst->Create(x, y, Room_NewInstanceId(), object);
    // The instance joins the table before its create event, so code in that event can already find
    // it.
    Instance_Table().Add(inst);
    PerformEvent(inst, inst, EV_CREATE, 0);
    return inst;
}

void DestroyInstance(CInstance* inst) {
    if (!inst || inst->i_marked) return;
    // The event runs while the instance is still unmarked. The mark set afterwards makes a second
    // call return at once, so the destroy event runs at most once. Nothing is removed from the
    // table here.
    PerformEvent(inst, inst, EV_DESTROY, 0);
    inst->i_marked = true;
}

CInstance* ChangeInstance(CInstance* inst, int32_t object, bool perform) {
    if (!Object_Table().Exists(object)) {
        ShowErrorInContext(WorldText::ChangeObject + std::to_string(object), false);
        return nullptr;
    }
    // The destroy event acts on the old instance before the copy, so whatever it changes carries
    // into the new one.
    if (perform) PerformEvent(inst, inst, EV_DESTROY, 0);
    auto* fresh = new CInstance();
    fresh->Assign(*inst);
    // The copy may carry the old mark, and the new instance must be unmarked for the searches to
    // find it.
    fresh->i_marked = false;
    fresh->SetObjectIndex(object);
    inst->i_marked = true;
    Instance_Table().Add(fresh);
    if (perform) PerformEvent(fresh, fresh, EV_CREATE, 0);
    return fresh;
}

bool Instance_Matches(const CInstance* inst, int32_t obj) {
    if (obj == kOwnerAll) return true;
    if (obj >= kInstanceIdBase) return inst->i_id == obj;
    // Self (-1), other (-2) and any other negative argument fall through to false here.
    return obj >= 0 && Object_IsA(inst->i_objectindex, obj);
}

void Instance_Targets(int32_t obj, CInstance* self, CInstance* other, std::vector<CInstance*>& out) {
    out.clear();
    CInstanceTable& t = Instance_Table();
    if (obj == kOwnerSelf || obj == kOwnerOther) {
        CInstance* i = obj == kOwnerSelf ? self : other;
        // Self and other are also left out when deactivated, a check the other branches do not
        // make.
        if (i && !i->i_marked && !i->i_deactivated) out.push_back(i);
    } else if (obj == kOwnerAll) {
        for (CInstance* i : t.list)
            if (!i->i_marked) out.push_back(i);
    } else if (obj >= kInstanceIdBase) {
        CInstance* i = Instance_Find(obj);
        if (i && !i->i_marked) out.push_back(i);
    } else if (obj >= 0) {
        for (CInstance* i : t.OfObjectRecursive(obj))
            if (!i->i_marked) out.push_back(i);
    }
}

CInstance* InstanceAtPlace(CInstance* inst, int32_t obj, double x, double y, bool solidOnly) {
    double ox = inst->i_x, oy = inst->i_y;
    inst->SetPosition(x, y);
    CInstance* found = nullptr;
    CInstanceTable& t = Instance_Table();
    auto test = [&](CInstance* j) {
        if (j->i_marked || (solidOnly && !j->i_solid)) return false;
        return inst->Collision_Instance(*j, true);
    };
    if (obj == kOwnerAll) {
        for (CInstance* j : t.list)
            if (test(j)) {
                found = j;
                break;
            }
    } else if (obj >= kInstanceIdBase) {
        CInstance* j = Instance_Find(obj);
        if (j && test(j)) found = j;
    } else if (obj >= 0) {
        for (CInstance* j : t.OfObjectRecursive(obj))
            if (test(j)) {
                found = j;
                break;
            }
    }
    // The probe position is undone before returning, so the instance ends where it started.
    inst->SetPosition(ox, oy);
    return found;
}

bool PlaceFree(CInstance* inst, double x, double y) {
    return InstanceAtPlace(inst, kOwnerAll, x, y, true) == nullptr;
}

bool PlaceEmpty(CInstance* inst, double x, double y) {
    return InstanceAtPlace(inst, kOwnerAll, x, y, false) == nullptr;
}

void Room_Size(int32_t& w, int32_t& h) {
    CRunRoom* run = Room_Running();
    w = run ? run->room.r_width : 640;
    h = run ? run->room.r_height : 480;
}
