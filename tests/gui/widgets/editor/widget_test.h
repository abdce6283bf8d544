/*
 * A base fixture for widget tests that starts the drawing layer before a test and stops it
 * afterwards, with helpers to show an object and to record its attribute.
 */
#pragma once

#include "gui/draw/lifetime.h"
#include "gui/widgets/editor/input_group.h"
#include "gui/widgets/editor/panel_button.h"
#include "support/ui/ui_test.h"

using namespace std::chrono_literals;
using testing::ElementsAre;

inline constexpr uint16_t shift = IEQUALIFIER_LSHIFT;
inline constexpr uint16_t control = IEQUALIFIER_CONTROL;

class WidgetTest : public UiTest {
protected:
    explicit WidgetTest(UiOptions options = {}) : UiTest(options) { draw_init(); }

    // The light theme is put back so that a test in another theme does not pass it on.
    void TearDown() override {
        UiTest::TearDown();
        draw_shutdown();
        draw_set_theme(Theme::light);
    }

    /// Shows an object above free space, so that it can grow.
    template <typename Class>
    Class* show_on_page(std::unique_ptr<Class> object, int width = 300) {
        Class* shown = object.get();
        show(mui::vgroup(std::move(object), mui::make<mui::Rectangle>()), {width, 300});
        return shown;
    }

    /// Every value that the attribute is set to from now on.
    template <typename Stored = void, typename T>
    static auto record(mui::Object* object, mui::Attribute<T> attribute) {
        // The handler shares ownership of the vector, so neither side can outlive it. Stored can
        // name an owning type where T is a mere view.
        auto values = std::make_shared<std::vector<std::conditional_t<std::is_void_v<Stored>, T, Stored>>>();
        object->on(attribute, [values](const T& value) { values->emplace_back(value); });
        return values;
    }
};
