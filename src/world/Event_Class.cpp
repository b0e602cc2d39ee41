/*
 * Manages an event's ordered list of actions: deep copying, appending code actions, and stream
 * I/O. The stream holds kEventVersion, the action count, and then each action's own record in list
 * order. Loading stops after the version when it does not match.
 */
#include "world/Event_Class.h"

#include "core/Support_Stream.h"

void CEvent::Assign(const CEvent& src) {
    e_actions.clear();
    e_actions.reserve(src.e_actions.size());
    // Each action is copied into a new object, so the two events share no actions.
    for (const auto& a : src.e_actions) e_actions.push_back(std::make_unique<CAction>(*a));
}

CAction& CEvent::AddCodeAction(const std::string& code) {
    e_actions.push_back(std::make_unique<CAction>(CAction::CreateCode(code)));
    return *e_actions.back();
}

bool CEvent::LoadFromStream(CStream& s) {
    Clear();
    if (s.ReadInteger() != kEventVersion) return false;
    int32_t count = s.ReadInteger();
    for (int32_t i = 0; i < count; ++i) {
        auto a = std::make_unique<CAction>();
        // An action of another version stays cleared but keeps its place in the list.
        a->LoadFromStream(s);
        e_actions.push_back(std::move(a));
    }
    return true;
}

void CEvent::SaveToStream(CStream& s) const {
    s.WriteInteger(kEventVersion);
    s.WriteInteger(int32_t(e_actions.size()));
    for (const auto& a : e_actions) a->SaveToStream(s);
}
