#include "world/Instance_Class.h"

#include "runner/Run_State.h"

static CInstanceTable& Table() {
    return g_Run->Get<CInstanceTable>();
}

int32_t Instance_Count() {
    return int32_t(Table().list.size());
}

CInstance* Instance_At(int32_t pos) {
    auto& t = Table();
    return pos >= 0 && pos < int32_t(t.list.size()) ? t.list[pos].get() : nullptr;
}

CInstance* Instance_Find(int32_t id) {
    auto& t = Table();
    int32_t n = int32_t(t.list.size());
    // Code tends to address the same one or two instances repeatedly.
    for (int32_t p : t.lastFound)
        if (p >= 0 && p < n && t.list[p]->i_id == id) return t.list[p].get();
    for (int32_t p = n - 1; p >= 0; --p) {
        if (t.list[p]->i_id == id) {
            t.lastFound[1] = t.lastFound[0];
            t.lastFound[0] = p;
            return t.list[p].get();
        }
    }
    return nullptr;
}

void Instance_OfObject(int32_t objectIndex, std::vector<CInstance*>& out) {
    auto& t = Table();
    out.clear();
    for (auto& inst : t.list) {
        if (!inst->IsLive()) continue;
        bool match = t.isA ? t.isA(inst->i_objectindex, objectIndex) : inst->i_objectindex == objectIndex;
        if (match) out.push_back(inst.get());
    }
}

CInstance* Instance_Add(int32_t id, int32_t objectIndex) {
    auto& t = Table();
    t.list.push_back(std::make_unique<CInstance>(id, objectIndex));
    return t.list.back().get();
}

void Instance_ClearAll() {
    auto& t = Table();
    t.list.clear();
    t.lastFound[0] = t.lastFound[1] = -1;
}
