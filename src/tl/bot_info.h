#pragma once

#include "tl/document.h"

struct BotCommandEntry {
    uint64_t bot_id = 0;
    std::string command;     ///< without the slash; at most 32 bytes
    std::string description; ///< at most 255 bytes
};

struct BotMenuInfo {
    std::string button_text; ///< at most 63 bytes; empty unless the button opens a web app
    std::string button_url;  ///< at most 511 bytes
    std::string privacy_url; ///< at most 255 bytes
};

struct TlBotInfo {
    std::vector<BotCommandEntry> commands; ///< of every bot
    BotMenuInfo menu;                      ///< of the bot that was asked for
};

struct TlBotResults {
    std::vector<TlDocumentRef> animations;
    std::string next_offset;
};

/// Adds the commands of a BotInfo, up to `capacity` in all, and takes its menu if it describes the given bot.
/// When the reader fails, what was read before stays.
void tl_decode_bot_info(TlReader& reader, uint64_t bot_id, size_t capacity, TlBotInfo& info);
/// The same for every BotInfo of a whole users.userFull or messages.chatFull answer.
TlBotInfo tl_scan_bot_info(ByteView answer, uint64_t bot_id, size_t capacity);
/// The bot's description in such an answer, as a message with its links and its picture; nothing when it has none.
std::optional<TlMessage> tl_bot_description_message(ByteView answer, uint64_t bot_id);

/// The first animations of a messages.botResults. A result that cannot be read only ends the list.
/// A next offset longer than `max_offset_size` is left out.
TlBotResults tl_decode_bot_results(TlReader& reader, size_t capacity, size_t max_offset_size);

/// Whether a text, in any case, is this lower-case name.
bool tl_ascii_caseeq(std::string_view text, std::string_view name);
