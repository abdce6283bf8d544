/*
 * Reads the guide from disk each time the menu entry is chosen, so a change of language takes
 * effect at the next opening. If the file is missing or cannot be read, a notice with its path
 * appears and no window is built. Otherwise the text is converted from UTF-8, its headings are
 * marked bold and it goes into a window that is built once and then reused.
 */
#include "gui/features/help/help.h"

#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/window_kit.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/rich_text.h"
#include "gui/widgets/scroll/scroll_pane.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "texts/shell.h"

namespace {

/// The guide is a page of plain text; anything near this is not it.
constexpr size_t longest_guide = 32'000;

struct {
    mui::Window* win_help = nullptr;
    RichText* guide = nullptr;
} state;

void build_help_window() {
    auto pane = mui::make<ScrollPane>(mui::make<RichText>(mui::keep(state.guide), MUIA_InnerSpacing(16)));
    state.win_help = add_dialog({.title = Text::menu_help, .id = "CVHE", .width = 40, .height = 60},
                                with_scroll_bar(std::move(pane)), closing_button_row(Text::ok_button));
}

/// A line that starts at the margin is a heading, and the text below it is indented.
std::vector<ChatMsgEntity> headings_of(std::string_view text) {
    std::vector<ChatMsgEntity> headings;
    for (size_t start = 0; start < text.size();) {
        // The last line may lack a newline, hence the min with the size. In "Help\n  text\n" the
        // first line gives offset 0 and length 4; the second starts at 5 with a space and gives
        // nothing.
        const size_t end = std::min(text.find('\n', start), text.size());
        if (end > start && text[start] != ' ')
            headings.push_back({.offset = static_cast<uint16_t>(start),
                                .length = static_cast<uint16_t>(end - start),
                                .kind = EntityKind::bold});
        start = end + 1;
    }
    return headings;
}

void show_guide() {
    const std::string folder = AddPart("PROGDIR:Help", cat_text(Text::help_language));
    const std::string path = absolute_path(AddPart(folder, "Corvalen.guide"));
    const std::optional<Bytes> contents = file_exists(path) ? read_file(path, longest_guide) : std::nullopt;
    if (!contents) {
        gui_notice(gui_main_window(), cat_format(Text::help_not_found, path));
        return;
    }
    if (!state.win_help)
        build_help_window();
    const CVText text = txt_from_utf8(text_of(*contents), TextFlag::multi_line);
    // Headings are measured on the converted text, not on the UTF-8 bytes, whose offsets can
    // differ.
    state.guide->call(MUIM_RichText_SetContent, text, headings_of(text));
    open_dialog(state.win_help);
}

} // namespace

void register_help(Registry& app) {
    app.owns(state);
    app.on_id(RID_MENU_HELP, show_guide);
    app.on_shutdown(Rank::close_windows, [] { close_dialog(state.win_help); });
}
