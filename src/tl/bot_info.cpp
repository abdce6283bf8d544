#include "tl/bot_info.h"

#include "base/ascii.h"
#include "tl/links.h"
#include "tl/object.h"
#include "tl/photo.h"

namespace {

constexpr size_t max_command_size = 32;
constexpr size_t max_description_size = 255;
constexpr size_t max_button_text_size = 63;
constexpr size_t max_button_url_size = 511;
constexpr size_t max_privacy_url_size = 255;
constexpr uint32_t max_commands = 1000;
/// Flags beyond these belong to a layout that we do not know.
constexpr uint32_t max_bot_info_flags = 0xFFFF;

/// The bot that a BotInfo describes. One that names none describes the bot that was asked for.
uint64_t read_bot_id(TlObject& info, uint64_t asked_id) {
    if (info.flags() > max_bot_info_flags)
        info.reader().fail();
    return info.has(TlField::user_id) ? info.u64(TlField::user_id) : asked_id;
}

void read_menu(TlObject& info, BotMenuInfo& menu) {
    if (TlObject button = info.object(TlField::menu_button)) {
        const std::string text = button.text(TlField::text, max_button_text_size);
        menu.button_url = button.text(TlField::url, max_button_url_size);
        menu.button_text = button ? text : "";
    }
    menu.privacy_url = info.text(TlField::privacy_policy_url, max_privacy_url_size);
}

void read_description_media(TlObject& info, TlMessage& message) {
    if (info.has(TlField::description_photo)) {
        info.read(TlField::description_photo, tl_decode_photo, message);
        if (message.has_picture)
            message.media_kind = TlMediaKind::photo;
    } else {
        info.read(TlField::description_document, tl_decode_document, message);
    }
    message.has_media = message.media_kind != TlMediaKind::none;
}

} // namespace

void tl_decode_bot_info(TlReader& reader, uint64_t bot_id, size_t capacity, TlBotInfo& info) {
    TlObject source{reader, TlType::BotInfo};
    const uint64_t described_id = read_bot_id(source, bot_id);
    const uint32_t count = source.each(TlField::commands, [&](TlObject& command) {
        BotCommandEntry entry{described_id, command.text(TlField::command, max_command_size),
                              command.text(TlField::description, max_description_size)};
        if (command && !entry.command.empty() && info.commands.size() < capacity)
            info.commands.push_back(std::move(entry));
    });
    if (count > max_commands)
        reader.fail();
    if (described_id == bot_id && source)
        read_menu(source, info.menu);
}

TlBotInfo tl_scan_bot_info(ByteView answer, uint64_t bot_id, size_t capacity) {
    TlBotInfo info;
    tl_find_objects(TlReader{answer}, TlType::BotInfo,
                    [&](TlReader reader) { tl_decode_bot_info(reader, bot_id, capacity, info); });
    return info;
}

std::optional<TlMessage> tl_bot_description_message(ByteView answer, uint64_t bot_id) {
    std::optional<TlMessage> message;
    tl_find_objects(TlReader{answer}, TlType::BotInfo, [&](TlReader reader) {
        TlObject info{reader, TlType::BotInfo};
        if (message || read_bot_id(info, bot_id) != bot_id)
            return;
        message.emplace().text = info.text(TlField::description, TlMessage::max_text_size);
        read_description_media(info, *message);
    });
    if (!message || (message->text.empty() && !message->has_media))
        return std::nullopt;
    tl_find_links(*message);
    return message;
}

TlBotResults tl_decode_bot_results(TlReader& reader, size_t capacity, size_t max_offset_size) {
    TlAttempt attempt{reader};
    TlObject answer{attempt.reader(), TlType::MessagesBotResults};
    TlBotResults results;
    if (const std::string_view offset = answer.string(TlField::next_offset); offset.size() <= max_offset_size)
        results.next_offset = offset;
    attempt.succeed_if_ok();
    answer.each(TlField::results, [&](TlObject& result) {
        TlDocumentRef animation = result.read(TlField::document, tl_decode_gif_ref);
        if (animation.valid && results.animations.size() < capacity)
            results.animations.push_back(std::move(animation));
    });
    return results;
}

bool tl_ascii_caseeq(std::string_view text, std::string_view name) {
    return to_lower(text) == name;
}
