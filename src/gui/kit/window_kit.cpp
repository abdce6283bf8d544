#include "gui/kit/window_kit.h"

#include "platform/desktop/mui/application.h"
#include "texts/kit.h"

#include <algorithm>
#include <iterator>

namespace {

std::unique_ptr<PanelButton> plain_buttons(std::initializer_list<TextId> labels) {
    std::vector<std::string> texts;
    for (const TextId label : labels)
        texts.push_back(gui_catalog_plain_label(label));
    return make_button_row(PanelLabels(texts.begin(), texts.end()));
}

} // namespace

mui::Window* add_dialog_around(const DialogSpec& spec, std::unique_ptr<mui::Area> root) {
    // Without an id of its own a window is remembered by the number of its title, which outlives a translation.
    const std::string id =
        spec.id.empty() ? format_text("T%ld", static_cast<int32_t>(spec.title)) : std::string(spec.id);
    mui::Window* window = app_add_window(
        mui::make<mui::Window>(MUIA_Window_Title(cat_text(spec.title)), MUIA_Window_ID(id),
                               MUIA_Window_Width(MUIV_Window_Width_Screen(spec.width)),
                               MUIA_Window_Height(MUIV_Window_Height_Screen(spec.height)), std::move(root)));
    if (spec.close_id && app_handles(*spec.close_id))
        window->on(MUIA_Window_CloseRequest, raises(*spec.close_id));
    else
        window->on(MUIA_Window_CloseRequest, [window] { close_dialog(window); });
    return window;
}

bool is_open(const mui::Window* window) {
    return window && window->is_open();
}

bool is_active(const mui::Window* window) {
    return is_open(window) && window->get(MUIA_Window_Activate);
}

void open_dialog(mui::Window* window, mui::Area* focus) {
    if (window->is_open()) {
        window->call(MUIM_Window_ToFront);
        window->set(MUIA_Window_Activate, true);
    } else {
        window->set(MUIA_Window_Open, true);
    }
    if (focus)
        window->set(MUIA_Window_ActiveObject, focus);
}

void open_over(mui::Window* parent, const std::function<void()>& action) {
    const auto open_windows = [] {
        std::vector<mui::Window*> open;
        std::ranges::copy_if(mui::application().windows(), std::back_inserter(open), is_open);
        return open;
    };
    const std::vector<mui::Window*> before = open_windows();
    action();
    if (!is_open(parent))
        return;
    const Rect cover = parent->box();
    for (mui::Window* window : open_windows()) {
        // A window of a fixed size, such as a question, keeps its size and its place.
        if (window == parent || std::ranges::count(before, window) > 0 || !window->get(MUIA_Window_SizeGadget))
            continue;
        const Rect box = window->box();
        window->ChangeWindowBox(
            Rect::at(cover.origin(), {std::max(box.width, cover.width), std::max(box.height, cover.height)}));
    }
}

void close_dialog(mui::Window* window) {
    if (is_open(window))
        window->set(MUIA_Window_Open, false);
}

void show_object(mui::Area* object, bool shown) {
    if (object->takes_room() != shown)
        object->set(MUIA_ShowMe, shown);
}

std::string gui_catalog_plain_label(TextId text) {
    std::string label(cat_text(text));
    std::erase(label, '_');
    label.erase(label.find_last_not_of(':') + 1);
    return label;
}

std::unique_ptr<PanelButton> button_row(PanelButton*& buttons, std::initializer_list<TextId> labels, ReturnId id) {
    auto row = plain_buttons(labels);
    row->on(MUIA_PanelButton_Value, raises(id));
    buttons = row.get();
    return row;
}

std::unique_ptr<PanelButton> closing_button_row(TextId label) {
    auto row = plain_buttons({label});
    row->on(MUIA_PanelButton_Value, [buttons = row.get()] { close_dialog(buttons->window()); });
    return row;
}

std::unique_ptr<TextEdit> search_field(TextEdit*& field, int32_t size) {
    return text_field(field, size, MUIA_TextEdit_Placeholder(cat_text(Text::search_placeholder)),
                      MUIA_TextEdit_PlaceholderWhileActive(true));
}
