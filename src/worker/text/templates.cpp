#include "worker/text/templates.h"

#include "texts/worker.h"
#include "worker/protocol/chat_message.h"

namespace {

/// Values are never searched for placeholders themselves: they may be anybody's text.
template <typename Result, typename Values>
Result fill(std::string_view pattern, const Values& values) {
    using Value = Values::value_type;
    const auto value_at = [&](std::string_view rest) -> const Value* {
        for (const Value& value : values) {
            if (rest.starts_with(value.name) && rest.substr(value.name.size()).starts_with('}'))
                return &value;
        }
        return nullptr;
    };

    Result result;
    for (size_t brace = pattern.find('{'); brace != std::string_view::npos; brace = pattern.find('{')) {
        const Value* value = value_at(pattern.substr(brace + 1));
        result += pattern.substr(0, value ? brace : brace + 1);
        pattern.remove_prefix(brace + 1);
        if (value) {
            result += value->text;
            pattern.remove_prefix(value->name.size() + 1);
        }
    }
    result += pattern;
    return result;
}

} // namespace

CVText wk_text_fill_template(std::string_view pattern, std::initializer_list<TemplateValue> values) {
    return fill<CVText>(pattern, values);
}

SpannedText SpannedText::link(std::string_view label, std::string_view target) {
    SpannedText linked = label;
    wk_text_span_add(linked, 0, label.size(), target);
    return linked;
}

SpannedText& SpannedText::operator+=(const SpannedText& more) {
    const size_t start = text.size();
    text += more.text;
    for (const LinkSpan& span : more.spans)
        wk_text_span_add(*this, start + span.offset, span.length, span.target);
    return *this;
}

void wk_text_span_add(SpannedText& text, size_t offset, size_t length, std::string_view target) {
    const bool fits = offset + length <= std::min(text.text.size(), CVChatMsg::longest_text);
    if (length > 0 && fits && text.spans.size() < SpannedText::most_spans)
        text.spans.push_back({offset, length, std::string(target)});
}

SpannedText wk_text_fill_spans(std::string_view pattern, const std::vector<SpannedValue>& values) {
    return fill<SpannedText>(pattern, values);
}

void worker_join_list_item(CVText& list, std::string_view item, ListPlace place) {
    const TextId pattern = place == ListPlace::last ? Text::list_a_and_b : Text::list_a_comma_b;
    list = list.empty() ? CVText(item) : wk_text_fill_template(cat_text(pattern), {{"a", list}, {"b", item}});
}

CVText worker_join_list(std::span<const CVText> items) {
    CVText list;
    for (const CVText& item : items)
        worker_join_list_item(list, item, &item == &items.back() ? ListPlace::last : ListPlace::further);
    return list;
}
