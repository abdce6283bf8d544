#pragma once

// A crash by a signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) is told as a failed assertion is: a line on standard
// error, and the program's last word in a message box of a process of its own (`show_last_word`). Then the signal
// takes its course, so that the exit status and a core dump, where they are allowed, are the signal's.
//
// A signal handler may do next to nothing: it writes the line, starts the box with the system calls alone, waits for
// it a while and raises the signal again. Everything else (the words, the argument vectors, the environment) is made
// ready beforehand, and it runs on a stack of its own, so that the overflow of a thread's stack is told too.

#include <string>

/// What the user reads of each crash, in UTF-8: a line feed may divide a text, which is one line on standard error.
struct CrashWords {
    std::string program; ///< started with `last_word_option`, the title and the text: this program's own file
    std::string title;
    std::string memory;      ///< an address that is not the program's (SIGSEGV)
    std::string stack;       ///< the end of a thread's stack (SIGSEGV)
    std::string bus;         ///< a mapped file that shrank, or a full memory file system (SIGBUS)
    std::string arithmetic;  ///< SIGFPE
    std::string instruction; ///< SIGILL
    std::string abort;       ///< a library that stops the program (SIGABRT)
};

/// Installs the handler, and gives the calling thread its stack. Once, before other threads start. Where there is no
/// display (DISPLAY unset) nothing is started and the line alone is written. A crash that comes while a failure is
/// told (`claim_last_word`) goes without a word, and so does a crash in the handler itself. The signal's action from
/// before comes back before it is raised again: the system's default in the program, a sanitizer's in tests.
void tell_crashes(const CrashWords& words);

/// Gives the calling thread a stack of its own for the handler, for as long as the thread runs; one that the thread has
/// (a sanitizer's) is kept. Each task calls it as it starts.
void crash_stack_for_this_thread();
