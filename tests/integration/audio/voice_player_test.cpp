// The voice player against a device that writes to a file, with the program's clock in the test's hand.
#include "base/scope_exit.h"
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"
#include "integration/audio/voice_player.h"
#include "localdc/seed/assets.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "worker/protocol/message.h"
#include "worker/protocol/sending.h"

#include <gmock/gmock.h>
#include <opusfile.h>

#include <filesystem>
#include <fstream>

namespace {

// What a test keeps of a message from the player: `a` is the audio id, and `b` is the position in
// milliseconds for a progress event or a PlayerEnd value for an end.
struct Event {
    WorkerCode code;
    int32_t a;
    int32_t b;
};

/// The file decoded here, from a sample on: what the device must have received.
std::vector<int16_t> decoded(const std::string& path, int64_t from_sample = 0) {
    int error = 0;
    OggOpusFile* file = op_open_file(path.c_str(), &error);
    EXPECT_TRUE(file);
    if (!file)
        return {};
    // Opus positions count samples per channel at 48 kHz, whatever the rate of the recording was.
    if (from_sample > 0)
        op_pcm_seek(file, from_sample);
    std::vector<int16_t> all;
    // 5760 samples per channel are 120 ms at 48 kHz, the longest Opus packet, so a whole packet
    // fits in stereo.
    std::vector<int16_t> chunk(5760 * 2);
    // The return value counts samples per channel, hence twice as many values are copied. Zero is
    // the end of the file and a negative value an error; both end the loop.
    for (int read; (read = op_read_stereo(file, chunk.data(), static_cast<int>(chunk.size()))) > 0;)
        all.insert(all.end(), chunk.begin(), chunk.begin() + read * 2);
    op_free(file);
    return all;
}

// Runs the player with a file in place of the sound device. The player reports to `port`,
// `collect` moves its messages into `events`, and the tests compare these and the bytes in `pcm`
// with what the file holds. Time passes when a test advances `clock`.
class VoicePlayerTest : public testing::Test {
protected:
    void SetUp() override {
        // The stream is a temporary, so the file is flushed and closed before the player can open
        // it.
        std::ofstream(voice, std::ios::binary) << localdc::asset_bytes("voice");
        // Returning null is how this factory says that there is no device; a format other than the
        // player's own is refused in the same way.
        ASSERT_TRUE(player_start(port, [this](int rate, int channels) -> std::unique_ptr<host::PcmStream> {
            if (!has_device || rate != player_rate || channels != player_channels)
                return nullptr;
            return std::make_unique<host::FilePcmStream>(pcm);
        }));
    }
    // The player holds `port` and a factory that captures this fixture, so it has to quit before
    // the members are destroyed.
    void TearDown() override { player_quit(); }

    /// Lets time pass a tick of the progress at a time, and waits for what the player says to each, until `count`
    /// playbacks have ended. The player answers every tick, so the clock never runs ahead of it.
    void play_until_ends(size_t count = 1) {
        while (ends() < count) {
            // The clock moves before the wait: without a new tick the player may have nothing to
            // say, and WaitPort would block.
            clock.advance(100ms);
            WaitPort(port);
            collect();
        }
        // One batch of messages can hold more than one end, so an end too many is caught here.
        ASSERT_EQ(ends(), count);
    }

    /// Until the player has said something.
    void await_event() {
        WaitPort(port);
        collect();
    }

    void collect() {
        // WaitPort promises at least one message, not exactly one, so the port is emptied.
        while (std::unique_ptr<WorkerMsg> event = GetMsg<WorkerMsg>(port))
            events.push_back({event->code, event->a, event->b});
    }

    size_t ends() const { return static_cast<size_t>(std::ranges::count(events, WEVT_PLAYER_END, &Event::code)); }

    std::vector<int32_t> positions(int32_t audio_id) const {
        std::vector<int32_t> found;
        for (const Event& event : events) {
            if (event.code == WEVT_PLAYER_PROGRESS && event.a == audio_id)
                found.push_back(event.b);
        }
        return found;
    }

    std::vector<int16_t> received() const {
        std::ifstream in(pcm, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        // The file holds 16-bit samples with the low byte first. The bytes pass through uint8_t so
        // that one above 0x7F is not sign-extended: 0xF0 0x01 gives 0x01F0.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i])
                                              | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
        return samples;
    }

    ManualClock clock;
    PortRef port = CreateMsgPort();
    std::string voice = host_path("T:voice.ogg");
    std::string pcm = host_path("T:device.pcm");
    // Read by the factory whenever it is asked for a device, so a test can take the device away
    // between playbacks.
    bool has_device = true;
    std::vector<Event> events;
};

TEST_F(VoicePlayerTest, AFileReachesTheDeviceWholeWithItsProgress) {
    player_play(7, program_path(voice), 0);
    play_until_ends();
    EXPECT_EQ(events.back().a, 7);
    EXPECT_EQ(events.back().b, static_cast<int32_t>(PlayerEnd::finished));
    // Gapless: every sample of the file, once, in order.
    const std::vector<int16_t> expected = decoded(voice);
    EXPECT_EQ(received(), expected);

    const std::vector<int32_t> seen = positions(7);
    ASSERT_GT(seen.size(), 50U);
    EXPECT_TRUE(std::ranges::is_sorted(seen));
    // Two channels and 48 samples a millisecond: 672000 values are 7000 ms.
    const auto length_ms = static_cast<int32_t>(expected.size() / 2 / 48);
    EXPECT_EQ(seen.back(), length_ms);
    EXPECT_NEAR(length_ms, 7000, 100);
}

TEST_F(VoicePlayerTest, ASealedVoiceMessagePlaysWhileTheKeyIsThere) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    // Closes the key if an assertion leaves the test early. On a full run the key has already been
    // closed by hand, so store_key_close is called twice.
    const ScopeExit close_key(store_key_close);
    // The sealed copy holds the same recording, so the device must receive the same samples as
    // from the open file.
    ASSERT_TRUE(write_file("T:sealed.ogg", *store_seal(*read_file("T:voice.ogg", SIZE_MAX))));
    player_play(9, "T:sealed.ogg", 0);
    play_until_ends();
    EXPECT_EQ(events.back().b, static_cast<int32_t>(PlayerEnd::finished));
    EXPECT_EQ(received(), decoded(voice));

    store_key_close();
    player_play(10, "T:sealed.ogg", 0);
    play_until_ends(2);
    EXPECT_EQ(events.back().b, static_cast<int32_t>(PlayerEnd::unreadable)) << "without the key it is only noise";
}

TEST_F(VoicePlayerTest, PlayingFromAPositionSeeksThere) {
    player_play(3, program_path(voice), 3000);
    play_until_ends();
    EXPECT_EQ(events.back().b, static_cast<int32_t>(PlayerEnd::finished));
    // 3000 ms are 144000 samples per channel. The comparison is exact, so the seek has to land on
    // the very sample.
    EXPECT_EQ(received(), decoded(voice, 3000 * 48));
    ASSERT_FALSE(positions(3).empty());
    EXPECT_GE(positions(3).front(), 3000);
}

TEST_F(VoicePlayerTest, ANewFileReplacesTheOneThatPlaysAndStopsAreForTheirOwnPlayback) {
    // A stop while nothing plays leaves the next playback alone.
    player_stop();
    player_play(1, program_path(voice), 0);
    // Waits for the first message before moving the clock, so that the playback is under way when
    // the ticks begin.
    await_event();
    for (int step = 0; step < 10; ++step) {
        clock.advance(100ms);
        await_event();
    }
    // Starting at 6000 of about 7000 ms leaves a second to play. Two ends are awaited, one for the
    // replaced playback and one for this.
    player_play(2, program_path(voice), 6000);
    play_until_ends(2);
    ASSERT_EQ(events.back().code, WEVT_PLAYER_END);
    // The replaced playback must report its end before the new one does.
    const auto first_end = std::ranges::find(events, WEVT_PLAYER_END, &Event::code);
    EXPECT_EQ(first_end->a, 1);
    EXPECT_EQ(first_end->b, static_cast<int32_t>(PlayerEnd::stopped));
    EXPECT_EQ(events.back().a, 2);
    EXPECT_EQ(events.back().b, static_cast<int32_t>(PlayerEnd::finished));

    // A stop sent at once after a play still stops it.
    player_play(3, program_path(voice), 0);
    player_stop();
    play_until_ends(3);
    EXPECT_EQ(events.back().a, 3);
    EXPECT_EQ(events.back().b, static_cast<int32_t>(PlayerEnd::stopped));
}

TEST_F(VoicePlayerTest, WhatCannotBePlayedSaysSo) {
    std::ofstream(host_path("T:not.ogg")) << "not an ogg file";
    player_play(4, "T:not.ogg", 0);
    play_until_ends(1);
    EXPECT_EQ(events.back().b, static_cast<int32_t>(PlayerEnd::unreadable));

    // Changed after the first playback has ended, so that the unreadable file above is not
    // mistaken for a missing device.
    has_device = false;
    player_play(5, program_path(voice), 0);
    play_until_ends(2);
    EXPECT_EQ(events.back().a, 5);
    EXPECT_EQ(events.back().b, static_cast<int32_t>(PlayerEnd::no_device));
}

TEST_F(VoicePlayerTest, ALostStretchInTheMiddleIsSkipped) {
    // Overwrites 600 bytes in the middle and leaves the headers at the start and the last page
    // alone, so the player has to find its way back into the stream.
    std::string bytes = localdc::asset_bytes("voice");
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 600; ++i)
        bytes[i] = static_cast<char>(i * 7);
    std::ofstream(voice, std::ios::binary | std::ios::trunc) << bytes;
    player_play(8, program_path(voice), 0);
    play_until_ends();
    EXPECT_EQ(events.back().b, static_cast<int32_t>(PlayerEnd::finished));
    // The bounds are 5 and 7 seconds of stereo values, 480000 and 672000: something is lost, but
    // the playback goes on beyond the damage.
    EXPECT_GT(received().size(), 48'000U * 2 * 5);
    EXPECT_LT(received().size(), 48'000U * 2 * 7);
}

TEST_F(VoicePlayerTest, QuitWhilePlayingEndsThePlaybackFirst) {
    player_play(6, program_path(voice), 0);
    await_event();
    clock.advance(100ms);
    await_event();
    // player_quit returns after the end has been posted, so `collect` finds it without waiting.
    // TearDown calls player_quit once more, which must do no harm.
    player_quit();
    collect();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().code, WEVT_PLAYER_END);
    EXPECT_EQ(events.back().b, static_cast<int32_t>(PlayerEnd::stopped));
    EXPECT_FALSE(player_running());
}

} // namespace
