#pragma once

#include <optional>
#include <string>
#include <string_view>

/// An environment variable; nothing when it is unset or empty.
std::optional<std::string> GetVar(std::string_view name);

/// An empty value unsets the variable. Threads that read through GetVar meanwhile see it before or after, never the
/// list half changed; the C library's own readers are not held back.
void SetVar(std::string_view name, std::string_view value);

/// Such as "Linux 6.1".
std::string host_system_name();

/// Such as "x86_64".
std::string host_architecture();

/// The processor's model, or empty.
std::string host_processor_model();

/// The maker and model of the computer as its firmware names them, such as "LENOVO 20XW", or empty.
std::string host_product_name();

/// Writes to the standard error stream.
void debug_print(std::string_view text);
