#include "worker/protocol/records/profile_actions.h"

#include "base/format.h"
#include "worker/protocol/message.h"

// The worker parses each action's text as the comments show (worker/admin/profile_actions.cpp).

namespace {

void fill(WorkerMsg& command, SeamBinding binding, DialogIndex chat, std::string_view text = {}) {
    command.a = chat;
    command.b = binding.value;
    command.set_long_text(text);
}

} // namespace

/// "first name<TAB>last name"
void EditContact::write(WorkerMsg& command) const {
    fill(command, binding, chat, first_name + '\t' + last_name);
}

/// "!" when the history is hidden, then "u" and a user id or a dialog index for each, separated by blanks.
void AddMembers::write(WorkerMsg& command) const {
    std::string text = hides_history ? "!" : "";
    const auto add = [&text](std::string_view item) {
        if (!text.empty() && text != "!")
            text += ' ';
        text += item;
    };
    for (const std::string& user : users)
        add("u" + user);
    for (const DialogIndex dialog : dialogs)
        add(format_text("%ld", dialog));
    fill(command, binding, chat, text);
}

/// "user rights", and " title" where there is one.
void PromoteMember::write(WorkerMsg& command) const {
    std::string text = format_text("%s %lu", user, rights.bits());
    if (title)
        text += ' ' + *title;
    fill(command, binding, chat, text);
}

/// "changes<TAB>title<TAB>about<TAB>username", then each marked part that there is.
void EditChat::write(WorkerMsg& command) const {
    std::string text = format_text("%ld\t%s\t%s\t%s", static_cast<int32_t>(changes.bits()), title, about, username);
    if (!username_order.empty())
        text += username_order_mark + username_order;
    if (discussion)
        text += discussion_mark + format_text("%s %ld", discussion->chat_id, discussion->uncovers_history ? 1 : 0);
    if (message_price)
        text += message_price_mark + format_text("%ld", *message_price);
    fill(command, binding, chat, text);
}

/// "mode limit paid<TAB>emoji<TAB>custom emoji ids", where a paid of -1 leaves it alone.
void SetReactions::write(WorkerMsg& command) const {
    const int32_t paid_word = paid ? (*paid ? 1 : 0) : -1;
    fill(command, binding, chat,
         format_text("%ld %ld %ld\t%s\t%s", static_cast<int32_t>(mode), limit, paid_word, emoji, custom_emoji));
}
