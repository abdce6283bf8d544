#pragma once

// Where short sounds go: the machine's sound card, or a file in tests.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace host {

/// Plays one sound at a time, in the background.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    /// 16-bit mono samples at `rate` Hz. False when a sound still plays (it is neither cut nor queued); without a
    /// device that can be had, it stays silent.
    virtual bool play(std::vector<int16_t> samples, int rate) = 0;
    virtual bool is_playing() = 0;
    /// Cuts a sound that plays.
    virtual void stop() = 0;
};

/// ALSA's default device, opened for each sound. Once it could not be had for another reason than its being busy, no
/// sound looks for it again in the run.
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

/// A stream of interleaved 16-bit frames that plays as it is written, for long sounds that are decoded as they play.
/// It belongs to one thread at a time.
class PcmStream {
public:
    virtual ~PcmStream() = default;

    /// Queues the frames behind those written before, so that they follow without a gap. It may block while the
    /// device still holds more than a short while of sound. False when the device has failed.
    virtual bool write(std::span<const int16_t> frames) = 0;
    /// Cuts what is still queued.
    virtual void drop() = 0;
};

/// ALSA's default device; none when there is no such device.
std::unique_ptr<PcmStream> open_alsa_stream(int rate, int channels);

/// Appends the frames to a file as 16-bit little-endian samples the moment they are written; the writer keeps the
/// pace, by the program's clock.
class FilePcmStream final : public PcmStream {
public:
    explicit FilePcmStream(std::string path) : m_path(std::move(path)) {}

    bool write(std::span<const int16_t> frames) override;
    void drop() override {}

private:
    std::string m_path;
};

} // namespace host
