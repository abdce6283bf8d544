/*
 * Turns a chat row into the short text beneath or beside its name: a bot's user count, a group's
 * or channel's members, or when a user was last seen. ChatList_StatusText picks the kind of row
 * and hands users and bots to ChatList_UserStatusText. Both online texts depend on the shared
 * `hearing`: once it holds a loss time, nobody is told to be online until it is cleared.
 */
#include "gui/chat/list/status_texts.h"

#include "gui/chat/common/meta_texts.h"
#include "platform/system/locale.h"
#include "texts/chat_list.h"

namespace {

constexpr int days_per_week = 7;

StatusHearing hearing;

TextId bot_word(BotSuffix suffix) {
    switch (suffix) {
    case BotSuffix::app:
        return Text::bot_kind_app;
    case BotSuffix::agent:
        return Text::bot_kind_agent;
    case BotSuffix::ai:
        return Text::bot_kind_ai;
    case BotSuffix::game:
        return Text::bot_kind_game;
    default:
        return Text::peer_bot;
    }
}

std::string bot_status(const ChatListRow& bot) {
    if (bot.bot_users == 0)
        return std::string(cat_text(bot_word(bot.bot_suffix)));
    return cat_format(bot.bot_users == 1 ? Text::n_monthly_user : Text::n_monthly_users,
                      meta_group_thousands(bot.bot_users));
}

// Counts calendar days, not spans of 24 hours: seen at 23:50 and read at 00:10 is already
// yesterday. A time in the future gives a negative count and is told like today's.
std::string last_seen_text(UnixTime time) {
    const DayNumber day = time_local_day(time);
    const int days_ago = time_today() - day;
    if (days_ago > 1)
        return cat_format(Text::last_seen_on, ChatList_DateText(day));
    return cat_format(days_ago == 1 ? Text::last_seen_yesterday_at : Text::last_seen_at, time_format_hm(time));
}

TextId vague_last_seen(UserStatusKind kind) {
    switch (kind) {
    case UserStatusKind::recently:
        return Text::last_seen_recently;
    case UserStatusKind::last_week:
        return Text::last_seen_within_week;
    case UserStatusKind::last_month:
        return Text::last_seen_within_month;
    default:
        return Text::last_seen_long_ago;
    }
}

// A negative count means that the number is not known yet; 0 is a real count.
std::string saved_messages_count(int32_t count) {
    if (count < 0)
        return std::string(cat_text(Text::loading));
    return cat_format(count == 1 ? Text::n_saved_message : Text::n_saved_messages, count);
}

std::string chat_status(const ChatListRow& chat) {
    const bool is_channel = chat.has(RowFlag::broadcast);
    if (chat.has(RowFlag::direct_messages))
        return std::string(cat_text(Text::peer_direct_messages));
    if (chat.member_count < 0)
        return std::string(cat_text(is_channel ? Text::peer_channel : Text::peer_group));
    const std::string members = ChatList_CountText(chat.member_count, is_channel);
    // An online count above the member count contradicts it, such as 12 of 10, so the members are
    // told alone.
    const bool tells_online =
        !is_channel && chat.online_count > 0 && chat.online_count <= chat.member_count && !hearing.lost_at;
    return tells_online ? cat_format(Text::members_and_online, members, chat.online_count) : members;
}

} // namespace

StatusHearing& ChatList_StatusHearing() {
    return hearing;
}

// For an online user `status_time` is when that status runs out, so a time equal to `now` is
// already offline.
bool is_online(const ChatListRow& row, UnixTime now) {
    return row.status_kind == UserStatusKind::online && row.status_time > now && !hearing.lost_at;
}

void ChatList_ForgetOnline(ChatListRow& row, UnixTime lost_at) {
    if (row.status_kind != UserStatusKind::online || row.has(RowFlag::self))
        return;
    row.status_kind = UserStatusKind::offline;
    // Online until 12:05 with the connection lost at 12:00 becomes seen at 12:00; a status that
    // ran out at 11:50 keeps 11:50.
    row.status_time = std::min(row.status_time, lost_at);
}

PeerStatus ChatList_StatusText(const ChatListRow& row) {
    // This must come before the next test, which would give such a thread an empty text.
    if (row.has(RowFlag::thread_view) && row.has(RowFlag2::saved_subchat))
        return {saved_messages_count(row.member_count)};
    if (row.flags.has_any({RowFlag::saved_messages, RowFlag::thread_view}))
        return {};
    return row.is_user() ? ChatList_UserStatusText(row) : PeerStatus{chat_status(row)};
}

PeerStatus ChatList_UserStatusText(const ChatListRow& row) {
    if (row.has(RowFlag::bot))
        return {bot_status(row)};
    if (is_online(row, time_now()))
        return {std::string(cat_text(Text::peer_online)), true};
    // The row itself stays unchanged here, so the user can count as online again once `lost_at` is
    // cleared.
    if (row.status_kind == UserStatusKind::online && hearing.lost_at)
        return {last_seen_text(std::min(row.status_time, *hearing.lost_at))};
    if (row.status_kind == UserStatusKind::online || row.status_kind == UserStatusKind::offline)
        return {last_seen_text(row.status_time)};
    return {std::string(cat_text(vague_last_seen(row.status_kind)))};
}

std::string ChatList_CountText(int32_t count, bool is_channel) {
    if (count == 1)
        return std::string(cat_text(is_channel ? Text::one_subscriber : Text::one_member));
    return cat_format(is_channel ? Text::n_subscribers : Text::n_members, count);
}

std::string ChatList_DateText(DayNumber day) {
    if (std::string text = time_format_date(OpenLocale().short_date_format, day); !text.empty())
        return text;
    // Used when the locale's format gives no text: 5 March 2007 becomes "5.3.07".
    const CivilDate date = time_civil_from_days(day);
    return format_text("%ld.%ld.%02ld", date.day, date.month, date.year % 100);
}

std::string row_date_text(UnixTime time) {
    const DayNumber day = time_local_day(time);
    const int days_ago = time_today() - day;
    if (days_ago <= 0)
        return time_format_hm(time);
    // One to six days ago gives a weekday. Seven gives the date, since that weekday would be the
    // same as today's.
    return days_ago < days_per_week ? OpenLocale().short_day_names[time_weekday(day)] : ChatList_DateText(day);
}
