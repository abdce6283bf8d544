#pragma once

// Typed records for the numbered seam between the GUI and the worker.
//
// A command or an event of codes.h may have a record type that names its fields. The record is bound to its code and,
// where several records travel under one code (a sub-command such as a ProfileAction in `b`), to the value that picks
// it out. `write` fills a message exactly as codes.h describes it and `read` takes the fields back, so the numbered
// codes, the script port, the worker and every stored file stay as they are. records/table.cpp lists every record and
// refuses, while building, two that share a binding.
//
//     struct PinnedPageWanted {
//         static constexpr SeamBinding binding{WCMD_SEARCH_FILTER};
//         DialogIndex chat = no_dialog;
//         int32_t offset = 0;
//         void write(WorkerMsg& command) const;
//     };

#include "worker/protocol/codes.h"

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

/// A record that the GUI sends.
template <typename Record>
concept SeamCommand = requires(const Record& record, WorkerMsg& command) {
    { Record::binding } -> std::convertible_to<SeamBinding>;
    record.write(command);
};

/// A record that the GUI receives. `read` may take the message's attached record over.
template <typename Record>
concept SeamEvent = requires(WorkerMsg& event) {
    { Record::binding } -> std::convertible_to<SeamBinding>;
    { Record::read(event) } -> std::same_as<Record>;
};
