#pragma once

// Translating by the service. Each result holds nothing but a text and its entities.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/message_record.h"

struct MtpConnection;

using Translations = std::vector<TlMessage>;

/// Messages of a chat, answered in the order of `ids`.
ApiValue<Translations> api_messages_translate_text(MtpConnection& connection, const RawInputPeer& peer,
                                                   std::span<const int32_t> ids, std::string_view language);
/// A free text.
ApiValue<Translations> api_messages_translate_text(MtpConnection& connection, std::string_view text,
                                                   std::string_view language);
