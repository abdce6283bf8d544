#pragma once

// The short texts that say what a peer is, or when it was seen.

#include "worker/protocol/chat_row.h"

#include <optional>

/// What the program has heard of the statuses of users and the online counts of groups. While it is not connected,
/// they may have changed unheard: a user heard to be online counts as seen when the connection was lost, and a
/// group's online count is not told, as the program does for a status that it has not heard.
struct StatusHearing {
    std::optional<UnixTime> lost_at; ///< When the connection was lost; nothing while connected.
};
/// The program's one, which the session keeps.
StatusHearing& ChatList_StatusHearing();

struct PeerStatus {
    std::string text;
    bool online = false; ///< The text says so, and is drawn in the accent colour.
};

/// Of any row; empty for Saved Messages and for a thread.
PeerStatus ChatList_StatusText(const ChatListRow& row);
/// Of a user or a bot.
PeerStatus ChatList_UserStatusText(const ChatListRow& row);

/// "3 members", or for a broadcast channel "3 subscribers".
std::string ChatList_CountText(int32_t count, bool is_channel);

/// In the user's short form.
std::string ChatList_DateText(DayNumber day);

/// The time of day for today, the weekday for the past week, else the date.
std::string row_date_text(UnixTime time);

/// Whether the user is online as far as the program can know.
bool is_online(const ChatListRow& row, UnixTime now);

/// For a list that does not hear of statuses: a user whom it shows as online is last seen at `lost_at` at the latest,
/// as the connection was lost then. The list keeps that until it is loaded again.
void ChatList_ForgetOnline(ChatListRow& row, UnixTime lost_at);
