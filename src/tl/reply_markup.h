#pragma once

#include "tl/message_record.h"

/// Reads a ReplyMarkup into the keyboard fields. The first row that does not fit is dropped, with all after it.
void tl_decode_reply_markup(TlReader& reader, TlMessage& message);
