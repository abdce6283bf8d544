/*
 * Plays sounds through the ALSA output while the configuration offers no device, and checks that
 * playback still ends and that a single line reaches standard error. The capture swaps the
 * descriptor itself for a file, so text written past the C and C++ streams is caught too. The
 * configuration path has to be set before the output opens, and the text is counted after the
 * descriptor is restored.
 */
#include "platform/host/sound_output.h"
#include "platform/system/environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

/// What the process writes to standard error while it lives.
class StandardErrorCapture {
public:
    explicit StandardErrorCapture(std::filesystem::path path) : m_path(std::move(path)) {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int file = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    ~StandardErrorCapture() { end(); }

    // The exchange leaves -1 behind, so the destructor's later call restores nothing and just
    // reads the file again. The flush comes before the switch, or buffered text would go to the
    // real standard error.
    std::string end() {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(std::exchange(m_saved, -1));
        }
        std::ostringstream text;
        text << std::ifstream(m_path).rdbuf();
        return text.str();
    }

private:
    std::filesystem::path m_path;
    int m_saved = -1;
};

// The limit turns an output that never finishes into a failed expectation, not a hanging test.
bool ends_within_ten_seconds(host::SoundOutput& output) {
    for (const auto until = std::chrono::steady_clock::now() + 10s; output.is_playing();) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(AlsaOutput, WithoutADeviceTellsSoInOneLineAndStaysSilent) {
    if (void* library = dlopen("libasound.so.2", RTLD_NOW)) // the program is silent without it, and says nothing
        dlclose(library);
    else
        GTEST_SKIP() << "no sound library";
    // A configuration with no device at all, whatever the machine has.
    const std::filesystem::path folder = *GetVar("CORVALEN_HOME");
    std::ofstream(folder / "asound.conf") << "";
    SetVar("ALSA_CONFIG_PATH", (folder / "asound.conf").string());

    StandardErrorCapture captured(folder / "stderr.txt");
    const std::unique_ptr<host::SoundOutput> output = host::open_alsa_output();
    for (int sound = 0; sound < 3; ++sound) {
        EXPECT_TRUE(output->play(std::vector<int16_t>(4800), 48'000));
        EXPECT_TRUE(ends_within_ten_seconds(*output));
    }
    // A second way to fail on the same configuration: the count below also proves that it adds no
    // line.
    EXPECT_FALSE(host::open_alsa_stream(48'000, 2));
    const std::string said = captured.end();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(said.starts_with("Corvalen: sound: ")) << said;
}

} // namespace
