// The local service as a program: runs until it is interrupted.

#include "localdc/server.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* usage =
    "usage: localdc --dir DIR [--chats N] [--verbose] [--refuse METHOD=CODE:ERROR]...\n"
    "  --dir DIR                    keeps keys, ports and the world there, with service.conf and public.pem\n"
    "  --chats N                    fills the first account's chat list up to N chats\n"
    "  --verbose                    names every call on standard error\n"
    "  --refuse METHOD=CODE:ERROR   refuses the calls of METHOD, as messages.editForumTopic=420:FLOOD_WAIT_60\n";

struct Refusal {
    std::string method;
    localdc::RpcError error;
};

/// "METHOD=CODE:ERROR".
std::optional<Refusal> parse_refusal(std::string_view text) {
    // In "messages.editForumTopic=420:FLOOD_WAIT_60" equals is 23 and colon is 27, so the number
    // is the three characters from 24. The colon is sought after the equals sign, which keeps the
    // length below from going negative.
    const size_t equals = text.find('=');
    const size_t colon = text.find(':', equals);
    if (equals == 0 || equals == std::string_view::npos || colon == std::string_view::npos || colon + 1 == text.size())
        return std::nullopt;
    int code = 0;
    const std::string_view number = text.substr(equals + 1, colon - equals - 1);
    // Comparing the end pointer rejects trailing characters, as in "42x". An empty or overflowing
    // number leaves code at 0, which the second test rejects.
    if (std::from_chars(number.begin(), number.end(), code).ptr != number.end() || code <= 0)
        return std::nullopt;
    return Refusal{std::string(text.substr(0, equals)), {code, std::string(text.substr(colon + 1))}};
}

/// As good as every call in a tryout.
constexpr int times_refused = 1000;

/// What to refuse, from the command line.
std::vector<Refusal> refusals;

// Returns nothing for a command line that main should answer with the usage text. Refusals go to
// the global list instead of the options, because main hands them to the server once it exists.
std::optional<localdc::ServerOptions> parse(std::span<char*> arguments) {
    localdc::ServerOptions options{.population = localdc::Population::tryout, .web_stand_ins = true};
    bool verbose = false;
    for (size_t index = 1; index < arguments.size(); ++index) {
        const std::string_view name = arguments[index];
        if (name == "--verbose") {
            verbose = true;
            continue;
        }
        // Every option but --verbose takes a value, so the index moves on to it here; an option at
        // the very end has none and fails.
        if (++index == arguments.size())
            return std::nullopt;
        const std::string_view value = arguments[index];
        if (name == "--refuse") {
            const auto refusal = parse_refusal(value);
            if (!refusal)
                return std::nullopt;
            refusals.push_back(*refusal);
        } else if (name == "--dir")
            options.directory = value;
        else if (name != "--chats" || std::from_chars(value.begin(), value.end(), options.chats).ptr != value.end())
            return std::nullopt;
    }
    // Captured by value, since the callback outlives this function. Without --verbose only lines
    // with the journal's "violation" prefix get through; call names and notes are dropped.
    options.log = [verbose](std::string_view line) {
        // A string_view need not end in a null character, so the length is passed as the
        // precision, which printf takes as an int.
        if (verbose || line.starts_with("violation"))
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    };
    return options.directory.empty() ? std::nullopt : std::optional(options);
}

/// Blocked before the server's thread starts, so that only `sigwait` sees them.
sigset_t block_stop_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, number);
    // New threads inherit the mask of the thread that creates them, so this must run before the
    // Server is constructed. A signal that arrives before sigwait stays pending and is picked up
    // there.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

} // namespace

// Exits with 2 for a bad command line, 1 when an exception ends the run, and 0 after a stop
// signal.
int main(int count, char** arguments) {
    const auto options = parse({arguments, static_cast<size_t>(count)});
    if (!options) {
        std::fputs(usage, stderr);
        return 2;
    }
    const sigset_t stop_signals = block_stop_signals();
    try {
        localdc::Server server(*options);
        for (const Refusal& refusal : refusals)
            server.fail_next(refusal.method, refusal.error, times_refused);
        server.write_client_files(options->directory);
        std::printf("ready on 127.0.0.1:%d; log in as %s with code %s\n", server.port(),
                    localdc::first_account.phone.data(), localdc::login_code.data());
        // Output to a pipe is fully buffered, and main now blocks in sigwait: without the flush, a
        // script waiting for this line would not see it.
        std::fflush(stdout);
        int received = 0;
        // Which signal came makes no difference. Leaving the block destroys the server before main
        // returns.
        sigwait(&stop_signals, &received);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "localdc: %s\n", error.what());
        return 1;
    }
    return 0;
}
