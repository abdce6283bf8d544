#pragma once

#include "base/verify.h"

#include <memory>
#include <type_traits>
#include <utility>

/// Owns the record that travels with a message, whatever its type. Asking for another type than the one that was
/// attached is a programmer's mistake and stops the program.
class Attachment {
public:
    Attachment() = default;

    /// A null pointer attaches nothing.
    template <typename Record>
    Attachment(std::unique_ptr<Record> record)
        : m_record(record.release(), [](void* owned) { delete static_cast<Record*>(owned); }),
          m_type(&type_tag<Record>) {}

    explicit operator bool() const { return m_record != nullptr; }

    template <typename Record>
    bool holds() const {
        return m_record && m_type == &type_tag<Record>;
    }

    /// The record, which stays attached; null when there is none.
    template <typename Record>
    Record* get() const {
        VERIFY(!m_record || holds<Record>(), "The message carries another kind of record");
        return static_cast<Record*>(m_record.get());
    }

    /// Takes the record over; null when there is none.
    template <typename Record>
    std::unique_ptr<Record> take() {
        Record* record = get<Record>();
        static_cast<void>(m_record.release());
        return std::unique_ptr<Record>(record);
    }

private:
    /// Only its address matters: there is one for each type.
    template <typename Record>
    static inline char type_tag = 0;

    std::unique_ptr<void, void (*)(void*)> m_record{nullptr, nullptr};
    const char* m_type = nullptr;
};

/// Moves or copies a record into an attachment: `attach(MessageIdList{ids})`.
template <typename Record>
Attachment attach(Record&& record) {
    return std::make_unique<std::remove_cvref_t<Record>>(std::forward<Record>(record));
}
