/*
 * Answers the admin log command with one page of a chat's recent actions. The command text is
 * parsed into a query, the page is fetched over the main connection, and its events go to
 * wk_alog_entry, which posts the entries. A closing WEVT_ADMIN_LOG_DONE event carries the error or
 * the page's counts and id range. The sequence counter is the one thing kept between commands.
 */
#include "worker/admin_log/admin_log.h"

#include "api/administration.h"
#include "base/ascii.h"
#include "worker/admin/managed_chat.h"
#include "worker/admin_log/log_entry.h"

#include <algorithm>

namespace {

constexpr int32_t page_size = 100;
constexpr size_t most_admins = 64;
constexpr size_t search_size = 201;

// Raised before use and not reset per page, so numbering runs on across pages on the same thread.
thread_local uint32_t last_sequence = 0;

std::vector<RawInputPeer> next_admins(std::string_view& numbers) {
    std::vector<RawInputPeer> admins;
    // A count above the cap leaves the remaining ids unread, which is harmless because they are
    // the last numbers in the text.
    for (int32_t left = next_number(numbers); left > 0 && admins.size() < most_admins; --left) {
        const uint64_t id = next_id(numbers);
        if (id == 0)
            break;
        if (const RawInputPeer admin = wk_peer_input_user(id); admin.valid())
            admins.push_back(admin);
    }
    return admins;
}

/// "max-id min-id has-filter filter has-admins count ids...<TAB>search"
AdminLogQuery parse_query(std::string_view text) {
    auto [numbers, search] = split_once(text, '\t');
    // Designated initializers run in order, so max_id takes the first number and min_id the
    // second.
    AdminLogQuery query{.search = txt_to_utf8(search, search_size),
                        .max_id = next_id(numbers),
                        .min_id = next_id(numbers),
                        .limit = page_size};
    const bool has_filter = next_number(numbers) != 0;
    // Read even when has-filter is 0, so that the next number is still has-admins.
    if (const auto filter = static_cast<uint32_t>(next_number(numbers)); has_filter)
        query.filter = filter;
    if (next_number(numbers) != 0)
        query.admins = next_admins(numbers);
    return query;
}

void wk_alog_get(WorkerMsg& command) {
    const AdminLogQuery query = parse_query(command_text(command));
    const auto chat = ManagedChat::of(command.a);
    const auto page = chat ? api_channels_get_admin_log(main_connection(), chat->peer, query) : API_ERR_BAD_ARG;
    if (!page.ok())
        return worker_post_event(WEVT_ADMIN_LOG_DONE,
                                 {.a = command.a, .b = command.b, .rc = page.rc, .text = error_or_code(page)});

    const AdminLogContext context{command.a, command.b, chat->peer.id(), chat->record().is_broadcast};
    const std::vector<TlAdminLogEvent>& events = page.value.events;
    uint64_t lowest = events.empty() ? 0 : UINT64_MAX;
    uint64_t highest = 0;
    int32_t built = 0;
    for (auto event = events.rbegin(); event != events.rend(); ++event) {
        lowest = std::min(lowest, event->id);
        highest = std::max(highest, event->id);
        // With min_id 50, events 49, 50 and 51 yield one built entry, yet the range reported is 49
        // to 51.
        if (query.min_id == 0 || event->id > query.min_id) {
            wk_alog_entry({context, *event, ++last_sequence});
            ++built;
        }
    }
    const std::string counts = format_text("%d %s %d %s %d", events.size(), worker_i64_to_dec(lowest),
                                           page.value.incomplete ? 1 : 0, worker_i64_to_dec(highest), built);
    worker_post_event(WEVT_ADMIN_LOG_DONE, {.a = command.a, .b = command.b, .text = counts});
}

} // namespace

void register_admin_log(WorkerRegistry& registry) {
    registry.on_command(WCMD_ADMIN_LOG, wk_alog_get);
}
