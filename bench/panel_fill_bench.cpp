#include "figures.h"
#include "gui/draw/lifetime.h"
#include "gui/widgets/list_panel/list_panel.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/screen.h"
#include "platform/host/headless/headless_host.h"

namespace {

constexpr ListRow mixed_rows[] = {
    {.kind = ListKind::person, .data = 1, .text = "Ada Lovelace", .text2 = "last seen recently"},
    {.kind = ListKind::toggle, .text = "Send messages"},
    note_row("A note that is long enough to be wrapped onto a second line of the panel."),
    {.kind = ListKind::tile},
};

/// From the empty panel to the finished picture: one run.
double seconds_per_entry(ListPanel& panel, size_t count) {
    return seconds_of([&] {
               const ListRefill refill(panel);
               for (size_t index = 0; index < count; ++index)
                   panel.add(mixed_rows[index % std::size(mixed_rows)]);
           })
           / static_cast<double>(count);
}

/// A panel in a window of its own.
ListPanel& open_panel(mui::Application& application) {
    ListPanel* panel = nullptr;
    application.add(mui::make<mui::Window>(mui::make<ListPanel>(mui::keep(panel))))->set(MUIA_Window_Open, true);
    VERIFY(panel->is_shown(), "The panel is not on the screen");
    return *panel;
}

} // namespace

int main() {
    // The two sides in turns (see `best_in_turns`), each run after one of its own (see `after_a_run_of_its_own`) and
    // cheap, so many runs; each in a panel of its own that holds its entries between its runs as it would were they one
    // after the other.
    constexpr int runs = 100;
    host::HeadlessHost desktop({.size = {1280, 900}, .work_area = {0, 0, 1280, 900}});
    const Screen the_screen(desktop);
    mui::Application application;
    ListPanel& short_list = open_panel(application);
    ListPanel& long_list = open_panel(application);
    const auto [short_seconds, long_seconds] =
        best_in_turns(runs, after_a_run_of_its_own([&] { return seconds_per_entry(short_list, 200); }),
                      after_a_run_of_its_own([&] { return seconds_per_entry(long_list, 2'000); }));
    print_figure("panel_fill_growth", long_seconds / short_seconds);
    draw_shutdown();
}
