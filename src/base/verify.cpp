/*
 * Ends the program with at most one report to the user. Failed assertions and, once a teller is
 * installed, uncaught exceptions print their sentence to standard error and meet in `end_with`,
 * which claims the last word, calls the teller and aborts. The flags and the teller are atomic, as
 * failures can come from several threads.
 */
#include "base/verify.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

std::atomic<LastWord> last_word = nullptr;
std::atomic<bool> ending = false;
std::atomic<bool> keeps_private = true;
static_assert(std::atomic<bool>::is_always_lock_free, "A signal handler claims the last word");
std::terminate_handler standard_terminate = nullptr; ///< the library's own, which says what was thrown

/// Once only: a second failure, in the last word or in another thread meanwhile, ends the program at once.
[[noreturn]] void end_with(std::string_view sentence) {
    if (claim_last_word()) {
        if (const LastWord tell = last_word.load())
            tell(sentence);
    }
    std::abort();
}

std::string uncaught_sentence() {
    const std::exception_ptr uncaught = std::current_exception();
    if (!uncaught)
        return "The program ended without a reason";
    try {
        std::rethrow_exception(uncaught);
    } catch (const std::exception& error) {
        // When private, control leaves the handler and reaches the fixed sentence below.
        if (!keeps_private.load())
            return std::string("An unexpected failure: ") + error.what();
    } catch (...) {
    }
    return "An unexpected failure";
}

[[noreturn]] void terminate_with_a_word() {
    const std::string sentence = uncaught_sentence();
    std::fprintf(stderr, "%s.\n", sentence.c_str());
    end_with(sentence);
}

} // namespace

void verify_failed(const char* sentence, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: %s.\n", file, line, sentence);
    end_with(sentence);
}

void set_last_word_private(bool is_private) {
    keeps_private = is_private;
}

bool last_word_is_private() {
    return keeps_private.load();
}

bool claim_last_word() {
    // The exchange returns the old value, so of several threads asking at once just one sees false
    // and wins.
    return !ending.exchange(true);
}

void set_last_word(LastWord teller) {
    last_word = teller;
    if (teller) {
        const std::terminate_handler before = std::set_terminate(terminate_with_a_word);
        // A second call finds our own handler installed. Saving that one would lose the library's,
        // and taking the last word away would then put ours back.
        if (before != terminate_with_a_word)
            standard_terminate = before;
    } else if (standard_terminate) {
        std::set_terminate(standard_terminate);
    }
}
