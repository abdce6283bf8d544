#pragma once

// Where short sounds go: the machine's sound card, or a file in tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

/// Plays one sound at a time, in the background.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    /// 16-bit mono samples at `rate` Hz. False when a sound still plays (it is neither cut nor queued), or when the
    /// device cannot be had.
    virtual bool play(std::vector<int16_t> samples, int rate) = 0;
    virtual bool is_playing() = 0;
    /// Cuts a sound that plays.
    virtual void stop() = 0;
};

/// ALSA's default device, opened for each sound.
std::unique_ptr<SoundOutput> open_alsa_output();

/// Appends each sound's samples to a file, as 16-bit little-endian mono, and counts it as playing for as long as it
/// would take by the program's clock.
class FileSoundOutput final : public SoundOutput {
public:
    explicit FileSoundOutput(std::string path) : m_path(std::move(path)) {}

    bool play(std::vector<int16_t> samples, int rate) override;
    bool is_playing() override;
    void stop() override;

    int plays = 0;
    int last_rate = 0;

private:
    std::string m_path;
    int64_t m_ends_at_us = 0;
};

} // namespace host
