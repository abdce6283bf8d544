// The choosers of the colour window: the pattern of a name or a profile, and the emoji status of a channel with how
// long it is worn.

#include "gui/windows/colors/color_window.h"

#include "core/peer_colors.h"
#include "core/time.h"
#include "gui/app/worker_link.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/colors/color_preview.h"
#include "gui/windows/colors/color_texts.h"
#include "gui/windows/picker/picker.h"
#include "platform/desktop/screen.h"
#include "texts/colors.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/published.h"

#include <algorithm>

namespace {

// In seconds, from one hour to seven days. The order matters: colorwin_pick_status adds one menu
// entry for each and uses the entry's position as the index here.
constexpr std::array<int32_t, 4> quick_durations{3'600, 28'800, 86'400, 604'800};
// In seconds, from 15 minutes to 93 days (8,035,200 / 86,400). The requester's answer is an index
// into this array, so its rows must keep the same order.
constexpr std::array<int32_t, 16> custom_durations{900,       1'800,     3'600,     7'200,    10'800,  14'400,
                                                   28'800,    43'200,    86'400,    172'800,  259'200, 604'800,
                                                   1'209'600, 2'678'400, 5'356'800, 8'035'200};

const ColorWinHost& callbacks = colorwin_host();
ColorWinState& state = colorwin_state();

/// A status lasts by the service's clock; ours stands in while not connected.
int32_t server_time() {
    const UnixTime now = worker_server_time();
    return static_cast<int32_t>(now != 0 ? now : time_now());
}

/// Where a chooser opens: its right edge a little inside the part's, its bottom edge just above the pointer, which is
/// on the row that was clicked.
Point chooser_place(const ColorPreview& part) {
    const FontScale scaled{part.font().height()};
    // The part's box is relative to its window but the pointer is not, so the window's origin is
    // added first.
    const Rect box = part.box().translated(part.window()->box().origin());
    return {box.right() - scaled(20), std::max(screen().pointer().y - scaled(4), 0)};
}

/// The profile's patterns are shown in the first colour of the chosen profile colour, in the link colour without one.
Rgb profile_tint(uint8_t color) {
    const ColorPalette* table = peercolor_table();
    // The colour is checked against the range before it serves as an index into by_id.
    if (color == no_color || color >= color_id_count || !table || !table->profile.received
        || !table->profile.by_id[color].present)
        return draw_color(Slot::link);
    const ColorOption& option = table->profile.by_id[color];
    const ColorList<4>& palette = (draw_theme_is_dark() ? option.dark_profile : option.light_profile).palette;
    // The mask keeps the 24 colour bits; an empty palette gives black.
    return palette.count > 0 ? palette.colors[0] & 0xFFFFFF : 0;
}

} // namespace

// Builds two parallel lists, ids and pictures, and looks up both with the position that the picker
// returns. Each entry must therefore go into both lists. The choice stays untouched until a valid
// position comes back.
void colorwin_pick_pattern(ColorPage target) {
    ColorPreview* part = colorwin_part(target == ColorPage::name ? PartKind::name : PartKind::profile);
    if (!state.open || !callbacks.pick_from_list || !part)
        return;
    // No chooser opens without the list: the page is noted first, 1 for the name and 2 for the
    // profile, and then the list is requested.
    if (!state.patterns_loaded) {
        state.pending_pattern = target == ColorPage::profile ? 2 : 1;
        colorwin_request_background_emojis();
        return;
    }
    ColorChoice& choice = state.choice;
    const bool name = target == ColorPage::name;
    std::vector<PictureKey> keys;
    std::vector<uint64_t> ids;
    for (size_t index = 0; index < state.patterns.emojis.size() && index < BackgroundEmojiList::most_emojis; ++index) {
        // The first entry stands for no pattern, whatever id its record holds.
        ids.push_back(index == 0 ? 0 : static_cast<uint64_t>(state.patterns.emojis[index].id));
        keys.push_back(state.patterns.emojis[index].key);
    }
    if (ids.empty()) {
        ids.push_back(0);
        keys.push_back(0);
    }
    const uint64_t current = name ? choice.name_pattern_id : choice.profile_pattern_id;
    // A pattern in use that the list lacks is added at the end, so that it can be picked again.
    // Having no pattern is already covered by position 0.
    if (current != 0 && std::ranges::find(ids, current) == ids.end()) {
        ids.push_back(current);
        keys.push_back(name ? choice.name_pattern_key : choice.profile_pattern_key);
    }
    std::optional<Rgb> tint;
    if (name)
        tint = peercolor_stripes(choice.name_color == no_color ? 0 : choice.name_color).main;
    else
        tint = profile_tint(choice.profile_color);
    const int chosen = callbacks.pick_from_list(*part, chooser_place(*part), keys, tint);
    if (chosen < 0 || chosen >= static_cast<int>(ids.size()))
        return;
    const uint64_t id = ids[static_cast<size_t>(chosen)];
    // Position 0 has a picture in keys as well; without this test that picture would be stored as
    // the pattern.
    const PictureKey key = id == 0 ? 0 : keys[static_cast<size_t>(chosen)];
    if (name) {
        choice.name_pattern_id = id;
        choice.name_pattern_key = key;
        colorwin_redraw(PartKind::name);
        colorwin_update_look();
    } else {
        choice.profile_pattern_id = id;
        choice.profile_pattern_key = key;
        // Done for "no pattern" too: a local key of 0 then takes the place of the peer's own
        // pattern in the drawing.
        choice.local_pattern_key = key;
        choice.local_pattern = true;
        colorwin_redraw(PartKind::profile);
    }
}

// As in colorwin_pick_pattern, ids and keys run in parallel and the picker's position selects from
// both. Here the list also has sections and a menu of durations, and the choice is written only
// after every question has been answered.
void colorwin_pick_status() {
    ColorPreview* part = colorwin_part(PartKind::emoji_status);
    if (!state.open || !state.channel_mode || !callbacks.pick_from_list || !part)
        return;
    if (!state.statuses_loaded) {
        state.pending_status = true;
        colorwin_request_channel_statuses();
        return;
    }
    ColorChoice& choice = state.choice;
    std::vector<PictureKey> keys;
    std::vector<uint64_t> ids;
    PickerSections sections;
    // Having no status needs no search, since the first entry gets id 0.
    bool found = choice.status_id == 0;
    const std::vector<EmojiChoice>& emojis = state.statuses.emojis;
    const std::vector<EmojiStatusList::Section>& groups = state.statuses.sections;
    // The index where the second group starts, or the end of the list when there are fewer than
    // two groups.
    const size_t second_group = groups.size() > 1 ? groups[1].first : emojis.size();
    size_t next_group = 0;
    for (size_t index = 0; index < emojis.size() && ids.size() < EmojiStatusList::most_emojis; ++index) {
        // Shifts what follows by one. If the second group starts at emoji 5 and the first lacks
        // the current status, that status takes position 5 and the second group's start becomes 6.
        // This must run before the starts are recorded below.
        if (index == second_group && !found) {
            ids.push_back(choice.status_id);
            keys.push_back(choice.status_key);
            found = true;
        }
        // A loop, since several groups may start at the same emoji. starts and titles are filled
        // together so that they stay the same length.
        while (next_group < groups.size() && groups[next_group].first <= index) {
            if (groups[next_group].first == index && sections.starts.size() < EmojiStatusList::most_sections) {
                // The current status, put before the second group, belongs to the first.
                sections.starts.push_back(static_cast<uint16_t>(next_group == 0 ? 0 : ids.size()));
                sections.titles.emplace_back(groups[next_group].title.view());
            }
            ++next_group;
        }
        const uint64_t id = index == 0 ? 0 : static_cast<uint64_t>(emojis[index].id);
        // Only the first group is searched, so a status found just in a later group is still added
        // before the second.
        if (index < second_group && id == choice.status_id)
            found = true;
        ids.push_back(id);
        keys.push_back(emojis[index].key);
    }
    // Covers a list without a second group, one cut off at the limit before the status was placed,
    // and an empty one, which still needs an entry to show.
    if (!found || ids.empty()) {
        ids.push_back(choice.status_id);
        keys.push_back(choice.status_key);
    }
    // A list without groups gets one untitled section that starts at 0.
    if (sections.starts.empty() || sections.starts.front() != 0) {
        sections.starts.insert(sections.starts.begin(), 0);
        sections.titles.insert(sections.titles.begin(), std::string());
    }
    // How long, chosen with the right button: a quick choice or a custom period. A plain click sets it for good.
    for (const int32_t seconds : quick_durations)
        sections.menu.push_back(cat_format(Text::colors_status_for, colorwin_duration_text(seconds)));
    sections.menu.emplace_back(cat_text(Text::custom_limit));
    // The sections and the menu are not arguments of pick_from_list, so they must be set before it
    // is called.
    emojiwin_set_sections(&sections);
    const int chosen = callbacks.pick_from_list(*part, chooser_place(*part), keys, std::nullopt);
    if (chosen < 0 || chosen >= static_cast<int>(ids.size()))
        return;
    // Positions 0 to 3 are the quick durations and 4 is the custom period. Position 1 at server
    // time 1,000,000 gives an expiry of 1,028,800. Any other value leaves expiry at 0, for good.
    const int32_t action = emojiwin_menu_choice();
    int32_t expiry = 0;
    if (action >= 0 && action < static_cast<int32_t>(quick_durations.size())) {
        expiry = server_time() + quick_durations[static_cast<size_t>(action)];
    } else if (action == static_cast<int32_t>(quick_durations.size())) {
        ListQuestion custom{.title = cat_text(Text::colors_status_for_title),
                            .selected = 0,
                            .confirm = cat_text(Text::colors_set_status),
                            .cancel = cat_text(Text::button_cancel)};
        // All texts are made before the first is handed on, because growing the vector could move
        // them.
        std::vector<std::string> periods;
        for (const int32_t seconds : custom_durations)
            periods.push_back(colorwin_duration_text(seconds));
        for (const std::string& period : periods)
            custom.items.push_back(period);
        const int picked = Requester_ListChoiceSimple(state.window, custom);
        // Cancelling the period drops the picked emoji as well, as nothing has been written to the
        // choice yet.
        if (picked < 0 || picked >= static_cast<int>(custom_durations.size()))
            return;
        expiry = server_time() + custom_durations[static_cast<size_t>(picked)];
    }
    choice.status_id = ids[static_cast<size_t>(chosen)];
    choice.status_key = choice.status_id == 0 ? 0 : keys[static_cast<size_t>(chosen)];
    // Having no status cannot expire, so a duration picked with it is dropped.
    choice.status_expiry = choice.status_id == 0 ? 0 : expiry;
    // Set even when the same emoji is picked again. colorwin_channel_command does not compare the
    // status with the stored one, so a new duration alone is sent only through this flag.
    choice.status_changed = true;
    colorwin_redraw(PartKind::emoji_status);
    colorwin_redraw(PartKind::profile);
}

void colorwin_what_are_boosts() {
    if (!state.open || !state.channel_mode)
        return;
    // The host's own callback takes precedence; the worker is asked only when none is set.
    if (callbacks.boosts)
        callbacks.boosts(state.channel.dialog);
    else
        gui_send_cmd(WCMD_CHANNEL_COLOR_SET, state.channel.dialog, BoostPurpose::applied);
}
