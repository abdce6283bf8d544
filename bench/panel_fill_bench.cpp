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

/// From the empty panel to the finished picture.
double seconds_per_entry(ListPanel& panel, size_t count) {
    constexpr int runs = 30;
    const auto fill = [&] {
        const ListRefill refill(panel);
        for (size_t index = 0; index < count; ++index)
            panel.add(mixed_rows[index % std::size(mixed_rows)]);
    };
    return best_seconds_of(runs, fill) / static_cast<double>(count);
}

} // namespace

int main() {
    host::HeadlessHost desktop({.size = {1280, 900}, .work_area = {0, 0, 1280, 900}});
    const Screen the_screen(desktop);
    mui::Application application;
    ListPanel* panel = nullptr;
    application.add(mui::make<mui::Window>(mui::make<ListPanel>(mui::keep(panel))))->set(MUIA_Window_Open, true);
    VERIFY(panel->is_shown(), "The panel is not on the screen");

    const double short_list = seconds_per_entry(*panel, 200);
    print_figure("panel_fill_growth", seconds_per_entry(*panel, 2'000) / short_list);
    draw_shutdown();
}
