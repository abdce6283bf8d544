#include "worker/text/summaries.h"

#include "base/latin1.h"
#include "texts/worker.h"
#include "tl/message_record.h"
#include "worker/text/formats.h"
#include "worker/text/templates.h"

#include <algorithm>

namespace {

constexpr uint32_t story_expired = 0x2;

/// A match up to here is in view as it is; a later one keeps the words that begin this close before it.
constexpr size_t visible_match_offset = 24;
constexpr size_t snippet_context = 12;

constexpr std::pair<TlMediaKind, TextId> media_words[] = {
    {TlMediaKind::photo, Text::photo},
    {TlMediaKind::video, Text::video},
    {TlMediaKind::gif, Text::gif},
    {TlMediaKind::voice, Text::voice_message},
    {TlMediaKind::round_video, Text::video_message},
    {TlMediaKind::music, Text::audio_file},
    {TlMediaKind::file, Text::file},
    {TlMediaKind::location, Text::location},
    {TlMediaKind::live_location, Text::live_location},
    {TlMediaKind::contact, Text::contact},
    {TlMediaKind::unsupported, Text::message_not_supported},
};

constexpr TlMediaKind media_with_titles[] = {
    TlMediaKind::music, TlMediaKind::file,    TlMediaKind::dice,      TlMediaKind::poll,
    TlMediaKind::game,  TlMediaKind::invoice, TlMediaKind::todo_list,
};

CVText paid_media_words(uint32_t counts) {
    const uint32_t photos = counts & 0xFFFF;
    const uint32_t videos = counts >> 16;
    const auto counted = [&](TextId pattern) {
        return wk_text_fill_template(cat_text(pattern), {{"count", wk_text_group_digits(photos + videos)}});
    };
    if (photos > 0 && videos > 0)
        return counted(Text::count_media);
    if (photos > 0)
        return photos == 1 ? CVText(cat_text(Text::photo)) : counted(Text::count_photos);
    if (videos > 0)
        return videos == 1 ? CVText(cat_text(Text::video)) : counted(Text::count_videos);
    return CVText(cat_text(Text::album));
}

std::optional<TextId> word_for(TlMediaKind kind, int64_t counts) {
    if (kind == TlMediaKind::story)
        return counts & story_expired ? Text::expired_story : Text::story;
    if (kind == TlMediaKind::giveaway)
        return counts == 1 ? Text::giveaway_prize : Text::giveaway_prizes;
    if (kind == TlMediaKind::giveaway_results)
        return counts == 1 ? Text::winner_selected : Text::winners_selected;
    for (const auto& [listed, word] : media_words) {
        if (listed == kind)
            return word;
    }
    return std::nullopt;
}

} // namespace

CVText wk_text_media_summary(TlMediaKind kind, std::string_view media_text, int64_t counts) {
    if (kind == TlMediaKind::paid_media)
        return txt_from_utf8("⭐ ") + paid_media_words(static_cast<uint32_t>(counts));
    if (!media_text.empty() && std::count(std::begin(media_with_titles), std::end(media_with_titles), kind))
        return wk_text_one_line(media_text);
    const std::optional<TextId> word = word_for(kind, counts);
    return word ? CVText(cat_text(*word)) : CVText();
}

CVText wk_text_media_summary(const TlMessage& message) {
    return wk_text_media_summary(message.media_kind, message.media_title, message.amount3);
}

size_t wk_text_find_ignoring_case(std::string_view text, std::string_view needle) {
    const auto found = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                                   [](char a, char b) { return to_latin1_lower(a) == to_latin1_lower(b); });
    return found == text.end() && !needle.empty() ? std::string_view::npos : static_cast<size_t>(found - text.begin());
}

CVText wk_text_search_snippet(std::string_view text, std::string_view needle) {
    const size_t match = wk_text_find_ignoring_case(text, needle);
    if (match == std::string_view::npos || match <= visible_match_offset)
        return CVText(text);
    const size_t blank = text.find(' ', match - snippet_context - 1);
    return "..." + CVText(text.substr(blank < match ? blank + 1 : match));
}
