/*
 * Shows an invite link's chat in a small dialog and asks the worker to join it. The worker's
 * InviteChecked answer either ends in a message or reaches joinwin_open, which copies the invite
 * into the shared `state`, fills the list from it and opens the window. Pressing the first button
 * sends ImportInvite and closes the dialog at once, so a failed join is reported later, through
 * take_join_failure, without the window. The window is built on the first open and reused, so
 * whatever depends on the invite has to be set again each time.
 */
#include "gui/features/join/join.h"

#include "base/ascii.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/window_kit.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/people.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/invites.h"

namespace {

/// A note's row holds this much; a longer text goes on over several rows.
constexpr size_t note_piece = 250;
// A note's row carries its text in two fields, `text` and `text2`; this is where the first one
// ends.
constexpr size_t note_first_half = 125;
// A blank before this offset is ignored: breaking there would give a piece that fits in the first
// half and leaves the row half empty.
constexpr size_t note_soft_break_from = 126;
constexpr size_t longest_member_name = 28;
// An emoji is stored as escape_size bytes, all within this range, so a single byte does not tell
// where its escape starts.
constexpr unsigned char escape_first = 0x80;
constexpr unsigned char escape_last = 0x9F;
constexpr size_t escape_size = 3;

// The three pointers are null until joinwin_build has run. `invite` keeps its value after the
// window closes; only `open` tells whether the dialog is showing.
struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    InviteInfo invite;
    bool open = false;
} state;

bool is_escape_byte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= escape_first && byte <= escape_last;
}

/// Moves `cut` back to the start of the emoji escape it falls into, if any.
size_t cut_before_escape(std::string_view text, size_t cut) {
    if (cut >= text.size() || !is_escape_byte(text[cut]))
        return cut;
    // Adjacent escapes form one run, so whole escapes are counted from the start of the run. With
    // a run starting at 120 and a cut at 125, (125 - 120) / 3 * 3 gives 3, and the cut moves to
    // 123.
    size_t run = cut;
    while (run > 0 && is_escape_byte(text[run - 1]))
        --run;
    return run + (cut - run) / escape_size * escape_size;
}

void add_note_piece(std::string_view piece, ListFlags flags) {
    // A cut moved back by up to two bytes makes the second half longer: a piece of 250 split at
    // 123 leaves 127 for `text2`. A piece of 125 or less leaves it empty.
    const size_t half = cut_before_escape(piece, std::min(piece.size(), note_first_half));
    state.list->call(
        MUIM_ListPanel_AddEntry,
        ListRow{.kind = ListKind::note, .flags = flags, .text = piece.substr(0, half), .text2 = piece.substr(half)});
}

/// A long text becomes several notes, broken at a blank or a line feed where there is one.
void add_note(std::string_view text, ListFlags flags) {
    while (text.size() > note_piece) {
        // One character more than fits is searched, so that a blank at offset 250 still allows a
        // full piece of 250.
        size_t cut = text.substr(0, note_piece + 1).find_last_of(" \n");
        if (cut == std::string_view::npos || cut < note_soft_break_from)
            cut = cut_before_escape(text, note_piece);
        add_note_piece(text.substr(0, cut), flags);
        text.remove_prefix(cut);
        // The blanks at the break are dropped, or the next row would start with them. This can use
        // up the text, hence the check after the loop.
        while (!text.empty() && (text.front() == ' ' || text.front() == '\n'))
            text.remove_prefix(1);
    }
    if (!text.empty())
        add_note_piece(text, flags);
}

// The order of the tests matters. With 3 samples of 120 members the "among them" text is chosen;
// with 2 samples of 2 members the plain count is, since nobody is left unnamed. A count of zero or
// less gives just the kind of chat.
std::string subtitle(const InviteInfo& invite) {
    const bool channel = invite.flags.has(InviteFlag::broadcast);
    const int32_t members = invite.participants;
    const auto listed = static_cast<int32_t>(invite.samples.size());
    if (invite.flags.has(InviteFlag::from_join_attempt))
        return {};
    if (listed > 0 && listed < members)
        return cat_format(Text::n_members_among_them, members);
    if (members <= 0)
        return std::string(cat_text(channel ? Text::peer_channel : Text::peer_group));
    if (members == 1)
        return std::string(cat_text(channel ? Text::one_subscriber : Text::one_member));
    return cat_format(channel ? Text::n_subscribers : Text::n_members, members);
}

// Approval is tested first, so a channel that needs it gets the request label too.
TextId join_label(const InviteInfo& invite) {
    if (invite.flags.has(InviteFlag::needs_approval))
        return Text::request_to_join;
    return invite.flags.has(InviteFlag::broadcast) ? Text::bar_join_channel : Text::bar_join_group;
}

void fill_list() {
    const InviteInfo& invite = state.invite;
    const bool channel = invite.flags.has(InviteFlag::broadcast);
    ListPanel& list = *state.list;
    // Quiet is held while the rows are replaced and must be released on the way out; an early
    // return in between would leave it set.
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    const std::string status = subtitle(invite);
    list.call(
        MUIM_ListPanel_AddEntry,
        ListRow{.kind = ListKind::profile, .data = invite.photo_key, .text = invite.title.view(), .text2 = status});
    if (invite.flags.has(InviteFlag::from_join_attempt))
        add_note(cat_text(Text::private_channel_notice), NoteFlag::plain | NoteFlag::grey);
    if (!invite.about.empty())
        add_note(invite.about.view(), NoteFlag::plain);
    if (invite.flags.has(InviteFlag::needs_approval))
        add_note(cat_text(channel ? Text::channel_needs_approval : Text::group_needs_approval),
                 NoteFlag::plain | NoteFlag::grey);
    if (!invite.samples.empty()) {
        std::string names;
        std::string keys;
        // Both strings are tab-separated and grow in step, so the nth name belongs to the nth key.
        for (const InviteInfo::Member& member : invite.samples) {
            names += format_text(names.empty() ? "%s" : "\t%s", cut_text(member.name.view(), longest_member_name));
            keys += format_text(keys.empty() ? "%08lx" : "\t%08lx", member.peer_key);
        }
        list.call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::avatars, .text = names, .text2 = keys});
    }
    list.set(MUIA_ListPanel_Quiet, false);
    // The labels given at build time are for a group; these replace them for the invite at hand.
    state.buttons->set(MUIA_PanelButton_Labels,
                       PanelLabels{cat_text(join_label(invite)), cat_text(Text::button_cancel)});
}

constexpr size_t longest_title = 255;

/// A title cannot show emoji: their escapes are left out.
std::string window_title(std::string_view title) {
    std::string plain;
    for (const char c : title) {
        if (!is_escape_byte(c) && plain.size() < longest_title)
            plain += c;
    }
    return plain;
}

void joinwin_close() {
    state.open = false;
    close_dialog(state.window);
}

// Button 0 is the join or request button. Cancel, or an invite with an empty hash, only closes the
// window.
void press_button() {
    const int32_t button = state.buttons->get(MUIA_PanelButton_Value);
    if (button == 0 && !state.invite.hash.empty()) {
        const bool is_group = !state.invite.flags.has(InviteFlag::broadcast);
        session.send(ImportInvite{.group = is_group, .hash = std::string(state.invite.hash.view())});
    }
    joinwin_close();
}

// The text goes in as an argument of "%s", so a percent sign in it is not taken for a format.
void tell(std::string_view text) {
    Requester_Message(gui_main_window(), {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s", text);
}

// A zero `rc` without an invite counts as a failure as well, and ends in the "invalid" text unless
// the error mentions FLOOD.
void take_invite(InviteChecked& answer) {
    const InviteInfo* invite = answer.invite.get();
    if (answer.rc != 0 || !invite) {
        // Without an answer nothing is known about the link, only that the click came to nothing.
        if (answer.rc == API_ERR_TRANSPORT)
            return tell(cat_text(Text::join_link_unanswered));
        return tell(cat_text(contains(answer.error, "FLOOD") ? Text::pay_too_many_tries : Text::join_link_invalid));
    }
    // A subscription that cannot be paid for is no way in; one with a payment form is not offered.
    if (invite->flags.has(InviteFlag::paid_without_form))
        return gui_chatview_notice(cat_text(Text::join_link_broken));
    if (invite->flags.has(InviteFlag::paid_with_form))
        return tell(cat_text(Text::join_link_paid));
    joinwin_open(*invite);
}

// The error is matched by substring, and one that is not recognised is reported as an invalid
// link. INVITE_REQUEST_SENT arrives here as an error, yet its notice tells that the request was
// sent.
void take_join_failure(InviteJoinFailed& answer) {
    if (answer.rc == 0)
        return;
    const bool group = answer.group;
    const std::string_view error = answer.error;
    // The service may have taken the join before its answer was lost: the link is not to blame.
    if (answer.rc == API_ERR_TRANSPORT)
        gui_chatview_notice(cat_text(Text::join_unanswered));
    else if (contains(error, "CHANNELS_TOO_MUCH"))
        Requester_Message(gui_main_window(), {}, cat_text(Text::too_many_communities), cat_text(Text::button_ok), "%s",
                          cat_text(Text::leave_some_first));
    else if (contains(error, "INVITE_REQUEST_SENT"))
        gui_chatview_notice(cat_text(group ? Text::request_sent_group : Text::request_sent_channel));
    else if (contains(error, "USERS_TOO_MUCH"))
        gui_chatview_notice(cat_text(Text::join_too_many_members));
    else
        gui_chatview_notice(cat_text(Text::join_link_invalid));
}

void joinwin_build() {
    state.window = add_dialog({.title = Text::bar_join_group, .id = "CVIV", .width = 25, .close_id = RID_JOIN_CLOSE},
                              list_row(state.list, MUIA_ListPanel_FitContent(true)),
                              button_row(state.buttons, {Text::bar_join_group, Text::button_cancel}, RID_JOIN_BUTTONS));
}

} // namespace

void register_join(Registry& app) {
    app.owns(state);
    app.on_id(RID_JOIN_BUTTONS, press_button);
    app.on_id(RID_JOIN_CLOSE, joinwin_close);
    app.on<InviteChecked>(take_invite);
    app.on<InviteJoinFailed>(take_join_failure);
    app.on_pictures(Rank::any, [](const PictureRefresh&) { joinwin_redraw(); });
    app.on_shutdown(Rank::close_windows, joinwin_close);
}

// Pictures may arrive before the first open, when `list` is still null; `open` is true only once
// the window has been built.
void joinwin_redraw() {
    if (state.open)
        state.list->call(MUIM_ListPanel_RedrawPictures);
}

void joinwin_open(const InviteInfo& invite) {
    joinwin_close();
    if (!state.window)
        joinwin_build();
    // The copy must come before fill_list, which reads the invite from `state`; press_button later
    // takes the hash from it too.
    state.invite = invite;
    state.window->set(MUIA_Window_Title, window_title(invite.title.view()));
    fill_list();
    open_dialog(state.window);
    state.open = true;
}
