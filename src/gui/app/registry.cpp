#include "gui/app/registry.h"

#include <algorithm>

bool PictureRefresh::concerns(const mui::Area* view) const {
    return view && (list.everything || std::ranges::count(list.objects, view) > 0);
}

Registry::~Registry() {
    for (const Step& reset : m_resets)
        reset();
}

void Registry::on_id(ReturnId id, Step handler) {
    const bool is_first = m_ids.emplace(id, std::move(handler)).second;
    VERIFY(is_first, "Two features handle the same return id");
}

void Registry::on_event(WorkerCode code, EventHandler handler) {
    const bool is_first = m_events.emplace(code, std::move(handler)).second;
    VERIFY(is_first, "Two features handle the same worker event");
}

void Registry::on_signal(std::function<SignalMask()> signals, Step handler) {
    m_signal_sources.push_back({std::move(signals), std::move(handler)});
}
