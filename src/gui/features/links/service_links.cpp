/*
 * A link is first parsed into a ServiceLink, which touches no state, and then acted on by its
 * kind. Chats that are already in the list are opened from their rows; a username without a row
 * goes to the worker to be resolved. A comment on such an unknown channel waits in `state.pending`
 * until the chat-opened hook sends for its discussion or drops it. The opener returns false for a
 * link that it does not take, and true once it has acted, even if that was only to show a notice.
 */
#include "gui/features/links/service_links.h"

#include "base/ascii.h"
#include "core/catalog.h"
#include "core/service_settings.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/main_window.h"
#include "texts/links.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/records/opening.h"
#include "worker/protocol/records/topics.h"
#include "worker/protocol/topics.h"

#include <algorithm>
#include <charconv>

namespace {

// A path over this length is cut, whereas a username in a web path or a chat id over its own limit
// is refused.
constexpr size_t longest_path = 191;
constexpr size_t longest_username = 63;
constexpr size_t shortest_username = 4;
constexpr size_t longest_chat_id = 23;

// Filled only when both numbers are above 0. Each username lookup overwrites it, so a later link
// without a comment also drops an older one that still waits.
struct PendingComment {
    std::string username;
    int32_t post = 0;
    int32_t comment = 0;
};

struct {
    std::optional<PendingComment> pending; ///< Of a link to a channel that had to be looked up first.
} state;

/// First words of a path that are pages of the service, not usernames.
constexpr std::string_view reserved_words[] = {
    "addstickers", "addemoji",     "addtheme", "addlist", "setlanguage", "share",    "msg", "proxy",   "socks",
    "login",       "confirmphone", "bg",       "invoice", "boost",       "giftcode", "nft", "contact", "iv"};

// Reads the leading number and ignores what follows: "12abc" gives 12. Text without leading
// digits, or a number too large for the type, leaves 0, which callers take as no number. A minus
// sign is read too, so callers that need a real id test for more than 0.
int32_t number_of(std::string_view text) {
    int32_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

std::string_view strip_prefix(std::string_view text, std::string_view prefix) {
    return starts_with_ignoring_case(text, prefix) ? text.substr(prefix.size()) : text;
}

bool is_all_digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<ServiceLink> parse_app_link(std::string_view rest) {
    const size_t question = rest.find('?');
    if (question == std::string_view::npos)
        return std::nullopt;
    const std::string_view action = rest.substr(0, question);
    const std::string_view query = rest.substr(question + 1);
    if (equals_ignoring_case(action, "resolve")) {
        const auto domain = gui_link_query_param(query, "domain");
        if (!domain)
            return std::nullopt;
        const auto post = gui_link_query_param(query, "post");
        const auto comment = gui_link_query_param(query, "comment");
        return ServiceLink{ServiceLink::Kind::username, *domain, post ? number_of(*post) : 0,
                           comment ? number_of(*comment) : 0};
    }
    if (equals_ignoring_case(action, "join")) {
        const auto invite = gui_link_query_param(query, "invite");
        if (!invite)
            return std::nullopt;
        return ServiceLink{ServiceLink::Kind::invite, *invite};
    }
    if (equals_ignoring_case(action, "privatepost")) {
        const auto channel = gui_link_query_param(query, "channel");
        if (!channel)
            return std::nullopt;
        const auto post = gui_link_query_param(query, "post");
        // Rebuilt in the form of a web path, so that open_private_post reads both: channel 123 and
        // post 45 become "c/123/45". Without a post it is "c/123/", whose empty last part reads as
        // 0.
        return ServiceLink{ServiceLink::Kind::private_post, "c/" + *channel + "/" + post.value_or("")};
    }
    return std::nullopt;
}

// Expects a path that is not empty and has lost its query, fragment and trailing slashes. The
// prefixes are tried before the username, which takes whatever is left; whether that can be a
// username is decided only on opening.
std::optional<ServiceLink> parse_web_path(std::string_view path, std::string_view query) {
    if (path.starts_with('+')) {
        if (is_all_digits(path.substr(1)) || path.size() == 1)
            return std::nullopt; // a phone number
        return ServiceLink{ServiceLink::Kind::invite, std::string(path.substr(1))};
    }
    if (starts_with_ignoring_case(path, "joinchat/")) {
        if (path.size() == 9)
            return std::nullopt;
        return ServiceLink{ServiceLink::Kind::invite, std::string(path.substr(9))};
    }
    if (starts_with_ignoring_case(path, "c/"))
        return ServiceLink{ServiceLink::Kind::private_post, std::string(path)};
    path = strip_prefix(path, "s/");
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (name.size() > longest_username)
        return std::nullopt;
    // The number after the last slash is the post, so "name/5/12" gives post 12. A comment is
    // looked for only beside a post.
    const int32_t post = slash == std::string_view::npos ? 0 : number_of(path.substr(path.rfind('/') + 1));
    const auto comment = post != 0 ? gui_link_query_param(query, "comment") : std::nullopt;
    return ServiceLink{ServiceLink::Kind::username, std::string(name), post, comment ? number_of(*comment) : 0};
}

bool is_username(std::string_view name) {
    const auto allowed = [](char c) { return is_alnum(c) || c == '_'; };
    const auto reserved = [&](std::string_view word) { return equals_ignoring_case(name, word); };
    return name.size() >= shortest_username && std::ranges::all_of(name, allowed)
           && std::ranges::none_of(reserved_words, reserved);
}

void show_inaccessible() {
    gui_chatview_notice(cat_text(Text::post_inaccessible));
}

// Ids are compared only among rows of the channel kind, so a row of another kind with the same id
// text is passed over.
ChatListRow* find_chat_by_id(std::string_view id) {
    for (ChatListRow* row : gui_chat_rows()) {
        if (row->kind == PeerKind::channel && row->id_text.view() == id)
            return row;
    }
    return nullptr;
}

/// "c/" the chat's id, then perhaps "/" a number, and again "/" a number.
bool open_private_post(std::string_view path) {
    const std::string_view rest = path.substr(2);
    const size_t slash = rest.find('/');
    const std::string_view chat_id = rest.substr(0, slash);
    if (chat_id.empty() || chat_id.size() > longest_chat_id)
        return false;
    const std::string_view after_id = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
    // The last number is the message: "c/123/7/45" has the chat 123, the topic 7 and the message
    // 45.
    const int32_t message = slash == std::string_view::npos ? 0 : number_of(rest.substr(rest.rfind('/') + 1));
    ChatListRow* row = find_chat_by_id(chat_id);
    if (!row) {
        show_inaccessible();
        return true;
    }
    if (row->flags2.has(RowFlag2::forum) && !after_id.empty() && message > 0) {
        const size_t next_slash = after_id.find('/');
        // With a single number, as in "c/123/45", topic and message are both 45 and `find_topic`
        // is set. "c/123/7/45" names topic 7 itself. A topic that cannot be read falls back to the
        // message's number.
        int32_t topic = number_of(after_id.substr(0, next_slash));
        if (topic <= 0)
            topic = message;
        // Without a topic in the link the worker finds the message's own.
        const bool find_topic = next_slash == std::string_view::npos;
        // The forum's view is the user's choice, kept at the service: a link opens the topic as a thread of its own
        // and leaves that view as it is.
        const DialogIndex forum = row->id;
        gui_chatlist_select_chat(forum);
        // A message equal to a topic that the link names is sent as 0: "c/123/7/7" opens topic 7
        // with no message to go to.
        session.send(OpenTopic{.forum = forum,
                               .topic = topic,
                               .message = find_topic || message != topic ? message : 0,
                               .find_topic = find_topic});
        return true;
    }
    // Outside a forum a topic number in the link is ignored, and `message` is 0 when the link
    // names none.
    gui_chatlist_select_chat(row->id, message);
    return true;
}

/// The discussion of the channel's post, at the comment.
void open_comment(const ChatListRow& channel, int32_t post, int32_t comment) {
    session.send(ShowDiscussion{.chat = channel.id, .post = post, .mode = DiscussionMode::comment, .comment = comment});
}

bool open_username(std::string_view name, int32_t post, int32_t comment) {
    if (!is_username(name))
        return false;
    const bool is_comment = post > 0 && comment > 0;
    if (ChatListRow* row = gui_find_row_by_link("@" + std::string(name))) {
        // Only a broadcast channel's posts are asked for a discussion; in another chat the comment
        // is dropped and the post itself is opened.
        if (is_comment && row->has(RowFlag::broadcast))
            open_comment(*row, post, comment);
        else
            gui_chatlist_select_chat(row->id, post);
        return true;
    }
    // The comment's discussion opens once the channel is known and open.
    state.pending = is_comment ? std::optional(PendingComment{std::string(name), post, comment}) : std::nullopt;
    // Set before the lookup is sent, so the target is in place when the answer comes.
    gui_set_link_jump(post);
    session.send(ResolveUsername{.username = std::string(name)});
    return true;
}

// Runs for every opened chat, not just those that a link led to, hence the comparison of names.
void open_pending_comment(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    if (!state.pending || !row)
        return;
    // Emptied before the comparison: if the user opens another chat first, the comment is
    // forgotten instead of opening its discussion later. A chat without a row leaves it waiting.
    const PendingComment pending = *std::exchange(state.pending, std::nullopt);
    if (row->has(RowFlag::broadcast) && equals_ignoring_case(row->username.view(), pending.username))
        open_comment(*row, pending.post, pending.comment);
}

bool gui_open_link(std::string_view link) {
    if (!gui_has_worker())
        return false;
    const std::optional<ServiceLink> found = gui_parse_service_link(link, service_settings().link_hosts);
    if (!found)
        return false;
    switch (found->kind) {
    case ServiceLink::Kind::invite:
        session.send(CheckInvite{.hash = std::string(found->value)});
        return true;
    case ServiceLink::Kind::private_post:
        return open_private_post(found->value);
    case ServiceLink::Kind::username:
        return open_username(found->value, found->post, found->comment);
    }
    return false;
}

} // namespace

std::optional<std::string> gui_link_query_param(std::string_view query, std::string_view name) {
    // The last pair ends at `query.size()`, which puts `start` one past it and ends the loop.
    for (size_t start = 0; start <= query.size();) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string_view pair = query.substr(start, end - start);
        // The size test keeps the index in range, and the "=" must follow at once, so "poster=1"
        // is no match for "post".
        if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=') {
            std::string_view value = pair.substr(name.size() + 1);
            value = value.substr(0, value.find('#'));
            // The first pair of that name decides; a later duplicate is not looked at, even if
            // this one is empty.
            if (value.empty())
                return std::nullopt;
            return std::string(value);
        }
        // A "#" begins the fragment, so pairs after it are not parameters.
        if (pair.find('#') != std::string_view::npos)
            break;
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<ServiceLink> gui_parse_service_link(std::string_view link, std::span<const std::string> hosts) {
    if (starts_with_ignoring_case(link, "tg://"))
        return parse_app_link(link.substr(5));
    std::string_view rest = strip_prefix(strip_prefix(link, "https://"), "http://");
    rest = strip_prefix(rest, "www.");
    for (const std::string& host : hosts) {
        // The slash must come right after the host, or a longer host name that merely begins with
        // this one would match.
        if (rest.size() > host.size() && starts_with_ignoring_case(rest, host) && rest[host.size()] == '/') {
            std::string_view path = rest.substr(host.size() + 1);
            const size_t query_start = path.find('?');
            const std::string_view query =
                query_start != std::string_view::npos ? path.substr(query_start + 1) : std::string_view{};
            // The query was taken from the uncut path above, so a cut here does not lose it.
            path = path.substr(0, std::min(path.find_first_of("?#"), longest_path));
            // Otherwise "name/12/" would read its post from the empty text after the last slash
            // and get 0.
            while (path.ends_with('/'))
                path.remove_suffix(1);
            if (path.empty())
                return std::nullopt;
            return parse_web_path(path, query);
        }
    }
    return std::nullopt;
}

void register_service_links(Registry& app) {
    app.owns(state);
    app.on(service_link_opener, gui_open_link);
    app.on(chat_opened, open_pending_comment);
}
