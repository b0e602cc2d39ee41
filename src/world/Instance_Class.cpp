/*
 * Keeps an instance's derived values in step with its fields and keeps the room's instance table
 * in order. Setters that change position, shape, scale or angle recompute the box, and the box
 * change reaches the collision grid when one exists. Speed and direction are recomputed from
 * hspeed and vspeed, and the components from speed and direction. The table owns its instances.
 * Its per-object lists are rebuilt from the room order after removal or (de)activation, and the
 * rebuild bumps a generation counter. The table in use is reached through the run state: the
 * current room's table, else a free-standing one.
 */
#include "world/Instance_Class.h"

#include "graphics/Sprite_Class.h"
#include "core/Run_State.h"
#include "core/Support_Stream.h"
#include "world/Collision_Grid.h"
#include "world/Object_Class.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Values within 0.0001 of an integer become that integer. For example cos(90°)·4 ≈ 2.4e-16 becomes
// 0, and 359.99999 becomes 360.
double Snap(double v) {
    double r = std::round(v);
    return std::fabs(v - r) < 0.0001 ? r : v;
}

// Nearest integer, halves to even, held inside the integer range (positions may be anything).
int32_t RoundEven(double v) {
    // nearbyint in the default rounding mode sends halves to even: 2.5 gives 2 and 3.5 gives 4.
    double r = std::nearbyint(v);
    // NaN fails the comparison and gives 0; minus infinity and anything at or below the integer
    // minimum give INT32_MIN.
    if (!(r > -2147483648.0)) return r != r ? 0 : INT32_MIN;
    // At or above 2147483647, including plus infinity, the result is INT32_MAX.
    return r < 2147483647.0 ? int32_t(r) : INT32_MAX;
}

// The table code reaches: the running room's, else a free-standing one.
struct InstanceTableState {
    // The table used whenever current is null.
    CInstanceTable own;
    CInstanceTable* current = nullptr;
};

// Kept in the run state rather than as a global.
InstanceTableState& TableState() {
    return g_Run->Get<InstanceTableState>();
}

// The empty list handed out for indices without a list, so callers always get a valid reference.
const std::vector<CInstance*> kNone;

} // namespace

// --- the instance ----------------------------------------------------------------------------------------

void CInstance::Create(double xx, double yy, int32_t id, int32_t objectind) {
    i_id = id;
    i_x = i_xstart = i_xprevious = xx;
    i_y = i_ystart = i_yprevious = yy;
    // The position is set first because the box computed inside SetObjectIndex reads i_x and i_y.
    SetObjectIndex(objectind);
    ComputeBoundingBox();
}

void CInstance::Assign(const CInstance& inst) {
    // The path start point stays this instance's own. Room bookkeeping (i_objpos, i_gridcells) is
    // not copied either; Add sets the list position.
    double keepx = i_pathxstart, keepy = i_pathystart;
    i_id = inst.i_id;
    i_spriteindex = inst.i_spriteindex;
    i_imageindex = inst.i_imageindex;
    i_imagespeed = inst.i_imagespeed;
    i_imagescalex = inst.i_imagescalex;
    i_imagescaley = inst.i_imagescaley;
    i_imageangle = inst.i_imageangle;
    i_imagealpha = inst.i_imagealpha;
    i_imageblend = inst.i_imageblend;
    i_maskindex = inst.i_maskindex;
    i_depth = inst.i_depth;
    i_x = inst.i_x;
    i_y = inst.i_y;
    i_xstart = inst.i_xstart;
    i_ystart = inst.i_ystart;
    i_xprevious = inst.i_xprevious;
    i_yprevious = inst.i_yprevious;
    i_direction = inst.i_direction;
    i_speed = inst.i_speed;
    i_friction = inst.i_friction;
    i_gravitydir = inst.i_gravitydir;
    i_gravity = inst.i_gravity;
    i_hspeed = inst.i_hspeed;
    i_vspeed = inst.i_vspeed;
    i_bbox = inst.i_bbox;
    i_visible = inst.i_visible;
    i_solid = inst.i_solid;
    i_persistent = inst.i_persistent;
    i_objectindex = inst.i_objectindex;
    i_timer = inst.i_timer;
    i_vars.Assign(inst.i_vars);
    i_marked = inst.i_marked;
    i_deactivated = inst.i_deactivated;
    i_pathindex = inst.i_pathindex;
    i_pathposition = inst.i_pathposition;
    i_pathpositionprevious = inst.i_pathpositionprevious;
    i_pathspeed = inst.i_pathspeed;
    i_pathscale = inst.i_pathscale;
    i_pathorientation = inst.i_pathorientation;
    i_pathend = inst.i_pathend;
    i_pathxstart = keepx;
    i_pathystart = keepy;
    i_timelineindex = inst.i_timelineindex;
    i_timelineposition = inst.i_timelineposition;
    i_timelinespeed = inst.i_timelinespeed;
    i_timelinerunning = inst.i_timelinerunning;
    i_timelineloop = inst.i_timelineloop;
    i_initcode = inst.i_initcode;
}

// Fixed field order and types. LoadFromStream must read exactly this sequence, so a field added
// here must be added there at the same place. The box is written as it stands, not recomputed.
void CInstance::SaveToStream(CStream& s) const {
    s.WriteInteger(i_id);
    s.WriteInteger(i_spriteindex);
    for (double v : {i_imageindex, i_imagespeed, i_imagescalex, i_imagescaley, i_imageangle, i_imagealpha})
        s.WriteReal(v);
    s.WriteInteger(i_imageblend);
    s.WriteInteger(i_maskindex);
    for (double v : {i_depth, i_x, i_y, i_xstart, i_ystart, i_xprevious, i_yprevious, i_direction, i_speed,
                     i_friction, i_gravitydir, i_gravity, i_hspeed, i_vspeed})
        s.WriteReal(v);
    s.WriteInteger(i_bbox.left);
    s.WriteInteger(i_bbox.right);
    s.WriteInteger(i_bbox.top);
    s.WriteInteger(i_bbox.bottom);
    s.WriteBoolean(i_visible);
    s.WriteBoolean(i_solid);
    s.WriteBoolean(i_persistent);
    s.WriteInteger(i_objectindex);
    for (int32_t t : i_timer) s.WriteInteger(t);
    s.WriteBoolean(i_marked);
    s.WriteBoolean(i_deactivated);
    s.WriteInteger(i_pathindex);
    for (double v : {i_pathposition, i_pathpositionprevious, i_pathspeed, i_pathscale, i_pathorientation})
        s.WriteReal(v);
    s.WriteInteger(i_pathend);
    s.WriteReal(i_pathxstart);
    s.WriteReal(i_pathystart);
    s.WriteInteger(i_timelineindex);
    s.WriteReal(i_timelineposition);
    s.WriteReal(i_timelinespeed);
    s.WriteBoolean(i_timelinerunning);
    s.WriteBoolean(i_timelineloop);
    s.WriteString(i_initcode);
    i_vars.SaveToStream(s);
}

// Fields are set directly, not through the setters, so the box comes from the stream as saved, and
// neither the grid nor the table's lists are touched.
void CInstance::LoadFromStream(CStream& s) {
    i_id = s.ReadInteger();
    i_spriteindex = s.ReadInteger();
    for (double* v :
         {&i_imageindex, &i_imagespeed, &i_imagescalex, &i_imagescaley, &i_imageangle, &i_imagealpha})
        *v = s.ReadReal();
    i_imageblend = s.ReadInteger();
    i_maskindex = s.ReadInteger();
    for (double* v : {&i_depth, &i_x, &i_y, &i_xstart, &i_ystart, &i_xprevious, &i_yprevious, &i_direction,
                      &i_speed, &i_friction, &i_gravitydir, &i_gravity, &i_hspeed, &i_vspeed})
        *v = s.ReadReal();
    i_bbox.left = s.ReadInteger();
    i_bbox.right = s.ReadInteger();
    i_bbox.top = s.ReadInteger();
    i_bbox.bottom = s.ReadInteger();
    i_visible = s.ReadBoolean();
    i_solid = s.ReadBoolean();
    i_persistent = s.ReadBoolean();
    i_objectindex = s.ReadInteger();
    for (int32_t& t : i_timer) t = s.ReadInteger();
    i_marked = s.ReadBoolean();
    i_deactivated = s.ReadBoolean();
    i_pathindex = s.ReadInteger();
    for (double* v :
         {&i_pathposition, &i_pathpositionprevious, &i_pathspeed, &i_pathscale, &i_pathorientation})
        *v = s.ReadReal();
    i_pathend = s.ReadInteger();
    i_pathxstart = s.ReadReal();
    i_pathystart = s.ReadReal();
    i_timelineindex = s.ReadInteger();
    i_timelineposition = s.ReadReal();
    i_timelinespeed = s.ReadReal();
    i_timelinerunning = s.ReadBoolean();
    i_timelineloop = s.ReadBoolean();
    i_initcode = s.ReadString();
    i_vars.LoadFromStream(s);
}

void CInstance::SetPosition(double nx, double ny) {
    // An unchanged position skips the box recomputation and its grid update.
    if (nx == i_x && ny == i_y) return;
    i_x = nx;
    i_y = ny;
    ComputeBoundingBox();
}

int32_t CInstance::ImageCount() const {
    const CSprite* spr = Sprite_Table().Get(i_spriteindex);
    return spr ? spr->i_numb : 0;
}

void CInstance::SetSpriteIndex(int32_t s) {
    i_spriteindex = s;
    const CSprite* spr = Sprite_Table().Get(s);
    int32_t count = spr ? spr->i_numb : 0;
    // The image resets to 0 when its whole part is past the new sprite's images. For example, 5.7
    // with 3 images gives 0; without a sprite the count is 0, so any index ≥ 0 resets.
    if (std::floor(i_imageindex) >= count) i_imageindex = 0;
    ComputeBoundingBox();
}

void CInstance::SetMaskIndex(int32_t m) {
    i_maskindex = m;
    ComputeBoundingBox();
}

void CInstance::SetObjectIndex(int32_t o) {
    i_objectindex = o;
    // An object index that does not exist leaves every other field as it was; only the box is
    // recomputed.
    if (const CObject* obj = Object_Table().Get(o)) {
        SetSpriteIndex(obj->o_spriteindex);
        // SetSpriteIndex above computed the box with the old mask, so the box is computed again at
        // the end with this mask.
        i_maskindex = obj->o_mask;
        i_depth = obj->o_depth;
        i_solid = obj->o_solid;
        i_visible = obj->o_visible;
        i_persistent = obj->o_persistent;
    }
    ComputeBoundingBox();
}

void CInstance::SetImageScaleX(double v) {
    if (v == i_imagescalex) return;
    i_imagescalex = v;
    ComputeBoundingBox();
}
void CInstance::SetImageScaleY(double v) {
    if (v == i_imagescaley) return;
    i_imagescaley = v;
    ComputeBoundingBox();
}
void CInstance::SetImageAngle(double v) {
    if (v == i_imageangle) return;
    i_imageangle = v;
    ComputeBoundingBox();
}

void CInstance::SetDirection(double v) {
    if (v == i_direction) return;
    // Wraps into [0, 360). For example −90 becomes 270 and 450 becomes 90. The equality check
    // compares the unwrapped value, so 360 over a direction of 0 still stores 0 and recomputes the
    // components.
    i_direction = v - std::floor(v / 360) * 360;
    ComponentsFromSpeed();
}
void CInstance::SetSpeed(double v) {
    // Speed may be negative here; the components then point against the direction until
    // SpeedFromComponents makes the speed positive and reverses the direction.
    if (v == i_speed) return;
    i_speed = v;
    ComponentsFromSpeed();
}
void CInstance::SetHSpeed(double v) {
    if (v == i_hspeed) return;
    i_hspeed = v;
    SpeedFromComponents();
}
void CInstance::SetVSpeed(double v) {
    if (v == i_vspeed) return;
    i_vspeed = v;
    SpeedFromComponents();
}

void CInstance::SetPathPosition(double v) {
    // Clamped to [0, 1]; for example 1.2 becomes 1.
    i_pathposition = std::clamp(v, 0.0, 1.0);
}
void CInstance::SetPathPositionPrevious(double v) {
    i_pathpositionprevious = std::clamp(v, 0.0, 1.0);
}

void CInstance::SpeedFromComponents() {
    // atan2 counts counterclockwise with y up, while positive vspeed points down, so the angle is
    // mirrored. For example, hspeed 3 and vspeed −3 give −45, so direction 45; hspeed 3 and vspeed
    // 3 give 45, so direction 315.
    if (i_hspeed != 0) {
        double a = std::atan2(i_vspeed, i_hspeed) / kDeg;
        i_direction = a > 0 ? 360 - a : -a;
    } else {
        // Straight down is 270, straight up is 90, and standing still is 0.
        i_direction = i_vspeed > 0 ? 270 : (i_vspeed == 0 ? 0 : 90);
    }
    // Snap comes before the wrap so that 359.99999 becomes 360 and then wraps to 0.
    i_direction = Snap(i_direction);
    i_direction -= std::floor(i_direction / 360) * 360;
    // The speed comes from sqrt, so it is never negative after this.
    i_speed = Snap(std::sqrt(i_hspeed * i_hspeed + i_vspeed * i_vspeed));
}

void CInstance::ComponentsFromSpeed() {
    // For example, direction 90 and speed 4 give hspeed 0 (snapped from about 2.4e-16) and vspeed
    // −4, which is upward.
    i_hspeed = Snap(std::cos(i_direction * kDeg) * i_speed);
    i_vspeed = Snap(-std::sin(i_direction * kDeg) * i_speed);
}

void CInstance::AddTo_Speed(double dir, double amount) {
    // The vector is added to the unsnapped components; only the direction and speed derived next
    // are snapped.
    i_hspeed += std::cos(dir * kDeg) * amount;
    i_vspeed -= std::sin(dir * kDeg) * amount;
    SpeedFromComponents();
}

void CInstance::Adapt_Speed() {
    if (i_friction != 0) {
        // Friction moves the speed towards zero and stops it at zero rather than crossing. For
        // example, speed 0.3 with friction 0.5 gives −0.2, which crosses, so the speed becomes 0.
        // A speed of 0 is left alone.
        double n = i_speed > 0 ? i_speed - i_friction : i_speed + i_friction;
        if ((i_speed > 0 && n < 0) || (i_speed < 0 && n > 0))
            SetSpeed(0);
        else if (i_speed != 0)
            SetSpeed(n);
    }
    // Gravity pulls by its amount towards its direction.
    if (i_gravity != 0) AddTo_Speed(i_gravitydir, i_gravity);
}

bool CInstance::HasShape() const {
    return Sprite_Table().Exists(ShapeIndex());
}

void CInstance::ComputeBoundingBox() {
    // The box comes from the shape sprite's box; no sprite gives kNoBox on every side.
    const CSprite* spr = Sprite_Table().Get(ShapeIndex());
    RRect b;
    if (!spr) {
        b = {kNoBox, kNoBox, kNoBox, kNoBox};
    } else {
        double l = spr->i_bbox.left, t = spr->i_bbox.top, r = spr->i_bbox.right, bt = spr->i_bbox.bottom;
        double xo = spr->i_xorig, yo = spr->i_yorig, sx = i_imagescalex, sy = i_imagescaley;
        if (i_imageangle == 0) {
            b.left = RoundEven((l - xo) * sx + i_x);
            // Box edges are inclusive pixels, so the right edge is one past the scaled width minus
            // one. For example, sprite box 0..15, origin 8, scale 1 and x 100 give 92..107; scale
            // 2 gives 84..115, which is 32 pixels.
            b.right = RoundEven((r - xo + 1) * sx + i_x - 1);
            // A negative scale flips the edges, so they are swapped back into order.
            if (b.right < b.left) std::swap(b.left, b.right);
            b.top = RoundEven((t - yo) * sy + i_y);
            b.bottom = RoundEven((bt - yo + 1) * sy + i_y - 1);
            if (b.bottom < b.top) std::swap(b.top, b.bottom);
        } else {
            // The scaled box corners relative to the origin, with the same inclusive right and
            // bottom edges as above.
            double x0 = (std::min(l, r) - xo) * sx, x1 = (std::max(l, r) - xo + 1) * sx - 1;
            double y0 = (std::min(t, bt) - yo) * sy, y1 = (std::max(t, bt) - yo + 1) * sy - 1;
            // Rotating (x, y) gives x' = c·x + s·y and y' = c·y − s·x. Each term depends on one
            // coordinate only, so the extent over the four corners is the sum of the separate
            // minima and maxima.
            double c = std::cos(i_imageangle * kDeg), s = std::sin(i_imageangle * kDeg);
            b.left = RoundEven(i_x + std::min(c * x0, c * x1) + std::min(s * y0, s * y1));
            b.right = RoundEven(i_x + std::max(c * x0, c * x1) + std::max(s * y0, s * y1));
            b.top = RoundEven(i_y + std::min(c * y0, c * y1) - std::max(s * x0, s * x1));
            b.bottom = RoundEven(i_y + std::max(c * y0, c * y1) - std::min(s * x0, s * x1));
        }
    }
    // The grid is updated only when the box really changed, and only while a grid exists.
    if (b == i_bbox) return;
    i_bbox = b;
    if (CollisionGrid* g = Instance_Table().grid) g->Update(this);
}

// --- the table -------------------------------------------------------------------------------------------

CInstanceTable::~CInstanceTable() {
    Clear();
}

void CInstanceTable::Clear() {
    // The grid is deleted along with every instance in both arrays. The generation bump tells
    // walks by position that the lists changed.
    delete grid;
    grid = nullptr;
    for (CInstance* i : list) delete i;
    for (CInstance* i : deact) delete i;
    list.clear();
    deact.clear();
    byObject.clear();
    byObjectRecursive.clear();
    lastFound[0] = lastFound[1] = -1;
    ++generation;
}

void CInstanceTable::Add(CInstance* inst) {
    list.push_back(inst);
    int32_t o = inst->i_objectindex;
    // Object indices lie below the first instance id; anything else has no lists of its own.
    if (o >= 0 && o < kInstanceIdBase) {
        if (size_t(o) >= byObject.size()) byObject.resize(size_t(o) + 1);
        // Its position in its object's list.
        inst->i_objpos = int32_t(byObject[size_t(o)].size());
        byObject[size_t(o)].push_back(inst);
        const auto& objects = Object_Table();
        // The instance belongs to the recursive list of its object and of each ancestor.
        int32_t guard = 0;
        // The guard caps the walk at Count()+1 objects, so a parent chain that returns to an
        // earlier object still ends.
        for (int32_t a = o; a >= 0 && guard <= objects.Count(); ++guard) {
            if (size_t(a) >= byObjectRecursive.size()) byObjectRecursive.resize(size_t(a) + 1);
            byObjectRecursive[size_t(a)].push_back(inst);
            const CObject* obj = objects.Get(a);
            // Only parents that exist are ancestors.
            a = obj && objects.Exists(obj->o_parent) ? obj->o_parent : -1;
        }
    }
    if (grid) grid->Update(inst);
}

void CInstanceTable::RebuildLists() {
    std::vector<CInstance*> all;
    all.swap(list);
    byObject.clear();
    byObjectRecursive.clear();
    // The grid is detached during the re-adds so Add does not update it for each instance; the
    // grid's existing entries stay as they are.
    CollisionGrid* g = grid;
    grid = nullptr;
    for (CInstance* i : all) Add(i);
    grid = g;
    // Positions in list may have moved, so the cached find positions are dropped.
    lastFound[0] = lastFound[1] = -1;
    ++generation;
}

bool CInstanceTable::RemoveMarked() {
    bool any = false;
    for (auto* v : {&list, &deact}) {
        // stable_partition keeps the unmarked instances in room order at the front. Each marked
        // one is taken out of the grid before it is freed.
        auto keep = std::stable_partition(v->begin(), v->end(), [](CInstance* i) { return !i->i_marked; });
        for (auto it = keep; it != v->end(); ++it) {
            if (grid) grid->Remove(*it);
            delete *it;
            any = true;
        }
        v->erase(keep, v->end());
    }
    // The per-object lists are rebuilt only when something was removed.
    if (any) RebuildLists();
    return any;
}

void CInstanceTable::UpdateActive() {
    bool changed = false;
    std::vector<CInstance*> stay;
    // Instances whose flag was set leave the room order and the grid.
    for (CInstance* i : list) {
        if (i->i_deactivated) {
            deact.push_back(i);
            if (grid) grid->Remove(i);
            changed = true;
        } else {
            stay.push_back(i);
        }
    }
    std::vector<CInstance*> back;
    std::vector<CInstance*> still;
    for (CInstance* i : deact) (i->i_deactivated ? still : back).push_back(i);
    if (!back.empty()) changed = true;
    if (!changed) return;
    // Reactivated instances go to the end of the room order, after the ones that stayed active.
    for (CInstance* i : back) stay.push_back(i);
    list.swap(stay);
    deact.swap(still);
    RebuildLists();
    if (grid)
        for (CInstance* i : back) grid->Update(i);
}

void CInstanceTable::SortByDepth() {
    // An order that is already right skips the sort and keeps the cached find positions.
    if (std::is_sorted(list.begin(), list.end(),
                       [](const CInstance* a, const CInstance* b) { return a->i_depth > b->i_depth; }))
        return;
    // The sort is stable, so instances of equal depth keep their room order.
    std::stable_sort(list.begin(), list.end(),
                     [](const CInstance* a, const CInstance* b) { return a->i_depth > b->i_depth; });
    // The per-object lists keep their own order, and the generation is not changed.
    lastFound[0] = lastFound[1] = -1;
}

void CInstanceTable::AssignFrom(const CInstanceTable& src) {
    Clear();
    for (CInstance* s : src.list) {
        auto* i = new CInstance();
        i->Assign(*s);
        // The copies go through Add, so they get per-object lists. Their path start point stays at
        // the new instance's defaults, since Assign keeps it.
        Add(i);
    }
    for (CInstance* s : src.deact) {
        auto* i = new CInstance();
        i->Assign(*s);
        // Deactivated copies go straight into deact, outside the per-object lists. Clear has
        // already removed any grid.
        deact.push_back(i);
    }
}

const std::vector<CInstance*>& CInstanceTable::OfObject(int32_t obj) const {
    // An index that is negative or past the lists gives kNone.
    return obj >= 0 && size_t(obj) < byObject.size() ? byObject[size_t(obj)] : kNone;
}

const std::vector<CInstance*>& CInstanceTable::OfObjectRecursive(int32_t obj) const {
    return obj >= 0 && size_t(obj) < byObjectRecursive.size() ? byObjectRecursive[size_t(obj)] : kNone;
}

CInstanceTable& Instance_Table() {
    InstanceTableState& s = TableState();
    return s.current ? *s.current : s.own;
}

void Instance_SetTable(CInstanceTable* table) {
    TableState().current = table;
}

static int32_t TableCount() {
    return int32_t(Instance_Table().list.size());
}

static CInstance* TableAt(int32_t pos) {
    auto& t = Instance_Table();
    return pos >= 0 && pos < int32_t(t.list.size()) ? t.list[size_t(pos)] : nullptr;
}

// Marked instances are found as well; only the position cache filters nothing.
static CInstance* TableFind(int32_t id) {
    auto& t = Instance_Table();
    int32_t n = int32_t(t.list.size());
    // Code tends to address the same one or two instances repeatedly.
    for (int32_t p : t.lastFound)
        if (p >= 0 && p < n && t.list[size_t(p)]->i_id == id) return t.list[size_t(p)];
    // The scan runs from the end, so with equal ids the later instance in room order wins. A hit
    // moves the older cached position to slot 1.
    for (int32_t p = n - 1; p >= 0; --p) {
        if (t.list[size_t(p)]->i_id == id) {
            t.lastFound[1] = t.lastFound[0];
            t.lastFound[0] = p;
            return t.list[size_t(p)];
        }
    }
    return nullptr;
}

static void TableOfObject(int32_t objectIndex, std::vector<CInstance*>& out) {
    out.clear();
    // Only live instances are kept; marked ones stay in the lists until RemoveMarked.
    for (CInstance* inst : Instance_Table().OfObjectRecursive(objectIndex))
        if (inst->IsLive()) out.push_back(inst);
}

const RInstanceSeam& World_InstanceSeam() {
    // The entries are listed in the order of the RInstanceSeam fields they fill. The seam is built
    // once, on the first call.
    static const RInstanceSeam seam = {
        TableCount,
        TableAt,
        TableFind,
        TableOfObject,
        [](const CInstance& inst) { return inst.IsLive(); },
        [](CInstance& inst) -> CVariableList& { return inst.i_vars; },
        [](const CInstance& inst) { return inst.i_id; },
        [](const CInstance& inst) { return inst.i_objectindex; },
        []() { return new CInstance(0, 0); },
        [](CInstance* inst) { delete inst; },
    };
    return seam;
}

CInstance* Instance_Add(int32_t id, int32_t objectIndex) {
    // A bare instance: no object fields are applied and no box is computed.
    auto* inst = new CInstance(id, objectIndex);
    Instance_Table().Add(inst);
    return inst;
}

void Instance_ClearAll() {
    Instance_Table().Clear();
}

bool Object_IsA(int32_t o, int32_t anc) {
    const auto& objects = Object_Table();
    for (int32_t guard = 0; o >= 0 && guard <= objects.Count(); ++guard) {
        // Checked before the existence test, so a missing object still matches itself exactly.
        if (o == anc) return true;
        const CObject* obj = objects.Get(o);
        if (!obj) return false;
        o = obj->o_parent;
    }
    return false;
}
