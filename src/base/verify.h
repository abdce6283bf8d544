#pragma once

#include <string_view>

/// Stops the program with a plain sentence. For a programmer's mistake only: what the outside world can cause is a
/// returned result. The sentence goes to standard error and to the program's last word, if it has one.
[[noreturn]] void verify_failed(const char* sentence, const char* file, int line);

/// An assertion that stays in release builds: `VERIFY(is_open(), "A closed window cannot be drawn into")`.
#define VERIFY(condition, sentence) ((condition) ? void() : verify_failed(sentence, __FILE__, __LINE__))

/// Tells the user why the program has to end, where standard error may be seen by nobody: it is given the sentence
/// (ASCII, without a full stop) and returns once it is told. It runs on the thread that failed, at most once in the
/// process; a failure while it runs ends the program at once.
using LastWord = void (*)(std::string_view sentence);

/// Installs the last word for failed assertions and for exceptions that nothing caught (`std::terminate`). Null
/// takes it away; standard error is told either way.
void set_last_word(LastWord last_word);

/// Whether what the program holds is kept behind a passcode. Until this is first said, as at the start before the key
/// file is read, it is taken to be private. A failure of the program then tells its fixed sentence without the detail
/// that an exception brings, which may name files and people: neither the last word's box nor standard error, which
/// may be written into a file, shows it. Safe from any thread.
void set_last_word_private(bool is_private);
bool last_word_is_private();

/// The process has one last word: true for the first to ask only, which then tells it. A crash that comes later, such
/// as the abort with which a told failure ends, goes without one. Safe in a signal handler.
bool claim_last_word();
