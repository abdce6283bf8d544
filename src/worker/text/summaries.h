#pragma once

// A few words in place of a whole message.

#include "core/service_kinds.h"
#include "core/text_encoding.h"

struct TlMessage;

/// "Photo", a file's name, a poll's question and the like; empty for media that needs no words.
///
/// `media_text` is UTF-8. `counts` is the decoder's `amount3`, for stories, giveaways and paid media.
CVText wk_text_media_summary(TlMediaKind kind, std::string_view media_text, int64_t counts);
CVText wk_text_media_summary(const TlMessage& message);

/// Where `needle` first occurs, whatever the case of its Latin-1 letters; `npos` when it does not.
size_t wk_text_find_ignoring_case(std::string_view text, std::string_view needle);

/// Drops the start of a text in favour of "..." when the needle lies too far in to be seen in a row.
CVText wk_text_search_snippet(std::string_view text, std::string_view needle);
