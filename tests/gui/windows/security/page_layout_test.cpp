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
        const SecurityLayout smallest = secwin_layout(port, 13, 320, 490);
        EXPECT_LE(smallest.button.bottom(), 490 - 16) << "with a margin below it";
        for (const Rect field : smallest.fields)
            EXPECT_LE(field.bottom(), 490);
        const SecurityLayout roomy = secwin_layout(port, 13, 420, 700);
        EXPECT_GE(roomy.picture.height, 100);
    }
    page.state = SecurityState::closed;
}

} // namespace
