// Path records over arbitrary bytes, as the game data holds them. What loads must write out and read
// back to the same bytes; its polyline stays within its bounds, and positions along it and every
// change of its waypoints must hold up whatever numbers the record carried.
#include "core/Support_Stream.h"
#include "world/Path_Class.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The most interpolated points a path of n waypoints may have.
size_t Bound(const CPath& p) {
    return std::max(kPathMaxIntPoints, size_t(p.Count())) + 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CStream in(std::vector<uint8_t>(data, data + size));
    CPath p;
    try {
        if (!p.LoadFromStream(in)) return 0;
    } catch (const EStreamError&) {
        return 0;
    }
    if (p.Line().size() > Bound(p)) __builtin_trap();
    CStream first;
    p.SaveToStream(first);
    first.SetPosition(0);
    CPath q;
    if (!q.LoadFromStream(first)) __builtin_trap();
    CStream second;
    q.SaveToStream(second);
    if (second.Data() != first.Data()) __builtin_trap();

    const double nan = std::numeric_limits<double>::quiet_NaN();
    double x, y, sp;
    for (double t : {-1.0, 0.0, 0.25, 0.5, 0.999, 1.0, 2.0, nan}) p.GetPosition(t, x, y, sp);
    for (int n : {-1, 0, p.Count() - 1, p.Count()}) p.Point(n);
    p.Reverse();
    p.Mirror();
    p.Flip();
    p.Rotate(37);
    p.Scale(2, -0.5);
    p.Shift(1e300, nan);
    p.Append(q);
    if (p.Line().size() > Bound(p)) __builtin_trap();
    for (double t : {0.0, 0.5, 1.0}) p.GetPosition(t, x, y, sp);
    return 0;
}
