/*
 * Lists one chat's media of one kind in place of the info panel's profile, page by page, and opens
 * what a clicked row stands for. Showing the panel resets the state and requests the first page;
 * an accepted page appends its rows, moves the offset on and asks for the next one while the list
 * still needs more. A row's number in the list panel is also its index in the targets, so the two
 * are filled and cleared together. The header belongs to the info panel: its title, visibility and
 * back button are noted when the media first appear and put back when they are hidden.
 */
#include "gui/features/shared_media/shared_media.h"

#include "base/ascii.h"
#include "core/service_results.h"
#include "core/time.h"
#include "gui/app/registry.h"
#include "gui/chat/common/number_formats.h"
#include "gui/chat/list/chat_list.h"
#include "gui/kit/external.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/info_hooks.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "texts/people.h"
#include "worker/protocol/records/shared_media.h"

#include <array>

namespace {

// Indexed by the value of MediaTab, so the order must follow that enumeration; an added kind needs
// its title at the same place.
constexpr std::array<TextId, media_tab_count> tab_titles = {
    Text::media_photos, Text::media_videos, Text::media_files, Text::media_music,
    Text::media_links,  Text::media_voice,  Text::media_gifs,  Text::media_polls,
};
constexpr size_t most_rows = 2000;

/// What a row of the list opens.
struct RowTarget {
    int32_t message_id = 0; ///< 0 opens nothing.
    std::string link;
    PictureKey photo = 0; ///< Shown in the viewer rather than found in the chat.
};

/// A link without a page title is named by its host: from after "://" up to the first "/", without "www.".
std::string_view host_of(std::string_view link) {
    if (const size_t scheme = link.find("://"); scheme != std::string_view::npos)
        link.remove_prefix(scheme + 3);
    // Without a slash, find gives npos and the whole text stays.
    link = link.substr(0, link.find('/'));
    if (link.size() > 4 && to_lower(link.substr(0, 4)) == "www.")
        link.remove_prefix(4);
    // Still a view into the caller's text, which has to outlive it.
    return link;
}

struct {
    // Empty while the panel is hidden; requests, answers and hiding then do nothing.
    std::optional<MediaTab> shown;
    DialogIndex chat = no_dialog;
    bool loading = false;
    bool at_end = false;
    int32_t offset_id = 0; ///< Where the next page starts.
    // The month of the last header added, kept across pages so that a month split between two
    // pages gets one header. No real month gives -1, so the first item always gets one.
    int32_t last_month = -1;
    std::vector<RowTarget> targets; ///< By row.
    std::string header_title;       ///< What the panel's header said before.
    bool header_shown = false;
    bool header_back = false;
} state;

/// The info panel's parts, from when the main window is built.
struct {
    ChatList* header = nullptr;
    mui::Group* info_list_group = nullptr;
    mui::Group* media_group = nullptr;
    ListPanel* media_panel = nullptr;
} parts;

// Usable only after connect_panel has run; before that the pointer is null.
ListPanel& panel() {
    return *parts.media_panel;
}

void gui_media_request_page() {
    if (!state.shown || state.loading || state.at_end)
        return;
    // Takes the result of the send, so a request that could not be sent does not block the next
    // attempt.
    state.loading = session.send(MediaPageWanted{.chat = state.chat, .tab = *state.shown, .offset = state.offset_id});
}

void gui_media_list_add(const ListRow& row, RowTarget target = {}) {
    const int32_t index = panel().call(MUIM_ListPanel_AddEntry, row);
    // The row is already in the list here; beyond the limit it just gets no target, and open_row
    // does nothing for it.
    if (index < 0 || static_cast<size_t>(index) >= most_rows)
        return;
    if (state.targets.size() <= static_cast<size_t>(index))
        state.targets.resize(index + 1);
    // Month headers store an empty target too, which keeps the indexes in step with the rows.
    state.targets[index] = std::move(target);
}

void add_month_header(UnixTime date) {
    const CivilDate day = time_civil_from_days(time_local_day(date));
    // Numbers the months without gaps between years: March 2024 gives 2024 * 12 + 3 - 1 = 24290.
    // Only a change from the previous item is noticed, so items have to come grouped by month.
    const int32_t month = day.year * 12 + day.month - 1;
    if (month == state.last_month)
        return;
    state.last_month = month;
    const std::string title = time_format_date("%B %Y", time_days_from_civil({day.year, day.month, 1}));
    gui_media_list_add(header_row(title, HeaderFlag::title));
}

std::string size_text(int32_t size) {
    // A negative size is shown as no text; the cast would turn it into a huge number.
    return size < 0 ? std::string() : format_size(static_cast<uint32_t>(size));
}

void add_item(const MediaListItem& item) {
    // Before the item's own row, so that the header stands above it.
    add_month_header(item.date);
    RowTarget target{.message_id = item.id};
    const std::string date = time_format_date(cat_text(Text::day_year_template), time_local_day(item.date));
    switch (*state.shown) {
    case MediaTab::photos:
    case MediaTab::videos:
    case MediaTab::gifs: {
        // Only photos get a viewer target. Videos and GIFs keep just the message id, so a click on
        // them goes to the message in the chat.
        if (*state.shown == MediaTab::photos)
            target.photo = item.photo_key;
        const std::string label = item.duration > 0 ? format_minutes(item.duration) : std::string();
        gui_media_list_add(
            {.kind = ListKind::tile, .data = item.photo_key ? item.photo_key : item.thumbnail_key, .text = label},
            std::move(target));
        break;
    }
    case MediaTab::links: {
        target.link = item.link.str();
        const std::string details = format_text("%s\t%s", item.text.view(), item.link.view());
        gui_media_list_add({.kind = ListKind::link,
                            .data = item.photo_key,
                            .text = item.title.empty() ? std::string(host_of(item.link.view())) : item.title.str(),
                            .text2 = details},
                           std::move(target));
        break;
    }
    case MediaTab::polls:
        gui_media_list_add({.kind = ListKind::action, .value = Icon::poll, .text = item.title, .text2 = date},
                           std::move(target));
        break;
    default: {
        // Files, music and voice messages share this case; all but the files are flagged as audio.
        const bool audio = *state.shown != MediaTab::files;
        const std::string details = format_text("%s\t%s", size_text(item.size), date);
        gui_media_list_add({.kind = ListKind::file,
                            .data = item.thumbnail_key,
                            .flags = audio ? FileFlag::audio : 0,
                            .text = item.title,
                            .text2 = details},
                           std::move(target));
        break;
    }
    }
}

void take_page(const MediaPage& answer) {
    const MediaList* page = answer.page.get();
    // Drops answers for a hidden panel, another chat or another kind. The offset also rejects a
    // second copy of a page that has already moved it on.
    if (!state.shown || answer.chat != state.chat || answer.tab != to_underlying(*state.shown)
        || answer.offset != state.offset_id)
        return;
    state.loading = false;
    if (!page) {
        // Not the end of the list: opening the tab again asks once more.
        const std::string why = gui_refusal_text(answer.error.empty() ? API_ERR_TRANSPORT : API_ERR_RPC, answer.error,
                                                 cat_text(Text::media_refused), cat_text(Text::media_unanswered));
        panel().set(MUIA_ListPanel_EmptyText, why);
        return;
    }
    // A last id equal to the current offset would request the same page again without end, so it
    // counts as the end, like an empty page. Any items of such a page are still added below.
    if (page->items.empty() || page->last_id == 0 || page->last_id == state.offset_id)
        state.at_end = true;
    else
        state.offset_id = page->last_id;
    panel().set(MUIA_ListPanel_Quiet, true);
    for (const MediaListItem& item : page->items)
        add_item(item);
    panel().set(MUIA_ListPanel_Quiet, false);
    panel().set(MUIA_ListPanel_EmptyText, cat_text(Text::media_none));
    // A need reported while the page was loading was ignored by gui_media_request_page, so it is
    // looked at again now that loading is over.
    if (panel().get(MUIA_ListPanel_NeedMore))
        gui_media_request_page();
}

void open_row() {
    const int32_t index = panel().get(MUIA_ListPanel_EventEntry);
    if (index < 0 || static_cast<size_t>(index) >= state.targets.size())
        return;
    // A copy, so that it stays valid even if one of the calls below leads to the targets being
    // cleared.
    const RowTarget target = state.targets[index];
    if (target.message_id == 0)
        return;
    if (!target.link.empty()) {
        // An address without a scheme gets one, since a message may hold just the host and path.
        gui_open_address(contains(target.link, "://") ? target.link : "https://" + target.link);
        return;
    }
    if (target.photo != 0)
        return open_photo(target.photo);
    gui_chatlist_select_chat(state.chat, target.message_id);
}

/// The one that comes is shown before the other goes: with nothing in the panel for a moment, the window would shrink.
void show_panels(bool media) {
    mui::Group* coming = media ? parts.media_group : parts.info_list_group;
    mui::Group* going = media ? parts.info_list_group : parts.media_group;
    show_object(coming, true);
    show_object(going, false);
}

bool close_panel() {
    // Read before hiding, which resets it; the result tells the caller whether there was a panel
    // to close.
    const bool was_shown = state.shown.has_value();
    gui_media_panel_hide();
    return was_shown;
}

void connect_panel(const MainWindow& window) {
    parts = {.header = window.info_header,
             .info_list_group = window.info_list_group,
             .media_group = window.media_group,
             .media_panel = window.media_panel};
    panel().on(MUIA_ListPanel_EventCount, raises(RID_MEDIA_ENTRY_CLICKED));
    panel().on(MUIA_ListPanel_NeedMore, true, raises(RID_MEDIA_NEED_MORE));
}

} // namespace

void register_shared_media(Registry& app) {
    app.owns(state);
    app.on(open_shared_media, gui_media_panel_show);
    app.owns(parts);
    on_main_window(app, connect_panel);
    app.on<MediaPage>(take_page);
    app.on_id(RID_MEDIA_ENTRY_CLICKED, open_row);
    app.on_id(RID_MEDIA_NEED_MORE, gui_media_request_page);
    app.on(info_overlay_closer, close_panel);
    app.on(chat_removed, [](DialogIndex chat) {
        if (chat == state.chat)
            gui_media_panel_hide();
    });
}

void gui_media_panel_show(MediaTab tab, DialogIndex chat) {
    ChatList& header = *parts.header;
    // Only when coming from the profile. On a change from one kind to another the header already
    // shows a media title, and saving that would lose the profile's own.
    if (!state.shown) {
        state.header_title = std::string(header.get(MUIA_ChatList_Title));
        state.header_shown = header.get(MUIA_ShowMe);
        state.header_back = header.get(MUIA_ChatList_BackButton);
    }
    // Everything not named here returns to its default: no targets, offset 0, not loading, not at
    // the end. An answer still due for the old kind no longer holds up the first request.
    state = {.shown = tab,
             .chat = chat,
             .header_title = state.header_title,
             .header_shown = state.header_shown,
             .header_back = state.header_back};
    panel().call(MUIM_ListPanel_Clear);
    // Blank until the first answer, so the panel does not say there is nothing before that is
    // known.
    panel().set(MUIA_ListPanel_EmptyText, "");
    header.set(MUIA_ChatList_Title(cat_text(tab_titles[to_underlying(tab)])), MUIA_ChatList_BackButton(true));
    show_object(&header, true);
    show_panels(true);
    gui_media_request_page();
}

void gui_media_panel_hide() {
    if (!state.shown)
        return;
    ChatList& header = *parts.header;
    // The saved header values live in the state, so they are put back before it is reset.
    header.set(MUIA_ChatList_Title(state.header_title), MUIA_ChatList_BackButton(state.header_back));
    show_object(&header, state.header_shown);
    state = {.chat = state.chat};
    panel().call(MUIM_ListPanel_Clear);
    show_panels(false);
}
