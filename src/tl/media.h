#pragma once

#include "tl/message_record.h"

/// Reads a MessageMedia into the media fields. The caller sets `has_media`.
void tl_decode_media(TlReader& reader, TlMessage& message);
void tl_decode_web_page(TlReader& reader, TlMessage& message);
