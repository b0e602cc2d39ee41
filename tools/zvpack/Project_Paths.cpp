// Paths: paths/<stem>.json with kind, closed, precision and the points as [x, y, speed].
#include "Project_Kinds.h"
#include "Project_World.h"

#include "core/Resource_Table.h"
#include "world/Path_Class.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Returns the kind as 0 or 1. A missing key gives 0. A number is passed through unchecked, and the
// load loop rejects anything but 0 or 1. The string "straight" gives 0, "smooth" gives 1, and any
// other string fails.
int32_t PathKind(const ProjectObject& o) {
    if (!o.Has("kind")) return 0;
    if (!o.Raw("kind").is_string()) return o.Int("kind");
    std::string k = o.Str("kind");
    if (k == "straight") return 0;
    if (k == "smooth") return 1;
    o.Fail("kind", "expected \"straight\" or \"smooth\"");
}

} // namespace

// Rebuilds the path table from the "paths" slots of game.json. Each slot adds exactly one table
// entry, so a table index matches the slot's position in the list.
void Project_LoadPaths(const fs::path& dir, const json& game) {
    auto& table = Path_Table();
    table.Clear();
    for (const ProjectSlot& slot : World_Slots(dir, game, "paths")) {
        if (!slot.exists) {
            // An empty entry holds the place of a missing path, so the later paths keep their
            // indexes.
            table.Add(nullptr, "");
            continue;
        }
        fs::path file = dir / "paths" / (slot.stem + ".json");
        json j = Project_ReadJson(file);
        ProjectObject o(j, file);
        auto path = std::make_unique<CPath>();
        path->i_kind = PathKind(o);
        // If the keys are absent, a path is closed and has precision 4.
        path->i_closed = o.Bool("closed", true);
        path->i_precision = o.Int("precision", 4);
        // This check also covers a numeric kind, which PathKind does not range-check.
        if (path->i_kind != 0 && path->i_kind != 1) o.Fail("kind", "expected \"straight\" or \"smooth\"");
        if (path->i_precision < 0 || path->i_precision > 8) o.Fail("precision", "expected 0 to 8");
        std::vector<RWayPoint> points;
        if (o.Has("points")) {
            const json& pts = o.Raw("points");
            if (!pts.is_array()) o.Fail("points", "expected an array of [x, y, speed]");
            for (size_t i = 0; i < pts.size(); ++i) {
                const json& p = pts[i];
                // Each point must be an array of two or three numbers. A string or a nested array
                // fails with the index of the point.
                bool ok = p.is_array() && (p.size() == 2 || p.size() == 3);
                for (size_t k = 0; ok && k < p.size(); ++k) ok = p[k].is_number();
                if (!ok)
                    Project_Fail(file, "points[" + std::to_string(i) + "]",
                                 "expected [x, y] or [x, y, speed]");
                // The speed defaults to 100 when it is left out. For example, [10, 20] loads as x
                // 10, y 20, speed 100.
                points.push_back(
                    {p[0].get<double>(), p[1].get<double>(), p.size() == 3 ? p[2].get<double>() : 100.0});
            }
        }
        path->SetPoints(std::move(points));
        table.Add(std::move(path), slot.name);
    }
}

// Project_MakeList builds the "paths" list from the names and existence flags. It fills stems with
// one stem per table index, and each file is written under that stem.
void Project_SavePaths(const fs::path& dir, json& game) {
    const auto& table = Path_Table();
    std::vector<bool> exists;
    for (const auto& item : table.items) exists.push_back(item != nullptr);
    std::vector<std::string> stems;
    game["paths"] = Project_MakeList(table.names, exists, stems);
    for (int i = 0; i < table.Count(); ++i) {
        const CPath* path = table.Get(i);
        if (!path) continue;
        json points = json::array();
        for (const RWayPoint& p : path->Points()) points.push_back({p.x, p.y, p.speed});
        // Any kind other than 1 is written as "straight". Every point gets its speed as a third
        // element, so a point loaded from [x, y] is saved as [x, y, 100].
        json j = {{"kind", path->i_kind == 1 ? "smooth" : "straight"},
                  {"closed", path->i_closed},
                  {"precision", path->i_precision},
                  {"points", std::move(points)}};
        Project_WriteJson(dir / "paths" / (stems[size_t(i)] + ".json"), j);
    }
}
