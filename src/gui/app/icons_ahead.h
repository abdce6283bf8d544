#pragma once

// The icons that a start draws are scaled beside it, as the last start left their list in the profile.

#include "gui/draw/icons.h"

#include <string>

/// One line for each: the icon's number and its size.
std::string icons_ahead_format(std::span<const IconSize> sizes);
/// What does not read as such is left out.
std::vector<IconSize> icons_ahead_parse(std::string_view text);

/// Before the first window is drawn.
void icons_ahead_start();
/// Once the start is over: what it drew.
void icons_ahead_store();
