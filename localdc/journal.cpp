#include "localdc/journal.h"

namespace localdc {

void Journal::note_request(const Request& request) {
    // Only the name is logged: arguments hold codes and message texts.
    if (m_log)
        m_log("dc" + std::to_string(request.dc) + " " + std::string(request.method()));
    else
        m_requests.push_back(request);
}

void Journal::note_violation(std::string text) {
    if (m_log)
        m_log("violation: " + text);
    else
        m_violations.push_back(std::move(text));
}

void Journal::note_deviation(std::string text) {
    if (m_log)
        m_log("note: " + text);
    else
        m_deviations.push_back(std::move(text));
}

std::vector<const Request*> Journal::requests(std::string_view method) const {
    std::vector<const Request*> found;
    for (const Request& request : m_requests) {
        if (method.empty() || request.method() == method)
            found.push_back(&request);
    }
    return found;
}

} // namespace localdc
