/*
 * Runs the tests under a fixed time zone and locale, so that results do not depend on the
 * machine's own, and gives each test a temporary home folder.
 */
#include "platform/system/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

/// Gives each test an empty profile.
class FreshHome final : public testing::EmptyTestEventListener {
    // Comes before the fixture is constructed, so files that a fixture's constructor writes
    // already land in the new folder.
    void OnTestStart(const testing::TestInfo&) override {
        m_folder = (std::filesystem::temp_directory_path() / "corvalen-test-XXXXXX").string();
        // Replaces the X's in place, so `m_folder` then holds the real name.
        if (!mkdtemp(m_folder.data()))
            std::abort();
        SetVar("CORVALEN_HOME", m_folder);
    }

    void OnTestEnd(const testing::TestInfo&) override { std::filesystem::remove_all(m_folder); }

    std::string m_folder;
};

} // namespace

int main(int argc, char** argv) {
    SetVar("TZ", "UTC");
    SetVar("TZONE", "");
    SetVar("LC_ALL", "C.UTF-8");
    SetVar("LANGUAGE", "");
    testing::InitGoogleTest(&argc, argv);
    // The listener list takes ownership and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    return RUN_ALL_TESTS();
}
