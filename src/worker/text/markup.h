#pragma once

// From what the user typed, with its in-line marks, to what the service takes.
//
// A mention is `mention_mark`, the user's id, `mention_text_mark`, the text and `mention_end_mark`. Styles and links
// are marked as in a draft.

#include "mtproto/send_options.h"
#include "tl/draft.h"

#include <string>

/// One bit each for bold, italic, underline, strikethrough, code, spoiler, block quote and pre.
using StyleMask = uint8_t;

/// The styles that hold after the change that `text` starts with; nothing when it is cut short.
std::optional<StyleMask> wk_text_style_change(std::string_view text);

struct OutgoingText {
    std::string text;                     ///< UTF-8, without white space at its ends.
    std::vector<OutgoingEntity> entities; ///< At most 100, by offset.
};

OutgoingText wk_text_markup_to_entities(std::string_view markup, StyleMask initial_styles = 0);

/// The requests that are made while this lives carry the text's entities.
class EntityScope {
public:
    explicit EntityScope(const OutgoingText& text) { api_set_entities(text.entities); }
    EntityScope(const EntityScope&) = delete;
    EntityScope& operator=(const EntityScope&) = delete;
    ~EntityScope() { api_set_entities({}); }
};

/// A reaction as the service spells it: UTF-8 without variation selectors.
std::string worker_strip_vs16(std::string_view emoji);
