#pragma once

// A call that got no answer is made again once the service has spoken since: a reload that waits for no user.

#include <cstdint>
#include <optional>

/// Follows one kind of call that went unanswered and says when it is to be made again: once the service has spoken
/// since (a message came on the same connection, or there is another), while the session is up, logged in and no login
/// step is open, and at most `most_tries` times between two `restart`s, so that a service that speaks but leaves these
/// calls unanswered holds no loop. The worker's thread only.
class AskedAgainOnceHeard {
public:
    static constexpr int most_tries = 3;

    /// The user asked anew: the count of tries starts again.
    void restart() { m_tries = 0; }
    /// How the call went: `unanswered`, or with an answer of any kind, which leaves nothing to ask again.
    void note(bool unanswered);
    /// The call went unanswered and the service has not spoken since.
    bool is_silent() const;
    /// Whether the call is to be made again now. Counts the try, which the caller notes as it goes.
    bool take_try();

private:
    /// The connection, and how many messages had come on it, when the call went unanswered.
    struct Silence {
        uint64_t socket_serial = 0;
        uint32_t frames = 0;
        bool operator==(const Silence&) const = default;
    };
    static Silence now();

    std::optional<Silence> m_silence;
    int m_tries = 0;
};
