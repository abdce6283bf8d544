/*
 * Wraps a schema type in a small constant that can be called like a function, so that skipping can
 * be passed where a decoder taking a TlReader& is expected. A call moves the given reader past the
 * value and returns nothing; a failure shows only in that reader's state.
 */
#pragma once

// Routines that read over one nested object, checking every constructor in it: `tl_skip_photo(reader)`.
// They are TlReader::skip() by name, which takes any type of the schema.

#include "tl/reader.h"

struct TlSkipObject {
    TlType type;
    void operator()(TlReader& reader) const { reader.skip(type); }
};

// Reads the vector's id and count before the elements, so it is not interchangeable with
// TlSkipObject for the same type.
struct TlSkipVector {
    TlType element_type;
    void operator()(TlReader& reader) const { reader.skip_vector(element_type); }
};

inline constexpr TlSkipObject tl_skip_chat{TlType::Chat};
inline constexpr TlSkipObject tl_skip_document{TlType::Document};
inline constexpr TlSkipObject tl_skip_entity{TlType::MessageEntity};
inline constexpr TlSkipObject tl_skip_exported_invite{TlType::ExportedChatInvite};
inline constexpr TlSkipObject tl_skip_geo_point{TlType::GeoPoint};
inline constexpr TlSkipObject tl_skip_input_peer{TlType::InputPeer};
inline constexpr TlSkipObject tl_skip_input_sticker_set{TlType::InputStickerSet};
inline constexpr TlSkipObject tl_skip_media{TlType::MessageMedia};
inline constexpr TlSkipObject tl_skip_message{TlType::Message};
inline constexpr TlSkipObject tl_skip_notify_settings{TlType::PeerNotifySettings};
// The name and the type differ here: this reads a RichMessage, while tl_skip_page_block reads a
// single PageBlock.
inline constexpr TlSkipObject tl_skip_page{TlType::RichMessage};
inline constexpr TlSkipObject tl_skip_page_block{TlType::PageBlock};
inline constexpr TlSkipObject tl_skip_peer_settings{TlType::PeerSettings};
inline constexpr TlSkipObject tl_skip_photo{TlType::Photo};
inline constexpr TlSkipObject tl_skip_reaction{TlType::Reaction};
inline constexpr TlSkipObject tl_skip_rich_text{TlType::RichText};
inline constexpr TlSkipObject tl_skip_story_item{TlType::StoryItem};
inline constexpr TlSkipObject tl_skip_text_with_entities{TlType::TextWithEntities};
inline constexpr TlSkipObject tl_skip_theme_settings{TlType::ThemeSettings};
inline constexpr TlSkipObject tl_skip_wallpaper{TlType::WallPaper};
inline constexpr TlSkipObject tl_skip_web_document{TlType::WebDocument};

// These expect a vector head at the reader's position; an empty vector still takes its two words.
inline constexpr TlSkipVector tl_skip_bot_infos{TlType::BotInfo};
inline constexpr TlSkipVector tl_skip_entity_vector{TlType::MessageEntity};
inline constexpr TlSkipVector tl_skip_sticker_keywords{TlType::StickerKeyword};
inline constexpr TlSkipVector tl_skip_sticker_packs{TlType::StickerPack};
