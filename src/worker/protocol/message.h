#pragma once

#include "base/fixed_text.h"
#include "base/flags.h"
#include "core/service_results.h"
#include "platform/system/message_port.h"
#include "worker/protocol/attachment.h"
#include "worker/protocol/codes.h"

/// A number on its way into a message: an integer, a key, a truth value, an enumerator or a set of flags.
struct WorkerArg {
    constexpr WorkerArg() = default;

    template <typename Number>
    requires std::is_integral_v<Number> || std::is_enum_v<Number>
    constexpr WorkerArg(Number number) : value(static_cast<int32_t>(number)) {}

    template <typename Enum>
    constexpr WorkerArg(Flags<Enum> flags) : WorkerArg(flags.bits()) {}

    int32_t value = 0;
};

/// The rc of a command that comes back undone: its code is unknown, or the worker is ending.
inline constexpr int32_t command_refused = -1;

/// A command or an event; codes.h says what the fields mean. The receiver replies every one, and may first take the
/// attached record over. Back at its sender it is simply dropped, together with whatever it still owns.
struct WorkerMsg : Message {
    using InlineText = FixedText<512>;

    ~WorkerMsg() override { wipe_text(); }

    WorkerCode code{};
    int32_t rc = 0;
    int32_t a = 0;
    int32_t b = 0;
    InlineText text;
    Attachment data;

    /// The text of a code whose text may be too long for `text`, and is then attached.
    std::string_view long_text() const;
    void set_long_text(std::string_view long_text);

    /// It may have been a password.
    void wipe_text();
};
