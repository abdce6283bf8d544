/*
 * Appends 16-bit samples to a file, low byte first, instead of sounding them. The output also
 * keeps the time at which the sound would have ended, and counts as playing until then; the stream
 * keeps no such time.
 */
#include "platform/host/sound_output.h"

#include "platform/system/clock.h"

#include <fstream>

namespace host {

bool FileSoundOutput::play(std::vector<int16_t> samples, int rate) {
    if (is_playing() || rate <= 0)
        return false;
    std::ofstream file(m_path, std::ios::binary | std::ios::app);
    for (const int16_t sample : samples) {
        const auto value = static_cast<uint16_t>(sample);
        const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
        file.write(bytes, 2);
    }
    // A failed write leaves the count, the rate and the end time as they were.
    if (!file)
        return false;
    ++plays;
    last_rate = rate;
    // Widened before multiplying, to keep long sounds from overflowing: 11025 samples at 22050
    // last 500000 microseconds.
    m_ends_at_us = GetUpTime().count() + static_cast<int64_t>(samples.size()) * 1'000'000 / rate;
    return true;
}

bool FileSoundOutput::is_playing() {
    return GetUpTime().count() < m_ends_at_us;
}

void FileSoundOutput::stop() {
    m_ends_at_us = 0;
}

bool FilePcmStream::write(std::span<const int16_t> frames) {
    std::ofstream file(m_path, std::ios::binary | std::ios::app);
    for (const int16_t sample : frames) {
        const auto value = static_cast<uint16_t>(sample);
        const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
        file.write(bytes, 2);
    }
    return static_cast<bool>(file);
}

} // namespace host
