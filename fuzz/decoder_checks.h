#pragma once

// What the fuzzers of the TL decoders ask of every input, besides that nothing crashes.

#include "base/verify.h"
#include "tl/message.h"

/// A decoder that has moved on without a failure must stand where reading over the object ends.
inline void check_position(const TlReader& decoded, TlType type) {
    if (!decoded.ok() || decoded.position() == 0)
        return;
    TlReader skipped{decoded.data()};
    skipped.skip(type);
    VERIFY(skipped.ok() && skipped.position() == decoded.position(), "A decoder lost the end of its object");
}

template <typename Decode>
auto decode_checked(ByteView input, TlType type, Decode decode) {
    TlReader reader{input};
    auto record = decode(reader);
    check_position(reader, type);
    return record;
}

inline void check_limits(const TlMessage& message) {
    VERIFY(message.text.size() <= TlMessage::max_text_size, "The text is too long");
    VERIFY(message.media_title.size() <= TlMessage::max_title_size, "The title is too long");
    VERIFY(message.entities.size() <= TlMessage::max_entities, "There are too many entities");
    VERIFY(message.file_ref.size() <= TlMessage::max_file_ref_size, "The file reference is too long");
    VERIFY(message.poll.answers.size() <= TlPoll::max_answers, "There are too many answers");
    VERIFY(tl_message_text(message).starts_with(message.text), "The whole text is that of another message");
}
