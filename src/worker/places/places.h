#pragma once

// Finding a place to send, by its coordinates or through a geocoding server.

#include "worker/protocol/places.h"

#include <optional>

class WorkerRegistry;

/// Takes a decimal number of at most this magnitude off the front of `text`. It has no exponent.
std::optional<double> worker_json_number(std::string_view& text, uint32_t limit);

/// Takes a string literal off the front of `json`, as UTF-8 on one line.
std::optional<std::string> worker_json_string(std::string_view& json);

// The places of these two have neither a coordinate text nor a map yet.

/// For a text that is nothing but a latitude and a longitude.
std::optional<PlaceEntry> wk_place_parse_coordinates(std::string_view text);

/// The places of the server's answer, as far as it can be read.
std::vector<PlaceEntry> wk_place_read_answer(std::string_view json);

void register_places(WorkerRegistry& registry);
