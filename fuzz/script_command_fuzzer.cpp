// Command lines that other programs send to the scripting port, and the answers that the worker gives them.
//
// The first byte chooses the state of the program (locked or not, connected or not); the rest is the line.

#include "base/verify.h"
#include "integration/scripting/commands.h"

#include <array>
#include <vector>

namespace {

constexpr uint8_t locked_bit = 1;
constexpr uint8_t offline_bit = 2;

struct Program {
    std::array<ChatListRow, 4> rows;
    bool locked = false;
    bool online = true;
    std::vector<uint32_t> tags;
    std::vector<DialogIndex> uploads;
};

Program& program() {
    static Program made = [] {
        Program p;
        const auto row = [](int32_t id, PeerKind kind, std::string_view id_text, std::string_view title,
                            std::string_view username) {
            ChatListRow r;
            r.id = id;
            r.kind = kind;
            r.id_text = id_text;
            r.title = title;
            r.username = username;
            r.unread_count = id * 3;
            return r;
        };
        p.rows = {row(0, PeerKind::user, "777", "Saved Messages", ""), row(1, PeerKind::chat, "42", "Book club", ""),
                  row(2, PeerKind::channel, "1234567890", "News \x1b\x01\x02 daily", "news"),
                  row(3, PeerKind::user, "42", "Book club", "ann")};
        p.rows[0].flags.set(RowFlag::saved_messages);
        p.rows[2].flags.set(RowFlag::broadcast);
        return p;
    }();
    return made;
}

void set_hooks() {
    Program& p = program();
    rexx_set_hooks({
        .chat_by_index = [&p](int32_t position) -> const ChatListRow* {
            return position >= 0 && position < static_cast<int32_t>(p.rows.size()) ? &p.rows[position] : nullptr;
        },
        .chat_by_dialog = [&p](DialogIndex dialog) -> const ChatListRow* {
            return dialog >= 0 && dialog < static_cast<int32_t>(p.rows.size()) ? &p.rows[dialog] : nullptr;
        },
        .total_unread = [] { return -1; },
        .open_chat = [](DialogIndex dialog, int32_t) { VERIFY(dialog >= 0 && dialog < 4, "A chat that exists opens"); },
        .show = [](bool) {},
        .quit = [] {},
        .mark_read = [](DialogIndex dialog) { VERIFY(dialog >= 0 && dialog < 4, "A chat that exists is read"); },
        .send_file =
            [&p](DialogIndex dialog, std::string_view, std::string_view, bool) {
                p.uploads.push_back(dialog);
                return p.online;
            },
        .event_command = [](std::string_view) { return std::string(); },
        .locked = [&p] { return p.locked; },
        .post_request =
            [&p](ScriptOp, uint32_t tag, const ScriptRequest& request) {
                VERIFY(request.dialog == no_dialog || (request.dialog >= 0 && request.dialog < 4),
                       "A request names a chat that exists");
                p.tags.push_back(tag);
                return p.online;
            },
        .server_time = [] { return UnixTime{1'700'000'000}; },
        .local_time = [](int64_t seconds) { return seconds; },
        .application_info = [](std::string_view item) { return std::optional<std::string>(item); },
    });
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '*' || c == '"')
            out += '*';
        out += c;
    }
    return out + '"';
}

/// Whether the line's first word, after blanks, is HELP.
bool is_help(std::string_view line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return false;
    line.remove_prefix(start);
    return rexx_strcasecmp(line.substr(0, line.find_first_of(" \t")), "HELP") == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    [[maybe_unused]] static const bool hooked = (set_hooks(), true);
    Program& p = program();
    const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
    // HELP with a file name writes where it says, which only a locked program refuses.
    p.locked = (data[0] & locked_bit) != 0 || is_help(line);
    p.online = (data[0] & offline_bit) == 0;
    p.tags.clear();
    p.uploads.clear();

    auto msg = std::make_unique<RexxMsg>();
    msg->command = std::make_unique<PortCommand>(line, nullptr);
    rexx_dispatch(std::move(msg));
    VERIFY(rexx_pending_count() <= rexx_pending_slots, "Pending commands stay in their slots");

    // The worker's answers: a page of history with the line's own text, and the contacts.
    ScriptHistory history;
    history.messages.push_back({.id = 9, .date = UINT32_MAX, .sender = line, .sender_id = -5, .text = line});
    history.messages.push_back({.id = 10, .date = 0, .outgoing = true});
    UserList users;
    users.rows.push_back({.id = 5, .online = true, .name = line, .username = "ann", .phone = "15550100"});
    for (const uint32_t tag : p.tags)
        rexx_worker_answer(tag, data[0] >> 4 & 1, line, &history, &users);
    for (const DialogIndex dialog : p.uploads)
        rexx_upload_done(dialog, (data[0] & 0x20) != 0);
    rexx_cancel_pending();
    VERIFY(rexx_pending_count() == 0, "Nothing waits after the program quits");

    // The line as another program's answer, which a script of ours waits for.
    if (const std::optional<PortReply> reply = port_decode_reply(line)) {
        VERIFY(port_encode_reply(*reply) == line, "An answer reads as another than was sent");
    }

    // A value in quotes comes back as it was written, whatever it holds.
    const auto values = read_args("TEXT/A", quoted(line));
    VERIFY(values && values->size() == 1 && (*values)[0].text == line, "A quoted value reads back whole");
    return 0;
}
