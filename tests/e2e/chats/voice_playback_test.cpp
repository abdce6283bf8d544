// Voice messages play in the program, at a device that writes to a file.
#include "core/text_encoding.h"
#include "e2e/chats/chats_test.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "integration/audio/voice_player.h"
#include "platform/system/clock.h"
#include "platform/system/environment.h"

#include <filesystem>

namespace {

class VoicePlaybackTest : public ChatsTest {
protected:
    void SetUp() override {
        log_in();
        desktop().pcm_stream_path = m_pcm_path;
        open_chat("Maya Lindqvist", "Now it's stuck in my head too");
    }

    const CVChatMsg& voice() {
        for (const MessageRecord& record : gui_msglist_get(gui_current_chat())->records) {
            if (record->flags.has(MessageFlag::voice))
                return *record;
        }
        throw std::runtime_error("no voice message");
    }

    void click_play() { main_window().chat_view->set(MUIA_ChatView_PlayVoice, voice().doc_key); }

    /// Lets time pass until the message is in that state.
    void play_until(PlaybackState wanted) {
        await([&] {
            advance(100ms);
            return voice().playback_state == wanted;
        });
    }

    /// The player keeps its pace by the program's clock, on a thread of its own. The clock runs on a tenth of a second
    /// at a time, each time once the player has caught up with it, that is written the sound that plays next; so the
    /// player never falls behind, however slowly its thread is given time.
    void play_until_position(uint32_t wanted) {
        await([&] { return milliseconds_written() > 0; });
        const Duration began = GetUpTime(); // the player began no later
        await([&] {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(GetUpTime() - began).count();
            const int64_t chunk = static_cast<int64_t>(player_buffer_frames) * 1'000 / player_rate;
            const bool caught_up = milliseconds_written() >= chunk * (elapsed / chunk + 2)
                                   || voice().playback_state != PlaybackState::playing;
            if (caught_up && voice().playback_position < wanted)
                advance(100ms);
            return voice().playback_position >= wanted;
        });
    }

    int64_t milliseconds_written() const {
        return std::filesystem::exists(m_pcm_path)
                   ? static_cast<int64_t>(std::filesystem::file_size(m_pcm_path) / (player_rate / 1'000 * 2 * 2))
                   : 0;
    }

    size_t seconds_received() const {
        const size_t bytes = std::filesystem::exists(m_pcm_path) ? std::filesystem::file_size(m_pcm_path) : 0;
        return bytes / (48'000 * 2 * 2);
    }

    /// In the test's own fresh home: the same test of another build may run at the same time.
    std::string m_pcm_path = GetVar("CORVALEN_HOME").value() + "/voice.pcm";
};

TEST_F(VoicePlaybackTest, AClickPlaysASecondPausesAndAThirdGoesOn) {
    std::filesystem::remove(m_pcm_path);
    // The tune is played by the program's clock, which then moves only when the test moves it: left to run, it would
    // play the tune out while a test that is given little time has not yet looked.
    clock().set_pace(ManualClock::Pace::frozen);
    click_play();
    play_until(PlaybackState::playing);
    play_until_position(1000);
    click_play();
    await([&] { return voice().playback_state == PlaybackState::paused; }); // a pause takes no time
    const uint32_t paused_at = voice().playback_position;
    EXPECT_GE(paused_at, 1000U);
    EXPECT_LT(paused_at, 7000U);

    click_play();
    play_until(PlaybackState::playing);
    EXPECT_GE(voice().playback_position, paused_at);
    play_until(PlaybackState::stopped);
    EXPECT_EQ(voice().playback_position, 0U);
    // The whole tune once, and what had been queued before the pause again.
    EXPECT_GE(seconds_received(), 6U);
    EXPECT_LE(seconds_received(), 8U);
}

/// The window says why, and the log window shows the log's line as it is, umlauts and all.
TEST_F(VoicePlaybackTest, WithoutASoundDeviceTheClickSaysSo) {
    desktop().pcm_stream_path.clear();
    click_play();
    await([&] { return view_shows("The voice message could not be played: there is no sound device."); });
    EXPECT_EQ(voice().playback_state, PlaybackState::stopped);
    screenshot("voice_without_sound_device");

    const std::string line = "Sprachnachricht: Wiedergabe nicht möglich (kein Tonausgabegerät)";
    await([&] { return log_text().find(txt_from_utf8(line)) != std::string::npos; });
    choose_menu("Show Log");
    EXPECT_TRUE(shows(line)) << "drawn as it reads";
    screenshot("voice_failure_in_log");
}

} // namespace
