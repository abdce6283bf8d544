#pragma once

#include "platform/desktop/mui/keys.h"

enum class FieldStyle : int32_t {
    filled = 0,   ///< In a filled, rounded box.
    top_line = 1, ///< On the window's colour, under a line.
    plain = 2,    ///< On the window's colour.
};

/// Give the same value to an `InputGroup` and to the `TextEdit` inside it.
inline constexpr mui::Attribute<FieldStyle> MUIA_InputGroup_Style{0xC3560303};
