#pragma once

#include "localdc/rpc.h"

#include <cstdio>
#include <vector>

namespace localdc {

/// What came in, and what was wrong with it: kept for a test to look at, or else written to a log. For a server that
/// outlives its process, also the changes since the last save: each is on disk before its answer leaves, so that a
/// kill loses nothing that was confirmed.
class Journal {
public:
    using Log = std::function<void(std::string_view line)>;

    explicit Journal(Log log) : m_log(std::move(log)) {}
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    /// Keeps changes in this file from now on, after those that it already holds.
    void keep_changes_in(const std::string& path);
    /// The changes that the file holds, oldest first; a torn last one is left out.
    std::vector<Json> kept_changes() const;
    /// Appends a change, and returns once it is on disk. Nothing without a file.
    void keep_change(const Json& change);
    /// A save holds them all now.
    void forget_changes();

    void note_request(const Request& request);
    void note_violation(std::string text);
    /// Something that the service lets pass although the rules forbid it: answered as usual, and only noted.
    void note_deviation(std::string text);

    std::vector<const Request*> requests(std::string_view method) const;
    void forget_requests() { m_requests.clear(); }
    std::vector<std::string> take_violations() { return std::exchange(m_violations, {}); }
    std::vector<std::string> take_deviations() { return std::exchange(m_deviations, {}); }

private:
    Log m_log;
    std::string m_changes_path;
    std::FILE* m_changes = nullptr;
    std::vector<Request> m_requests;
    std::vector<std::string> m_violations;
    std::vector<std::string> m_deviations;
};

} // namespace localdc
