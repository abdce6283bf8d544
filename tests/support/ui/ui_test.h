#pragma once

#include "platform/desktop/mui/group.h"
#include "support/ui/ui_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

/// The fixture for objects on the headless screen: a `UiDriver` with an application.
///
///     TEST_F(UiTest, GreetsTheUser) {
///         auto* label = show(mui::make<mui::Text>(MUIA_Text_Contents("Hello")));
///         click("Hello");
///         EXPECT_TRUE(shows("Hello"));
///     }
///
/// For another screen, pass options from a fixture of your own: `PaletteTest() : UiTest({.depth = 8}) {}`.
class UiTest : public testing::Test, public UiDriver {
protected:
    explicit UiTest(UiOptions options = {}) : UiDriver(options) {}

    /// Closes and destroys the windows while the members of a derived fixture, which their objects may use, still
    /// exist.
    void TearDown() override { m_application.reset(); }

    mui::Application& application() { return *m_application; }

    /// Opens a window round `object`, of `size` in unscaled pixels as far as the object's limits allow, else of the
    /// object's default size.
    template <typename Class>
    Class* show(std::unique_ptr<Class> object, Size size = {}) {
        Class* shown = object.get();
        open_around(std::move(object), size);
        return shown;
    }

    /// Gives a window to the application and opens it.
    mui::Window* open(std::unique_ptr<mui::Window> window);

private:
    void open_around(std::unique_ptr<mui::Area> object, Size size);

    std::unique_ptr<mui::Application> m_application = std::make_unique<mui::Application>();
};

void PrintTo(const Point& point, std::ostream* stream);
void PrintTo(const Size& size, std::ostream* stream);
void PrintTo(const Rect& rect, std::ostream* stream);
