// Every return id, worker command and worker event has someone who acts on it.

#include "support/program/program_test.h"
#include "worker/registry.h"
#include "worker/worker_main.h"

#include <fstream>
#include <map>
#include <regex>

namespace {

using testing::IsEmpty;

/// The names and values of an enumeration's lines `NAME = value,` whose names start with `prefix`.
std::map<std::string, int32_t> enumerators(const std::string& header, const std::string& prefix) {
    // The names exist only in the source text, so the header is read from the source tree when the
    // test runs. A header that does not open is reported and gives an empty map, which the
    // callers' size checks then stop at.
    std::ifstream file(std::string(CORVALEN_SOURCE_DIR) + "/" + header);
    EXPECT_TRUE(file.is_open()) << header;
    // The prefix is pasted in as a pattern and may hold alternatives, but only in a group that
    // does not capture, or the number would no longer be the second match. A line "RID_X = 12,"
    // gives RID_X and 12; an enumerator with no written number or no comma after it is passed
    // over.
    const std::regex line("^\\s*(" + prefix + "\\w+)\\s*=\\s*(-?\\d+)\\s*,");
    std::map<std::string, int32_t> found;
    std::smatch match;
    for (std::string text; std::getline(file, text);) {
        if (std::regex_search(text, match, line))
            found.emplace(match[1], std::stoi(match[2]));
    }
    return found;
}

constexpr std::string_view no_update_check = "Corvalen has no update check: its menu items are not made";

/// Ids and codes that nothing acts on, with the reason.
const std::map<std::string, std::string_view> without_handler = {
    {"RID_MENU_CHECK_UPDATES", no_update_check},
    {"RID_MENU_AUTO_UPDATE", no_update_check},
    {"RID_UPDATE_CHECKED", no_update_check},
    {"RID_UNICONIFIED", "it switched off a layer back-fill that windows here do not have"},
    {"WEVT_READY", "the hand-shake, which the worker link takes before any feature sees an event"},
    {"RID_GROUPTYPE_LINK_HINT", "it would open an outside page whose address nothing gives"},
};

class HandlersTest : public ProgramTest {
protected:
    // Keeps a pointer to the program's own registry, which it does not own. The hook runs during
    // start(), so the pointer is null before that.
    void extend_program(Registry& app) override { gui = &app; }

    Registry* gui = nullptr;
};

TEST_F(HandlersTest, EveryIdCommandAndEventIsHandled) {
    start();
    ASSERT_NE(gui, nullptr);
    WorkerRegistry worker;
    register_worker_commands(worker);

    std::vector<std::string> unhandled, listed_but_handled;
    // Sorts names into two faults: nothing acts on it and no reason is listed, or a reason is
    // listed although something acts on it. The second keeps the list of exceptions from going
    // stale.
    const auto check = [&](const std::string& name, bool handled) {
        const bool excused = without_handler.contains(name);
        if (!handled && !excused)
            unhandled.push_back(name);
        if (handled && excused)
            listed_but_handled.push_back(name);
    };
    const auto ids = enumerators("src/gui/app/return_ids.h", "RID_");
    // With few or no names found, the loop below would pass without having checked anything, for
    // example after a change in how the header is laid out.
    ASSERT_GT(ids.size(), 100U);
    for (const auto& [name, value] : ids)
        check(name, gui->handles(static_cast<ReturnId>(value)));
    const auto codes = enumerators("src/worker/protocol/codes.h", "W(?:CMD|EVT)_");
    ASSERT_GT(codes.size(), 100U);
    for (const auto& [name, value] : codes) {
        const auto code = static_cast<WorkerCode>(value);
        // A command may also be one that the GUI puts to its own port.
        const bool is_command = name.starts_with("WCMD_");
        // A command may be handled on either side, but an event counts only when the GUI handles
        // it.
        check(name, is_command ? worker.handler_of(value) != nullptr || gui->handles(code) : gui->handles(code));
    }
    const auto lines = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += "\n  " + name;
        return text;
    };
    EXPECT_THAT(unhandled, IsEmpty()) << "Nothing acts on:" << lines(unhandled);
    EXPECT_THAT(listed_but_handled, IsEmpty())
        << "Listed as without a handler, but handled:" << lines(listed_but_handled);
}

} // namespace
