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
// record of its own is attached: a command attaches a copy of its value, an event takes the attached record over.
// The selector of a record's binding is filled by the writer.

#include "base/flags.h"
#include "worker/protocol/attachment.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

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

template <SeamSlot Slot, typename Message>
constexpr auto& number_slot(Message& message) {
    if constexpr (Slot == SeamSlot::a)
        return message.a;
    else if constexpr (Slot == SeamSlot::b)
        return message.b;
    else
        return message.rc;
}

} // namespace seam_detail

/// One field of `Record` and its place.
template <typename Record, typename Field, SeamSlot Slot>
struct SeamField {
    using Owner = Record;
    static constexpr SeamSlot slot = Slot;

    Field Record::*member;

    template <typename Message>
    void write(const Record& record, Message& message) const {
        const Field& field = record.*member;
        if constexpr (seam_detail::is_number<Slot>) {
            seam_detail::number_slot<Slot>(message) = seam_detail::number_of(field);
        } else if constexpr (Slot == SeamSlot::text) {
            message.text.append(field);
        } else if constexpr (Slot == SeamSlot::long_text) {
            message.set_long_text(field);
        } else if constexpr (seam_detail::Owned<Field>::value) {
            using Attached = typename seam_detail::Owned<Field>::type;
            if (field)
                message.data = Attachment(std::make_unique<Attached>(*field));
        } else {
            message.data = Attachment(std::make_unique<Field>(field));
        }
    }

    template <typename Message>
    void read(Record& record, Message& message) const {
        Field& field = record.*member;
        if constexpr (seam_detail::is_number<Slot>) {
            field = seam_detail::field_of<Field>(seam_detail::number_slot<Slot>(message));
        } else if constexpr (Slot == SeamSlot::text) {
            field = Field(message.text.view());
        } else if constexpr (Slot == SeamSlot::long_text) {
            field = Field(message.long_text());
        } else if constexpr (seam_detail::Owned<Field>::value) {
            field = message.data.template take<typename seam_detail::Owned<Field>::type>();
        } else if (auto taken = message.data.template take<Field>()) {
            field = std::move(*taken);
        }
    }
};

template <typename Record, typename Field>
constexpr SeamField<Record, Field, SeamSlot::a> in_a(Field Record::*member) {
    return {member};
}
template <typename Record, typename Field>
constexpr SeamField<Record, Field, SeamSlot::b> in_b(Field Record::*member) {
    return {member};
}
template <typename Record, typename Field>
constexpr SeamField<Record, Field, SeamSlot::rc> in_rc(Field Record::*member) {
    return {member};
}
template <typename Record, typename Field>
constexpr SeamField<Record, Field, SeamSlot::text> in_text(Field Record::*member) {
    return {member};
}
template <typename Record, typename Field>
constexpr SeamField<Record, Field, SeamSlot::long_text> in_long_text(Field Record::*member) {
    return {member};
}
template <typename Record, typename Field>
constexpr SeamField<Record, Field, SeamSlot::data> attached(Field Record::*member) {
    return {member};
}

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

    std::tuple<Field...> fields;

    template <typename Message>
    void write(const Record& record, Message& message) const {
        std::apply([&](const auto&... field) { (field.write(record, message), ...); }, fields);
    }

    template <typename Message>
    Record read(Message& message) const {
        Record record{};
        std::apply([&](const auto&... field) { (field.read(record, message), ...); }, fields);
        return record;
    }
};

template <typename Record, typename Field, SeamSlot Slot, typename... More>
SeamFields(SeamField<Record, Field, Slot>, More...) -> SeamFields<Record, SeamField<Record, Field, Slot>, More...>;
