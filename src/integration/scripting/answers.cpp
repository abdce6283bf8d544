// The answers that come later: the worker's for a waiting command, and the end of an upload.

#include "integration/scripting/command_parts.h"

#include "base/format.h"

#include <algorithm>

namespace {

using namespace rexx_command_parts;

// Counts in years that begin on 1 March, so a leap day comes last and shifts no month after it.
// 951782400 is day 11016: era 4, day 146096 of it, year 399, day 365, month index 11, which gives
// 2000-02-29 00:00:00.
std::string date_text(int64_t local_seconds) {
    // Days to the proleptic Gregorian calendar.
    int64_t days = local_seconds / 86400;
    // Division rounds towards zero, so times before 1970 need a step back: -1 becomes day -1 with
    // 86399 seconds, 1969-12-31 23:59:59.
    int64_t seconds = local_seconds % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Moves day 0 from 1970-01-01 to 0000-03-01, where an era of 400 years (146097 days) begins.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t month_index = (5 * day_of_year + 2) / 153;
    const int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
    const int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
    // January and February close the counted year but belong to the next calendar year.
    const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return format_text("%04ld-%02ld-%02ld %02ld:%02ld:%02ld", static_cast<int32_t>(year), static_cast<int32_t>(month),
                       static_cast<int32_t>(day), static_cast<int32_t>(seconds / 3600),
                       static_cast<int32_t>(seconds / 60 % 60), static_cast<int32_t>(seconds % 60));
}

// Rows count from 1 and COUNT is set last, so an empty history still gives COUNT 0. Without a
// `local_time` hook DATE is made from the message's time as it stands, which is also what TIME
// holds.
void set_history(RexxMsg& msg, std::string_view stem, const ScriptHistory& history) {
    int32_t n = 0;
    for (const ScriptMessage& message : history.messages) {
        const std::string row = std::to_string(++n);
        const int64_t local = state.hooks.local_time ? state.hooks.local_time(message.date) : message.date;
        set_item(msg, stem, row, "ID", std::to_string(message.id));
        set_item(msg, stem, row, "DATE", date_text(local));
        set_item(msg, stem, row, "TIME", std::to_string(static_cast<int64_t>(message.date)));
        set_item(msg, stem, row, "OUT", message.outgoing ? "1" : "0");
        set_item(msg, stem, row, "FROM", message.sender.str());
        set_item(msg, stem, row, "FROMID", std::to_string(message.sender_id));
        set_item(msg, stem, row, "TEXT", message.text.str());
    }
    set_item(msg, stem, "", "COUNT", std::to_string(n));
}

void set_users(RexxMsg& msg, std::string_view stem, const UserList& users) {
    int32_t n = 0;
    for (const UserListRow& user : users.rows) {
        const std::string row = std::to_string(++n);
        set_item(msg, stem, row, "ID", std::to_string(user.id));
        set_item(msg, stem, row, "NAME", user.name.str());
        set_item(msg, stem, row, "USERNAME", user.username.str());
        set_item(msg, stem, row, "PHONE", user.phone.str());
        set_item(msg, stem, row, "ONLINE", user.online ? "1" : "0");
    }
    set_item(msg, stem, "", "COUNT", std::to_string(n));
}

} // namespace

// The tag is the slot's sequence number. False means that no worker slot carries it, and then
// nothing is replied.
bool rexx_worker_answer(uint32_t tag, int32_t rc, std::string_view text, const ScriptHistory* history,
                        const UserList* users) {
    const auto slot = std::ranges::find_if(
        state.pending, [&](const PendingSlot& s) { return s.kind == SlotKind::worker && s.sequence == tag; });
    if (slot == state.pending.end())
        return false;
    // Takes the message out, while the stem and the request stay in the slot until `free_slot`.
    // The variables have to be set before the reply, which gives the message away.
    std::unique_ptr<RexxMsg> msg = std::move(slot->msg);
    if (rc != 0) {
        // A nonzero code of any value goes out as `failure_rc`, and the stem's variables are not
        // set.
        rexx_reply(std::move(msg), failure_rc, text);
    } else {
        if (!slot->stem.empty() && slot->request == ScriptOp::history && history)
            set_history(*msg, slot->stem, *history);
        if (!slot->stem.empty() && slot->request == ScriptOp::contacts && users)
            set_users(*msg, slot->stem, *users);
        rexx_reply(std::move(msg), 0, text);
    }
    free_slot(*slot);
    return true;
}

// The call names only the dialog, so the slot with the lowest sequence is answered: of 7 and 4, 4
// goes first and 7 waits for the next call.
void rexx_upload_done(DialogIndex dialog, bool success) {
    PendingSlot* oldest = nullptr;
    for (PendingSlot& slot : state.pending) {
        if (slot.kind == SlotKind::upload && slot.dialog == dialog && (!oldest || slot.sequence < oldest->sequence))
            oldest = &slot;
    }
    if (!oldest)
        return;
    rexx_reply(std::move(oldest->msg), success ? 0 : failure_rc, success ? "" : "upload failed");
    free_slot(*oldest);
}

// Replies to uploads and worker commands alike, since the sender of a Rexx message waits for its
// reply.
void rexx_cancel_pending() {
    for (PendingSlot& slot : state.pending) {
        if (slot.kind == SlotKind::free)
            continue;
        rexx_reply(std::move(slot.msg), no_memory_rc, "quitting");
        free_slot(slot);
    }
}

size_t rexx_pending_count() {
    return static_cast<size_t>(
        std::ranges::count_if(state.pending, [](const PendingSlot& s) { return s.kind != SlotKind::free; }));
}
