// Room transitions: the picture the old room showed last and the new room's first picture go into two
// surfaces of the new drawing area's size, then are shown blended by one of the built-in effects or a
// game script over transition_steps + 1 pictures.
#include "graphics/BM32_Ops.h"
#include "graphics/GR_Capture.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Surface.h"
#include "graphics/GR_Texture.h"
#include "graphics/Graphics_Runner.h"
#include "graphics/Graphics_Texts.h"
#include "platform/Platform_Device.h"
#include "core/Run_Error.h"
#include "core/Run_Hooks.h"
#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "script/Code_Function.h"
#include "script/Function_Args.h"
#include "script/Script_Instances.h"
#include "script/Variable_BuiltIn.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

constexpr int32_t kBuiltinKinds = 21;
constexpr int32_t kMaxDefinedKind = 999999;
constexpr int32_t kDefaultSteps = 80;
constexpr double kPi = 3.14159265358979323846;

struct RDefinedTransition {
    int32_t function = -1; // -1 when the name named nothing callable
    std::string name;
};

// A surface this module made, remembered with its serial so that one the game freed (and whose id
// went to a new surface) is left alone.
struct OwnedSurface {
    int32_t id = -1;
    uint32_t serial = 0;
    void Free() {
        if (id >= 0 && Surface_Serial(id) == serial) Surface_Free(id);
        id = -1;
    }
};

struct TransitionState {
    int32_t steps = kDefaultSteps;
    int32_t kind = 0;
    // What the old room showed last, kept from its end until the new room has drawn its first picture
    // and the drawing area has its new size.
    TBitmap32 last;
    OwnedSurface from, to; // the old room's picture (A) and the new one's (B)
    std::map<int32_t, RDefinedTransition> defined;
};

TransitionState& T() {
    return g_Run->Get<TransitionState>();
}

bool Known(int32_t kind) {
    return (kind >= 1 && kind <= kBuiltinKinds) || T().defined.count(kind) > 0;
}

int32_t Round(double v) {
    return int32_t(std::nearbyint(v));
}

// A surface drawn at (x, y) as it is, or a part of it at its own place.
void Whole(int32_t id, double x, double y, double alpha = 1) {
    GR_Draw_Transformed(Surface_Texture(id), 0xFFFFFF, alpha, 0, 1, 1, x, y, 0, 0);
}
void Part(int32_t id, int32_t left, int32_t top, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return;
    GR_Draw_Part(Surface_Texture(id), 0xFFFFFF, 1, 0, left, top, w, h, left, top, 1, 1);
}

void DrawBuiltin(int32_t kind, int32_t a, int32_t b, int32_t w, int32_t h, double t, int32_t steps) {
    const int32_t rw = Round(w * t), rh = Round(h * t);
    if (kind != 21) Whole(a, 0, 0);
    switch (kind) {
    case 1:
        return Part(b, 0, 0, rw, h);
    case 2:
        return Part(b, w - rw, 0, rw, h);
    case 3:
        return Part(b, 0, 0, w, rh);
    case 4:
        return Part(b, 0, h - rh, w, rh);
    case 5:
        return Part(b, (w - rw) / 2, (h - rh) / 2, rw, rh);
    case 6:
        return Whole(b, rw - w, 0);
    case 7:
        return Whole(b, -(rw - w), 0);
    case 8:
        return Whole(b, 0, rh - h);
    case 9:
        return Whole(b, 0, -(rh - h));
    case 10:
    case 11:
    case 12:
    case 13: {
        // Strips across the side named: the even ones appear one after another from that side, the
        // odd ones are uncovered by a reveal growing from it.
        const bool columns = kind <= 11, reversed = kind == 11 || kind == 13;
        const int32_t length = columns ? w : h, reveal = columns ? rw : rh;
        const int32_t n = std::max(steps, 1);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t s0 = int32_t(int64_t(length) * k / n), s1 = int32_t(int64_t(length) * (k + 1) / n);
            int32_t shown = 0; // how much of the strip shows, from the side named
            if (k % 2 == 0)
                shown = t * n >= k + 1 ? s1 - s0 : 0;
            else
                shown = std::clamp(reveal - s0, 0, s1 - s0);
            if (shown <= 0) continue;
            const int32_t p0 = reversed ? length - s0 - shown : s0;
            if (columns)
                Part(b, p0, 0, shown, h);
            else
                Part(b, 0, p0, w, shown);
        }
        return;
    }
    case 14:
        return Whole(a, rw, 0), Whole(b, rw - w, 0);
    case 15:
        return Whole(a, -rw, 0), Whole(b, w - rw, 0);
    case 16:
        return Whole(a, 0, rh), Whole(b, 0, rh - h);
    case 17:
        return Whole(a, 0, -rh), Whole(b, 0, h - rh);
    case 18:
    case 19: {
        const double angle = (kind == 18 ? 2 : -2) * kPi * std::sqrt(t);
        GR_Draw_Transformed(Surface_Texture(b), 0xFFFFFF, 1, angle, t, t, w / 2.0, h / 2.0, w / 2.0, h / 2.0);
        return;
    }
    case 20:
        return Whole(b, 0, 0, t);
    case 21:
        GR_Clear(0, 1);
        if (t <= 0.5)
            Whole(a, 0, 0, 1 - 2 * t);
        else
            Whole(b, 0, 0, 2 * t - 1);
        return;
    default:
        return;
    }
}

// A kind the game defined: its script with (A, B, width, height, t). False when it failed.
bool DrawDefined(const RDefinedTransition& d, int32_t a, int32_t b, int32_t w, int32_t h, double t) {
    if (d.function < 0) {
        ShowError(GraphicsText::TransitionMissing, false);
        return false;
    }
    RValue args[5] = {RValue(double(a)), RValue(double(b)), RValue(double(w)), RValue(double(h)), RValue(t)};
    RValue result;
    CTempInstance temp;
    if (Function_Call(d.function, temp.Get(), temp.Get(), result, args, 5)) return true;
    ShowError(GraphicsText::TransitionFailed + d.name + "\r\n" + Code_ErrorText(), false);
    Code_ClearError();
    return false;
}

void Drop() {
    TransitionState& s = T();
    s.from.Free();
    s.to.Free();
    s.last = TBitmap32();
    s.kind = 0;
}

// A surface of w x h holding the picture stretched to that size. The window shows pictures without
// their alpha, so neither may let the other show through where the game's drawing left alpha below 1.
bool MakeSurface(OwnedSurface& out, TBitmap32 picture, int32_t w, int32_t h) {
    TBitmap32 sized;
    if (!TBitmap32_Stretch(picture, w, h, sized)) return false;
    TBitmap32_MakeOpaque(sized);
    out.id = Surface_Create(w, h);
    out.serial = Surface_Serial(out.id);
    return out.id >= 0 && Surface_Write(out.id, sized);
}

bool GetSteps(CInstance*, int32_t, RValue& out) {
    out.SetReal(T().steps);
    return true;
}
bool SetSteps(CInstance*, int32_t, const RValue& v) {
    T().steps = std::max(Value_RoundInt(v.val), 1);
    return true;
}

ZV_FUNCTION(f_transition_define) {
    CArgs a{args, argc};
    const int32_t kind = a.Int32(0);
    if (kind < 1 || kind > kMaxDefinedKind) return;
    RDefinedTransition d;
    d.name = a.StdStr(1);
    d.function = Function_Find(d.name);
    T().defined[kind] = d;
}

ZV_FUNCTION(f_transition_exists) {
    CArgs a{args, argc};
    result.SetReal(Known(a.Int32(0)) ? 1 : 0);
}

const RFunctionEntry kTransitionFunctions[] = {
    {"transition_define", 2, f_transition_define},
    {"transition_exists", 1, f_transition_exists},
};

const RBuiltinAccessor kTransitionVariables[] = {
    {"transition_steps", GetSteps, SetSteps},
};

} // namespace

ZV_FUNCTION_FAMILY(Transitions, kTransitionFunctions);
ZV_VARIABLE_FAMILY(Transitions, kTransitionVariables);

void Transition_Prepare(int32_t kind) {
    Drop();
    if (!Known(kind) || !Platform_DeviceExists()) return;
    // The last picture shown is the old room as the player saw it, drawn by its draw events. Drawing the
    // room anew here would run them while the room change is pending, when they do nothing.
    TransitionState& s = T();
    if (!Platform_DeviceReadPresented(s.last.s_data, s.last.s_w, s.last.s_h) || s.last.s_w <= 0 ||
        s.last.s_h <= 0)
        return Drop();
    s.kind = kind;
}

bool Transition_Play(bool drawn) {
    TransitionState& s = T();
    if (!s.kind) return false;
    const int32_t kind = s.kind;
    if (!drawn || !Platform_DeviceExists()) {
        Drop();
        return false;
    }
    // Both pictures fill the new room's drawing area: the old one is stretched to it when the rooms
    // differ in size.
    int32_t w = 0, h = 0;
    Platform_DeviceGetDrawingArea(w, h);
    TBitmap32 first;
    if (!GR_ScreenCapture(0, 0, w, h, first) || !MakeSurface(s.from, std::move(s.last), w, h) ||
        !MakeSurface(s.to, std::move(first), w, h)) {
        Drop();
        return false;
    }
    if (Surface_Target() >= 0) Surface_ResetTarget();
    const int32_t steps = std::max(s.steps, 1);
    const auto defined = s.defined.find(kind);
    for (int32_t i = 0; i <= steps; ++i) {
        // The game may have freed either surface in its transition script.
        if (!Surface_Exists(s.from.id) || Surface_Serial(s.from.id) != s.from.serial ||
            !Surface_Exists(s.to.id) || Surface_Serial(s.to.id) != s.to.serial)
            break;
        GR_SetViewport(0, 0, w, h);
        GR_SetProjection(0, w, h, 0, 0);
        const double t = double(i) / steps;
        if (defined != s.defined.end()) {
            if (!DrawDefined(defined->second, s.from.id, s.to.id, w, h, t)) break;
        } else {
            DrawBuiltin(kind, s.from.id, s.to.id, w, h, t, steps);
        }
        Runner_WaitVerticalBlank();
        Runner_PresentFrame();
    }
    Drop();
    return true;
}
