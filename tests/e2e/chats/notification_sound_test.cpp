// The sound of new messages, at a sound output that writes to a file.
#include "e2e/chats/chats_test.h"
#include "gui/features/settings/settings.h"
#include "gui/session/chats/chats.h"
#include "gui/session/shared_hooks.h"
#include "integration/audio/notification_sound.h"
#include "localdc/seed/assets.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

#include <filesystem>
#include <fstream>

namespace {

class NotificationSoundTest : public ChatsTest {
protected:
    void SetUp() override {}

    /// Starts with the sound on and the file as the user's sound. A sound plays for as long as the clock says, so the
    /// clock stands still from then on: a sound ends only once the test lets time pass, however slowly the messages
    /// reach the program.
    void start_with_sound_file(const std::string& sound_file) {
        store_setting("sound", "1");
        store_setting("soundfile", sound_file);
        log_in();
        clock().set_pace(ManualClock::Pace::frozen);
        auto output = std::make_unique<host::FileSoundOutput>(m_pcm_path);
        m_output = output.get();
        desktop().sound = std::move(output);
    }

    /// What reached the sound output, in samples.
    size_t pcm_samples() const {
        return std::filesystem::exists(m_pcm_path) ? std::filesystem::file_size(m_pcm_path) / 2 : 0;
    }

    static int32_t sams_unread() {
        for (const ChatListRow* row : gui_chat_rows())
            if (row->title == "Sam Okafor")
                return row->unread_count;
        return 0;
    }

    void sam_writes(std::string_view text) {
        const int32_t unread = sams_unread();
        server.world()->send_text(sam, robin, text);
        await([&] { return sams_unread() > unread; });
    }

    /// In the test's own fresh home: tests run side by side, and so may the same test of another build.
    std::string m_pcm_path = GetVar("CORVALEN_HOME").value() + "/sound.pcm";
    host::FileSoundOutput* m_output = nullptr;
};

TEST_F(NotificationSoundTest, ABurstOfMessagesGivesOneSound) {
    std::filesystem::remove(m_pcm_path);
    start_with_sound_file("");
    for (const char* text : {"One", "Two", "Three"})
        sam_writes(text);
    EXPECT_EQ(m_output->plays, 1);
    EXPECT_EQ(m_output->last_rate, 22'050);
    EXPECT_EQ(pcm_samples(), 26'709U);

    // Once it has played out, and in another second, the next message sounds again.
    clock().advance(2s);
    sam_writes("Four");
    EXPECT_EQ(m_output->plays, 2);
}

TEST_F(NotificationSoundTest, AFileThatIsNoSoundFallsBackToTheBuiltInTone) {
    std::filesystem::remove(m_pcm_path);
    const std::string bad = m_pcm_path + ".ogg";
    std::ofstream(bad) << "OggS but not really";
    start_with_sound_file(program_path(bad));
    EXPECT_THAT(log_text(), testing::HasSubstr("Klangdatei nicht lesbar"));
    sam_writes("Hello");
    EXPECT_EQ(m_output->plays, 1);
    EXPECT_EQ(m_output->last_rate, 22'050);
    EXPECT_EQ(pcm_samples(), 26'709U);
}

TEST_F(NotificationSoundTest, AnOggOpusFileIsDecodedOnceAndPlayedWhole) {
    std::filesystem::remove(m_pcm_path);
    const std::string voice = m_pcm_path + ".ogg";
    std::ofstream(voice, std::ios::binary) << localdc::asset_bytes("voice");
    start_with_sound_file(program_path(voice));
    sam_writes("Hello");
    EXPECT_EQ(m_output->plays, 1);
    EXPECT_EQ(m_output->last_rate, 48'000);
    // The hummed tune lasts seven seconds.
    EXPECT_NEAR(static_cast<double>(pcm_samples()) / 48'000, 7.0, 0.1);
    EXPECT_EQ(pcm_samples(), notify_sound_samples().size());
}

TEST_F(NotificationSoundTest, TheClassicOutputPlaysTheStartOfALongSound) {
    std::filesystem::remove(m_pcm_path);
    const std::string voice = m_pcm_path + ".ogg";
    std::ofstream(voice, std::ios::binary) << localdc::asset_bytes("voice");
    store_setting("soundout", "1");
    start_with_sound_file(program_path(voice));
    sam_writes("Hello");
    EXPECT_EQ(m_output->last_rate, 48'000);
    EXPECT_EQ(pcm_samples(), classic_output_longest);

    // Its buffer holds an even number of samples: the built-in tone loses its last one.
    std::filesystem::remove(m_pcm_path);
    notification_sound_chosen(1, "");
    clock().advance(10s);
    sam_writes("Again");
    EXPECT_EQ(m_output->plays, 2);
    EXPECT_EQ(pcm_samples(), 26'708U);

    // Back on the mixing output a sound plays whole.
    std::filesystem::remove(m_pcm_path);
    notification_sound_chosen(0, program_path(voice));
    clock().advance(10s);
    sam_writes("Whole");
    EXPECT_NEAR(static_cast<double>(pcm_samples()) / 48'000, 7.0, 0.1);
}

TEST_F(NotificationSoundTest, ASoundChosenInTheSettingsIsTheNextOneHeard) {
    std::filesystem::remove(m_pcm_path);
    const std::string voice = m_pcm_path + ".ogg";
    std::ofstream(voice, std::ios::binary) << localdc::asset_bytes("voice");
    start_with_sound_file("");
    notification_sound_chosen(0, program_path(voice));
    sam_writes("Hello");
    EXPECT_EQ(m_output->plays, 1);
    EXPECT_EQ(m_output->last_rate, 48'000);
}

} // namespace
