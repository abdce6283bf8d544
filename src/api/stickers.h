#pragma once

// Lists of sticker sets, and GIFs. What one set holds is loaded through "api/emoji.h".

#include "mtproto/answer_readers.h"
#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/bot_info.h"

struct MtpConnection;

using StickerSets = std::vector<StickerSetInfo>;
using CoveredStickerSets = std::vector<CoveredStickerSet>;

/// The installed sets, without the archived ones and those of masks or custom emoji.
ApiValue<StickerSets> api_messages_get_all_stickers(MtpConnection& connection, size_t capacity);
/// The installed sets of custom emoji, without the archived ones.
ApiValue<StickerSets> api_messages_get_emoji_stickers(MtpConnection& connection, size_t capacity);

ApiValue<CoveredStickerSets> api_messages_search_sticker_sets(MtpConnection& connection, std::string_view query,
                                                              size_t capacity, size_t covers_per_set);
ApiValue<CoveredStickerSets> api_messages_get_featured_stickers(MtpConnection& connection, size_t capacity,
                                                                size_t covers_per_set);
/// Without their covers.
ApiValue<CoveredStickerSets> api_messages_get_featured_emoji_stickers(MtpConnection& connection, size_t capacity);

ApiStatus api_messages_install_sticker_set(MtpConnection& connection, uint64_t id, uint64_t access_hash);

/// `API_NOT_MODIFIED` when `hash` is that of the current list; a new list replaces it.
ApiValue<std::vector<uint64_t>> api_account_get_channel_restricted_status_emojis(MtpConnection& connection,
                                                                                 uint64_t& hash, size_t capacity);

/// Those that have a picture.
ApiValue<std::vector<TlDocumentRef>> api_messages_get_saved_gifs(MtpConnection& connection, size_t capacity);

enum class GifSaving { save, unsave };

ApiStatus api_messages_save_gif(MtpConnection& connection, const TlDocumentRef& gif, GifSaving saving);

/// Searches GIFs through the service's bot for them. An invalid `bot` is looked up first, for the caller to keep.
ApiValue<TlBotResults> api_messages_get_inline_bot_results(MtpConnection& connection, RawInputPeer& bot,
                                                           std::string_view query, std::string_view offset,
                                                           size_t capacity);
