#pragma once

// A record's fields said once: the place of each in a message. Both the writer and the reader follow the one list, so
// a record that names its fields has no `write` or `read` of its own.
//
//     struct PollFailed {
//         static constexpr SeamBinding binding{WEVT_POLL_FAILED};
//         DialogIndex chat = no_dialog;
//         std::string error;
//         static constexpr SeamFields fields{in_a(&PollFailed::chat), in_text(&PollFailed::error)};
//     };
//
// Numbers (integers, truth values as 1 and 0, enumerators, sets of flags) go into a, b or rc as a 32-bit value, as a
// WorkerArg takes them. Texts go into `text` (cut to its capacity) or as a long text (attached when too long). A
// record of its own is attached: a command attaches a copy of its value, an event takes it over. Several fields may
// share a text as words (`in_words`). The writer fills the binding's selector, whose place no field may take.

#include "base/ascii.h"
#include "base/flags.h"
#include "worker/protocol/attachment.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

struct WorkerMsg;

/// Where a field travels in a message.
enum class SeamSlot : uint8_t { a, b, rc, text, long_text, data };

namespace seam_detail {

template <typename Field>
struct Owned : std::false_type {};
template <typename Record>
struct Owned<std::unique_ptr<Record>> : std::true_type {
    using type = Record;
};

template <typename Field>
struct IsFlags : std::false_type {};
template <typename Enum>
struct IsFlags<Flags<Enum>> : std::true_type {};

template <typename Field>
constexpr int32_t number_of(const Field& field) {
    if constexpr (IsFlags<Field>::value)
        return static_cast<int32_t>(field.bits());
    else
        return static_cast<int32_t>(field);
}

template <typename Field>
constexpr Field field_of(int32_t number) {
    if constexpr (IsFlags<Field>::value)
        return Field::from_bits(static_cast<typename Field::Bits>(number));
    else if constexpr (std::is_same_v<Field, bool>)
        return number != 0;
    else
        return static_cast<Field>(number);
}

template <SeamSlot Slot>
constexpr bool is_number = Slot == SeamSlot::a || Slot == SeamSlot::b || Slot == SeamSlot::rc;

// The places of a message, reached through seam.cpp so that a record's header needs no more than the message's name.
int32_t& number_slot(WorkerMsg& message, SeamSlot slot);
void put_text(WorkerMsg& message, std::string_view text);
void put_long_text(WorkerMsg& message, std::string_view text);
std::string_view text_of(const WorkerMsg& message);
std::string_view long_text_of(const WorkerMsg& message);
Attachment& data_of(WorkerMsg& message);

} // namespace seam_detail

/// One field of `Record` and its place.
template <typename Record, typename Field, SeamSlot Slot>
struct SeamField {
    using Owner = Record;
    using Type = Field;
    static constexpr SeamSlot slot = Slot;

    Field Record::*member;

    void write(const Record& record, WorkerMsg& message) const {
        const Field& field = record.*member;
        if constexpr (seam_detail::is_number<Slot>) {
            seam_detail::number_slot(message, Slot) = seam_detail::number_of(field);
        } else if constexpr (Slot == SeamSlot::text) {
            seam_detail::put_text(message, field);
        } else if constexpr (Slot == SeamSlot::long_text) {
            seam_detail::put_long_text(message, field);
        } else if constexpr (seam_detail::Owned<Field>::value) {
            using Attached = typename seam_detail::Owned<Field>::type;
            if (field)
                seam_detail::data_of(message) = Attachment(std::make_unique<Attached>(*field));
        } else {
            seam_detail::data_of(message) = Attachment(std::make_unique<Field>(field));
        }
    }

    void read(Record& record, WorkerMsg& message) const {
        Field& field = record.*member;
        if constexpr (seam_detail::is_number<Slot>) {
            field = seam_detail::field_of<Field>(seam_detail::number_slot(message, Slot));
        } else if constexpr (Slot == SeamSlot::text) {
            field = Field(seam_detail::text_of(message));
        } else if constexpr (Slot == SeamSlot::long_text) {
            field = Field(seam_detail::long_text_of(message));
        } else if constexpr (seam_detail::Owned<Field>::value) {
            field = seam_detail::data_of(message).template take<typename seam_detail::Owned<Field>::type>();
        } else if (auto taken = seam_detail::data_of(message).template take<Field>()) {
            field = std::move(*taken);
        }
    }
};

/// Names a field's place: `in_a(&Record::chat)`.
template <SeamSlot Slot>
struct SeamPlace {
    template <typename Record, typename Field>
    constexpr SeamField<Record, Field, Slot> operator()(Field Record::*member) const {
        return {member};
    }
};

inline constexpr SeamPlace<SeamSlot::a> in_a;
inline constexpr SeamPlace<SeamSlot::b> in_b;
inline constexpr SeamPlace<SeamSlot::rc> in_rc;
inline constexpr SeamPlace<SeamSlot::text> in_text;
inline constexpr SeamPlace<SeamSlot::long_text> in_long_text;
inline constexpr SeamPlace<SeamSlot::data> attached;

namespace seam_detail {

/// An enumeration of letters.
template <typename Field>
constexpr bool is_letter() {
    if constexpr (std::is_enum_v<Field>)
        return std::is_same_v<std::underlying_type_t<Field>, char>;
    else
        return false;
}

/// A field as a word of a text.
template <typename Field>
std::string word_of(const Field& field) {
    if constexpr (std::is_same_v<Field, std::string>)
        return field;
    else if constexpr (IsFlags<Field>::value)
        return std::to_string(field.bits());
    else if constexpr (std::is_same_v<Field, bool>)
        return field ? "1" : "0";
    else if constexpr (is_letter<Field>())
        return std::string(1, static_cast<char>(field));
    else if constexpr (std::is_enum_v<Field>)
        return std::to_string(to_underlying(field));
    else
        return std::to_string(field);
}

/// The field a word stands for; a word that is none leaves the field as it is.
template <typename Field>
void take_word(Field& field, std::string_view word) {
    if constexpr (std::is_same_v<Field, std::string>) {
        field = std::string(word);
    } else if constexpr (is_letter<Field>()) {
        if (word.size() == 1)
            field = static_cast<Field>(word[0]);
    } else if constexpr (IsFlags<Field>::value) {
        if (const auto bits = parse_integer<typename Field::Bits>(word))
            field = Field::from_bits(*bits);
    } else if constexpr (std::is_same_v<Field, bool>) {
        if (const auto number = parse_integer<int32_t>(word))
            field = *number != 0;
    } else if constexpr (std::is_enum_v<Field>) {
        if (const auto number = parse_integer<std::underlying_type_t<Field>>(word))
            field = static_cast<Field>(*number);
    } else if (const auto number = parse_integer<Field>(word)) {
        field = *number;
    }
}

} // namespace seam_detail

/// Several fields of `Record` in one text, separated by blanks, as the worker reads "user message": numbers in
/// decimal (sets of flags by their bits, truth values as 1 and 0, enumerations of letters as their letter). The last
/// field takes the rest of the text, blanks and all.
template <typename Record, SeamSlot Slot, typename... Field>
struct SeamWords {
    using Owner = Record;
    static constexpr SeamSlot slot = Slot;

    std::tuple<Field Record::*...> members;

    void write(const Record& record, WorkerMsg& message) const {
        std::string text;
        std::apply(
            [&](auto... member) {
                size_t index = 0;
                ((text += (index++ == 0 ? "" : " ") + seam_detail::word_of(record.*member)), ...);
            },
            members);
        if constexpr (Slot == SeamSlot::text)
            seam_detail::put_text(message, text);
        else
            seam_detail::put_long_text(message, text);
    }

    void read(Record& record, WorkerMsg& message) const {
        std::string_view rest =
            Slot == SeamSlot::text ? seam_detail::text_of(message) : seam_detail::long_text_of(message);
        std::apply(
            [&](auto... member) {
                size_t index = 0;
                const auto next = [&rest, &index]() {
                    if (++index == sizeof...(Field))
                        return std::exchange(rest, std::string_view());
                    const size_t blank = std::min(rest.find(' '), rest.size());
                    const std::string_view word = rest.substr(0, blank);
                    rest.remove_prefix(std::min(blank + 1, rest.size()));
                    return word;
                };
                (seam_detail::take_word(record.*member, next()), ...);
            },
            members);
    }
};

/// Names the fields of a text of words: `in_words(&Record::user, &Record::message)`.
template <SeamSlot Slot>
struct SeamWordsPlace {
    template <typename Record, typename... Field>
    constexpr SeamWords<Record, Slot, Field...> operator()(Field Record::*... member) const {
        return {{member...}};
    }
};

inline constexpr SeamWordsPlace<SeamSlot::text> in_words;
inline constexpr SeamWordsPlace<SeamSlot::long_text> in_long_words;

namespace seam_detail {

constexpr bool share(SeamSlot x, SeamSlot y) {
    const auto texts = [](SeamSlot slot) { return slot == SeamSlot::text || slot == SeamSlot::long_text; };
    const auto attached = [](SeamSlot slot) { return slot == SeamSlot::data || slot == SeamSlot::long_text; };
    return x == y || (texts(x) && texts(y)) || (attached(x) && attached(y));
}

/// A text and a long text share the inline text, and a long text may be attached.
template <SeamSlot... Slot>
constexpr bool places_are_own() {
    constexpr SeamSlot slots[] = {Slot..., SeamSlot::a};
    for (size_t i = 0; i < sizeof...(Slot); ++i)
        for (size_t j = i + 1; j < sizeof...(Slot); ++j)
            if (share(slots[i], slots[j]))
                return false;
    return true;
}

} // namespace seam_detail

/// The fields of `Record`, each in a place of its own.
template <typename Record, typename... Field>
struct SeamFields {
    static_assert((std::is_same_v<typename Field::Owner, Record> && ...), "A field of another record");
    static_assert(seam_detail::places_are_own<Field::slot...>(), "Two fields of a record share a place in the message");

    constexpr SeamFields(Field... fields) : fields(fields...) {}

    /// True when a field travels in `slot`.
    static constexpr bool takes([[maybe_unused]] SeamSlot slot) { return ((Field::slot == slot) || ...); }

    std::tuple<Field...> fields;

    void write(const Record& record, WorkerMsg& message) const {
        std::apply([&](const auto&... field) { (field.write(record, message), ...); }, fields);
    }

    Record read(WorkerMsg& message) const {
        Record record{};
        std::apply([&](const auto&... field) { (field.read(record, message), ...); }, fields);
        return record;
    }
};

template <typename Record, typename Field, SeamSlot Slot, typename... More>
SeamFields(SeamField<Record, Field, Slot>, More...) -> SeamFields<Record, SeamField<Record, Field, Slot>, More...>;
