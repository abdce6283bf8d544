/*
 * Lists the pointer's shapes as a scoped enum, without any toolkit's types.
 */
#pragma once

enum class PointerShape { arrow, text, hand, resize_horizontal, resize_vertical };
