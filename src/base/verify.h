#pragma once

/// Stops the program with a plain sentence. For a programmer's mistake only: what the outside world can cause is a
/// returned result.
[[noreturn]] void verify_failed(const char* sentence, const char* file, int line);

/// An assertion that stays in release builds: `VERIFY(is_open(), "A closed window cannot be drawn into")`.
#define VERIFY(condition, sentence) ((condition) ? void() : verify_failed(sentence, __FILE__, __LINE__))
