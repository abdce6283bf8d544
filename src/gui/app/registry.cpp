/*
 * Keeps what the features register and checks on entry that no two claim the same id or event.
 * Typed records that share a code stand behind one handler for that code, which finds the record's
 * own handler when an event comes. The destructor puts the features' states and hooks back as new.
 */
#include "gui/app/registry.h"

#include "worker/protocol/message.h"

#include <algorithm>

bool PictureRefresh::concerns(const mui::Area* view) const {
    return view && (list.everything || std::ranges::count(list.objects, view) > 0);
}

Registry::~Registry() {
    for (const Step& reset : m_resets)
        reset();
    // Only now, as the resets have cleared the hooks' pointers to these objects.
    m_hooks_joined.clear();
}

void Registry::on_id(ReturnId id, Step handler) {
    const bool is_first = m_ids.emplace(id, std::move(handler)).second;
    VERIFY(is_first, "Two features handle the same return id");
}

void Registry::on_event(WorkerCode code, EventHandler handler) {
    const bool is_first = m_events.emplace(code, std::move(handler)).second;
    VERIFY(is_first, "Two features handle the same worker event");
}

void Registry::on_record(SeamBinding binding, EventHandler handler) {
    if (binding.selector == SeamSelector::none) {
        on_event(binding.code, std::move(handler));
        return;
    }
    const auto [first, end] = m_selected.equal_range(binding.code);
    // The first record claims the code in `m_events` for the common dispatcher; later ones only
    // join `m_selected`.
    if (first == end)
        on_event(binding.code, [this](WorkerMsg& event) { dispatch_selected(event); });
    for (auto known = first; known != end; ++known) {
        const SeamBinding& other = known->second.first;
        VERIFY(other.selector == binding.selector, "Records of one code are picked out by different fields");
        VERIFY(other.value != binding.value, "Two features handle the same typed event");
    }
    m_selected.emplace(binding.code, std::pair(binding, std::move(handler)));
}

void Registry::dispatch_selected(WorkerMsg& event) const {
    const auto [first, end] = m_selected.equal_range(event.code);
    // An event that matches no record is ignored.
    for (auto known = first; known != end; ++known) {
        if (known->second.first.matches(event)) {
            known->second.second(event);
            return;
        }
    }
}

void Registry::on_signal(std::function<SignalMask()> signals, Step handler) {
    m_signal_sources.push_back({std::move(signals), std::move(handler)});
}
