#pragma once

// Typed records for the numbered seam between the GUI and the worker.
//
// A command or an event of codes.h may have a record type that names its fields. The record is bound to its code and,
// where several records travel under one code (a sub-command such as a ProfileAction in `b`), to the value that picks
// it out. `seam_write` fills a message exactly as codes.h describes it and `seam_read` takes the fields back, so the
// numbered codes, the script port, the worker and every stored file stay as they are. records/table.h lists every
// record, and table.cpp refuses, while building, two that share a binding.
//
// Most records only say where each field travels (seam_fields.h):
//
//     struct SetTyping {
//         static constexpr SeamBinding binding{WCMD_SET_TYPING};
//         DialogIndex chat = no_dialog;
//         bool typing = false;
//         static constexpr SeamFields fields{in_a(&SetTyping::chat), in_b(&SetTyping::typing)};
//     };
//
// A record whose fields are packed into a text of the worker's own has `void write(WorkerMsg&) const` or
// `static Record read(WorkerMsg&)` in their place.

#include "worker/protocol/codes.h"
#include "worker/protocol/seam_fields.h"

#include <concepts>
#include <cstdint>

struct WorkerMsg;

/// The field that picks a record out among those that share its code.
enum class SeamSelector : uint8_t { none, a, b };

struct SeamBinding {
    WorkerCode code{};
    SeamSelector selector = SeamSelector::none;
    int32_t value = 0;

    /// True when `message` is this record's: its code, and its selector where there is one.
    bool matches(const WorkerMsg& message) const;

    friend constexpr bool operator==(const SeamBinding&, const SeamBinding&) = default;
};

/// A record that says its fields once.
template <typename Record>
concept NamesSeamFields = requires(WorkerMsg& message, const Record& record) {
    Record::fields.write(record, message);
    { Record::fields.read(message) } -> std::same_as<Record>;
};

/// A record that the GUI sends.
template <typename Record>
concept SeamCommand = requires(const Record& record, WorkerMsg& command) {
    { Record::binding } -> std::convertible_to<SeamBinding>;
    requires NamesSeamFields<Record> || requires {
        record.write(command);
    };
};

/// A record that the GUI receives. `read` may take the message's attached record over.
template <typename Record>
concept SeamEvent = requires(WorkerMsg& event) {
    { Record::binding } -> std::convertible_to<SeamBinding>;
    requires NamesSeamFields<Record> || requires {
        { Record::read(event) } -> std::same_as<Record>;
    };
};

/// Fills `command` with the record, and the selector of its binding.
template <SeamCommand Record>
void seam_write(const Record& record, WorkerMsg& command) {
    if constexpr (NamesSeamFields<Record>) {
        constexpr SeamBinding binding = Record::binding;
        if constexpr (binding.selector == SeamSelector::a)
            seam_detail::number_slot(command, SeamSlot::a) = binding.value;
        else if constexpr (binding.selector == SeamSelector::b)
            seam_detail::number_slot(command, SeamSlot::b) = binding.value;
        Record::fields.write(record, command);
    } else {
        record.write(command);
    }
}

/// The record of `event`, which may take the attached record over.
template <SeamEvent Record>
Record seam_read(WorkerMsg& event) {
    if constexpr (NamesSeamFields<Record>)
        return Record::fields.read(event);
    else
        return Record::read(event);
}
