#pragma once

#include "localdc/rpc.h"

#include <vector>

namespace localdc {

/// What came in, and what was wrong with it: kept for a test to look at, or else written to a log.
class Journal {
public:
    using Log = std::function<void(std::string_view line)>;

    explicit Journal(Log log) : m_log(std::move(log)) {}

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
    std::vector<Request> m_requests;
    std::vector<std::string> m_violations;
    std::vector<std::string> m_deviations;
};

} // namespace localdc
