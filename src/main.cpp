#include "base/format.h"
#include "base/verify.h"
#include "core/catalog.h"
#include "core/emoji.h"
#include "core/service_settings.h"
#include "core/version.h"
#include "gui/app/glyphs_ahead.h"
#include "gui/app/pictures_ahead.h"
#include "gui/app/profile_lock.h"
#include "gui/app/program.h"
#include "gui/app/tool_types.h"
#include "gui/features/features.h"
#include "integration/scripting/event_scripts.h"
#include "platform/desktop/screen.h"
#include "platform/host/qt/qt_host.h"
#include "platform/system/charset.h"
#include "platform/system/crash_word.h"
#include "platform/system/environment.h"
#include "platform/system/heap_options.h"
#include "platform/system/paths.h"
#include "platform/system/programs.h"
#include "texts/program.h"
#include "worker/worker_main.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

/// Passwords and keys are in memory at times; a crash must not write them to a file.
void forbid_core_dumps() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

/// A failure that ends the program is told in a window as well: standard error may go where nobody looks.
void tell_last_word(std::string_view sentence) {
    show_last_word(utf8_from_latin1(cat_text(Text::program_name)),
                   utf8_from_latin1(cat_format(Text::program_must_end, sentence)));
}

/// A crash by a signal is told as a failure is. The handler can do no more than write and start a program, so the
/// words are made ready now, in the user's language: the catalog is read for them and closed again, as the program
/// opens it once its features are registered.
void prepare_last_words(const Arguments& arguments) {
    set_last_word(tell_last_word);
    cat_open(read_tool_types(arguments).language_name);
    const auto must_end = [](TextId reason) {
        return utf8_from_latin1(cat_format(Text::program_must_end, cat_text(reason)));
    };
    tell_crashes({.program = GetProgramName(),
                  .title = utf8_from_latin1(cat_text(Text::program_name)),
                  .memory = must_end(Text::crash_memory),
                  .stack = must_end(Text::crash_stack),
                  .bus = must_end(Text::crash_bus),
                  .arithmetic = must_end(Text::crash_arithmetic),
                  .instruction = must_end(Text::crash_instruction),
                  .abort = must_end(Text::crash_abort)});
    cat_close();
}

/// The program runs with bad settings too, and says in a window why it does not connect.
void load_service_settings() {
    ServiceSettingsFile file = read_service_settings();
    for (const std::string& problem : file.problems)
        debug_print(host_path(service_settings_path) + ": " + problem + '\n');
    set_service_settings(std::move(file.settings));
}

/// A second start on a profile brings the program that runs on it to the front, and ends before it opens a window.
Ending hand_over_to_running_program() {
    const bool brought = rexx_bring_to_front(profile_holder_port());
    debug_print(format_text("%s\n", cat_text(brought ? Text::already_running_brought : Text::already_running)));
    return brought ? Ending::quit : Ending::failure;
}

Ending no_desktop() {
    debug_print(format_text("%s\n", cat_text(Text::application_not_created)));
    debug_print("Corvalen needs a graphical session: DISPLAY is not set.\n");
    return Ending::failure;
}

Ending run_claimed(const Arguments& arguments) {
    // Without a display nothing is started: the session would come up for a window that cannot open.
    if (!GetVar("DISPLAY"))
        return no_desktop();
    load_service_settings();

    // Declared first, as they outlive the program.
    std::unique_ptr<host::Host> desktop;
    std::optional<Screen> screen;
    std::optional<BreakForwarder> breaks;
    // The session comes up while the desktop starts: the worker reads its files, connects and asks for the chat list
    // meanwhile, and its answers wait for the windows.
    Program program({.arguments = arguments, .register_features = register_features, .worker = worker_main});

    // The start window waits for the fonts, and for the glyphs and the emoji pictures that the last start drew (which
    // read the table of emoji, unless the worker's first texts have). The fonts come from the files that the last start
    // used: the system's font configuration takes longer to read than Qt takes to start, and is read after it, for Qt's
    // own text.
    const std::function<void()> set_up_meanwhile[] = {[] {
                                                          glyphs_ahead_read_fonts();
                                                          glyphs_ahead_render();
                                                      },
                                                      pictures_ahead_make};
    host::qt_host_say_on_abrupt_exit(format_text("%s\n", cat_text(Text::display_gone)));
    desktop = host::open_qt_host(corvalen_name, set_up_meanwhile);
    if (!desktop)
        return no_desktop();

    screen.emplace(*desktop);
    breaks.emplace();
    program.open();
    host::qt_host_on_abrupt_exit([&program] { program.save_and_stop(); });
    const Ending ending = program.run();
    host::qt_host_on_abrupt_exit({});
    return ending;
}

/// The temporary folders hold plain copies of what the chats show: what a killed run left there goes before anything
/// is written, and what this run wrote goes at its end, but for the log.
Ending run_on_desktop(const Arguments& arguments) {
    if (!profile_claim())
        return hand_over_to_running_program();
    paths_clear_temporary_folders();
    const Ending ending = run_claimed(arguments);
    const std::string_view kept[] = {worker_log_file};
    paths_clear_temporary_folders(kept);
    return ending;
}

} // namespace

int main(int count, char** words) {
    if (count == 4 && words[1] == last_word_option)
        return host::qt_show_last_word(words[2], words[3]);
    prepare_last_words(Arguments(words + (count > 0), words + count));
    forbid_core_dumps();
    ignore_broken_pipes();
    reuse_large_blocks();
    Arguments arguments(words + (count > 0), words + count);
    const std::string program = GetProgramName(); // asked now, as an upgrade may replace the file while we run
    const Ending ending = run_on_desktop(arguments);
    if (ending == Ending::restart) {
        arguments.insert(arguments.begin(), program);
        replace_program(arguments);
    }
    return ending == Ending::failure ? exit_code_failure : 0;
}
