#pragma once

#include "tl/message_record.h"

/// Reads a MessageAction into the action fields and, where it has them, `text` and `media_title`.
void tl_decode_message_action(TlReader& reader, TlMessage& message);
