#pragma once

// Sentences from catalog templates such as "{from} added {user}". All texts are program text.

#include "core/text_encoding.h"

#include <initializer_list>
#include <span>

struct TemplateValue {
    std::string_view name; ///< Without the braces.
    std::string_view text;
};

/// A placeholder without a value stays as it stands.
CVText wk_text_fill_template(std::string_view pattern, std::initializer_list<TemplateValue> values);

/// Marks the target of a span that shows a custom emoji; its key follows in hexadecimal.
inline constexpr char custom_emoji_target = '\33';

/// A clickable part of a text that the worker has built.
struct LinkSpan {
    size_t offset = 0;
    size_t length = 0;
    std::string target; ///< A "tg://" or "https://" address, a custom emoji, or empty for a plain mention.

    bool operator==(const LinkSpan&) const = default;
};

/// A text together with its links, which follow it wherever it is put.
struct SpannedText {
    static constexpr size_t most_spans = 64;

    SpannedText() = default;

    template <std::convertible_to<std::string_view> Source>
    SpannedText(const Source& plain) : text(std::string_view(plain)) {}

    /// A text that is one link as a whole.
    static SpannedText link(std::string_view label, std::string_view target);

    SpannedText& operator+=(const SpannedText& more);

    CVText text;
    std::vector<LinkSpan> spans;
};

/// Ignores a span that is empty, does not lie inside the text, or is one too many.
void wk_text_span_add(SpannedText& text, size_t offset, size_t length, std::string_view target);

struct SpannedValue {
    std::string_view name;
    SpannedText text;
};

/// As `wk_text_fill_template`; a value that is a link stays one.
SpannedText wk_text_fill_spans(std::string_view pattern, const std::vector<SpannedValue>& values);

enum class ListPlace { further, last };

/// Adds an item to a list that reads "A, B and C".
void worker_join_list_item(CVText& list, std::string_view item, ListPlace place);
CVText worker_join_list(std::span<const CVText> items);
