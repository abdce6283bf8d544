#pragma once

#include "core/text_encoding.h"

struct TlMessage;

/// The sentence that says what happened; empty for an ordinary message and for an action without words.
CVText wk_text_service_message(const TlMessage& message);
