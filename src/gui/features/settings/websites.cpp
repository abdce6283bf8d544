// "Connected websites": where the user logged in with the account, and logging them out.

#include "worker/protocol/records/websites.h"
#include "base/format.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/features/settings/account_lists.h"
#include "gui/features/settings/settings.h"
#include "gui/kit/composed_texts.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/session.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/timer.h"
#include "platform/system/clock.h"
#include "texts/settings.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/profile_actions.h"

#include <algorithm>
#include <memory>

namespace {

// take_row drops rows beyond this count, so the shown list and gui_website_count never go above
// 64.
constexpr size_t most_websites = 64;
// In seconds. It sets both the age at which a held list is asked for again and the time of the
// next automatic reload.
constexpr uint32_t reload_after = 60;
// Negative, so that it can't collide with an index into the shown websites, which the other
// clickable rows carry.
constexpr int32_t disconnect_all_row = -2;

struct {
    // Kept whole while a new list arrives in staging, so the window and the count go on working
    // with the last complete list.
    std::vector<Website> shown;   ///< Newest first.
    std::vector<Website> staging; ///< While a list arrives.
    int32_t token = 0;            ///< Of the request under way, or of the last one.
    bool pending = false;
    bool loading = false;      ///< The window shows "Loading..." until the next list.
    int32_t disconnecting = 0; ///< Disconnections that wait for their answer, with the window asleep.
    uint32_t load_time = 0;
    // Set only when a list arrives with the window open; 0 means that tick has nothing to reload
    // yet.
    uint32_t reload_time = 0;
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    RowActions<int32_t> rows;
    mui::Timer timer;
} state;

std::string bot_name(const Website& site) {
    return site.bot ? txt_to_plain(site.bot->title.view()) : std::string();
}

void gui_websites_timer(bool on) {
    if (!on)
        return state.timer.stop();
    if (!state.timer.is_running())
        state.timer.start(1s, [] { app_return_id(RID_WEBSITES_TICK); });
}

// The row carries its index in state.shown, so the rows must be filled again whenever that list
// changes; otherwise a click would reach another website.
void add_website_row(int32_t index) {
    const Website& site = state.shown[index];
    const std::string details = gui_join_three(site.browser, site.platform, site.region);
    // With no browser, platform or region known, the domain is repeated, so that the part before
    // the date is not blank.
    const std::string summary = details.empty() ? site.domain : details;
    const std::string text2 =
        format_text("%s\t%s \xB7 %s", site.domain, summary, gui_session_date_text(static_cast<UnixTime>(site.date)));
    const std::string name = site.bot ? std::string(site.bot->title.view()) : "?";
    // Only a website with a hash gets the close button, since the hash is what a disconnection is
    // sent with.
    state.rows.add({.kind = ListKind::site,
                    .data = site.bot ? static_cast<uint32_t>(site.bot->peer_key) : 0,
                    .flags = SiteFlag::website | (site.hash != 0 ? SiteFlag::close_button : 0),
                    .text = name,
                    .text2 = text2},
                   index);
}

void gui_websites_list_fill() {
    if (!state.list)
        return;
    // Named so that it lives until the function returns, by whichever path; an unnamed temporary
    // would end before the first row is added.
    const ListRefill refill = state.rows.refill(*state.list);
    if (state.loading) {
        state.rows.add(note_row(cat_text(Text::loading), NoteFlag::plain | NoteFlag::grey));
        return;
    }
    if (state.shown.empty()) {
        state.rows.add(note_row(cat_text(Text::websites_note),
                                NoteFlag::plain | NoteFlag::grey | NoteFlag::left_aligned | NoteFlag::spacious));
        return;
    }
    state.rows.add({.kind = ListKind::action,
                    .value = Icon::info_block,
                    .flags = ActionFlag::danger,
                    .text = cat_text(Text::websites_disconnect_all)},
                   disconnect_all_row);
    state.rows.add(note_row(cat_text(Text::websites_note)));
    state.rows.add(header_row(cat_text(Text::websites_logged_in)));
    for (int32_t index = 0; index < std::ssize(state.shown); ++index)
        add_website_row(index);
}

void gui_websites_refresh() {
    // With a list loaded at 1000, calls up to 1058 only redraw what is held, and from 1059 on they
    // ask again. The reload that take_end plans for 1060 therefore always gets past this test.
    if (current_unix_seconds() < state.load_time + reload_after - 1)
        return gui_websites_list_fill();
    // tick comes here every second once the reload is due; the pending flag keeps it from sending
    // a new request each time.
    if (!state.pending)
        gui_websites_request();
}

void gui_disconnect_website(int32_t index) {
    if (index < 0 || index >= std::ssize(state.shown))
        return;
    const Website& site = state.shown[index];
    const std::string name = bot_name(site);
    const std::string label = name.empty() ? std::string() : cat_format(Text::websites_block_bot, name);
    RequesterCheck block{.label = label};
    if (Requester_MessageCheck(state.window, RequesterFlag::warning, cat_text(Text::websites_disconnect_title),
                               cat_text(Text::websites_disconnect_buttons), block,
                               cat_text(Text::websites_disconnect_question), site.domain)
        != 1)
        return;
    // Only a request that was sent is counted, and only the first one puts the window to sleep.
    // With two under way the count goes 0, 1, 2; take_reset brings it back to 1 and then 0, and
    // wakes the window at 0.
    if (session.send(DisconnectWebsite{.hash = site.hash}) && state.disconnecting++ == 0)
        gui_show_pending(state.window, cat_text(Text::websites_title), true);
    // Sent separately from the disconnection and not counted in state.disconnecting, so the window
    // does not wait for it.
    if (block.checked && site.bot)
        session.send(BlockPeer{.chat = site.bot->id});
}

void disconnect_all() {
    if (Requester_Message(state.window, RequesterFlag::warning, cat_text(Text::websites_disconnect_all_title),
                          cat_text(Text::websites_disconnect_buttons), "%s",
                          cat_text(Text::websites_disconnect_all_question))
        != 1)
        return;
    if (!session.send(DisconnectWebsite{.all = true}))
        return;
    // Shares the count with the single disconnections, so the window wakes only after the last
    // answer of either kind.
    if (state.disconnecting++ == 0)
        gui_show_pending(state.window, cat_text(Text::websites_title), true);
    // Hides the rows behind the loading note but leaves state.shown as it is, so the count changes
    // only once a new list has come.
    state.loading = true;
    gui_websites_list_fill();
}

void show_details(int32_t index) {
    const Website& site = state.shown[index];
    const std::string browser = gui_join_three(site.browser, site.platform, {});
    std::vector<DetailLine> lines = {
        {Icon::devices, Text::details_browser, browser},
        {Icon::websites, Text::details_ip_address, site.ip},
        {Icon::location, Text::details_location, site.region},
    };
    const DetailHead head{.picture = site.bot ? static_cast<uint32_t>(site.bot->peer_key) : 0,
                          .title = bot_name(site),
                          .subtitle = site.domain};
    const bool can_disconnect = site.hash != 0;
    const std::optional<int> answer = gui_detail_sheet(
        state.window, head, lines, cat_text(can_disconnect ? Text::websites_disconnect_done : Text::done_button),
        can_disconnect ? 1u : 0u);
    // Answer 0 means "disconnect" only when that button was offered. gui_disconnect_website then
    // asks for confirmation itself.
    if (can_disconnect && answer == 0)
        gui_disconnect_website(index);
}

void click_row() {
    const std::optional<int32_t> row = state.rows.clicked();
    if (!row)
        return;
    // Must come before the range check, which would reject this negative value.
    if (*row == disconnect_all_row)
        return disconnect_all();
    if (*row < 0 || *row >= std::ssize(state.shown))
        return;
    if (state.list->get(MUIA_ListPanel_EventKind) == ListEvent::button)
        gui_disconnect_website(*row);
    else
        show_details(*row);
}

void tick() {
    // This is what ends the timer after the window is closed: the first tick that finds it closed
    // stops it.
    if (!is_open(state.window))
        return gui_websites_timer(false);
    if (state.reload_time != 0 && state.reload_time <= current_unix_seconds())
        gui_websites_refresh();
}

/// Five fields separated by tabs; missing ones stay empty.
void split_details(Website& site, std::string_view text) {
    // The order is that of the fields in the text. For example "a", "b", nothing and "c" with tabs
    // between them give domain a, browser b, an empty platform, ip c and an empty region.
    std::string* fields[] = {&site.domain, &site.browser, &site.platform, &site.ip, &site.region};
    for (std::string* field : fields) {
        const size_t tab = text.find('\t');
        *field = std::string(text.substr(0, tab));
        if (tab == std::string_view::npos) {
            // The last field has taken all that was left; emptying the text makes the remaining
            // fields empty instead of repeating it.
            text = {};
            continue;
        }
        text.remove_prefix(tab + 1);
    }
}

void take_row(WebsiteRow& row) {
    if (state.staging.size() >= most_websites)
        return;
    Website& site = state.staging.emplace_back();
    site.hash = row.hash;
    site.date = row.active;
    site.bot = std::move(row.bot);
    split_details(site, row.details);
}

void take_end(WebsitesEnd& end) {
    // Each request raises the token, so the end of an earlier request is ignored and can't replace
    // the list with half of a newer one.
    if (end.tag != state.token)
        return;
    state.pending = false;
    // A failed request leaves the shown list and its load time as they were.
    if (end.rc != 0) {
        state.staging.clear();
        return;
    }
    state.load_time = current_unix_seconds();
    const bool open = is_open(state.window);
    // Has to run before the shown list is cleared, because it compares hashes with it. A website
    // counts as known only if its row was really on screen, so not while the loading note stood
    // there.
    for (Website& site : state.staging) {
        site.known = open && !state.loading
                     && std::ranges::any_of(state.shown, [&](const Website& shown) { return shown.hash == site.hash; });
    }
    state.shown.clear();
    // Inserts each website before the first strictly older one, so equal dates keep their order of
    // arrival: dates 30, 50, 30 end as 50, 30, 30 with the later 30 last.
    for (Website& site : state.staging) {
        const auto place =
            std::ranges::find_if(state.shown, [&](const Website& shown) { return shown.date < site.date; });
        state.shown.insert(place, std::move(site));
    }
    state.staging.clear();
    // Called after the new list is in place, because gui_website_count reads its size.
    gui_settings_refresh_if_open();
    if (open) {
        state.loading = false;
        state.reload_time = state.load_time + reload_after;
        gui_websites_list_fill();
    }
}

/// The window wakes with the last answer; a failure is told over it, naming what was asked for, and the website
/// stays until the service says it is gone.
void take_reset(WebsiteDisconnected& answer) {
    if (state.disconnecting > 0 && --state.disconnecting == 0)
        gui_show_pending(state.window, cat_text(Text::websites_title), false);
    if (answer.rc != 0) {
        gui_tell_refusal(
            is_open(state.window) ? state.window : nullptr, cat_text(Text::websites_title), answer.rc,
            answer.error.substr(0, 200),
            cat_text(answer.all ? Text::websites_disconnect_refused : Text::website_disconnect_refused),
            cat_text(answer.all ? Text::websites_disconnect_unanswered : Text::website_disconnect_unanswered));
    }
    // After disconnecting all, or after a failure that names no website, there is no single row to
    // correct, so the whole list is asked for again.
    if (answer.all || (answer.rc != 0 && answer.hash == 0)) {
        // Any list under way becomes stale with the new token. If the new request can't be sent, a
        // flag left set would keep gui_websites_refresh waiting for an end that take_end ignores.
        state.pending = false;
        state.loading = false;
        gui_websites_request();
        return;
    }
    if (answer.rc != 0)
        return;
    // Found by hash and not by row, since the list may have been replaced or shortened while the
    // answer was under way.
    const auto site =
        std::ranges::find_if(state.shown, [&](const Website& shown) { return shown.hash == answer.hash; });
    if (site == state.shown.end())
        return;
    state.shown.erase(site);
    gui_settings_refresh_if_open();
    gui_websites_list_fill();
}

} // namespace

// Counts the last complete list: 0 before the first one arrives, and unchanged while another is
// loading.
int32_t gui_website_count() {
    return static_cast<int32_t>(state.shown.size());
}

void gui_websites_request() {
    // Raised before sending, and even if the send fails, so that no earlier request can complete
    // any more; its rows collected so far are dropped as well.
    ++state.token;
    state.staging.clear();
    if (session.send(WebsitesWanted{.tag = state.token}))
        state.pending = true;
}

void gui_websites_window_open() {
    // The window is built at the first opening and used again later.
    if (!state.window) {
        state.window =
            add_dialog({.title = Text::websites_title, .id = "CVWB", .width = 30, .height = 60},
                       list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_WEBSITES_ENTRY))),
                       closing_button_row(Text::button_close));
    }
    // Forgets the marks of the last time the window was open; take_end sets them anew for lists
    // that arrive while it stays open.
    for (Website& site : state.shown)
        site.known = false;
    // Shows what is held at once. The refresh at the end then either redraws it or asks for a
    // newer list, which replaces it on arrival.
    gui_websites_list_fill();
    open_dialog(state.window, state.list);
    gui_websites_timer(true);
    gui_websites_refresh();
}

void register_websites(Registry& app) {
    app.owns(state);
    app.on<WebsiteRow>(take_row);
    app.on<WebsitesEnd>(take_end);
    app.on<WebsiteDisconnected>(take_reset);
    app.on_id(RID_WEBSITES_ENTRY, click_row);
    app.on_id(RID_WEBSITES_TICK, tick);
}
