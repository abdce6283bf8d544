#include "support/ui/screen_text.h"

#include <algorithm>
#include <numeric>
#include <tuple>

ScreenText::ScreenText(const host::Surface& picture, Rect area) {
    const std::vector<host::DrawnText>& runs = picture.texts;
    std::vector<size_t> reading_order(runs.size());
    std::iota(reading_order.begin(), reading_order.end(), size_t{0});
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
    const bool continues = !m_phrases.empty() && previous.y == run.box.y && gap >= -1 && gap <= widest_blank;
    Phrase& phrase = continues ? m_phrases.back() : m_phrases.emplace_back();
    if (continues && gap > 1 && !phrase.text.ends_with(' ') && !run.text.starts_with(' ')) {
        phrase.text += ' ';
        phrase.letters.emplace_back();
    }

    int left = run.box.x;
    for (size_t index = 0; index < run.text.size(); left += run.advances[index++]) {
        const Rect visible = Rect{left, run.box.y, run.advances[index], run.box.height}.intersected(run.visible);
        if (visible.empty())
            continue;
        phrase.text += run.text[index];
        phrase.letters.push_back({{visible, run.color, run.bold}, drawing_order});
    }
    phrase.last_run = run.box;
}

std::string ScreenText::all() const {
    std::string lines;
    for (const Phrase& phrase : m_phrases)
        lines += (lines.empty() ? "" : "\n") + phrase.text;
    return lines;
}

std::optional<FoundText> ScreenText::find(std::string_view text) const {
    std::optional<FoundText> best;
    std::pair<bool, size_t> best_rank;
    for (const Phrase& phrase : m_phrases) {
        const size_t start = phrase.text.find(text);
        if (text.empty() || start == std::string::npos)
            continue;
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

int ScreenText::count(std::string_view text) const {
    const std::string lines = all();
    int found = 0;
    for (size_t at = lines.find(text); at != std::string::npos; at = lines.find(text, at + 1))
        ++found;
    return found;
}
