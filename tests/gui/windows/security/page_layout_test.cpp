#include "gui/draw/text.h"
#include "gui/windows/security/security_layout.h"
#include "gui/windows/security/security_state.h"

#include <gtest/gtest.h>

namespace {

/// At the smallest size the window allows, every page keeps its fields and its button within the window; a page that
/// has room keeps its whole picture.
TEST(SecurityPage, FitsTheWindowAtItsSmallestSize) {
    const TextFont& font = OpenDiskFont(default_font_family, 13);
    const RastPort port = measuring_port(font);
    SecurityWindow& page = secwin_state();
    const struct {
        SecurityState state;
        PasscodeMode mode;
    } pages[] = {
        {SecurityState::passcode, PasscodeMode::create},        {SecurityState::passcode, PasscodeMode::change},
        {SecurityState::passcode, PasscodeMode::enter_current}, {SecurityState::introduction, PasscodeMode::create},
        {SecurityState::password, PasscodeMode::create},        {SecurityState::hint, PasscodeMode::create},
        {SecurityState::recovery_email, PasscodeMode::create},  {SecurityState::login_email, PasscodeMode::create},
    };
    for (const auto& [state, mode] : pages) {
        page.state = state;
        page.mode = mode;
        SCOPED_TRACE(static_cast<int>(state) * 10 + static_cast<int>(mode));
        const SecurityLayout smallest = secwin_layout(port, 13, 320, 510);
        EXPECT_LE(smallest.button.bottom(), 510 - 16) << "with a margin below it";
        for (const Rect field : smallest.fields)
            EXPECT_LE(field.bottom(), 510);
        const SecurityLayout roomy = secwin_layout(port, 13, 420, 700);
        EXPECT_GE(roomy.picture.height, 100);
    }
    page.state = SecurityState::closed;
}

/// At 100, 150 and 200 %, the label of the second field stands clear of the first field's underline, and the reason
/// why a passcode was not saved, two sentences long, lies between the fields and the button, all within the window at
/// its usual size.
TEST(SecurityPage, TheSecondLabelAndTheStatusKeepClearOfWhatIsAround) {
    SecurityWindow& page = secwin_state();
    const struct {
        SecurityState state;
        PasscodeMode mode;
        bool password_entry;
    } pages[] = {
        {SecurityState::passcode, PasscodeMode::create, false},
        {SecurityState::passcode, PasscodeMode::change, false},
        {SecurityState::password, PasscodeMode::create, false},
    };
    for (const int font_height : {13, 20, 26}) {
        const TextFont& font = OpenDiskFont(default_font_family, font_height);
        const RastPort port = measuring_port(font);
        const auto units = [&](int n) { return (n * font_height + 6) / 13; };
        for (const auto& [state, mode, password_entry] : pages) {
            SCOPED_TRACE(testing::Message() << font_height << " px, page " << static_cast<int>(state) << " mode "
                                            << static_cast<int>(mode));
            page.state = state;
            page.mode = mode;
            page.password_entry = password_entry;
            for (const std::string_view status : {"", "Error saving value. There is no space left on the disk."}) {
                page.status = status;
                const int width = units(420);
                const int height = units(560);
                const SecurityLayout places = secwin_layout(port, font_height, width, height);
                const Rect first = places.fields[0];
                const Rect second = places.fields[1];
                ASSERT_GT(second.width, 0);
                // The label is drawn two units below the top of its box.
                EXPECT_GE(second.y + units(2) - first.bottom(), units(16)) << "the label is clear of the line above";
                EXPECT_GE(places.status_y, second.bottom());
                const int status_end = places.status_y + places.status_lines * units(20);
                EXPECT_EQ(places.status_lines > 0, !status.empty());
                EXPECT_LT(status_end, places.button.y) << "the status does not reach the button";
                EXPECT_LE(places.button.bottom(), height);
                EXPECT_LE(places.content_height, height);
            }
        }
    }
    page.status.clear();
    page.password_entry = false;
    page.state = SecurityState::closed;
}

} // namespace
