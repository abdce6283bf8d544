/*
 * Rebuilds readable phrases from the separate runs of text drawn on a surface, and searches them.
 * The constructor puts the runs in reading order, and `append` joins neighbours on a line into one
 * phrase, leaving out letters that cannot be seen. Each byte of a phrase has an entry in `letters`
 * at the same index, through which `find` gets from a match to its place and look. Phrases hold
 * Latin-1, so `find` and `count` first pass the wanted text through `spelling`.
 */
#include "support/ui/screen_text.h"

#include "platform/system/charset.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace {

/// Whether the text is well-formed UTF-8 with at least one character beyond ASCII.
bool is_wide_utf8(std::string_view text) {
    bool wide = false;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // 0xC0 and 0xC1 could only begin overlong forms, and bytes from 0xF5 on would go beyond
        // U+10FFFF; these and stray continuation bytes get length 0, which is refused below.
        const size_t length = lead < 0x80                   ? 1
                              : lead >= 0xC2 && lead < 0xE0 ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
        if (length == 0 || at + length > text.size())
            return false;
        for (size_t next = at + 1; next < at + length; ++next) {
            if ((static_cast<unsigned char>(text[next]) & 0xC0) != 0x80)
                return false;
        }
        wide = wide || length > 1;
        at += length;
    }
    return wide;
}

} // namespace

// A Latin-1 text passes unchanged: "Zoë" ends there in 0xEB, which as UTF-8 would need two more
// bytes. In UTF-8 it ends in 0xC3 0xAB, is recognised, and becomes the Latin-1 form.
std::string ScreenText::spelling(std::string_view text) {
    return is_wide_utf8(text) ? latin1_from_utf8(text) : std::string(text);
}

ScreenText::ScreenText(const host::Surface& picture, Rect area) {
    const std::vector<host::DrawnText>& runs = picture.texts;
    std::vector<size_t> reading_order(runs.size());
    std::iota(reading_order.begin(), reading_order.end(), size_t{0});
    // Sorts indices rather than runs, as the index is also the drawing order that `find` needs
    // later.
    std::stable_sort(reading_order.begin(), reading_order.end(), [&runs](size_t a, size_t b) {
        return std::tie(runs[a].box.y, runs[a].box.x) < std::tie(runs[b].box.y, runs[b].box.x);
    });
    for (const size_t index : reading_order) {
        if (runs[index].visible.intersected(runs[index].box).intersects(area))
            append(runs[index], index);
    }
}

void ScreenText::append(const host::DrawnText& run, size_t drawing_order) {
    const Rect previous = m_phrases.empty() ? Rect{} : m_phrases.back().last_run;
    const int gap = run.box.x - previous.right();
    const int widest_blank = run.box.height / 2;
    // For a run 16 high, a gap of -1 to 1 joins directly, one of 2 to 8 joins with a blank
    // between, and a wider one starts a new phrase.
    const bool continues = !m_phrases.empty() && previous.y == run.box.y && gap >= -1 && gap <= widest_blank;
    Phrase& phrase = continues ? m_phrases.back() : m_phrases.emplace_back();
    if (continues && gap > 1 && !phrase.text.ends_with(' ') && !run.text.starts_with(' ')) {
        phrase.text += ' ';
        // The blank gets an empty entry, or the indices of text and letters would part.
        phrase.letters.emplace_back();
    }

    int left = run.box.x;
    // The advance is added in the loop's head, so that a letter skipped as hidden still moves the
    // next one along.
    for (size_t index = 0; index < run.text.size(); left += run.advances[index++]) {
        const Rect visible = Rect{left, run.box.y, run.advances[index], run.box.height}.intersected(run.visible);
        if (visible.empty())
            continue;
        phrase.text += run.text[index];
        phrase.letters.push_back({{visible, run.color, run.bold}, drawing_order});
    }
    // The whole box, even if partly hidden, so that the next gap is measured from where the run
    // really ends.
    phrase.last_run = run.box;
}

std::string ScreenText::all() const {
    std::string lines;
    for (const Phrase& phrase : m_phrases)
        lines += (lines.empty() ? "" : "\n") + phrase.text;
    return lines;
}

std::optional<FoundText> ScreenText::find(std::string_view wanted) const {
    const std::string text = spelling(wanted);
    std::optional<FoundText> best;
    std::pair<bool, size_t> best_rank;
    for (const Phrase& phrase : m_phrases) {
        const size_t start = phrase.text.find(text);
        // An empty text would match at 0 even in a phrase that has no letters to look up.
        if (text.empty() || start == std::string::npos)
            continue;
        // A phrase that is the whole text beats one that contains it, and then the later drawn
        // wins: for "Send", a button "Send" drawn third beats "Send file" drawn ninth.
        const std::pair rank(phrase.text == text, phrase.letters[start].drawing_order);
        if (best && rank < best_rank)
            continue;
        best_rank = rank;
        best = phrase.letters[start].look;
        for (size_t index = start; index < start + text.size(); ++index)
            best->box = best->box.united(phrase.letters[index].look.box);
    }
    return best;
}

int ScreenText::count(std::string_view wanted) const {
    const std::string text = spelling(wanted);
    const std::string lines = all();
    int found = 0;
    // Moves on by one byte, so overlapping matches count: "aa" is found twice in "aaa".
    for (size_t at = lines.find(text); at != std::string::npos; at = lines.find(text, at + 1))
        ++found;
    return found;
}
