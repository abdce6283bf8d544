#pragma once

// The boost level that each feature of a chat needs, as the service reports it with a chat's full information and with
// its boost status. One report may leave a value out (0); what was known before then stays.

#include "core/service_kinds.h"

#include <array>
#include <cstdint>

class Registry;

/// By the number of a `BoostFeature`.
using OptionBytes = std::array<uint8_t, 13>;

void register_option_bytes(Registry& app);

/// Keeps each byte of `reported` that is not 0, then writes what is kept back into `reported`.
void gui_take_option_bytes(OptionBytes& reported);

/// The level that the feature needs; 0 while the service has not said.
uint8_t gui_option_byte(BoostFeature feature);
const OptionBytes& gui_option_bytes();
