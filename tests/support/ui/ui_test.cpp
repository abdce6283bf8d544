/*
 * Puts windows on the headless screen for a test, settling once each is open so that the caller
 * finds it drawn, and prints geometry in failure messages.
 */
#include "support/ui/ui_test.h"

mui::Window* UiTest::open(std::unique_ptr<mui::Window> window) {
    mui::Window* opened = application().add(std::move(window));
    opened->set(MUIA_Window_Open, true);
    settle();
    return opened;
}

void UiTest::open_around(std::unique_ptr<mui::Area> object, Size size) {
    open(mui::make<mui::Window>(MUIA_Window_Title("Test"), MUIA_Window_AppWindow(true),
                                MUIA_Window_Width({.pixels = size.width}), MUIA_Window_Height({.pixels = size.height}),
                                mui::vgroup(std::move(object))));
}

// GoogleTest finds these by argument-dependent lookup, so they must stay in the namespace of the
// types they print.
void PrintTo(const Point& point, std::ostream* stream) {
    *stream << '(' << point.x << ", " << point.y << ')';
}

void PrintTo(const Size& size, std::ostream* stream) {
    *stream << size.width << " x " << size.height;
}

void PrintTo(const Rect& rect, std::ostream* stream) {
    *stream << rect.width << " x " << rect.height << " at (" << rect.x << ", " << rect.y << ')';
}
