/*
 * Merges each report into one kept array, in which 0 means not known, so a partial report erases
 * nothing.
 */
#include "gui/session/option_bytes.h"

#include "gui/app/registry.h"

namespace {

struct {
    OptionBytes kept{};
} state;

} // namespace

void register_option_bytes(Registry& app) {
    app.owns(state);
}

void gui_take_option_bytes(OptionBytes& reported) {
    for (size_t at = 0; at < reported.size(); ++at) {
        if (reported[at] != 0)
            state.kept[at] = reported[at];
    }
    // With 5 kept, a reported 0 comes back as 5, while a reported 3 replaces it.
    reported = state.kept;
}

uint8_t gui_option_byte(BoostFeature feature) {
    const auto at = static_cast<size_t>(feature);
    return at < state.kept.size() ? state.kept[at] : 0;
}

const OptionBytes& gui_option_bytes() {
    return state.kept;
}
