/*
 * Opens the scripting port, passes arriving commands to the dispatcher, and starts the user's
 * scripts for program events. `state.open` gates this: until `rexx_init` succeeds, and again after
 * `rexx_shutdown`, the port functions and events do nothing. An event's command comes from a hook,
 * is split into words, and is sent with the event's own arguments appended.
 */
#include "integration/scripting/event_scripts.h"

#include "core/text_encoding.h"
#include "integration/scripting/commands.h"
#include "integration/scripting/port_layer.h"

#include <utility>

namespace {

// Indexed by the values of `RexxEvent`, so the order must match that enum.
constexpr std::string_view event_names[] = {"rx_start", "rx_quit", "rx_connect", "rx_disconnect", "rx_newmsg"};
constexpr size_t shortcode_size = 255;
constexpr size_t longest_argument = 157;
constexpr std::string_view program_name = "Corvalen";

struct {
    bool open = false;
} state;

/// A title or text as one argument: emoji as ":name:", and every control byte, line feeds too, a blank.
std::string argument_text(std::string_view text) {
    std::string converted = txt_to_shortcodes(text, {TextFlag::multi_line, TextFlag::look_alikes}, shortcode_size).text;
    converted = std::string(cut_text(converted, longest_argument));
    for (char& c : converted) {
        // Blanks out the control bytes 0x80 to 0x9F as well as those below 0x20 and 0x7F; from
        // 0xA0 on the bytes are printable in ISO-8859-1.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0))
            c = ' ';
    }
    return converted;
}

} // namespace

std::vector<std::string> rexx_command_words(std::string_view command) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool in_word = false;
    for (const char c : command) {
        if (c == '"') {
            quoted = !quoted;
            // An opening quote starts a word even if nothing follows in it, so "" yields an empty
            // argument. The quotes themselves are dropped, and one left open runs to the end of
            // the text.
            in_word = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word)
                words.push_back(std::exchange(word, {}));
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word)
        words.push_back(word);
    return words;
}

bool rexx_init(RexxHostHooks hooks) {
    // The hooks are installed before the port opens and stay installed even if opening fails.
    rexx_set_hooks(std::move(hooks));
    state.open = rexx_port_open(rexx_base_name);
    return state.open;
}

SignalMask rexx_signal_mask() {
    return state.open ? rexx_port_sigmask() : 0;
}

void rexx_handle_port() {
    if (state.open)
        rexx_port_drain(rexx_dispatch);
}

void rexx_handle_port_while_busy() {
    if (state.open)
        rexx_port_drain(rexx_dispatch_while_busy);
}

bool rexx_bring_to_front(std::string_view port) {
    // A program that does not answer in this time is stuck, and will not come either.
    constexpr Duration patience = std::chrono::seconds(10);
    const std::unique_ptr<PortClient> client = PortClient::connect(port);
    // TOFRONT is accepted both while locked and while a question is open, so neither state makes
    // this fail.
    const std::optional<PortReply> reply = client ? client->call("TOFRONT", patience) : std::nullopt;
    return reply && reply->rc == 0;
}

std::string rexx_port_name() {
    return state.open ? rexx_port_get_name() : std::string();
}

void rexx_run_event(int32_t event, const std::vector<std::string>& arguments) {
    const RexxHostHooks& hooks = rexx_hooks();
    if (!state.open || event < 0 || event > static_cast<int32_t>(RexxEvent::new_message) || !hooks.event_command)
        return;
    std::vector<std::string> words = rexx_command_words(hooks.event_command(event_names[event]));
    // A setting of just "" yields one empty word, which names no script.
    if (words.empty() || words.front().empty())
        return;
    const std::string script = words.front();
    words.erase(words.begin());
    // The user's own words stay in front: a setting of "notify.rexx loud" passes "loud" first and
    // then the event's arguments.
    words.insert(words.end(), arguments.begin(), arguments.end());
    // A script that cannot be started loses the event, as one without a runner would.
    rexx_send_command(script, words);
}

void rexx_event_newmsg(DialogIndex dialog, int32_t message_id, std::string_view text) {
    const RexxHostHooks& hooks = rexx_hooks();
    // Checks for a configured script first, so that without one no text is converted for each new
    // message.
    if (!state.open || !hooks.event_command || hooks.event_command(event_names[4]).empty() || !hooks.chat_by_dialog)
        return;
    const ChatListRow* row = hooks.chat_by_dialog(dialog);
    if (!row)
        return;
    const UnixTime now = hooks.server_time ? hooks.server_time() : 0;
    const bool muted = row->mute_until != 0 && static_cast<int64_t>(row->mute_until) > static_cast<int64_t>(now);
    std::vector<std::string> arguments;
    if (hooks.locked && hooks.locked()) {
        // Nothing of the chat or the message while the lock is on.
        arguments = {"0", "0", std::string(program_name), "", muted ? "1" : "0"};
    } else {
        // A message without text passes the chat's title in its place, so the fourth argument is
        // not left empty merely for that.
        arguments = {row->id_text.str(), std::to_string(message_id), argument_text(row->title),
                     argument_text(text.empty() ? std::string_view(row->title) : text), muted ? "1" : "0"};
    }
    rexx_run_event(static_cast<int32_t>(RexxEvent::new_message), arguments);
}

void rexx_shutdown() {
    if (!state.open)
        return;
    // The waiting commands are answered while the port is still open; clearing `open` at the end
    // turns a second call into a no-op.
    rexx_cancel_pending();
    rexx_port_close();
    state.open = false;
}
