#pragma once

#include <optional>
#include <string>
#include <string_view>

/// An environment variable; nothing when it is unset or empty.
std::optional<std::string> GetVar(std::string_view name);

/// Only while no other thread runs. An empty value unsets the variable.
void SetVar(std::string_view name, std::string_view value);

/// Such as "Linux 6.1".
std::string host_system_name();

/// Such as "x86_64".
std::string host_architecture();

/// The processor's model, or empty.
std::string host_processor_model();

/// Writes to the standard error stream.
void debug_print(std::string_view text);
