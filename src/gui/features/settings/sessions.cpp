// "Active sessions": this device, the others, and ending them.

#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/settings/settings_state.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/settings.h"
#include "worker/protocol/account.h"

#include <memory>

namespace {

constexpr int32_t all_others = -1;

struct {
    std::unique_ptr<SessionList> sessions; ///< None until the worker has sent them.
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    RowActions<int32_t> rows; ///< The session's index, or `all_others`.
} state;

void gui_session_row_add(int32_t index) {
    const SessionRow& session = state.sessions->rows[index];
    const std::string_view place = session.country.view();
    const std::string app = format_text("%s %s", session.app_name.view(), session.app_version.view());
    const std::string details = format_text("%s\t%s", app, place);
    state.rows.add({.kind = ListKind::site,
                    .value = static_cast<int32_t>(Icon::device_linux),
                    .flags = 1 | ListFlag::color(4),
                    .text = session.device_model.view(),
                    .text2 = details},
                   index);
}

void gui_sessions_list_fill() {
    if (!state.list)
        return;
    const ListRefill refill = state.rows.refill(*state.list);
    if (!state.sessions) {
        state.rows.add({.kind = ListKind::note, .text = cat_text(Text::loading)});
        return;
    }
    const std::vector<SessionRow>& rows = state.sessions->rows;
    state.rows.add(header_row(cat_text(Text::sessions_this_device)));
    bool others = false;
    bool incomplete = false;
    for (int32_t index = 0; index < std::ssize(rows); ++index) {
        if (rows[index].flags.has(SessionFlag::current))
            gui_session_row_add(index);
        else if (rows[index].flags.has(SessionFlag::password_pending))
            incomplete = true;
        else
            others = true;
    }
    if (others || incomplete) {
        state.rows.add({.kind = ListKind::action,
                        .value = static_cast<int32_t>(Icon::leave),
                        .flags = ActionFlag::danger,
                        .text = cat_text(Text::sessions_terminate_all)},
                       all_others);
        state.rows.add({.kind = ListKind::note, .text = cat_text(Text::sessions_terminate_all_note)});
    }
    const auto add_group = [&](TextId caption, bool pending) {
        state.rows.add(header_row(cat_text(caption)));
        for (int32_t index = 0; index < std::ssize(rows); ++index) {
            if (!rows[index].flags.has(SessionFlag::current)
                && rows[index].flags.has(SessionFlag::password_pending) == pending)
                gui_session_row_add(index);
        }
    };
    if (incomplete)
        add_group(Text::sessions_incomplete, true);
    if (others)
        add_group(Text::sessions_active_devices, false);
}

void gui_session_terminate_ask(int32_t index) {
    const bool all = index == all_others;
    const std::string_view title =
        all ? cat_text(Text::sessions_terminate_all) : state.sessions->rows[index].device_model.view();
    const TextId question = all ? Text::sessions_terminate_all_question : Text::sessions_terminate_one;
    if (Requester_Message(state.window, {}, title, cat_text(Text::sessions_terminate_buttons), "%s", cat_text(question))
        != 1)
        return;
    const uint64_t hash = all ? 0 : static_cast<uint64_t>(state.sessions->rows[index].hash);
    gui_send_cmd(WCMD_RESET_SESSION, static_cast<int32_t>(hash >> 32), static_cast<int32_t>(hash & 0xFFFF'FFFF));
}

void click_row() {
    const std::optional<int32_t> index = state.rows.clicked();
    if (!index || !state.sessions)
        return;
    if (*index != all_others && state.sessions->rows[*index].flags.has(SessionFlag::current))
        return;
    gui_session_terminate_ask(*index);
}

void take_sessions(WorkerMsg& event) {
    if (const SessionList* sessions = event.data.get<SessionList>())
        state.sessions = std::make_unique<SessionList>(*sessions);
    if (is_open(state.window))
        gui_sessions_list_fill();
    gui_settings_refresh_if_open();
}

} // namespace

int32_t gui_session_count() {
    return state.sessions ? static_cast<int32_t>(state.sessions->rows.size()) : -1;
}

void gui_sessions_open() {
    if (!state.window) {
        state.window =
            add_dialog({.title = Text::settings_active_sessions, .id = "CVDV", .width = 30, .height = 60},
                       list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_SESSIONS_ENTRY))),
                       closing_button_row(Text::button_close));
    }
    gui_sessions_list_fill();
    open_dialog(state.window, state.list);
    gui_send_cmd1(WCMD_GET_SESSIONS, 0);
}

void register_sessions(Registry& app) {
    app.owns(state);
    app.on_event(WEVT_SESSIONS, take_sessions);
    app.on_event(WEVT_SESSION_RESET, [](WorkerMsg&) { gui_send_cmd1(WCMD_GET_SESSIONS, 0); });
    app.on_id(RID_SESSIONS_ENTRY, click_row);
}
