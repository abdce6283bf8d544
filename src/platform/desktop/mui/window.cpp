#include "platform/desktop/mui/window.h"

#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/layout_store.h"
#include "platform/desktop/mui/menu.h"
#include "platform/desktop/mui/window_input.h"
#include "platform/desktop/raw_window.h"
#include "platform/desktop/region.h"
#include "platform/desktop/screen.h"
#include "platform/system/charset.h"

#include <algorithm>
#include <iterator>

namespace mui {

namespace {

constexpr IdcmpFlags window_events = IDCMP_NEWSIZE | IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_MENUPICK
                                     | IDCMP_CLOSEWINDOW | IDCMP_RAWKEY | IDCMP_RESTORED | IDCMP_ACTIVEWINDOW
                                     | IDCMP_INACTIVEWINDOW;

/// Objects may change their sizes once they know their room. What is still unsettled after this waits for the loop.
constexpr int most_layout_rounds = 4;

int first_length(WindowLength given, int screen_length, int default_length) {
    if (given.percent_of_screen > 0)
        return screen_length * given.percent_of_screen / 100;
    return given.pixels > 0 ? screen().scaled(given.pixels) : default_length;
}

Rect moved_into(Rect box, Rect area) {
    box.x = std::max(area.x, std::min(box.x, area.right() - box.width));
    box.y = std::max(area.y, std::min(box.y, area.bottom() - box.height));
    return box;
}

/// Within `room` when its middle lies in the work area, else (on another monitor) within the screen.
Rect kept_on_screen(Rect box, Rect room) {
    return moved_into(
        box, screen().work_area().contains(box.center()) ? room : Rect{0, 0, screen().width(), screen().height()});
}

} // namespace

Window::Window() : m_input(std::make_unique<WindowInput>(*this)) {}

Window::~Window() {
    close();
}

void Window::add(std::unique_ptr<Area> root) {
    VERIFY(!m_root, "A window has one root object");
    m_root = std::move(root);
}

void Window::add(std::unique_ptr<Menustrip> strip) {
    m_menu_strip = std::move(strip);
    m_menu_strip->m_window = this;
    update_menus();
}

void Window::dispatch(Request& request) {
    request.getter(MUIA_Window_Open, [this] { return is_open(); });
    request.setter(MUIA_Window_Open, [this](bool wanted) { wanted ? open() : close(); });
    request.getter(MUIA_Window_Window, [this] { return raw(); });
    request.getter(MUIA_Window_Activate, [this] { return is_open() && m_raw->is_active(); });
    request.setter(MUIA_Window_Activate, [this](bool wanted) {
        if (wanted && is_open())
            m_raw->host_window().activate();
    });
    request.getter(MUIA_Window_ActiveObject, [this] { return active_object(); });
    request.setter(MUIA_Window_ActiveObject, [this](Area* object) { activate_object(object); });
    request.getter(MUIA_Window_Sleep, [this] { return m_sleep_count > 0; });
    request.setter(MUIA_Window_Sleep, [this](bool asleep) { set_sleep(asleep); });
    request.getter(MUIA_Window_CloseCause, [this] { return m_close_cause; });
    request.method(MUIM_Window_ToFront, [this] {
        if (is_open())
            m_raw->to_front();
    });
    dispatch_options(request);
}

void Window::dispatch_options(Request& request) {
    request.watched(MUIA_Window_Title, m_title, [this] {
        if (is_open())
            m_raw->host_window().set_title(utf8_from_latin1(m_title));
    });
    request.field(MUIA_Window_ID, m_id);
    request.field(MUIA_Window_Width, m_width);
    request.field(MUIA_Window_Height, m_height);
    request.field(MUIA_Window_GrowsWithFont, m_grows_with_font);
    request.getter(MUIA_Window_RefWindow, [this] { return m_reference.get(); });
    request.setter(MUIA_Window_RefWindow, [this](Window* reference) { m_reference = reference; });
    request.field(MUIA_Window_CloseGadget, m_close_gadget);
    request.field(MUIA_Window_SizeGadget, m_size_gadget);
    request.field(MUIA_Window_AppWindow, m_app_window);
    request.field(MUIA_Window_DisableKeys, m_disabled_keys);
}

bool Window::is_asleep() const {
    return m_sleep_count > 0 || (application_exists() && application().m_sleep_count > 0);
}

Rect Window::box() const {
    return m_raw ? m_raw->box() : Rect{};
}

Rect Window::room() const {
    const Rect work_area = screen().work_area();
    if (!m_raw)
        return work_area;
    const Rect around = m_raw->host_window().decoration();
    return {work_area.x + around.x, work_area.y + around.y, std::max(1, work_area.width - around.width),
            std::max(1, work_area.height - around.height)};
}

void Window::ChangeWindowBox(Rect box) {
    if (!is_open())
        return;
    const Size old_size = m_raw->box().size();
    m_raw->ChangeWindowBox(Rect::at(box.origin(), fitting_size(box.size())));
    if (m_raw->box().size() != old_size)
        relayout();
}

void Window::open() {
    if (is_open())
        return m_raw->to_front();
    VERIFY(m_root, "A window needs a root object to open");
    Application& owner = application();
    const auto opener =
        std::ranges::find_if(owner.m_open_windows, [](const Window* window) { return window->m_raw->is_active(); });
    m_opener = opener == owner.m_open_windows.end() ? nullptr : *opener;
    // A dialog belongs to its reference window, else to the program's own: it stays in front of that and goes with it.
    m_owner = m_menu_strip                            ? nullptr
              : m_reference && m_reference->is_open() ? m_reference.get()
                                                      : const_cast<Window*>(program_window());
    owner.layout_store().restore_weights(*m_root);
    m_raw = std::make_unique<RawWindow>(WindowSpec{
        .kind = WindowKind::normal,
        .port = &owner.port(),
        .events = window_events | (m_app_window ? IDCMP_DROPPEDFILES : 0),
        .title = m_title,
        .parent = m_owner ? m_owner->raw() : nullptr,
        .has_close_gadget = m_close_gadget,
        // Only a window with menus is the program's own; the others serve it.
        .is_dialog = !m_menu_strip,
        .finish_drawing = [this] { finish_drawing(); },
    });
    ++m_openings;
    owner.m_open_windows.push_back(this);
    update_menus();
    if (owner.m_iconified)
        m_raw->host_window().set_minimized(true);

    m_arranging = true;
    m_root->set_up_tree(*this);
    if (m_active_object && m_active_object->is_active())
        m_active_object->go_active();
    m_smallest = m_largest = {};
    measure();
    m_raw->ChangeWindowBox(opening_box());
    m_arranging = false;
    relayout();
    finish_drawing();
}

void Window::close() {
    if (!is_open())
        return;
    // Its dialogs go first, each as if closed by its own code, so that their owners hear of it.
    std::vector<Window*> dialogs;
    std::ranges::copy_if(application().m_open_windows, std::back_inserter(dialogs),
                         [this](const Window* window) { return window->m_owner.get() == this; });
    for (Window* dialog : dialogs) {
        if (dialog->is_open())
            dialog->set(MUIA_Window_Open, false);
    }
    if (!is_open())
        return;
    save_layout();
    m_input->interrupt();

    m_arranging = true;
    // The active object is active again when the window reopens.
    const Weak<Area> active = m_active_object;
    activate_object(nullptr);
    m_root->hide_tree();
    m_root->clean_up_tree();
    m_active_object = active;
    m_arranging = m_needs_layout = m_needs_drawing = false;

    std::erase(application().m_open_windows, this);
    const bool had_keyboard = m_raw->is_active();
    m_raw.reset();
    // The keyboard goes back where it was before this window opened, not to whichever window the desktop picks.
    if (had_keyboard && m_opener && m_opener->is_open())
        m_opener->m_raw->host_window().activate();
}

Size Window::fitting_size(Size wanted) const {
    return {std::clamp(wanted.width, m_smallest.width, m_largest.width),
            std::clamp(wanted.height, m_smallest.height, m_largest.height)};
}

Rect Window::opening_box() const {
    const Rect work_area = screen().work_area();
    const Rect room = this->room();
    // A box kept at another scale comes back as the same share of the work area, grown with the font where the
    // contents are; one kept on a larger screen, or with the frame of another window manager, may not fit the room.
    if (const std::optional<Rect> saved =
            application().layout_store().window_box(m_id, screen().scale_percent(), work_area, m_grows_with_font)) {
        const Size size{std::min(saved->width, room.width), std::min(saved->height, room.height)};
        return kept_on_screen(Rect::at(saved->origin(), fitting_size(size)), room);
    }
    const MinMax& contents = m_root->min_max();
    const Size size =
        fitting_size({std::min(first_length(m_width, work_area.width, contents.width.def), room.width),
                      std::min(first_length(m_height, work_area.height, contents.height.def), room.height)});
    const Window* over = m_reference && m_reference->is_open() ? m_reference.get() : program_window();
    const Point center = (over ? over->box() : room).center();
    return kept_on_screen(Rect::at(center - Rect::at({}, size).center(), size), room);
}

const Window* Window::program_window() const {
    // On a screen wider than the program, a window of its own opens over it rather than somewhere beside it.
    for (const Window* window : application().m_open_windows) {
        if (window != this && window->m_menu_strip)
            return window;
    }
    return nullptr;
}

void Window::save_layout() {
    LayoutStore& store = application().layout_store();
    if (!m_id.empty())
        store.remember_window_box(m_id, box(), screen().scale_percent(), screen().work_area());
    store.remember_weights(*m_root);
}

void Window::handle(const IntuiMessage& message) {
    switch (message.kind) {
    case IDCMP_NEWSIZE:
        if (m_root->box().size() != box().size())
            relayout();
        return;
    case IDCMP_RESTORED:
        if (application().m_iconified)
            application().set(MUIA_Application_Iconified, false);
        return;
    case IDCMP_ACTIVEWINDOW:
        return announce(MUIA_Window_Activate, true);
    case IDCMP_INACTIVEWINDOW:
        m_input->interrupt();
        return announce(MUIA_Window_Activate, false);
    default:
        // Even a sleeper hears a release, or a drag that began before would never end.
        if (!is_asleep() || message.is_button(SELECTUP))
            m_input->handle(message);
    }
}

void Window::request_close(CloseCause cause) {
    if (!m_close_gadget)
        return;
    m_close_cause = cause;
    // A window that nobody closes would stay in the way; the user has asked for it to go.
    if (!has_notification(MUIA_Window_CloseRequest))
        return close();
    announce(MUIA_Window_CloseRequest, true);
}

void Window::activate_object(Area* object) {
    if (object == active_object())
        return;
    const Weak<Area> previous = std::exchange(m_active_object, object);
    // A push button draws its ring itself; the other classes know what having the keyboard looks like.
    const auto show_change = [](Area& area) {
        if (area.m_input_mode != InputMode::none)
            area.redraw();
    };
    if (previous && previous->is_set_up()) {
        previous->go_inactive();
        if (previous)
            show_change(*previous.get());
    }
    if (m_active_object && m_active_object.get() == object && object->is_set_up()) {
        object->go_active();
        if (m_active_object.get() == object)
            show_change(*object);
    }
}

void Window::set_sleep(bool asleep) {
    m_sleep_count = std::max(0, m_sleep_count + (asleep ? 1 : -1));
    if (asleep && is_open())
        m_input->interrupt();
    update_menus();
}

void Window::update_menus() {
    if (!is_open() || !m_menu_strip)
        return;
    m_raw->host_window().set_menus(m_menu_strip->entries(!is_asleep()),
                                   {.background = color_of(ColorRole::window),
                                    .text = color_of(ColorRole::text),
                                    .disabled_text = color_of(ColorRole::secondary_text),
                                    .highlight = color_of(ColorRole::highlight),
                                    .divider = color_of(ColorRole::divider)});
}

void Window::relayout() {
    m_needs_layout = true;
    Application::wake_up();
    if (m_arranging || m_drawing || m_root->has_open_change())
        return;
    for (int round = 0; round < most_layout_rounds && m_needs_layout; ++round)
        lay_out_once();
}

/// Returns whether the window's limits changed.
bool Window::measure() {
    m_root->measure_tree();
    const auto [width, height] = m_root->min_max();
    // Contents that need more than the room get only the room: the window stays whole on the screen, and they are cut.
    const Size most = room().size();
    const Size smallest = m_size_gadget ? Size{width.min, height.min} : Size{width.def, height.def};
    const Size largest = m_size_gadget ? Size{width.max, height.max} : smallest;
    const Size fitting{std::min(smallest.width, most.width), std::min(smallest.height, most.height)};
    return limit(fitting, {std::max(largest.width, fitting.width), std::max(largest.height, fitting.height)});
}

bool Window::limit(Size smallest, Size largest) {
    if (smallest == m_smallest && largest == m_largest)
        return false;
    m_smallest = smallest;
    m_largest = largest;
    m_raw->host_window().set_size_limits(smallest, largest);
    return true;
}

void Window::lay_out_once() {
    m_arranging = true;
    m_needs_layout = false;
    m_root->hide_tree();
    // Only new limits resize the window. A size that the window manager insists on is not fought over.
    if (measure() && fitting_size(box().size()) != box().size())
        m_raw->ChangeWindowBox(kept_on_screen(Rect::at(box().origin(), fitting_size(box().size())), room()));
    m_root->m_box = Rect::at({}, box().size());
    m_root->arrange();
    m_root->show_tree();
    m_arranging = false;
    m_needs_drawing = true;
}

void Window::redraw(Area& area, DrawKind kind) {
    if (m_arranging)
        return;
    const bool was_drawing = std::exchange(m_drawing, true);
    // After a layout the old pixels are in the wrong place, so there is nothing to update.
    area.paint(m_needs_drawing ? MADF_DRAWOBJECT : kind);
    m_drawing = was_drawing;
}

bool Window::finish_drawing() {
    if (m_arranging || m_drawing)
        return false;
    if (m_needs_layout && !m_root->has_open_change())
        relayout();
    if (!std::exchange(m_needs_drawing, false))
        return false;
    if (!m_root->m_fill_area) {
        Region beneath(m_root->box());
        if (m_root->m_covers_inside)
            beneath.remove(m_root->inner_box());
        for (const Rect part : beneath.rects())
            FillPixelArray(m_raw->rast_port(), part, m_root->background_color());
    }
    redraw(*m_root, MADF_DRAWOBJECT);
    return true;
}

} // namespace mui
