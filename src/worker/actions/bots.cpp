#include "api/bots.h"

#include "api/peer_info.h"
#include "worker/actions/actions.h"
#include "worker/peers/names.h"
#include "worker/protocol/chat_info.h"
#include "worker/request.h"
#include "worker/text/formats.h"

namespace {

constexpr size_t longest_callback_data = 128;

ApiValue<BotCallbackAnswer> press_button(DialogIndex dialog, int32_t message_id, std::string_view hex_data) {
    const auto peer = request_peer(dialog);
    if (!peer)
        return API_ERR_BAD_ARG;
    const Bytes data = worker_scan_hex(hex_data, longest_callback_data);
    const bool is_game = hex_data.empty();
    return api_messages_get_bot_callback_answer(main_connection(), *peer, message_id,
                                                is_game ? std::nullopt : std::optional<ByteView>(data));
}

void wk_send_bot_button(WorkerMsg& command) {
    const ApiValue<BotCallbackAnswer> answer = press_button(command.a, command.b, command.text);
    if (!answer.ok()) {
        worker_report("Bot-Knopf fehlgeschlagen: %s", error_or_no_answer(answer));
        // A failure goes below 0: its result, negated, with the service's error name.
        return worker_post_event(WEVT_BOT_ANSWER,
                                 {.a = command.a, .b = command.b, .rc = -answer.rc, .text = answer.error});
    }
    const auto& [message, url, is_alert] = answer.value;
    worker_post_event(WEVT_BOT_ANSWER, {.a = command.a,
                                        .b = command.b,
                                        .rc = is_alert,
                                        .text = txt_from_utf8(message, TextFlag::multi_line),
                                        .data = url.empty() ? Attachment() : attach(url)});
}

void wk_send_bot_main_app(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    const auto url = peer ? api_messages_request_main_web_view(main_connection(), *peer) : API_ERR_BAD_ARG;
    if (worker_report_failure("Haupt-App:", url))
        return worker_post_event(WEVT_BOT_APP, {.a = command.a, .rc = url.rc, .text = url.error});
    worker_post_event(WEVT_BOT_APP, {.a = command.a, .data = attach(url.value)});
}

BotCommandRow command_row(const BotCommandEntry& entry) {
    const TlUser* bot = wk_peer_find_user(entry.bot_id);
    return {.bot_key = worker_note_peer(user_ref(entry.bot_id)),
            .bot_name = wk_text_one_line(wk_text_display_name(bot)),
            .bot_username = bot ? txt_from_utf8(bot->username) : CVText(),
            .command = wk_text_one_line(entry.command),
            .description = wk_text_one_line(entry.description)};
}

ApiStatus load_commands(const RawInputPeer& peer, BotCommandList& list) {
    const ApiValue<TlBotInfo> info = api_peer_get_bot_commands(main_connection(), peer, BotCommandList::most_rows);
    if (!info.ok()) {
        worker_report("Bot-Befehle: rc=%d", info.rc);
        return info;
    }
    uint64_t last_bot = 0;
    for (const BotCommandEntry& entry : info.value.commands) {
        if (entry.bot_id == 0)
            continue;
        if (std::exchange(last_bot, entry.bot_id) != entry.bot_id)
            ++list.bots;
        list.rows.push_back(command_row(entry));
    }
    list.menu_url = txt_from_utf8(info.value.menu.button_url);
    list.menu_text = wk_text_one_line(info.value.menu.button_text);
    return API_OK;
}

/// A failure comes with its result and the service's error name, and the list empty.
void wk_send_bot_commands(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    BotCommandList list;
    const ApiStatus status = peer ? load_commands(*peer, list) : ApiStatus{API_OK};
    worker_post_event(WEVT_BOT_COMMANDS,
                      {.a = command.a, .rc = status.rc, .text = status.error, .data = attach(std::move(list))});
}

} // namespace

void register_bots(WorkerRegistry& registry) {
    registry.on_command(WCMD_BOT_BUTTON, wk_send_bot_button);
    registry.on_command(WCMD_BOT_MAIN_APP, wk_send_bot_main_app);
    registry.on_command(WCMD_BOT_COMMANDS, wk_send_bot_commands);
}
