/*
 * Records requests and rule breaches, and keeps an append-only file of changes to replay after a
 * restart. With a log callback, notes become log lines and nothing is stored, so requests() finds
 * nothing; without one they collect in vectors. Until keep_changes_in opens the file, keep_change
 * and forget_changes do nothing.
 */
#include "localdc/journal.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

// The file of changes: records of a four-byte length, little-endian, and that many bytes of CBOR.

namespace localdc {

Journal::~Journal() {
    if (m_changes)
        std::fclose(m_changes);
}

void Journal::keep_changes_in(const std::string& path) {
    m_changes_path = path;
    m_changes = std::fopen(path.c_str(), "ab");
    if (!m_changes)
        throw std::runtime_error("cannot open " + path);
}

std::vector<Json> Journal::kept_changes() const {
    std::vector<Json> changes;
    std::ifstream file(m_changes_path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    const std::string bytes = contents.str();
    for (size_t at = 0; at + 4 <= bytes.size();) {
        // Bytes 2C 01 00 00 give 44 + 256 = 300. The top byte is widened first, since a shift by
        // 24 could reach an int's sign bit.
        const size_t size = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8
                            | static_cast<uint8_t>(bytes[at + 2]) << 16
                            | size_t{static_cast<uint8_t>(bytes[at + 3])} << 24;
        // The loop condition guarantees at + 4 <= bytes.size(), so the subtraction cannot wrap.
        if (bytes.size() - at - 4 < size)
            break; // written when the process died
        changes.push_back(Json::from_cbor(bytes.substr(at + 4, size)));
        at += 4 + size;
    }
    return changes;
}

void Journal::keep_change(const Json& change) {
    if (!m_changes)
        return;
    // to_cbor appends, so room for the length is reserved first and filled in once the size is
    // known.
    std::string record(4, '\0');
    Json::to_cbor(change, record);
    const size_t size = record.size() - 4;
    for (int byte = 0; byte < 4; ++byte)
        record[byte] = static_cast<char>(size >> (8 * byte));
    // fflush hands the bytes to the system and fsync puts them on disk; a failure is noted, not
    // thrown.
    if (std::fwrite(record.data(), 1, record.size(), m_changes) != record.size() || std::fflush(m_changes) != 0
        || ::fsync(::fileno(m_changes)) != 0)
        note_violation("a change was not kept: " + m_changes_path);
}

void Journal::forget_changes() {
    if (!m_changes)
        return;
    // Bytes still buffered must go out before the cut, or they would land in the emptied file
    // later.
    std::fflush(m_changes);
    if (::ftruncate(::fileno(m_changes), 0) != 0)
        note_violation("the changes were not forgotten: " + m_changes_path);
}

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

// The pointers lead into m_requests, so a later note_request or forget_requests can invalidate
// them. An empty name selects every request.
std::vector<const Request*> Journal::requests(std::string_view method) const {
    std::vector<const Request*> found;
    for (const Request& request : m_requests) {
        if (method.empty() || request.method() == method)
            found.push_back(&request);
    }
    return found;
}

} // namespace localdc
