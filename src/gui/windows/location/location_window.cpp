/*
 * Runs one reused dialog out of the single state `loc`. An opening, a new search, its answer and a
 * click on a place each change that state and then have the list built anew from it. Searches and
 * answers are paired by a number, and a press on "Send" without a chosen place is remembered until
 * the answer comes. `loc.chat` tells whether the window is in use, and closing resets it.
 */
#include "gui/windows/location/location_window.h"

#include "base/ascii.h"
#include "base/text_cut.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/editor/text_edit.h"
#include "texts/location.h"
#include "worker/protocol/places.h"

#include <array>
#include <utility>

namespace {

constexpr int32_t search_size = 121; ///< One more than the most bytes.
constexpr size_t most_rows = 64;
constexpr size_t shown_address = 96;

enum class SearchState { idle, searching, nothing_found, failed, results };

struct {
    mui::Window* window = nullptr;
    TextEdit* search = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;

    DialogIndex chat = no_dialog;
    int32_t search_number = 0; ///< Of the latest search; every search and every opening counts it up.
    SearchState search_state = SearchState::idle;
    std::string searched;         ///< What the latest search looks for.
    bool send_when_found = false; ///< "Send" was pressed before the latest search had its answer.
    std::vector<PlaceEntry> places;
    // Index into `places`, or -1 for none. Whatever replaces `places` has to set it anew, since
    // `fill_list` and `locwin_send` index with it after testing only the sign.
    int32_t chosen = -1;
    std::array<int8_t, most_rows> row_map{}; ///< Each row's place, -1 for other rows.
} loc;

std::string_view title_of(const PlaceEntry& place) {
    return place.name.view().empty() ? cat_text(Text::locwin_coordinates) : place.name.view();
}

// Fills `row_map` alongside the rows. With three results and the first chosen, rows 0 and 1 are
// the chosen place's title and map, row 2 is the heading of the results, and rows 3 to 5 map to
// places 0 to 2.
void fill_list() {
    ListPanel& list = *loc.list;
    loc.row_map.fill(-1);
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    size_t rows = 0;
    const auto add = [&](const ListRow& row, int32_t place = -1) {
        // A row past the map is still listed, but `click_row` ignores it.
        if (rows < most_rows)
            loc.row_map[rows] = static_cast<int8_t>(place);
        ++rows;
        list.call(MUIM_ListPanel_AddEntry, row);
    };
    if (loc.chosen >= 0) {
        const PlaceEntry& place = loc.places[loc.chosen];
        add(header_row(title_of(place)));
        add({.kind = ListKind::photo, .value = -1, .data = place.map_key, .flags = PhotoFlag::map});
    }
    static constexpr TextId notes[] = {Text::locwin_hint, Text::locwin_searching, Text::locwin_nothing,
                                       Text::locwin_failed};
    // The state is the index into `notes`, so the texts must keep the order of `SearchState`:
    // `idle` is 0 and takes the hint, `failed` is 3. `results` has no text and would read past the
    // end.
    if (loc.search_state != SearchState::results)
        add(note_row(cat_text(notes[static_cast<int>(loc.search_state)])));
    // `search` leaves the old places alone, so they stay listed, and can still be clicked, while a
    // new search runs.
    const bool lists_results =
        loc.search_state == SearchState::results || (loc.search_state == SearchState::searching && !loc.places.empty());
    bool named = false;
    if (lists_results) {
        add(header_row(cat_text(Text::locwin_results)));
        for (size_t index = 0; index < loc.places.size(); ++index) {
            const PlaceEntry& place = loc.places[index];
            named = named || !place.name.view().empty();
            const std::string details = place.name.view().empty()
                                            ? std::string(place.coordinate_text.view())
                                            : format_text("%s\t%s", cut_text(place.address.view(), shown_address),
                                                          place.coordinate_text.view());
            add({.kind = ListKind::site,
                 .value = Icon::location,
                 .data = static_cast<uint32_t>(index),
                 .flags = ListFlag::color(static_cast<int32_t>(index) == loc.chosen ? 5 : 3),
                 .text = title_of(place),
                 .text2 = details},
                static_cast<int32_t>(index));
        }
    }
    if (named)
        add(note_row(cat_text(Text::locwin_attribution)));
    list.set(MUIA_ListPanel_Quiet, false);
}

void search() {
    if (!loc.window || loc.chat == no_dialog || !gui_has_worker())
        return;
    std::string text(trim(loc.search->get(MUIA_String_Contents)));
    if (text.empty())
        return;
    text = cut_text(text, search_size - 1);
    loc.search_state = SearchState::searching;
    loc.searched = text;
    // A press of "Send" belongs to one search, so `locwin_send` has to set this after calling
    // here.
    loc.send_when_found = false;
    ++loc.search_number;
    fill_list();
    // The worker tells coordinates from names itself.
    gui_send_cmd1(WCMD_PLACE_SEARCH, loc.search_number, text);
}

void locwin_search_result(WorkerMsg& event) {
    if (event.a != loc.search_number || loc.chat == no_dialog || !is_open(loc.window))
        return;
    // Cleared before the answer is looked at, so a failed search leaves neither places nor a
    // choice that points into them.
    loc.places.clear();
    loc.chosen = -1;
    auto* list = event.data.get<PlaceList>();
    if (event.rc != 0 || !list) {
        loc.search_state = SearchState::failed;
    } else {
        loc.places = std::move(list->places);
        if (loc.places.size() > PlaceList::most_places)
            loc.places.resize(PlaceList::most_places);
        loc.search_state = loc.places.empty() ? SearchState::nothing_found : SearchState::results;
        // The first result is chosen at once, so "Send" works without a click.
        loc.chosen = loc.places.empty() ? -1 : 0;
    }
    fill_list();
    // Typed coordinates, which the worker answers at once, go as soon as they are read; a name's places wait for the
    // user's choice.
    const bool typed_point = loc.places.size() == 1 && loc.places.front().name.view().empty();
    // The exchange stands first so that any answer uses up the press. The id is the one the button
    // raises, so both go the same way.
    if (std::exchange(loc.send_when_found, false) && typed_point)
        app_return_id(RID_LOCATION_SEND);
}

void click_row() {
    const int32_t row = loc.list->get(MUIA_ListPanel_EventEntry);
    if (row < 0 || row >= static_cast<int32_t>(most_rows))
        return;
    // Headings, notes and the map have -1 here, so a click on them changes nothing.
    const int32_t place = loc.row_map[row];
    if (place < 0 || place >= static_cast<int32_t>(loc.places.size()))
        return;
    loc.chosen = place;
    fill_list();
    // The keys stay with the search, so that Return searches again.
    loc.window->set(MUIA_Window_ActiveObject, loc.search);
}

void press_buttons() {
    // Buttons count from 0 in the order given to `button_row`: "Send", then "Cancel".
    if (loc.buttons->get(MUIA_PanelButton_Value) == 0)
        app_return_id(RID_LOCATION_SEND);
    else
        locwin_close();
}

void locwin_build() {
    auto field = text_field(loc.search, search_size, MUIA_TextEdit_Placeholder(cat_text(Text::locwin_search)));
    field->on(MUIA_String_Acknowledge, raises(RID_LOCATION_SEARCH));
    loc.window = add_dialog({.title = Text::locwin_title, .id = "CVGB", .width = 30, .height = 75},
                            search_group(std::move(field)),
                            list_row(loc.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_LOCATION_ROW))),
                            button_row(loc.buttons, {Text::files_send, Text::button_cancel}, RID_LOCATION_BUTTONS));
    loc.window->on(MUIA_Window_CloseRequest, [](auto&&...) { locwin_close(); });
    // A right click on "Send" offers the send options.
    loc.buttons->set(MUIA_PanelButton_ContextClicks, 1);
    loc.buttons->on(MUIA_PanelButton_ContextClicks, raises(RID_LOCATION_SEND_OPTIONS));
}

void locwin_refresh(const PictureRefresh&) {
    if (is_open(loc.window) && loc.chosen >= 0)
        loc.list->call(MUIM_ListPanel_RedrawPictures);
}

} // namespace

void locwin_open(DialogIndex chat) {
    if (!loc.window)
        locwin_build();
    // Has to come before the chat is set, because closing resets it to `no_dialog`.
    locwin_close();
    loc.chat = chat;
    loc.search->set(MUIA_String_Contents, std::string_view{});
    loc.places.clear();
    loc.chosen = -1;
    loc.search_state = SearchState::idle;
    loc.searched.clear();
    loc.send_when_found = false;
    ++loc.search_number; // an answer still on its way is dropped
    fill_list();
    open_dialog(loc.window, loc.search);
}

void locwin_close() {
    close_dialog(loc.window);
    // This is enough to stop searches, late answers and sending; the places and texts stay until
    // the next opening clears them.
    loc.chat = no_dialog;
}

DialogIndex locwin_current_chat() {
    return loc.chat;
}

PanelButton* locwin_buttons() {
    return loc.buttons;
}

bool locwin_send(int32_t reply_to) {
    if (!loc.window || loc.chat == no_dialog || !gui_has_worker())
        return false;
    if (loc.chosen < 0) {
        // What the field holds now is looked for, unless it is being looked for already: typed coordinates then go
        // with their answer.
        const std::string text(cut_text(trim(loc.search->get(MUIA_String_Contents)), search_size - 1));
        // The text was trimmed and cut as in `search`, so an unchanged field compares equal and
        // does not start the same search twice.
        if (loc.search_state != SearchState::searching || text != loc.searched)
            search();
        // With an empty field just after opening, `search` does nothing, the state stays `idle`
        // and the press is forgotten.
        loc.send_when_found = loc.search_state == SearchState::searching;
        return false;
    }
    // The message gets its own copy of the place. If it can't be handed over, the window stays
    // open with the choice kept, so "Send" can be pressed again.
    if (!gui_send_cmd_block(WCMD_SEND_LOCATION, loc.chat, reply_to, attach(PlaceEntry(loc.places[loc.chosen]))))
        return false;
    locwin_close();
    return true;
}

void register_location_window(Registry& app) {
    app.owns(loc);
    app.on_id(RID_LOCATION_SEARCH, search);
    app.on_id(RID_LOCATION_ROW, click_row);
    app.on_id(RID_LOCATION_BUTTONS, press_buttons);
    app.on_event(WEVT_PLACES, locwin_search_result);
    app.on_pictures(Rank::window_pictures, locwin_refresh);
    app.on_shutdown(Rank::close_windows, locwin_close);
}
