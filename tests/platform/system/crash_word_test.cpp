#include "base/verify.h"
#include "platform/system/crash_word.h"
#include "platform/system/environment.h"
#include "platform/system/helper_thread.h"
#include "platform/system/task.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

[[gnu::noinline]] void touch_a_page_of_nobody() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

/// What a full memory file system does to a file that was mapped before it filled: its pages are gone.
[[gnu::noinline]] void read_a_mapped_file_that_shrank() {
    const std::string name = testing::TempDir() + "/shrinking_" + std::to_string(getpid());
    const int file = open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    VERIFY(file >= 0 && ftruncate(file, 4096) == 0, "The file cannot be made");
    const void* pages = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, file, 0);
    VERIFY(pages != MAP_FAILED && ftruncate(file, 0) == 0, "The file cannot be mapped and cut");
    unlink(name.c_str());
    std::printf("%d", *static_cast<const volatile int*>(pages));
}

[[gnu::noinline, gnu::no_sanitize("undefined")]] void divide_by_zero() {
    volatile int dividend = 7;
    volatile int zero = 0;
    std::printf("%d", dividend / zero);
}

[[gnu::noinline]] void run_what_no_processor_runs() {
    __builtin_trap();
}

[[gnu::noinline]] void abort_as_a_library_does() {
    std::abort();
}

/// Deeper than any stack: the compiler cannot know that.
volatile int bottom = std::numeric_limits<int>::max();

[[gnu::noinline]] int go_deeper(int depth) {
    volatile char frame[512];
    frame[depth % sizeof(frame)] = static_cast<char>(depth);
    if (depth == bottom)
        return 0;
    return go_deeper(depth + 1) + frame[(depth * 7) % sizeof(frame)];
}

void overflow_the_stack() {
    std::printf("%d", go_deeper(0));
}

void overflow_a_tasks_stack() {
    const std::unique_ptr<Process> deep = CreateNewProc("Deep", 0, overflow_the_stack);
}

void overflow_a_helpers_stack() {
    run_beside(overflow_the_stack).get();
}

/// Stands for the message box: writes what it was started with to a file beside itself, and ends.
class CrashWord : public testing::Test {
protected:
    CrashWord() {
        std::ofstream(m_stand_in) << "#!/bin/sh\nprintf '[%s]' \"$0\" \"$@\" > \"$0.said\"\n";
        fs::permissions(m_stand_in, fs::perms::owner_all);
    }

    ~CrashWord() override {
        fs::remove(m_stand_in);
        fs::remove(said_file());
    }

    /// In the process that crashes: the handler as the program installs it, with the signal's default action, as
    /// the program has it without sanitizers.
    void prepare(bool with_display = true) const {
        SetVar("DISPLAY", with_display ? ":crash" : "");
        for (const int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(number, SIG_DFL);
        tell_crashes({.program = m_stand_in,
                      .title = "Test",
                      .memory = "Test ends:\nmemory",
                      .stack = "Test ends:\nstack",
                      .bus = "Test ends:\nbus",
                      .arithmetic = "Test ends:\narithmetic",
                      .instruction = "Test ends:\ninstruction",
                      .abort = "Test ends:\nabort"});
    }

    /// Empty when the box was not started.
    std::string said() const {
        std::ifstream file(said_file());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string said_file() const { return m_stand_in + ".said"; }

    const std::string m_stand_in = testing::TempDir() + "/last_word_" + std::to_string(getpid());
};

struct Case {
    const char* name;
    void (*crash)();
    int signal;
    const char* told;
};

const Case cases[] = {
    {"a bad address", touch_a_page_of_nobody, SIGSEGV, "memory"},
    {"a mapped file that shrank", read_a_mapped_file_that_shrank, SIGBUS, "bus"},
    {"a division by zero", divide_by_zero, SIGFPE, "arithmetic"},
#if defined(__x86_64__)
    {"an undefined instruction", run_what_no_processor_runs, SIGILL, "instruction"},
#endif
    {"an abort", abort_as_a_library_does, SIGABRT, "abort"},
    {"an overflow of the main stack", overflow_the_stack, SIGSEGV, "stack"},
    {"an overflow of a task's stack", overflow_a_tasks_stack, SIGSEGV, "stack"},
    {"an overflow of a helper thread's stack", overflow_a_helpers_stack, SIGSEGV, "stack"},
};

} // namespace

/// Each crash is told on standard error and in the box, in its own words, and ends the program by its signal.
TEST_F(CrashWord, EachCrashIsToldAndEndsByItsSignal) {
    for (const Case& crash : cases) {
        SCOPED_TRACE(crash.name);
        fs::remove(said_file());
        const std::string text = std::string("Test ends:\n") + crash.told;
        EXPECT_EXIT(
            {
                prepare();
                crash.crash();
            },
            testing::KilledBySignal(crash.signal), std::string("Test ends: ") + crash.told + "\n");
        EXPECT_EQ(said(), "[" + m_stand_in + "][--last-word][Test][" + text + "]");
    }
}

/// A failure that has told its last word ends with an abort, which says nothing more; where there is no display, the
/// line alone is written.
TEST_F(CrashWord, IsSilentAfterAToldFailureAndWritesOnlyTheLineWithoutADisplay) {
    EXPECT_EXIT(
        {
            set_last_word([](std::string_view sentence) {
                std::fprintf(stderr, "told: %.*s|", static_cast<int>(sentence.size()), sentence.data());
            });
            prepare();
            VERIFY(false, "The sum is wrong");
        },
        testing::KilledBySignal(SIGABRT), "The sum is wrong.\ntold: The sum is wrong\\|$");
    EXPECT_EQ(said(), "");

    EXPECT_EXIT(
        {
            prepare(false);
            touch_a_page_of_nobody();
        },
        testing::KilledBySignal(SIGSEGV), "^Test ends: memory\n$");
    EXPECT_EQ(said(), "");
}
