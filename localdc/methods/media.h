#pragma once

#include "localdc/methods/call.h"

namespace localdc {

/// Makes a photo of the uploaded parts that an InputFile names.
Id photo_from_upload(Call& call, const Json& input_file);

/// Gives the message the media, and for a quiz the answers, that an InputMedia describes.
void attach_media(Call& call, Message& message, const Json& input);

/// The `message` of a text and its entities, as a client sends them in the "message" and "entities" fields.
Json content_from(const Call& call, const Json& fields);

/// A `pollAnswer` for one that may be an `inputPollAnswer`, with an option that none of `others` has.
Json poll_answer_from(const Json& input, const Json& others);

} // namespace localdc
