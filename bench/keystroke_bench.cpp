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

/// A composer in a window of its own, each holding a text of its size between runs, so that the runs of both can take
/// turns.
struct Composer {
    mui::Window* window = nullptr;
    TextEdit* editor = nullptr;
    size_t text_size = 0;
};

Composer open_composer(mui::Application& application, size_t size) {
    Composer composer;
    composer.window = application.add(mui::make<mui::Window>(
        MUIA_Window_Width({.pixels = 600}),
        mui::vgroup(mui::make<TextEdit>(mui::keep(composer.editor), MUIA_TextEdit_Rich(true), MUIA_TextEdit_MaxLines(8),
                                        MUIA_String_MaxLen(16'384)))));
    composer.window->set(MUIA_Window_Open(true), MUIA_Window_ActiveObject(composer.editor));
    std::string text;
    while (text.size() < size)
        text += "ten bytes ";
    composer.editor->set(MUIA_String_Contents, text);
    composer.text_size = text.size();
    run_until_idle();
    return composer;
}

/// From the key to the finished picture, at the end of the composer's text. The key is taken back afterwards, so
/// that every run meets a text of the same size. The composer's window gets the keyboard first when another has it.
double keystroke_seconds(host::HeadlessHost& desktop, const Composer& composer) {
    if (!composer.window->get(MUIA_Window_Activate)) {
        composer.window->set(MUIA_Window_Activate, true);
        run_until_idle();
    }
    const double seconds = seconds_of([&] {
        desktop.key(raw_key_of_character('x'), 0, {.typed = "x", .plain = 'x'});
        run_until_idle();
    });
    VERIFY(composer.editor->text().size() == composer.text_size + 1, "The key did not reach the editor");
    desktop.key(RAWKEY_BACKSPACE, 0, {});
    run_until_idle();
    VERIFY(composer.editor->text().size() == composer.text_size, "The key was not taken back");
    return seconds;
}

} // namespace

int main() {
    // The two sides in turns (see `best_in_turns`), each run after one of its own (see `after_a_run_of_its_own`); they
    // are cheap, so many runs.
    constexpr int runs = 500;
    host::HeadlessHost desktop({.size = {1280, 900}, .work_area = {0, 0, 1280, 900}});
    const Screen the_screen(desktop);
    mui::Application application;
    const Composer short_text = open_composer(application, 1'000);
    const Composer long_text = open_composer(application, 16'000);
    const auto [short_seconds, long_seconds] =
        best_in_turns(runs, after_a_run_of_its_own([&] { return keystroke_seconds(desktop, short_text); }),
                      after_a_run_of_its_own([&] { return keystroke_seconds(desktop, long_text); }));
    print_figure("keystroke_growth", long_seconds / short_seconds);
    draw_shutdown();
}
