#pragma once

#include "core/styled_text.h"
#include "tl/reader.h"

struct TlDraft {
    std::string text; ///< StyledText
    int32_t date = 0; ///< 0 when there is no draft
};

/// A DraftMessage. The text, with all its marks closed, is shorter than `capacity`.
TlDraft tl_decode_draft(TlReader& reader, size_t capacity);
