// Voice messages play in the program, at a device that writes to a file.
#include "e2e/chats/chats_test.h"
#include "gui/features/messages/message_lists.h"
#include "gui/features/open_chat/open_chat.h"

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

    size_t seconds_received() const {
        const size_t bytes = std::filesystem::exists(m_pcm_path) ? std::filesystem::file_size(m_pcm_path) : 0;
        return bytes / (48'000 * 2 * 2);
    }

    std::string m_pcm_path =
        testing::TempDir() + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".pcm";
};

TEST_F(VoicePlaybackTest, AClickPlaysASecondPausesAndAThirdGoesOn) {
    std::filesystem::remove(m_pcm_path);
    click_play();
    play_until(PlaybackState::playing);
    await([&] {
        advance(100ms);
        return voice().playback_position >= 1000;
    });
    click_play();
    play_until(PlaybackState::paused);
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

} // namespace
