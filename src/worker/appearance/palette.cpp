// The service's colours for names and profiles.

#include "api/peer_colors.h"
#include "core/peer_appearance.h"
#include "worker/appearance/appearance.h"
#include "worker/request.h"

namespace {

constexpr uint32_t ticks_per_reload = 120;

// The two hashes belong to the two tables in `palette` and are sent along, so that the service can
// answer that nothing has changed.
struct PaletteState {
    ColorPalette palette;
    int32_t name_hash = 0;
    int32_t profile_hash = 0;
    bool requested = false;
    uint32_t ticks = 0;
};

thread_local PaletteState state;

template <size_t Capacity>
void copy_colors(ColorList<Capacity>& list, const std::vector<uint32_t>& colors) {
    for (const uint32_t color : colors)
        list.add(color);
}

void worker_copy_color_set(NameColors& name, ProfileColors& profile, const TlPeerColorSet& set) {
    copy_colors(name, set.name_colors);
    copy_colors(profile.palette, set.palette);
    copy_colors(profile.background, set.background);
    copy_colors(profile.story, set.story);
}

// Starts from a new ColorOption because copy_colors appends; filling a used one would put the new
// colours behind the old.
ColorOption color_option_of(const TlPeerColorOption& source) {
    ColorOption option;
    option.present = source.present;
    option.hidden = source.hidden;
    option.channel_min_level = source.channel_min_level;
    option.group_min_level = source.group_min_level;
    worker_copy_color_set(option.light_name, option.light_profile, source.light);
    worker_copy_color_set(option.dark_name, option.dark_profile, source.dark);
    return option;
}

/// Returns whether a new list came.
bool load_options(PeerColorUse use, ColorOptions& options, int32_t& hash) {
    const auto table = api_help_get_peer_colors(main_connection(), use, hash);
    // Unchanged and failed both leave the old table and its hash in place, but only a failure is
    // reported.
    if (table.rc == API_NOT_MODIFIED
        || worker_report_failure(use == PeerColorUse::name ? "getPeerColors" : "getPeerProfileColors", table))
        return false;

    for (size_t id = 0; id < color_id_count; ++id)
        options.by_id[id] = color_option_of(table.value.options[id]);
    options.order = table.value.order;
    options.received = true;
    hash = table.value.hash;
    return true;
}

void load_palette() {
    // Set before the requests, so a failed load counts as tried too and is repeated by count_tick
    // after 120 ticks rather than by the next wk_peer_ensure_palette.
    state.requested = true;
    state.ticks = 0;
    // Both results are stored before they are tested, since calling the loads within the || would
    // skip the second after a new first table.
    const bool new_name_colors = load_options(PeerColorUse::name, state.palette.name, state.name_hash);
    const bool new_profile_colors = load_options(PeerColorUse::profile, state.palette.profile, state.profile_hash);
    if (new_name_colors || new_profile_colors)
        worker_post_event(WEVT_PALETTE, {.data = attach(state.palette)});
}

void count_tick() {
    if (state.requested && ++state.ticks >= ticks_per_reload)
        load_palette();
}

} // namespace

void wk_peer_ensure_palette() {
    // While offline `requested` stays false, so a later call still makes the first load.
    if (!state.requested && worker_connected())
        load_palette();
}

void register_palette(WorkerRegistry& registry) {
    registry.on_tick.add(count_tick);
}
