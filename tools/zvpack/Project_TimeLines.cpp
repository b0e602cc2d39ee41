// Time lines: timelines/<stem>.json with the moments in step order; moment code in
// timelines/<stem>/<step>.zvs.
#include "Project_Kinds.h"
#include "Project_World.h"

#include "core/Resource_Table.h"
#include "world/TimeLine_Class.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

void Project_LoadTimeLines(const fs::path& dir, const json& game) {
    auto& table = TimeLine_Table();
    table.Clear();
    // One set of references is built for all time lines and shared by every moment's event.
    WorldRefs refs(dir, game);
    for (const ProjectSlot& slot : World_Slots(dir, game, "timelines")) {
        if (!slot.exists) {
            table.Add(nullptr, "");
            continue;
        }
        fs::path file = dir / "timelines" / (slot.stem + ".json");
        json j = Project_ReadJson(file);
        ProjectObject o(j, file);
        auto tl = std::make_unique<CTimeLine>();
        for (const ProjectObject& m : o.Array("moments")) {
            // "step" is read with no default.
            int32_t step = m.Int("step");
            // Moments are kept in ascending step order, which the time line's searches rely on.
            if (tl->Count() > 0 && step <= tl->s_step.back()) m.Fail("step", "steps must be ascending");
            tl->s_step.push_back(step);
            // The event is created first and then filled by World_LoadEvent from the moment's
            // object and the folder timelines/<stem>.
            tl->s_event.push_back(std::make_unique<CEvent>());
            World_LoadEvent(m, dir / "timelines" / slot.stem, *tl->s_event.back(), refs);
        }
        table.Add(std::move(tl), slot.name);
    }
}

void Project_SaveTimeLines(const fs::path& dir, json& game) {
    const auto& table = TimeLine_Table();
    std::vector<bool> exists;
    for (const auto& item : table.items) exists.push_back(item != nullptr);
    std::vector<std::string> stems;
    game["timelines"] = Project_MakeList(table.names, exists, stems);
    for (int i = 0; i < table.Count(); ++i) {
        const CTimeLine* tl = table.Get(i);
        if (!tl) continue;
        const std::string& stem = stems[size_t(i)];
        json moments = json::array();
        for (int m = 0; m < tl->Count(); ++m) {
            // Each moment gets its step, and World_SaveEvent adds the event's fields under the
            // step's name. For example, step 30 has its code named after 30.
            json e = {{"step", tl->Step(m)}};
            World_SaveEvent(*tl->Event(m), dir / "timelines" / stem, std::to_string(tl->Step(m)), e);
            moments.push_back(std::move(e));
        }
        // The description holds only the "moments" key.
        Project_WriteJson(dir / "timelines" / (stem + ".json"), json{{"moments", std::move(moments)}});
    }
}
