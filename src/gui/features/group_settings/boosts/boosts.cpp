// The boost status of a channel or group: its level, what the next level takes, what each level unlocks, and either
// the link that boosts it (when a feature waits for a level) or the button with which the account boosts it.

#include "texts/boosts.h"
#include "base/format.h"
#include "core/catalog.h"
#include "core/peer_colors.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/group_settings/boosts/boost_window.h"
#include "gui/features/group_settings/boosts/level_list.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/external.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/option_bytes.h"
#include "gui/session/session.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/group_settings.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/records/boosts.h"

#include <algorithm>

namespace {

/// The boost purposes that the page itself asks for.
constexpr int32_t autotranslation_purpose = to_underlying(BoostPurpose::autotranslation);
constexpr int32_t wallpaper_purpose = 3;

enum class Tag { link };
enum class Action { copy_link, boost, close };

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<Tag> rows;
    std::unique_ptr<ChannelBoostInfo> status;
    bool boosting = false; ///< The window offers to boost the chat, rather than its boost link.
    // What the button does; gui_boost_status_show sets it together with the button's label, and
    // the two must agree.
    Action action = Action::copy_link;
    bool asked = false;                   ///< The page asked for the status; other answers are not its own.
    DialogIndex boost_wanted = no_dialog; ///< The chat whose status was asked for, to boost it.
    bool pending = false;                 ///< A boost request waits for its answer.
    std::string notice;                   ///< Shown once the status after a reassignment arrives.
} state;

void build_window() {
    state.window = add_dialog({.title = Text::autotranslation_title, .id = "CVBS", .width = 25, .height = 55},
                              list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_BOOST_LIST))),
                              button_row(state.buttons, {Text::boost_copy_link}, RID_BOOST_BUTTON));
}

// The chat list's row decides when there is one; a channel needs both the kind and the broadcast
// flag. Without a row, the chat open in the settings is asked, and a chat unknown to both counts
// as a group.
bool is_channel(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    return row ? row->kind == PeerKind::channel && row->has(RowFlag::broadcast)
               : chat == edit_state().chat && edit_state().is_broadcast();
}

// Empty when the chat has no row in the list and is not the one being edited.
std::string title_of(DialogIndex chat) {
    if (const ChatListRow* row = gui_chat_row(chat))
        return std::string(row->title.view());
    return chat == edit_state().chat ? std::string(edit_state().row.title.view()) : std::string();
}

/// What a feature that waits for a level says.
struct FeaturePage {
    TextId title;
    TextId channel_text;
    TextId group_text;
    int32_t feature = -1; ///< Whose level byte gives the level it needs; -1 for those counted otherwise.
};

FeaturePage feature_page(int32_t purpose, bool channel) {
    switch (purpose) {
    case static_cast<int32_t>(BoostPurpose::color):
        // No feature is named here, so required_level falls back to the status itself.
        return {Text::boosts_enable_colors, Text::boosts_colors_need_level, Text::boosts_colors_need_level};
    case wallpaper_purpose:
        return {Text::boosts_enable_wallpapers, Text::boosts_channel_wallpaper_needs_level,
                Text::boosts_group_wallpaper_needs_level,
                static_cast<int32_t>(channel ? BoostFeature::channel_wallpaper : BoostFeature::group_wallpaper)};
    case static_cast<int32_t>(BoostPurpose::emoji_status):
        return {Text::boosts_enable_emoji_status, Text::boosts_channel_status_needs_level,
                Text::boosts_group_status_needs_level,
                static_cast<int32_t>(channel ? BoostFeature::channel_emoji_status : BoostFeature::group_emoji_status)};
    case static_cast<int32_t>(BoostPurpose::emoji_stickers):
        return {Text::boosts_enable_emoji_pack, Text::boosts_emoji_pack_needs_level,
                Text::boosts_emoji_pack_needs_level, static_cast<int32_t>(BoostFeature::group_emoji_stickers)};
    default:
        // Also reached for BoostPurpose::applied, whose title gui_boost_status_show then replaces.
        return {Text::autotranslation_title, Text::autotranslation_needs_level, Text::autotranslation_needs_level,
                static_cast<int32_t>(BoostFeature::channel_autotranslation)};
    }
}

int32_t required_level(const ChannelBoostInfo& status, const FeaturePage& page) {
    // A level named by the status goes before the feature's own. With neither, the next level is
    // taken: a status at level 4 with `needed` 0 and a page feature of -1 gives 5.
    if (status.needed > 0)
        return status.needed;
    return page.feature >= 0 ? gui_boost_feature_level(status, page.feature) : status.level + 1;
}

// The bar counts from the start of the current level: with 12 boosts, a level start of 10 and the
// next level at 15, it shows 2 of 5. On a feature page without a next level it is full instead,
// with the boosts as both its value and its end, at least 1.
void add_progress(const ChannelBoostInfo& status) {
    const bool counted = state.boosting || status.next_level > 0;
    const int32_t start = counted ? std::max(status.boosts - status.level_start, 0) : std::max(status.boosts, 1);
    // The end is kept at least one above the boosts, so a counted bar is not full. If 16 boosts
    // arrive with the next level still given as 15 and a start of 10, the bar shows 6 of 7.
    const int32_t end = counted ? std::max(status.next_level, status.boosts + 1) - status.level_start : start;
    // A full bar ends at the level already reached: at level 5 its ends read 4 and 5, whereas a
    // counted bar at level 5 reads 5 and 6.
    const int32_t shown_level = counted ? status.level : std::max(status.level - 1, 0);
    const std::string levels =
        format_text("%s\t%s", cat_format(Text::level_n, shown_level), cat_format(Text::level_n, shown_level + 1));
    const std::string boosts = format_text("%ld", status.boosts);
    // The bar is filled as far as the boosts have come from the level's start towards the next level's.
    state.rows.add({.kind = ListKind::level_bar,
                    .data = static_cast<uint32_t>(std::max(end, 1)),
                    .flags = LevelBarFlag::current(static_cast<unsigned>(std::max(start, 0))),
                    .text = levels,
                    .text2 = boosts});
}

void add_boosting_notes(const ChannelBoostInfo& status, bool channel, const std::string& title) {
    if (status.slots > 0) {
        std::string boosted = cat_format(Text::boosts_you_boosted, title);
        // The multiplier appears from the second boost on: 3 slots add " x3".
        if (status.slots != 1)
            boosted += format_text(" x%ld", status.slots);
        state.rows.add(note_row(boosted, NoteFlag::plain | NoteFlag::bold));
    } else {
        // The order of the tests matters: a chat without a next level gets the maximum headline
        // even at level 0.
        const TextId headline =
            status.next_level <= 0 ? Text::boosts_maximum_level
            : status.level == 0    ? (channel ? Text::boosts_enable_channel_stories : Text::boosts_enable_group_stories)
                                   : (channel ? Text::boosts_help_channel : Text::boosts_help_group);
        state.rows.add(note_row(cat_text(headline), NoteFlag::plain | NoteFlag::bold));
    }
    // The catalog's "**" pairs become bold before the names from outside go in, so a name cannot make any.
    std::string text;
    // With the next level at 15 and 12 boosts, 3 are missing. The test of next_level is needed
    // besides that of `missing`, for a status without a next level goes to the texts about the
    // level reached.
    if (const int32_t missing = status.next_level - status.boosts; status.next_level > 0 && missing > 0) {
        const TextId needs = missing == 1 ? Text::boosts_needs_one_more : Text::boosts_needs_more;
        text = format_text(gui_bold_pairs_to_mui(cat_text(needs)),
                           "\x1b"
                           "b" + title
                               + "\x1bn",
                           missing);
    } else if (status.level >= 1) {
        const TextId reached = channel ? Text::boosts_channel_reached : Text::boosts_group_reached;
        const std::string stories =
            cat_format(status.level == 1 ? Text::boosts_post_story : Text::boosts_post_stories, status.level);
        text = format_text(gui_bold_pairs_to_mui(cat_text(reached)), status.level, stories);
    } else {
        text = gui_bold_pairs_to_mui(
            cat_text(channel ? Text::boosts_channel_reached_first : Text::boosts_group_reached_first));
    }
    state.rows.add(note_row(text, NoteFlag::plain));
}

void add_feature_notes(const ChannelBoostInfo& status, const FeaturePage& page, bool channel) {
    state.rows.add(note_row(cat_text(page.title), NoteFlag::plain | NoteFlag::bold));
    const std::string needs = format_text(
        gui_bold_pairs_to_mui(cat_text(channel ? page.channel_text : page.group_text)), required_level(status, page));
    const std::string text =
        needs + "\n\n" + std::string(cat_text(channel ? Text::ask_channel_boosts : Text::ask_group_boosts));
    state.rows.add(note_row(text, NoteFlag::plain));
    // The tag lets the click handler tell this row from the others, which carry none.
    state.rows.add({.kind = ListKind::link_box, .text = status.boost_link.view()}, Tag::link);
}

/// The chat's own profile colour: its id modulo 7.
int default_profile_color(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    if (!row)
        return 0;
    // The remainder is taken after each digit, so an id of any length fits without overflow: "123"
    // goes 1, 12 % 7 = 5, 53 % 7 = 4, the same as 123 % 7. Characters other than digits are
    // skipped, and a chat without a row gets 0.
    int color = 0;
    for (const char digit : row->id_text.view()) {
        if (digit >= '0' && digit <= '9')
            color = (color * 10 + (digit - '0')) % 7;
    }
    return color;
}

void add_levels(const ChannelBoostInfo& status, bool channel) {
    const std::vector<BoostLevelLine> lines =
        gui_boost_level_lines({status, channel, peercolor_table(), default_profile_color(status.dialog)});
    for (const BoostLevelLine& line : lines) {
        if (line.is_level)
            state.rows.add({.kind = ListKind::bar, .text = line.text});
        else
            state.rows.add({.kind = ListKind::icon_text, .value = line.icon, .text = line.text});
    }
}

void gui_boost_page_fill() {
    // Nothing can be filled before the first status has built the window and been stored.
    if (!state.status || !state.list)
        return;
    const ChannelBoostInfo& status = *state.status;
    const bool channel = is_channel(status.dialog);
    // Made before the first row is added and kept until the function returns, so all the rows
    // below are added during its lifetime.
    const ListRefill refill = state.rows.refill(*state.list);
    add_progress(status);
    if (state.boosting)
        add_boosting_notes(status, channel, title_of(status.dialog));
    else
        add_feature_notes(status, feature_page(static_cast<int32_t>(status.purpose), channel), channel);
    add_levels(status, channel);
}

// `status` must not be null. The window is built at the first call, and `status`, `boosting` and
// `action` are stored before the page is filled, because filling reads them back from the state.
void gui_boost_status_show(std::unique_ptr<ChannelBoostInfo> status) {
    if (!state.window)
        build_window();
    state.status = std::move(status);
    const ChannelBoostInfo& shown = *state.status;
    const bool channel = is_channel(shown.dialog);
    state.boosting = shown.purpose == BoostPurpose::applied;
    TextId label = Text::boost_copy_link;
    TextId title = feature_page(static_cast<int32_t>(shown.purpose), channel).title;
    state.action = Action::copy_link;
    if (state.boosting) {
        title = channel ? Text::boosts_boost_channel : Text::boosts_boost_group;
        const bool has_next = shown.next_level > 0;
        const bool boosted = shown.slots > 0;
        const bool spare = shown.free_slots > 0;
        // The button closes the window when there is no next level, or when the account has
        // boosted and has no slot free. With 1 slot used and 1 free it offers to boost again. With
        // none used it boosts under the window's title, even when no slot is free.
        state.action = !has_next || (boosted && !spare) ? Action::close : Action::boost;
        label = !has_next || (boosted && !spare) ? Text::boosts_ok : boosted ? Text::boosts_boost_again : title;
    }
    state.window->set(MUIA_Window_Title, cat_text(title));
    state.buttons->set(MUIA_PanelButton_Labels, PanelLabels{cat_text(label)});
    gui_boost_page_fill();
    open_dialog(state.window);
}

// Serves both the button and a click on the link's row.
void copy_link() {
    if (!state.status || state.status->boost_link.empty())
        return;
    // Says so only when the clipboard took it.
    if (gui_copy_message_text(state.status->boost_link.view()))
        state.list->set(MUIA_ListPanel_InfoText, cat_text(Text::boost_link_copied));
}

void button_pressed() {
    switch (state.action) {
    case Action::copy_link:
        return copy_link();
    case Action::close:
        return close_dialog(state.window);
    case Action::boost:
        // The empty list of slots asks for the free slot. The counts on show stay as they are
        // until the next status arrives.
        if (state.status)
            gui_boost_send(state.status->dialog, {});
        return;
    }
}

/// The window opened for this chat, or waited for to open; or asked for elsewhere while nothing else is waited for.
bool is_wanted(const ChannelBoostInfo& status) {
    // While chat A is waited for, an answer for B is dropped unless the open window already shows
    // B. With no chat waited for, any answer is accepted.
    if (status.dialog == state.boost_wanted || state.boost_wanted == no_dialog)
        return true;
    return is_open(state.window) && state.status && state.status->dialog == status.dialog;
}

// An answer without a status ends the waiting and may show its error. A status first brings the
// option bytes and the settings page's level up to date, whether or not it is shown; then its
// purpose decides between the boosting page, a feature page and nothing.
void take_status(BoostStatus& answer) {
    std::unique_ptr<ChannelBoostInfo> status = std::move(answer.info);
    if (!status) {
        // The error has its place in the boost window's list, so it shows just while that window
        // is open, and when this page's own request may have caused it.
        if (answer.rc != 0 && is_open(state.window) && (state.asked || answer.chat == state.boost_wanted))
            state.list->set(MUIA_ListPanel_InfoText, answer.error);
        // An error for another chat leaves the waited-for chat in place.
        if (answer.chat == state.boost_wanted)
            state.boost_wanted = no_dialog;
        state.asked = false;
        return;
    }
    gui_take_option_bytes(status->level_minima);
    if (status->dialog == edit_state().chat && edit_state().row.level != status->level) {
        // The row holds the level in 16 bits, so a value outside is brought to the nearest end: -1
        // becomes 0 and 70000 becomes 65535. The settings are refilled because
        // gui_autotranslation_locked judges by this level.
        edit_state().row.level = static_cast<uint16_t>(std::clamp(status->level, 0, UINT16_MAX));
        gui_chat_settings_fill();
    }
    if (status->purpose == BoostPurpose::applied) {
        if (!is_wanted(*status))
            return;
        state.boost_wanted = no_dialog;
        // The window is opened before the notice is set, since gui_boost_notice_set writes into
        // the list while the window is open and into the message view otherwise.
        gui_boost_status_show(std::move(status));
        // The exchange empties the notice, so later statuses do not repeat it.
        if (!state.notice.empty())
            gui_boost_notice_set(std::exchange(state.notice, {}));
        return;
    }
    // The exchange stands on the left so that it runs whatever the purpose is: any status that is
    // not for boosting uses up the request.
    const bool asked =
        std::exchange(state.asked, false) && static_cast<int32_t>(status->purpose) == autotranslation_purpose;
    // A feature refused for its level shows what the level takes, for the chat whose settings are open.
    const bool refused = status->purpose == BoostPurpose::color || status->purpose == BoostPurpose::emoji_status
                         || status->purpose == BoostPurpose::emoji_stickers;
    // A status for a chat other than the one being edited is dropped here, for a feature page
    // belongs to the open settings.
    if ((asked || refused) && status->dialog == edit_state().chat)
        gui_boost_status_show(std::move(status));
}

} // namespace

// Each pair of stars switches bold on or off, and a single star is copied: "a **b** c" makes just
// the b bold. Pairs need not balance; after an odd number the text ends with bold still on.
std::string gui_bold_pairs_to_mui(std::string_view text) {
    std::string shown;
    bool bold = false;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text.substr(at, 2) == "**") {
            // The literal is split because a hexadecimal escape takes in every hex digit that
            // follows, and b is one; n is not, so "\x1bn" can stay whole.
            shown += bold ? "\x1bn"
                          : "\x1b"
                            "b";
            bold = !bold;
            // Passes over the second star of the pair; the loop's own step passes over the first.
            ++at;
        } else {
            shown += text[at];
        }
    }
    return shown;
}

void gui_boost_notice_set(std::string_view text) {
    if (is_open(state.window))
        state.list->set(MUIA_ListPanel_InfoText, text);
    else
        gui_chatview_show_notice({.text = text});
}

mui::Window* gui_boost_window() {
    return state.window;
}

int gui_boost_message(TextId title, std::string_view text, std::string_view buttons) {
    mui::Window* over = is_open(state.window) ? state.window : edit_group_window();
    // The text goes in as the argument of "%s", so a percent sign in it is not read as a format.
    return Requester_Message(over, {}, cat_text(title), buttons.empty() ? cat_text(Text::ok_button) : buttons, "%s",
                             gui_bold_pairs_to_mui(text));
}

void gui_boost_notice_after(std::string text) {
    state.notice = std::move(text);
}

// One request runs at a time: a second is refused until gui_boost_request_done is called. If
// sending fails, `pending` stays false and another try is possible at once. The result tells
// whether the request was sent, not whether the boost went through.
bool gui_boost_send(DialogIndex chat, std::vector<int32_t> slots) {
    if (state.pending)
        return false;
    state.pending = session.send(BoostChat{.chat = chat, .slots = std::move(slots)});
    // Without this, take_status could drop the new status while another chat is waited for.
    if (state.pending)
        state.boost_wanted = chat; // the status that follows shows the new counts
    return state.pending;
}

void gui_boost_request_done() {
    // Must be called for a failed answer as well as for a good one, or gui_boost_send goes on
    // refusing.
    state.pending = false;
}

bool gui_autotranslation_locked() {
    const EditState& edit = edit_state();
    const uint8_t minimum = gui_option_byte(BoostFeature::channel_autotranslation);
    // An option byte of 0 counts as not given, and level 3 is asked for instead: level 2 is then
    // locked and level 3 is not. A byte of 5 locks the levels up to 4.
    return edit.row.level < (minimum != 0 ? minimum : 3);
}

void gui_boost_status_ask() {
    // Stays false when the request could not be sent, so that take_status does not take some other
    // answer for this page's own.
    state.asked = session.send(BoostStatusWanted{.chat = edit_state().chat, .purpose = BoostPurpose::autotranslation});
}

void gui_boost_chat_open(DialogIndex chat) {
    // The chat is waited for just when the request went out; otherwise an earlier chat stays the
    // one waited for.
    if (session.send(BoostStatusWanted{.chat = chat, .purpose = BoostPurpose::applied}))
        state.boost_wanted = chat;
}

void register_boosts_page(Registry& app) {
    app.owns(state);
    app.on(open_boosts, gui_boost_chat_open);
    gui_settings_page_follows_chat(app, state.window);
    app.on_id(RID_BOOST_BUTTON, button_pressed);
    app.on_id(RID_BOOST_LIST, [] {
        // Rows without the link's tag do nothing when clicked.
        if (state.rows.clicked() == Tag::link)
            copy_link();
    });
    app.on<BoostStatus>(take_status);
    register_boost_reassign(app);
}
