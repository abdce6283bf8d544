#include "figures.h"
#include "gui/draw/lifetime.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/group.h"
#include "platform/desktop/screen.h"
#include "platform/host/headless/headless_host.h"

namespace {

void run_until_idle() {
    screen().serve();
    for (SignalMask signals = 0; signals == 0;)
        mui::application().call(MUIM_Application_NewInput, signals);
}

/// From the key to the finished picture, at the end of a text of this size.
double keystroke_seconds(host::HeadlessHost& desktop, TextEdit& composer, size_t size) {
    constexpr int runs = 50;
    std::string text;
    while (text.size() < size)
        text += "ten bytes ";
    composer.set(MUIA_String_Contents, text);
    run_until_idle();
    const double seconds = best_seconds_of(runs, [&] {
        desktop.key(raw_key_of_character('x'), 0, {.typed = "x", .plain = 'x'});
        run_until_idle();
    });
    VERIFY(composer.text().size() == text.size() + runs, "The keys did not reach the editor");
    return seconds;
}

} // namespace

int main() {
    host::HeadlessHost desktop({.size = {1280, 900}, .work_area = {0, 0, 1280, 900}});
    const Screen the_screen(desktop);
    mui::Application application;
    TextEdit* composer = nullptr;
    mui::Window* window = application.add(mui::make<mui::Window>(
        MUIA_Window_Width({.pixels = 600}),
        mui::vgroup(mui::make<TextEdit>(mui::keep(composer), MUIA_TextEdit_Rich(true), MUIA_TextEdit_MaxLines(8),
                                        MUIA_String_MaxLen(16'384)))));
    window->set(MUIA_Window_Open(true), MUIA_Window_ActiveObject(composer));

    const double short_text = keystroke_seconds(desktop, *composer, 1'000);
    print_figure("keystroke_growth", keystroke_seconds(desktop, *composer, 16'000) / short_text);
    draw_shutdown();
}
