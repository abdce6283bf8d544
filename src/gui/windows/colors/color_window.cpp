// The colour window: its parts, opening and closing, the worker's lists and the "Apply" button; its gifts are in
// gift_choice.cpp.

#include "gui/windows/colors/color_window.h"

#include "core/peer_colors.h"
#include "core/time.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/widgets/scroll/scroll_pane.h"
#include "gui/windows/colors/color_preview.h"
#include "gui/windows/colors/color_texts.h"
#include "gui/windows/gifts/gift_window.h"
#include "gui/windows/picker/picker.h"
#include "platform/desktop/screen.h"
#include "texts/colors.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/message.h"

#include <algorithm>

namespace {

constexpr size_t longest_reply_name = 39;

// One state serves both the account and a channel or group; `channel_mode` says which, and the
// channel fields count only while it is set.
ColorWinState state;
ColorWinHost callbacks; ///< Outlives the state, which is made new at the end of each run.

bool is_group() {
    return state.channel_mode && state.channel.group;
}

// The peer whose look is being edited. It follows `channel_mode`, so the openers set the mode and
// the key before they call anything that reads the stored look.
PeerKey peer_key() {
    return state.channel_mode ? state.channel.key : state.own_key;
}

// Null when no look is stored for the peer; `colorwin_open_channel` handles that case itself.
const PeerAppearance* stored_look() {
    return peercolor_find_peer(peer_key());
}

void fill_sample() {
    CVChatMsg& sample = state.sample;
    // Starts from an empty message, so that nothing remains from an earlier opening in the other
    // mode.
    sample = CVChatMsg{};
    const bool channel = state.channel_mode;
    const std::string_view name = channel ? std::string_view(state.channel_title) : std::string_view(state.own_name);
    sample.id = 2;
    sample.date = time_now();
    sample.sender = peer_key();
    sample.name = name;
    sample.flags = Flags<MessageFlag>::from_bits(64);
    sample.text = cat_text(channel ? Text::colors_channel_sample_text : Text::colors_sample_text);
    // The sample, number 2, answers number 1, and both come from the edited peer, so its name
    // appears on the message and on the quoted reply.
    sample.reply_id = 1;
    sample.reply_sender = peer_key();
    sample.reply_name = name.substr(0, longest_reply_name);
    sample.reply_text = cat_text(channel ? Text::colors_reply_to_channel : Text::colors_reply_to_you);
    sample.link = cat_text(Text::colors_sample_site);
    sample.title = cat_text(Text::colors_sample_title);
    sample.description = cat_text(Text::colors_sample_description);
}

// The view is handed a pointer to the sample inside the state, so `fill_sample` has to run first.
void give_preview_its_message() {
    if (state.preview)
        state.preview->call(MUIM_ChatView_SetMessages, std::vector<const CVChatMsg*>{&state.sample},
                            ListChange::new_chat);
}

void colorwin_build() {
    // The window is built once and used again: closing it leaves the object in place, and later
    // openings return here.
    if (state.window)
        return;
    // The unique pointers hold the parts only until they are moved into the groups below.
    // `state.parts` keeps plain pointers to the same objects, which is how the rest of the code
    // reaches them.
    std::array<std::unique_ptr<ColorPreview>, part_count> parts;
    for (size_t kind = 0; kind < part_count; ++kind) {
        parts[kind] = mui::make<ColorPreview>(MUIA_ColorPreview_Kind(static_cast<PartKind>(kind)));
        state.parts[kind] = parts[kind].get();
    }
    // These three belong to the channel mode; `apply_layout` shows them again when they are
    // needed.
    for (const PartKind hidden : {PartKind::wallpaper, PartKind::emoji_status, PartKind::emoji_pack})
        state.parts[static_cast<size_t>(hidden)]->set(MUIA_ShowMe, false);
    // The preview takes its colours from `preview_key`, the entry that `colorwin_update_look`
    // writes, so a choice can be shown before it is applied.
    auto preview = mui::make<ChatView>(mui::keep(state.preview), MUIA_ChatView_PreviewWidth(364),
                                       MUIA_ChatView_ShowNames(true), MUIA_ChatView_ColourSource(preview_key));
    auto name_group = tight_column(mui::keep(state.name_group), std::move(preview),
                                   std::move(parts[static_cast<size_t>(PartKind::name)]));
    auto inner = tight_column(mui::keep(state.inner), std::move(parts[static_cast<size_t>(PartKind::profile)]),
                              std::move(name_group), std::move(parts[static_cast<size_t>(PartKind::wallpaper)]),
                              std::move(parts[static_cast<size_t>(PartKind::emoji_status)]),
                              std::move(parts[static_cast<size_t>(PartKind::emoji_pack)]));
    auto pane = mui::make<ScrollPane>(mui::keep(state.pane), std::move(parts[static_cast<size_t>(PartKind::page_tabs)]),
                                      std::move(inner), std::move(parts[static_cast<size_t>(PartKind::gifts)]));
    state.window =
        add_dialog({.title = Text::colors_title, .id = "CVPC", .width = 30, .height = 80},
                   with_scroll_bar(std::move(pane)), std::move(parts[static_cast<size_t>(PartKind::buttons)]));
    state.window->on(MUIA_Window_CloseRequest, [] { colorwin_close(); });
}

/// Which parts show, and the title, for the mode and the page.
void apply_layout() {
    // Reads `channel_mode`, `channel.group` and `page`, so these must be set before the call. The
    // window must also exist, as its title is set without a test.
    const bool channel = state.channel_mode;
    const bool group = is_group();
    const bool on_profile = state.page == ColorPage::profile;
    if (state.inner) {
        // A channel leads with its name, a group with its profile.
        mui::Area* profile = colorwin_part(PartKind::profile);
        mui::Area* wallpaper = colorwin_part(PartKind::wallpaper);
        mui::Area* status = colorwin_part(PartKind::emoji_status);
        mui::Area* pack = colorwin_part(PartKind::emoji_pack);
        mui::Area* name = state.name_group;
        if (!channel)
            state.inner->call(MUIM_Group_Sort, std::vector<mui::Area*>{profile, name, wallpaper, status, pack});
        else if (!group)
            state.inner->call(MUIM_Group_Sort, std::vector<mui::Area*>{name, wallpaper, profile, status, pack});
        else
            state.inner->call(MUIM_Group_Sort, std::vector<mui::Area*>{profile, status, wallpaper, pack, name});
    }
    // The account gets the tabs, the gifts and either the profile or the name part, by page. A
    // broadcast channel shows name, wallpaper, profile and status together; a group shows profile,
    // status, wallpaper and emoji pack, but no name part.
    show_object(colorwin_part(PartKind::page_tabs), !channel);
    show_object(colorwin_part(PartKind::gifts), !channel);
    show_object(colorwin_part(PartKind::wallpaper), channel);
    show_object(colorwin_part(PartKind::emoji_status), channel);
    show_object(colorwin_part(PartKind::emoji_pack), group);
    show_object(colorwin_part(PartKind::profile), channel || on_profile);
    show_object(state.name_group, channel ? !group : !on_profile);
    state.window->set(MUIA_Window_Title, cat_text(channel ? Text::appearance : Text::colors_title));
}

/// The group's emoji pack, for the picture that its row shows; the answer comes to `colorwin_emoji_pack_loaded`.
void request_emoji_pack() {
    // An id of 0 means that the group has no pack, so there is nothing to ask for.
    const StickerSetRow& pack = state.channel.emoji_pack;
    if (pack.id == 0)
        return;
    auto request = std::make_unique<StickerRequest>();
    request->set.id = pack.id;
    request->set.access_hash = pack.access_hash;
    gui_send_cmd_block(WCMD_GET_STICKER_SET, 0, 0, Attachment(std::move(request)));
}

// The steps that both modes share. The mode, the peer's key, the names and the choice must be in
// place, because the sample and the preview's look are made from them.
void begin_opening() {
    fill_sample();
    if (state.preview)
        state.preview->set(MUIA_ChatView_ColourPeer, peer_key());
    // Set before the look is updated, since `colorwin_update_look` redraws the preview only while
    // the window is open.
    state.open = true;
    colorwin_update_look();
    give_preview_its_message();
    colorwin_request_background_emojis();
}

// The worker's answers

void take_patterns(WorkerMsg& event) {
    // Cleared on failure too, so that a later call can ask again. The list already held is
    // replaced only by a good answer.
    state.patterns_requested = false;
    if (event.rc == 0) {
        if (const BackgroundEmojiList* list = event.data.get<BackgroundEmojiList>()) {
            state.patterns = *list;
            state.patterns_loaded = true;
        }
    }
    // The user asked for the chooser before the list was there, so it opens now. A
    // `pending_pattern` of 2 means the profile page, any other value but 0 the name page. It is
    // cleared before the call, so that a later answer does not open the chooser again.
    if (state.pending_pattern != 0 && state.open && state.patterns_loaded) {
        const ColorPage target = state.pending_pattern == 2 ? ColorPage::profile : ColorPage::name;
        state.pending_pattern = 0;
        colorwin_pick_pattern(target);
    }
}

void take_statuses(WorkerMsg& event) {
    state.statuses_requested = false;
    if (event.rc == 0) {
        if (const EmojiStatusList* list = event.data.get<EmojiStatusList>()) {
            state.statuses = *list;
            state.statuses_loaded = true;
        }
    }
    // Works as for the patterns, but the wish also lapses if the window has since turned to the
    // account, which has no status part.
    if (state.pending_status && state.open && state.channel_mode && state.statuses_loaded) {
        state.pending_status = false;
        colorwin_pick_status();
    }
}

void take_status_set(WorkerMsg& event) {
    if (!callbacks.notice)
        return;
    // A failure is shown with the worker's own text, or "UNKNOWN" when that is empty.
    if (event.rc != 0)
        return callbacks.notice(event.text.empty() ? std::string_view("UNKNOWN") : event.text.view());
    if (event.b != 0)
        return;
    // `event.a` is a set of change bits. When the profile colour is among them its notice is
    // shown, even if other bits are set too.
    const bool profile = (event.a & to_underlying(LookChange::profile_color)) != 0;
    callbacks.notice(cat_text(profile ? Text::colors_profile_updated : Text::colors_name_updated));
}

void take_channel_done(WorkerMsg& event) {
    // A `b` of 2 only brings a notice: it is shown whichever chat is open, and the window and the
    // waiting request stay as they are.
    if (event.b == 2) {
        if (callbacks.notice)
            callbacks.notice(event.text.empty() ? cat_text(Text::colors_channel_updated) : event.text.view());
        return;
    }
    // An answer for another chat than the one now shown must not close this window or end its
    // wait.
    if (!state.channel_mode || event.a != state.channel.dialog)
        return;
    // With a `b` other than 0 the window stays open, and as the wait is over, "Apply" can be used
    // again.
    state.request_pending = false;
    if (event.b == 0 && state.open)
        colorwin_close();
}

void send_look(const LookCommand& command, WorkerCode code) {
    gui_send_cmd_text(code, command.a, 0, command.text);
}

} // namespace

// Only a request under way holds back another, so the list is asked for again at later openings
// even when one is loaded.
void colorwin_request_background_emojis() {
    if (state.patterns_requested)
        return;
    // The flag takes the result of sending: if the command did not go out, the next call tries
    // again.
    state.patterns_requested = gui_send_cmd1(WCMD_BACKGROUND_EMOJIS, 0);
}

void colorwin_request_channel_statuses() {
    // Unlike the patterns, a loaded list of statuses is kept and not asked for again.
    if (state.statuses_requested || state.statuses_loaded)
        return;
    state.statuses_requested = gui_send_cmd1(WCMD_CHANNEL_EMOJI_STATUSES, 0);
}

ColorWinState& colorwin_state() {
    return state;
}

const ColorWinHost& colorwin_host() {
    return callbacks;
}

ColorPreview* colorwin_part(PartKind kind) {
    return state.parts[static_cast<size_t>(kind)];
}

// Can be called at any time: it does nothing while the window is closed or before the part is
// built.
void colorwin_redraw(PartKind kind) {
    if (state.open)
        if (ColorPreview* part = colorwin_part(kind))
            part->redraw();
}

void colorwin_relayout() {
    if (!state.open)
        return;
    for (ColorPreview* part : state.parts) {
        if (part)
            part->relayout();
    }
}

void colorwin_update_look() {
    // The look made from the choice and the stored look goes under `preview_key`, not under the
    // peer's own key, so the peer looks the same elsewhere until the change is applied.
    peercolor_store_peer(colorwin_preview_look(state.choice, stored_look(), preview_key));
    if (state.preview && state.open)
        state.preview->call(MUIM_ChatView_UpdateRedraw);
}

void colorwin_set_page(ColorPage page) {
    if (page == state.page)
        return;
    // The page must change before `apply_layout` reads it.
    state.page = page;
    apply_layout();
    if (state.open)
        colorwin_request_gifts(page);
    colorwin_redraw(PartKind::page_tabs);
    colorwin_redraw(PartKind::buttons);
}

// "Apply"

/// A bought gift is worn at once.
void colorwin_gift_done(bool bought) {
    if (!bought || !state.open)
        return;
    // Without this `colorwin_done` would see the gift as still to be bought and open the gift
    // window again instead of wearing it.
    state.choice.buy_first[static_cast<size_t>(state.page)] = false;
    colorwin_done();
}

void colorwin_done() {
    if (!state.open)
        return;
    ColorChoice& choice = state.choice;
    if (state.channel_mode) {
        if (state.request_pending)
            return;
        // No command means that nothing differs from the stored look, so there is nothing to send
        // and the window just closes.
        const std::optional<LookCommand> command = colorwin_channel_command(
            choice, stored_look(), {.group = state.channel.group, .dialog = state.channel.dialog});
        if (!command)
            return colorwin_close();
        // The window stays open until `take_channel_done` hears the result, and `request_pending`
        // stops a second press from sending the change twice. If sending fails the flag stays
        // false, and the user can press again.
        state.request_pending = gui_send_cmd_text(WCMD_CHANNEL_APPEARANCE, command->a, 0, command->text);
        return;
    }
    if (!state.premium) {
        Requester_Message(state.window, {}, cat_text(Text::colors_premium_title), cat_text(Text::done_button), "%s",
                          cat_text(Text::colors_premium_text));
        return;
    }
    const size_t page = static_cast<size_t>(state.page);
    // A gift that must be bought first goes to the gift window, which reports to
    // `colorwin_gift_done`. The flag may be set only when that page has a gift, as the gift is
    // read here without a test.
    if (choice.buy_first[page]) {
        const GiftRecord& gift = page == 0 ? *choice.profile_gift : *choice.name_gift;
        giftwin_open_gift(gift, state.window, state.own_key, state.premium, colorwin_gift_done);
        return;
    }
    // For the account the window does not wait: it closes at once, and `take_status_set` gives the
    // result as a notice.
    if (const std::optional<LookCommand> command = colorwin_own_command(choice, stored_look(), state.page))
        send_look(*command, WCMD_SET_EMOJI_STATUS);
    colorwin_close();
}

// What the program calls

void colorwin_set_peer(const ChatListRow* self) {
    if (!self)
        return;
    // `stored_look` finds the account's look by this key, so `colorwin_open` calls this function
    // before it makes the choice.
    state.own_key = self->peer_key;
    state.premium = self->has(RowFlag::premium);
    state.own_name = self->title.view().substr(0, 95);
    state.own_row = *self;
    colorwin_redraw(PartKind::buttons);
}

void colorwin_open(const ChatListRow* self) {
    if (!self)
        return;
    colorwin_build();
    // An open channel window is closed first, which drops its waiting request and pending
    // choosers. If the account's window is already open it is not closed, but its choice and page
    // start afresh.
    if (state.open && state.channel_mode)
        colorwin_close();
    state.channel_mode = false;
    colorwin_set_peer(self);
    state.choice = colorwin_choice_of(stored_look(), state.own_key, false);
    state.page = ColorPage::profile;
    apply_layout();
    begin_opening();
    // The old gift pages go before the new request, so that the window does not start with gifts
    // from an earlier opening.
    state.gift_pages.clear();
    state.collection = {};
    state.tab_scroll = {};
    state.tab_drag = {};
    if (!state.gift_types_requested)
        state.gift_types_requested = gui_send_cmd_text(WCMD_STAR_GIFTS, GiftListKind::catalogue, 0, {});
    colorwin_request_gifts(state.page);
    open_dialog(state.window);
    // The timer may still run when the account's window was open already. It is started only here,
    // so a channel's window has no animation.
    if (!state.animation.is_running())
        state.animation.start(std::chrono::milliseconds(animation_period_ms), colorwin_tick);
}

void colorwin_tick() {
    state.animation_clock += animation_period_ms;
    if (!state.open || state.channel_mode)
        return;
    // Set only around these redraws, so that a part can tell an animation step from a full
    // drawing.
    state.update_only = true;
    if (state.page == ColorPage::profile && state.header_animates)
        if (ColorPreview* profile = colorwin_part(PartKind::profile))
            profile->redraw(mui::DrawKind::update);
    if (state.cards_through_pixels && !state.cards.empty())
        if (ColorPreview* gifts = colorwin_part(PartKind::gifts))
            gifts->redraw(mui::DrawKind::update);
    state.update_only = false;
}

void colorwin_open_channel(const ChannelAppearanceInfo& channel) {
    colorwin_build();
    if (state.open)
        colorwin_close();
    state.channel_mode = true;
    state.channel = channel;
    // The titles in `channel` are views into the caller's memory; `colorwin_open_chat` even passes
    // a local string. They are copied into the state's strings, and the views in `state.channel`
    // are then pointed at the copies, or they would dangle after the return.
    state.channel_title = channel.title;
    state.channel_members = channel.members.substr(0, 63);
    state.channel.title = state.channel_title;
    state.channel.members = state.channel_members;
    state.choice = colorwin_choice_of(stored_look(), channel.key, true);
    // With no stored look, both colours start as "none".
    if (!stored_look()) {
        state.choice.name_color = no_color;
        state.choice.profile_color = no_color;
    }
    state.request_pending = false;
    apply_layout();
    begin_opening();
    colorwin_request_channel_statuses();
    state.emoji_pack_picture = 0;
    if (channel.group)
        request_emoji_pack();
    open_dialog(state.window);
}

void colorwin_open_chat(const ChatListRow& chat, const ChatMemberSummary* summary) {
    // Everything but a broadcast channel counts as a group.
    const bool group = !(chat.kind == PeerKind::channel && chat.has(RowFlag::broadcast));
    const auto level = [&](BoostFeature channel, BoostFeature group_feature) -> int32_t {
        // Without the chat's settings the needed levels are not known and stay 0.
        return summary ? summary->boost_levels[static_cast<size_t>(group ? group_feature : channel)] : 0;
    };
    const std::string members = chat.member_count == 1 ? std::string(cat_text(Text::one_member))
                                                       : cat_format(Text::n_members, std::max(chat.member_count, 0));
    ChannelAppearanceInfo info{
        .dialog = chat.id,
        .key = chat.peer_key,
        .title = chat.title.view(),
        .members = members,
        .group = group,
        .boost_level = chat.level,
        .name_level = level(BoostFeature::channel_background_icon, BoostFeature::channel_background_icon),
        .profile_level = level(BoostFeature::channel_profile_icon, BoostFeature::group_profile_icon),
        .wallpaper_level = level(BoostFeature::channel_wallpaper, BoostFeature::group_wallpaper),
        .status_level = level(BoostFeature::channel_emoji_status, BoostFeature::group_emoji_status),
        .emoji_pack_level = group ? level(BoostFeature::group_emoji_stickers, BoostFeature::group_emoji_stickers) : 0,
    };
    if (summary && group)
        info.emoji_pack = summary->emoji_set;
    colorwin_open_channel(info);
}

void colorwin_set_emoji_pack(const StickerSetRow& pack, PictureKey picture) {
    if (!state.open || !state.channel_mode)
        return;
    state.channel.emoji_pack = pack;
    state.emoji_pack_picture = pack.id == 0 ? 0 : picture;
    // A pack may come without its picture. The row is then drawn without it, and the picture is
    // asked for.
    if (pack.id != 0 && picture == 0)
        request_emoji_pack();
    colorwin_redraw(PartKind::emoji_pack);
}

// Takes the picture only while one is still missing, so an answer cannot replace a picture that is
// already there.
void colorwin_emoji_pack_loaded(int32_t id_word, PictureKey picture) {
    if (!state.open || !state.channel_mode || picture == 0 || state.emoji_pack_picture != 0
        || state.channel.emoji_pack.id == 0)
        return;
    // Only the low 32 bits of the id come back: an id of 4,294,967,301 is compared as 5. An answer
    // for a pack chosen earlier is dropped here.
    if (id_word != static_cast<int32_t>(static_cast<uint32_t>(state.channel.emoji_pack.id)))
        return;
    state.emoji_pack_picture = picture;
    colorwin_redraw(PartKind::emoji_pack);
}

// Also runs at shutdown, perhaps with no window built. The window object, the pattern and status
// lists and the flags of their requests stay, since those answers can still arrive while the
// window is closed.
void colorwin_close() {
    state.animation.stop();
    state.header_animates = false;
    state.cards.clear();
    if (state.window)
        close_dialog(state.window);
    state.open = false;
    state.gift_pages.clear();
    state.pending_pattern = 0;
    state.pending_status = false;
    state.request_pending = false;
}

bool colorwin_is_open() {
    return state.open;
}

void colorwin_refresh_look() {
    if (!state.open)
        return;
    colorwin_relayout();
    colorwin_refresh_pictures();
    colorwin_redraw(PartKind::page_tabs);
    colorwin_update_look();
}

void colorwin_refresh_pictures() {
    if (!state.open)
        return;
    // Parts that are not set up have nothing on screen to draw on and are passed over.
    for (const PartKind kind : {PartKind::name, PartKind::profile, PartKind::gifts, PartKind::emoji_status,
                                PartKind::emoji_pack, PartKind::buttons})
        if (ColorPreview* part = colorwin_part(kind); part && part->is_set_up())
            part->redraw();
    if (state.preview && state.preview->is_set_up())
        state.preview->call(MUIM_ChatView_UpdateRedraw);
}

bool colorwin_redraw_object(const mui::Area* object) {
    for (const PartKind kind : {PartKind::gifts, PartKind::name, PartKind::profile, PartKind::emoji_status}) {
        ColorPreview* part = colorwin_part(kind);
        if (!part || part != object)
            continue;
        // A part of this window gives true even when it is closed and nothing is drawn, since the
        // object has been recognised.
        if (state.open && part->is_set_up())
            part->redraw();
        return true;
    }
    return false;
}

void register_color_window(Registry& app, ColorWinHost window_host) {
    app.owns(state);
    callbacks = std::move(window_host);
    app.on_event(WCMD_BACKGROUND_EMOJIS, take_patterns);
    app.on_event(WCMD_CHANNEL_EMOJI_STATUSES, take_statuses);
    app.on_event(WCMD_STAR_GIFTS, colorwin_take_gifts);
    app.on_event(WEVT_EMOJI_STATUS_SET, take_status_set);
    app.on_event(WEVT_CHANNEL_LOOK_DONE, take_channel_done);
    app.on_pictures(Rank::window_pictures, [](const PictureRefresh& refresh) {
        // Everything is drawn again after a new colour table or look too, which may change the layout.
        if (refresh.list.everything)
            return colorwin_refresh_look();
        for (const mui::Area* object : refresh.list.objects)
            colorwin_redraw_object(object);
    });
    app.on_shutdown(Rank::close_windows, colorwin_close);
}
