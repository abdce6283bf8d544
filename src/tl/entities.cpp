#include "tl/entities.h"

#include "base/format.h"
#include "tl/object.h"

namespace {

/// What the texts of one message's entities may take, each with a terminator.
constexpr size_t entity_pool_size = 1536;
constexpr uint32_t date_format_mask = 0x3F;

constexpr std::pair<uint32_t, EntityKind> entity_kinds[] = {
    {tl_id::message_entity_bold, EntityKind::bold},
    {tl_id::message_entity_italic, EntityKind::italic},
    {tl_id::message_entity_underline, EntityKind::underline},
    {tl_id::message_entity_strike, EntityKind::strike},
    {tl_id::message_entity_code, EntityKind::code},
    {tl_id::message_entity_pre, EntityKind::pre},
    {tl_id::message_entity_spoiler, EntityKind::spoiler},
    {tl_id::message_entity_url, EntityKind::url},
    {tl_id::message_entity_text_url, EntityKind::text_url},
    {tl_id::message_entity_email, EntityKind::email},
    {tl_id::message_entity_mention, EntityKind::mention},
    {tl_id::message_entity_mention_name, EntityKind::mention},
    {tl_id::message_entity_hashtag, EntityKind::hashtag},
    {tl_id::message_entity_bot_command, EntityKind::bot_command},
    {tl_id::message_entity_cashtag, EntityKind::cashtag},
    {tl_id::message_entity_phone, EntityKind::phone},
    {tl_id::message_entity_blockquote, EntityKind::blockquote},
    {tl_id::message_entity_formatted_date, EntityKind::date},
    {tl_id::message_entity_custom_emoji, EntityKind::custom_emoji},
};

std::string read_entity_text(TlObject& entity) {
    if (entity.is(tl_id::message_entity_mention_name))
        return "tg://user?id=" + std::to_string(entity.u64(TlField::user_id));
    if (entity.is(tl_id::message_entity_formatted_date)) {
        const uint32_t date = entity.u32(TlField::date);
        return format_text("%lu:%lu", date, entity.flags() & date_format_mask);
    }
    if (entity.is(tl_id::message_entity_custom_emoji))
        return std::to_string(entity.u64(TlField::document_id));
    return entity.text(TlField::url, SIZE_MAX);
}

size_t pool_size_of(const TlEntity& entity) {
    return entity.text.empty() ? 0 : entity.text.size() + 1;
}

bool is_usable(const TlEntity& entity) {
    return entity.length != 0 && !(entity.kind == EntityKind::text_url && entity.text.empty())
           && !(entity.kind == EntityKind::custom_emoji && entity.text == "0");
}

} // namespace

std::optional<TlEntity> tl_decode_entity(TlReader& reader) {
    TlObject entity{reader, TlType::MessageEntity};
    const EntityKind kind = tl_value_for(entity_kinds, entity.id());
    if (kind == EntityKind::none)
        return std::nullopt;
    return TlEntity{entity.i32(TlField::offset), entity.i32(TlField::length), kind, read_entity_text(entity)};
}

void tl_decode_entities(TlReader& reader, TlMessage& message) {
    size_t entity_pool_used = 0;
    for (const TlEntity& entity : message.entities)
        entity_pool_used += pool_size_of(entity);

    reader.each([&] {
        std::optional<TlEntity> entity = tl_decode_entity(reader);
        if (!entity || !is_usable(*entity) || message.entities.size() >= TlMessage::max_entities)
            return;
        if (entity_pool_used + pool_size_of(*entity) > entity_pool_size)
            return;
        entity_pool_used += pool_size_of(*entity);
        message.entities.push_back(std::move(*entity));
    });
}

std::string tl_decode_text_with_entities(TlReader& reader, size_t max_size) {
    return TlObject{reader, TlType::TextWithEntities}.text(TlField::text, max_size);
}
