#pragma once

// The short texts that say what a peer is, or when it was seen.

#include "worker/protocol/chat_row.h"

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

bool is_online(const ChatListRow& row, UnixTime now);
