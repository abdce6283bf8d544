/*
 * Shows a picture scaled to fit, dimmed outside a circle, with a square frame that the user moves
 * and resizes by mouse, wheel or keys. The frame is stored in the picture's own pixels and
 * converted to screen pixels for drawing and hit tests. Scaled bright and dimmed copies are
 * rebuilt when the room changes, and each draw on a true-colour port composes the two anew with
 * the frame. The input paths change the frame, clamp it and ask for a redraw. Mouse moves are
 * listened for only during a drag.
 */
#include "gui/windows/crop/crop_area.h"

#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/drawn_focus.h"
#include "picture/box_filter.h"
#include "platform/host/keys.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int side_margin = 12;
constexpr int hint_extra = 24;
// In pixels of the picture, while the next one is in pixels on the screen; minimum_frame() brings
// the two together.
constexpr int smallest_frame = 16;
constexpr int smallest_screen_frame = 32;
constexpr int corner_reach = 14;
constexpr int dim_factor = 110;
constexpr Argb frame_white = 0xFFFF'FFFF;

// Scales each channel by 110/256, so 255 becomes 109, and makes the result opaque.
Argb dimmed(Argb pixel) {
    const auto channel = [&](int shift) { return static_cast<int>((pixel >> shift & 0xFF) * dim_factor / 256); };
    return with_alpha(make_rgb(channel(16), channel(8), channel(0)), 255);
}

/// Sets the pixels of a rectangle that lie inside the image.
void fill_clipped(ArgbImage& image, Rect area, Argb color) {
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.right(), image.width);
    const int bottom = std::min(area.bottom(), image.height);
    // With an empty span the fill below would get an end before its start. An empty height needs
    // no test, since the loop then does not run.
    if (left >= right)
        return;
    for (int y = top; y < bottom; ++y) {
        const std::span<Argb> row = image.row(y);
        std::fill(row.begin() + left, row.begin() + right, color);
    }
}

int integer_sqrt(int64_t value) {
    auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(value)));
    // The floating-point root may be off after rounding, so it is corrected in both directions to
    // the largest integer whose square does not exceed the value: 99 gives 9.
    while (root * root > value)
        --root;
    while ((root + 1) * (root + 1) <= value)
        ++root;
    return static_cast<int>(root);
}

} // namespace

ArgbImage crop_box_filter(const ArgbImage& source, Rect part, int width, int height) {
    ArgbImage result = box_filter([&](int x, int y) { return source.at(x, y); },
                                  Crop{part.x, part.y, part.width, part.height}, width, height);
    // The source's alpha is dropped, so the result can be written to the screen without blending.
    for (Argb& pixel : result.pixels)
        pixel = with_alpha(pixel, 255);
    return result;
}

CropArea::CropArea() {
    paint_own_background();
    listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY);
    // The keys move the frame and resize it.
    set_quietly(MUIA_CycleChain, true);
}

// Clearing the scaled copies makes the next draw build new ones, and until then events are passed
// on. The frame is left as it was, so a caller with a new picture sets the frame after it.
void CropArea::set_picture(ArgbImage picture) {
    m_picture = std::move(picture);
    m_bright = {};
    m_dimmed = {};
    m_composed = {};
    m_room = {};
}

void CropArea::drop_picture() {
    // Ended first, because following the mouse divides by the size of the scaled picture.
    end_drag();
    set_picture({});
    m_frame = {};
}

// Needs the picture to be set already: without one the limits are 0 and the frame shrinks to
// nothing.
void CropArea::set_frame(CropFrame frame) {
    m_frame = frame;
    clamp_frame();
}

void CropArea::set_hint(std::string_view hint) {
    m_hint = hint;
}

int CropArea::minimum_frame() const {
    const int min_side = std::min(m_picture.width, m_picture.height);
    int minimum = smallest_frame;
    // A picture 1000 wide shown 250 wide gives 1000 * 32 / 250 = 128, so the frame stays at least
    // 32 pixels on the screen. Before the scaled copy exists only the fixed minimum counts.
    if (!m_bright.empty())
        minimum = std::max(smallest_frame, m_picture.width * smallest_screen_frame / m_bright.width);
    // A picture smaller than the minimum limits it to its shorter side.
    return std::min(minimum, min_side);
}

void CropArea::clamp_frame() {
    const int min_side = std::min(m_picture.width, m_picture.height);
    // The size is settled before the position, whose upper limits depend on it.
    m_frame.size = std::max(std::min(m_frame.size, min_side), minimum_frame());
    m_frame.x = std::max(std::min(m_frame.x, m_picture.width - m_frame.size), 0);
    m_frame.y = std::max(std::min(m_frame.y, m_picture.height - m_frame.size), 0);
}

void CropArea::setup() {
    ThemedArea::setup();
}

void CropArea::cleanup() {
    // A drag must not outlive the object's setup, nor its being shown, so hide() does the same.
    end_drag();
    ThemedArea::cleanup();
}

// This height is reserved whether or not a hint is set, so the picture does not shift with the
// text.
int CropArea::hint_height() const {
    return font().height() + hint_extra;
}

void CropArea::ask_min_max(mui::MinMax& size) {
    size.width.add(200, 480, MUI_MAXMAX);
    size.height.add(160 + hint_height(), 360 + hint_height(), MUI_MAXMAX);
}

void CropArea::show() {
    m_shown = true;
}

void CropArea::hide() {
    m_shown = false;
    end_drag();
}

// The hint's height above, a margin below and one on either side are taken off. In a small window
// the result can be negative; prepare_planes() checks for that before it scales.
Size CropArea::picture_room() const {
    const Rect inner = inner_box();
    return {inner.width - 2 * side_margin, inner.height - hint_height() - side_margin};
}

Point CropArea::picture_offset() const {
    const Size room = picture_room();
    return {(room.width - m_bright.width) / 2 + side_margin, (room.height - m_bright.height) / 2 + hint_height()};
}

Rect CropArea::picture_box() const {
    if (m_bright.empty())
        return {};
    const Rect inner = inner_box();
    const Point offset = picture_offset();
    return {inner.x + offset.x, inner.y + offset.y, m_bright.width, m_bright.height};
}

// In screen pixels from the picture's top left corner, not the window's; frame_box() adds the
// window position.
Rect CropArea::displayed_frame() const {
    if (m_bright.empty() || m_picture.empty())
        return {};
    const int width = m_bright.width;
    const int height = m_bright.height;
    int x = static_cast<int>(int64_t{width} * m_frame.x / m_picture.width);
    int y = static_cast<int>(int64_t{height} * m_frame.y / m_picture.height);
    // The width's ratio serves both directions, so the frame stays square even where the height
    // was rounded differently. The clamps after it bring the square back inside the picture.
    const int size = std::max(1, static_cast<int>(int64_t{m_frame.size} * width / m_picture.width));
    x = std::max(std::min(x, width - size), 0);
    y = std::max(std::min(y, height - size), 0);
    return {x, y, size, size};
}

Rect CropArea::frame_box() const {
    const Rect frame = displayed_frame();
    const Rect picture = picture_box();
    return {picture.x + frame.x, picture.y + frame.y, frame.width, frame.height};
}

// Returns whether scaled copies exist for the current room; they are reused while the room stays
// the same.
bool CropArea::prepare_planes() {
    if (m_picture.empty())
        return false;
    const Size room = picture_room();
    if (room == m_room && !m_bright.empty())
        return true;
    m_bright = {};
    m_dimmed = {};
    m_composed = {};
    m_room = room;
    const Rect inner = inner_box();
    // After the margins, 31 - 24 and 19 - 12 both leave 7, so scaling needs a room of at least 8
    // by 8 pixels.
    if (inner.width <= 31 || inner.height - hint_height() <= 19)
        return false;
    int width = room.width;
    int height = room.height;
    // Compares the proportions without dividing. A room of 400 by 300 and a picture of 800 by 400
    // give 160000 < 240000, so the width is the limit and the height becomes 400 * 400 / 800 =
    // 200.
    if (int64_t{room.width} * m_picture.height < int64_t{room.height} * m_picture.width)
        height = static_cast<int>(int64_t{room.width} * m_picture.height / m_picture.width);
    else
        width = static_cast<int>(int64_t{room.height} * m_picture.width / m_picture.height);
    // A very long, thin picture can round down to 0 on one side.
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_bright = crop_box_filter(m_picture, {0, 0, m_picture.width, m_picture.height}, width, height);
    m_dimmed = m_bright;
    for (Argb& pixel : m_dimmed.pixels)
        pixel = dimmed(pixel);
    // The smallest frame depends on the new scale, so a frame that was valid before may now be too
    // small.
    clamp_frame();
    return true;
}

void CropArea::compose() {
    m_composed = m_dimmed;
    const Rect frame = displayed_frame();
    // The bright circle: each row inside it, from the integer half-width at that height.
    const int diameter = frame.width;
    for (int row = 0; row < diameter; ++row) {
        const int y = frame.y + row;
        if (y < 0 || y >= m_composed.height)
            continue;
        // Twice the distance from the centre, so that even diameters stay symmetric.
        const int64_t dy = 2 * row + 1 - diameter;
        const int64_t squared = int64_t{diameter} * diameter - dy * dy;
        if (squared < 0)
            continue;
        // For diameter 10 at x = 0, row 0 has dy = -9 and 100 - 81 = 19, whose root 4 gives half =
        // 2. The bright pixels run from 3 up to but not including 7, with three dimmed ones on
        // either side.
        const int half = integer_sqrt(squared) / 2;
        const int centre = frame.x * 2 + diameter;
        const int left = std::max((centre - 2 * half) / 2, 0);
        const int right = std::min((centre + 2 * half + 1) / 2, m_composed.width);
        for (int x = left; x < right; ++x)
            m_composed.at(x, y) = m_bright.at(x, y);
    }
    // The frame's edges, and brackets just outside its corners.
    fill_clipped(m_composed, {frame.x, frame.y, frame.width, 1}, frame_white);
    fill_clipped(m_composed, {frame.x, frame.bottom() - 1, frame.width, 1}, frame_white);
    fill_clipped(m_composed, {frame.x, frame.y, 1, frame.height}, frame_white);
    fill_clipped(m_composed, {frame.right() - 1, frame.y, 1, frame.height}, frame_white);
    // The bracket's arm is a sixth of the frame, held between 6 and 20: a frame of 60 gets 10.
    const int arm = diameter <= 35 ? 6 : diameter > 125 ? 20 : diameter / 6;
    constexpr int thick = 2;
    for (const int side_x : {-1, 1}) {
        for (const int side_y : {-1, 1}) {
            // Each bracket is two bars that meet outside the corner. For a frame from 20 to 80
            // with arm 10, the upper bars cover 18 to 29 and 70 to 81. At the picture's edge they
            // are clipped away.
            const int corner_x = side_x < 0 ? frame.x - thick : frame.right();
            const int corner_y = side_y < 0 ? frame.y - thick : frame.bottom();
            const int across_x = side_x < 0 ? corner_x : frame.right() - arm;
            const int across_y = side_y < 0 ? corner_y : frame.bottom() - arm;
            fill_clipped(m_composed, {side_x < 0 ? corner_x : across_x, corner_y, arm + thick, thick}, frame_white);
            fill_clipped(m_composed, {corner_x, side_y < 0 ? corner_y : across_y, thick, arm + thick}, frame_white);
        }
    }
}

void CropArea::draw(mui::DrawKind kind) {
    ThemedArea::draw(kind);
    const Rect inner = inner_box();
    if (inner.empty())
        return;
    RastPort& port = rast_port();
    const bool deep = port.is_true_color();
    // The copies are prepared before anything is painted, because a rebuilt picture may be smaller
    // and then the background around it has to be cleared even in an update.
    const bool rebuilt = deep && (picture_room() != m_room || m_bright.empty()) && prepare_planes();
    if (kind == MADF_DRAWOBJECT || rebuilt) {
        draw_fill_rect(port, inner, pens()[Slot::panel_bg]);
        if (!m_hint.empty()) {
            const int width = inner.width - 2 * side_margin;
            const std::string fitting = draw_text_ellipsized(port, m_hint, width, "...");
            const int x = inner.x + (inner.width - draw_text_width(port, fitting)) / 2;
            draw_text(port, {x, inner.y + side_margin + port.text_baseline()}, fitting, pens()[Slot::secondary]);
        }
    }
    // An update that rebuilt nothing comes straight here and rewrites the picture alone, leaving
    // the hint and the margins untouched.
    if (deep && !m_bright.empty()) {
        compose();
        const Rect box = picture_box();
        WritePixelArray(port, box, m_composed.pixels);
        if (is_active())
            draw_key_ring(port, box, scaled(2), scaled(2));
        return;
    }
    const Size room = picture_room();
    // With no picture to show, an outline marks its room, provided that 27 - 24 and 15 - 12 leave
    // at least 3 pixels each way.
    if (kind == MADF_DRAWOBJECT && inner.width >= 27 && inner.height - hint_height() >= 15)
        draw_frame(port, {inner.x + side_margin, inner.y + hint_height(), room.width, room.height},
                   pens()[Slot::divider]);
}

void CropArea::end_drag() {
    // Makes repeated calls harmless, as several paths end a drag without knowing whether one is
    // running.
    if (m_drag == Drag::none)
        return;
    m_drag = Drag::none;
    listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY);
}

// Negative notches enlarge the frame. A step is a tenth of the current size, so growing 100 gives
// 110 and shrinking that gives 99.
void CropArea::wheel(int notches) {
    for (int step = 0; step < std::abs(notches); ++step) {
        const CropFrame old = m_frame;
        const int change = old.size < 30 ? 2 : old.size / 10;
        m_frame.size += notches < 0 ? change : -change;
        // Clamped once to settle the size, then again below because keeping the old centre can
        // push the frame over an edge.
        clamp_frame();
        m_frame.x = old.x + old.size / 2 - m_frame.size / 2;
        m_frame.y = old.y + old.size / 2 - m_frame.size / 2;
        clamp_frame();
    }
    redraw(MADF_DRAWUPDATE);
}

// Takes a point relative to the displayed picture. Corners are tested before the inside, because
// their reach of 14 pixels extends into the frame as well as out of it.
bool CropArea::start_drag(Point at) {
    const Rect frame = displayed_frame();
    const Point corners[] = {
        {frame.x, frame.y}, {frame.right(), frame.y}, {frame.x, frame.bottom()}, {frame.right(), frame.bottom()}};
    for (int index = 0; index < 4; ++index) {
        const Point corner = corners[index];
        if (std::abs(at.x - corner.x) > corner_reach || std::abs(at.y - corner.y) > corner_reach)
            continue;
        m_drag = Drag::resize;
        // Odd indexes are the right corners and 2 and 3 the lower ones, so the order of the array
        // matters here.
        m_direction = {index % 2 == 1 ? 1 : -1, index >= 2 ? 1 : -1};
        // For a resize the anchor is the opposite corner, in picture pixels, and stays fixed.
        m_anchor = {m_direction.x > 0 ? m_frame.x : m_frame.x + m_frame.size,
                    m_direction.y > 0 ? m_frame.y : m_frame.y + m_frame.size};
        return true;
    }
    if (!frame.contains(at))
        return false;
    m_drag = Drag::move;
    // For a move the anchor is the grabbed spot within the frame, in screen pixels, so the frame
    // does not jump to the pointer.
    m_anchor = {at.x - frame.x, at.y - frame.y};
    return true;
}

void CropArea::follow(Point at) {
    const int64_t picture_width = m_picture.width;
    const int64_t picture_height = m_picture.height;
    if (m_drag == Drag::move) {
        m_frame.x = static_cast<int>((at.x - m_anchor.x) * picture_width / m_bright.width);
        m_frame.y = static_cast<int>((at.y - m_anchor.y) * picture_height / m_bright.height);
    } else {
        const int px = static_cast<int>(at.x * picture_width / m_bright.width);
        const int py = static_cast<int>(at.y * picture_height / m_bright.height);
        // The larger of the two distances wins. From anchor (100, 100) towards the lower right, a
        // pointer at (180, 150) asks for 80. Past the anchor the value turns negative and the
        // minimum applies.
        const int wanted = std::max((px - m_anchor.x) * m_direction.x, (py - m_anchor.y) * m_direction.y);
        const int room_x = m_direction.x > 0 ? m_picture.width - m_anchor.x : m_anchor.x;
        const int room_y = m_direction.y > 0 ? m_picture.height - m_anchor.y : m_anchor.y;
        // The room up to the picture's edges limits the size first. If the minimum exceeds that
        // room, clamp_frame() below shifts the frame back inside.
        m_frame.size = std::max(std::min({wanted, room_x, room_y}), minimum_frame());
        m_frame.x = m_direction.x > 0 ? m_anchor.x : m_anchor.x - m_frame.size;
        m_frame.y = m_direction.y > 0 ? m_anchor.y : m_anchor.y - m_frame.size;
    }
    clamp_frame();
    redraw(MADF_DRAWUPDATE);
}

// The key ring is drawn only while the object is active, so a change of that state has to repaint.
void CropArea::go_active() {
    redraw();
}

void CropArea::go_inactive() {
    redraw();
}

// The distances are in picture pixels; steps past an edge stop there.
void CropArea::move_by(int dx, int dy) {
    m_frame.x += dx;
    m_frame.y += dy;
    clamp_frame();
    redraw(MADF_DRAWUPDATE);
}

bool CropArea::handle_key(const IntuiMessage& message) {
    if (!is_active() || !message.is_key_down() || message.holds(IEQUALIFIER_ALT | IEQUALIFIER_COMMAND))
        return false;
    const std::string typed = MapRawKey(message);
    if (!message.holds(IEQUALIFIER_CONTROL) && (typed == "+" || typed == "=" || typed == "-")) {
        // The signs follow wheel(): minus shrinks with 1, plus and the equals key enlarge with -1.
        wheel(typed == "-" ? 1 : -1);
        return true;
    }
    const struct {
        uint16_t key;
        Point direction;
    } arrows[] = {{RAWKEY_LEFT, {-1, 0}}, {RAWKEY_RIGHT, {1, 0}}, {RAWKEY_UP, {0, -1}}, {RAWKEY_DOWN, {0, 1}}};
    for (const auto& [key, direction] : arrows) {
        if (!message.is_key(key))
            continue;
        // With Ctrl held, up and right make the frame larger, down and left smaller.
        if (message.holds(IEQUALIFIER_CONTROL)) {
            // Right gives 1 and up gives 0 + 1, both enlarging; left and down give -1.
            wheel(direction.x + direction.y * -1 > 0 ? -1 : 1);
            return true;
        }
        // A step is a few pixels on the screen, and with Shift a tenth of the picture.
        const int on_screen = std::max(1, m_picture.width * scaled(4) / std::max(m_bright.width, 1));
        const int step = message.holds(IEQUALIFIER_SHIFT) ? std::max(on_screen, m_picture.width / 10) : on_screen;
        move_by(direction.x * step, direction.y * step);
        return true;
    }
    return false;
}

mui::EventResult CropArea::handle_event(const IntuiMessage& message) {
    // Also protects the code behind it, which divides by the scaled picture's size.
    if (!m_shown || m_bright.empty())
        return mui::EventResult::pass;
    // Wheel turns can arrive as raw keys too, so they are let through to the test below. During a
    // drag other keys are passed on and cannot move the frame under the mouse.
    if (message.kind == IDCMP_RAWKEY && message.wheel() == 0 && m_drag == Drag::none)
        return handle_key(message) ? mui::EventResult::eat : mui::EventResult::pass;
    const Rect picture = picture_box();
    const Point at{message.mouse.x - picture.x, message.mouse.y - picture.y};
    const bool over = draw_point_in_object(*this, message.mouse) && inner_box().contains(message.mouse);
    if (const int notches = message.wheel(); notches != 0 && over) {
        wheel(notches);
        return mui::EventResult::eat;
    }
    if (message.is_button(SELECTDOWN) && over && m_drag == Drag::none) {
        if (!start_drag(at))
            return mui::EventResult::pass;
        // Moves are requested only once a drag has begun; end_drag() takes them off again.
        listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | IDCMP_MOUSEMOVE);
        return mui::EventResult::eat;
    }
    if (m_drag == Drag::none)
        return mui::EventResult::pass;
    // The pointer need not be over the object here, so a drag goes on outside it and ends wherever
    // the button is released.
    if (message.is_move()) {
        follow(at);
        return mui::EventResult::eat;
    }
    if (message.is_button(SELECTUP)) {
        end_drag();
        return mui::EventResult::eat;
    }
    return mui::EventResult::pass;
}
