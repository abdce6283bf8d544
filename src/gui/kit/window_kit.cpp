#include "gui/kit/window_kit.h"

#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/layout_store.h"
#include "platform/desktop/screen.h"
#include "texts/kit.h"

#include <algorithm>
#include <iterator>

namespace {

struct Dialog {
    mui::Weak<mui::Window> window;
    bool covers_opener = false;
    std::string id;
    int width = 0; ///< In percent of the screen, as its `DialogSpec` gives them.
    int height = 0;
    /// The size it had when it was closed last, while the place that its id names is another window's too.
    std::optional<Size> own_size;
};

/// The windows made by `add_dialog_around`, until they go with their application.
std::vector<Dialog>& dialogs() {
    static std::vector<Dialog> made;
    return made;
}

Dialog* dialog_of(const mui::Window* window) {
    const auto found =
        std::ranges::find_if(dialogs(), [window](const Dialog& dialog) { return dialog.window.get() == window; });
    return found == dialogs().end() ? nullptr : &*found;
}

/// Whether another kind of window is remembered under the same id, so that the place kept is the other's as often.
bool shares_place(const Dialog& dialog) {
    return std::ranges::any_of(
        dialogs(), [&](const Dialog& other) { return &other != &dialog && other.window && other.id == dialog.id; });
}

/// A dialog's share of the work area, in pixels, grows with the scale as its contents do, which follow the font, where
/// the screen is no wider than their share was made for: at 200 % on a screen of 1280 pixels across it is twice as
/// wide and as high as at 100 %, at 150 % 20/13 as much, as the font of 20 is. Its contents are then laid out as at
/// 100 %. On a wider screen it grows less, as the share holds more (see `mui::share_growth`). Zero for what the
/// contents ask.
int scaled_share(int percent, int work_area_length) {
    if (percent <= 0)
        return 0;
    const double growth = mui::share_growth(screen().scale_percent(), screen().work_area().width);
    return static_cast<int>(static_cast<double>(work_area_length) * percent * growth / 100);
}

/// Gives the window its first size, from the screen as it is when it opens. The window takes a length as pixels of an
/// unscaled desktop, which it scales to within a pixel of `pixels`; it keeps the size within the room and no smaller
/// than its contents ask.
void share_screen(const Dialog& dialog, mui::Window& window) {
    const Rect work_area = screen().work_area();
    const auto unscaled = [](int pixels) {
        const int scale = screen().scale_percent();
        return mui::WindowLength{.pixels = (pixels * 100 + scale - 1) / scale};
    };
    window.set(MUIA_Window_Width, unscaled(scaled_share(dialog.width, work_area.width)));
    window.set(MUIA_Window_Height, unscaled(scaled_share(dialog.height, work_area.height)));
}

/// Two windows of one id share their place, but each opens at its own size: the one it had last, at first the one
/// it is made with.
void give_own_size(const Dialog& dialog, mui::Window& window) {
    const Rect box = window.box();
    const Rect work_area = screen().work_area();
    const Size made{dialog.width > 0 ? scaled_share(dialog.width, work_area.width) : box.width,
                    dialog.height > 0 ? scaled_share(dialog.height, work_area.height)
                                      : window.root()->min_max().height.def};
    const Size wanted = dialog.own_size.value_or(made);
    if (wanted == box.size())
        return;
    // The frame and the menu bar have to fit as well.
    const Rect room = window.room();
    Rect sized = Rect::at(box.origin(), {std::min(wanted.width, room.width), std::min(wanted.height, room.height)});
    sized.x = std::max(room.x, std::min(sized.x, room.right() - sized.width));
    sized.y = std::max(room.y, std::min(sized.y, room.bottom() - sized.height));
    window.ChangeWindowBox(sized);
}

/// The dialog that has the keyboard, which a window opened now was opened from; null unless it can be resized: a small
/// fixed editor does not move a larger window to its place.
mui::Window* active_dialog() {
    for (mui::Window* window : mui::application().windows()) {
        if (is_active(window) && dialog_of(window) && window->get(MUIA_Window_SizeGadget))
            return window;
    }
    return nullptr;
}

bool fits_in(const mui::Window& window, const mui::Window& parent) {
    return window.box().width <= parent.box().width && window.box().height <= parent.box().height;
}

/// Puts `window` where `parent` is, at least as large, and within the screen.
void cover(const mui::Window& parent, mui::Window& window) {
    // A window of a fixed size, such as a question, keeps its size and its place.
    if (!window.get(MUIA_Window_SizeGadget))
        return;
    const Rect cover = parent.box();
    const Rect box = window.box();
    const Rect room = window.room();
    Rect wanted = Rect::at(cover.origin(), {std::max(box.width, cover.width), std::max(box.height, cover.height)});
    wanted.x = std::max(room.x, std::min(wanted.x, room.right() - wanted.width));
    wanted.y = std::max(room.y, std::min(wanted.y, room.bottom() - wanted.height));
    if (wanted == box)
        return;
    window.ChangeWindowBox(wanted);
    // One that cannot grow so far stands in the middle of what it was to cover.
    const Rect got = window.box();
    const Point middle = cover.center() - Rect::at({}, got.size()).center();
    const Point origin{got.width < cover.width ? middle.x : got.x, got.height < cover.height ? middle.y : got.y};
    if (origin != got.origin())
        window.ChangeWindowBox(Rect::at(origin, got.size()));
}

/// Puts `window`, which is larger than `parent` one way, round it: no edge of `parent` shows beside it. It keeps its
/// own place as far as that allows, and stays within the screen.
void surround(const mui::Window& parent, mui::Window& window) {
    if (!window.get(MUIA_Window_SizeGadget))
        return;
    const Rect around = parent.box();
    const Rect box = window.box();
    const Rect room = window.room();
    Rect wanted{0, 0, std::max(box.width, around.width), std::max(box.height, around.height)};
    wanted.x = std::clamp(box.x, around.right() - wanted.width, around.x);
    wanted.y = std::clamp(box.y, around.bottom() - wanted.height, around.y);
    wanted.x = std::max(room.x, std::min(wanted.x, room.right() - wanted.width));
    wanted.y = std::max(room.y, std::min(wanted.y, room.bottom() - wanted.height));
    if (wanted != box)
        window.ChangeWindowBox(wanted);
}

/// The labels of a first button that is the window's obvious action, which Return presses.
constexpr TextId default_actions[] = {
    Text::ok_button,
    Text::kit_default_add,
    Text::kit_default_save,
    Text::kit_default_close,
    Text::kit_default_send,
    Text::kit_default_set_deadline,
    Text::kit_default_create,
    Text::kit_default_schedule,
    Text::kit_default_next,
    Text::kit_default_understood,
    Text::kit_default_plain_ok,
    Text::kit_default_create_contact,
    Text::kit_default_done,
    Text::kit_default_done_button,
    Text::kit_default_create_link,
};

std::unique_ptr<PanelButton> plain_buttons(std::initializer_list<TextId> labels) {
    std::vector<std::string> texts;
    for (const TextId label : labels)
        texts.push_back(gui_catalog_plain_label(label));
    auto row = make_button_row(PanelLabels(texts.begin(), texts.end()));
    if (labels.size() > 0 && std::ranges::count(default_actions, *labels.begin()) > 0)
        row->set(MUIA_PanelButton_Default, 0);
    return row;
}

} // namespace

mui::Window* add_dialog_around(const DialogSpec& spec, std::unique_ptr<mui::Area> root) {
    // Without an id of its own a window is remembered by the number of its title, which outlives a translation.
    const std::string id =
        spec.id.empty() ? format_text("T%ld", static_cast<int32_t>(spec.title)) : std::string(spec.id);
    mui::Window* window = app_add_window(mui::make<mui::Window>(
        MUIA_Window_Title(cat_text(spec.title)), MUIA_Window_ID(id),
        MUIA_Window_Width(MUIV_Window_Width_Screen(spec.width)),
        MUIA_Window_Height(MUIV_Window_Height_Screen(spec.height)), MUIA_Window_GrowsWithFont(true), std::move(root)));
    std::erase_if(dialogs(), [](const Dialog& dialog) { return !dialog.window; });
    dialogs().push_back(
        {.window = window, .covers_opener = spec.covers_opener, .id = id, .width = spec.width, .height = spec.height});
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
        const Dialog* dialog = dialog_of(window);
        mui::Window* opener = dialog && dialog->covers_opener ? active_dialog() : nullptr;
        if (dialog)
            share_screen(*dialog, *window);
        window->set(MUIA_Window_Open, true);
        if (dialog && is_open(window) && window->get(MUIA_Window_SizeGadget) && shares_place(*dialog))
            give_own_size(*dialog, *window);
        // Over a smaller window, such as a small editor, it keeps its own place rather than spill out below it.
        if (opener && opener != window && is_open(opener) && is_open(window)) {
            if (fits_in(*window, *opener))
                cover(*opener, *window);
            else
                surround(*opener, *window);
        }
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
    for (mui::Window* window : open_windows()) {
        if (window != parent && std::ranges::count(before, window) == 0)
            cover(*parent, *window);
    }
}

void close_dialog(mui::Window* window) {
    if (!is_open(window))
        return;
    if (Dialog* dialog = dialog_of(window))
        dialog->own_size = window->box().size();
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
