/*
 * Makes a collectible's sign in the panel header glow and shows its title in a label near it.
 * `draw` decides whether the sign may glow and the label run, and starts or stops their timers to
 * match. The timers advance clocks and ask for a repaint of the affected box, while the painting
 * itself happens in `draw`. The label is kept after it has faded, with its collectible and peer,
 * so that the next draw does not start it again.
 */
#include "gui/chat/list/panel/sign_animation.h"

#include "core/peer_colors.h"
#include "gui/chat/list/model/list_state.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/pixels.h"

namespace {

using std::chrono::milliseconds;

constexpr int largest_glowing_font = 29;
constexpr int glow_tick_ms = 50;

constexpr int label_tick_ms = 20;
constexpr int label_wait_ms = 1000;
constexpr int label_fade_ms = 200;
constexpr int highlight_rest_ms = 1000;
constexpr int highlight_passes = 3;
constexpr int opaque_label = 1000;

int faded_in(int elapsed_ms) {
    return paint_ease_circ(std::clamp(elapsed_ms, 0, label_fade_ms) * opaque_label / label_fade_ms);
}

} // namespace

const PeerEmojiStatus* SignAnimation::shown_collectible() const {
    if (!m_list.panel || m_list.panel->header.sign_kind != StatusSign::collectible)
        return nullptr;
    const PeerAppearance* appearance = peercolor_find_peer(m_list.profile->peer_key);
    return appearance ? &appearance->status : nullptr;
}

// The layout ignores scrolling, so it is taken off here: a sign at 120 in a panel scrolled by 50
// is at 70 in the view.
Rect SignAnimation::sign_box() const {
    return m_list.panel ? m_list.panel->header.sign.translated({0, -m_list.scroll}) : Rect{};
}

bool SignAnimation::is_in_view(Rect box) const {
    return Rect::at({}, m_list.size).contains(box);
}

void SignAnimation::draw(RastPort& port, Point origin) {
    const PeerEmojiStatus* status = shown_collectible();
    const bool can_animate = status && port.is_true_color() && is_in_view(sign_box());
    const Rect sign = sign_box().translated(origin);
    const bool glows = can_animate && ChatList_DrawGlowSign(port, sign, *status);
    if (status && !glows)
        draw_emoji_status(port, *m_list.profile, sign);

    if (!glows)
        m_glow_timer.stop();
    else if (!m_glow_timer.is_running())
        m_glow_timer.start(milliseconds(glow_tick_ms), [this] { advance_glow(); });

    if (!can_animate || m_list.profile->badge == Badge::verified || status->title.empty())
        return dismiss_label();
    if (!m_label || m_label->collectible != status->collectible_id || m_label->peer != m_list.profile->peer_key)
        start_label(*status);
    ChatList_DrawLabel(port, origin);
}

void SignAnimation::stop() {
    m_glow_timer.stop();
    ChatList_StopLabel();
}

// Sparkles and picture are composed over pixels read back from the port and then written in one
// go. On false, `draw` falls back to the still sign.
bool SignAnimation::ChatList_DrawGlowSign(RastPort& port, Rect sign, const PeerEmojiStatus& status) {
    std::optional<ArgbImage> canvas = img_read_pixels(port, sign);
    if (!canvas || m_list.metrics.font_height > largest_glowing_font)
        return false;
    if (std::exchange(m_glowing_collectible, status.collectible_id) != status.collectible_id)
        m_sparkles = Sparkles();
    paint_particles(m_sparkles, *canvas, {}, sign.width, m_glow_clock, status.center_color, status.edge_color);
    if (const ArgbImage* picture = img_get_pixels(status.emoji, sign.size(), PictureShape::own_alpha()))
        paint_sprite_blit(*canvas, *picture, {});
    return img_draw_pixels(port, *canvas, sign.origin());
}

void SignAnimation::advance_glow() {
    m_glow_clock += glow_tick_ms;
    m_repaint(sign_box());
}

void SignAnimation::start_label(const PeerEmojiStatus& status) {
    ChatList_StopLabel();
    std::optional<LabelBubble> bubble =
        paint_label_build(draw_font_size(*m_list.font, m_list.metrics.rounded(11)), status.title,
                          {status.edge_color, status.center_color, status.text_color}, m_list.metrics.font_height);
    // `m_label` stays empty here, so the next draw that may show a label tries again.
    if (!bubble)
        return;
    m_label = Label{std::move(*bubble), status.collectible_id, m_list.profile->peer_key};
    m_label_timer.start(milliseconds(label_tick_ms), [this] { advance_label(); });
}

/// A label that has appeared does not come again when its sign is scrolled back into view.
void SignAnimation::dismiss_label() {
    // During the wait nothing has been seen, so the label is dropped and may start afresh. Later
    // the clock jumps to the start of the fade-out; `max` keeps a label that is already fading or
    // gone from being wound back.
    if (m_label && m_label->clock < label_wait_ms)
        ChatList_StopLabel();
    else if (m_label)
        m_label->clock = std::max(m_label->clock, label_wait_ms + label_duration());
}

void SignAnimation::ChatList_StopLabel() {
    m_label_timer.stop();
    m_label.reset();
}

void SignAnimation::advance_label() {
    m_label->clock += label_tick_ms;
    if (m_label->clock >= label_wait_ms + label_duration() + label_fade_ms)
        m_label_timer.stop();
    const LabelPhase phase = ChatList_LabelPhase();
    // During the wait and while the highlight rests the phase stays the same, and no repaint is
    // asked for. The last tick brings the opacity to 0, and its repaint removes the label.
    if (std::exchange(m_label->phase, phase) != phase)
        m_repaint(label_box());
}

int SignAnimation::label_duration() const {
    return paint_label_duration(m_label->bubble, highlight_passes);
}

SignAnimation::LabelPhase SignAnimation::ChatList_LabelPhase() const {
    const LabelBubble& bubble = m_label->bubble;
    const int elapsed = m_label->clock - label_wait_ms;
    // The second term is the same fade delayed by the label's duration, so opacity rises over 200
    // ms, holds and falls over 200 ms. During the wait and after the end both terms are equal,
    // which gives 0.
    const int opacity = faded_in(elapsed) - faded_in(elapsed - label_duration());
    if (elapsed < label_fade_ms)
        return {opacity, 0};
    // A pass and its rest form one period. With 500 ms for a pass and a travel of 100, the
    // highlight is at 50 after 250 ms and at 0 during the 1000 ms of rest.
    const int in_pass = (elapsed - label_fade_ms) % (bubble.highlight_ms + highlight_rest_ms);
    return {opacity, in_pass < bubble.highlight_ms ? in_pass * bubble.highlight_travel / bubble.highlight_ms : 0};
}

Rect SignAnimation::label_box() const {
    const Size size = m_label->bubble.canvas;
    const int margin = m_list.metrics.rounded(8);
    const int last_left = m_list.size.width - size.width - margin;
    // A panel too narrow for the label gives an empty box. The check also keeps the lower bound of
    // `std::clamp` from exceeding the upper.
    if (last_left < margin)
        return {};
    const Rect sign = sign_box();
    // In a panel of 320 with a margin of 8, a label of 100 over a sign centred at 290 would start
    // at 240 and is held at 212. The upper limit scrolls along with the panel.
    return Rect::at({std::clamp(sign.center().x - size.width / 2, margin, last_left),
                     std::max(sign.y - m_list.metrics.rounded(4) - size.height, margin - m_list.scroll)},
                    size);
}

void SignAnimation::ChatList_DrawLabel(RastPort& port, Point origin) {
    if (!m_label || m_label->phase.opacity <= 0 || !is_in_view(label_box()))
        return;
    const Rect box = label_box();
    std::optional<ArgbImage> canvas = img_read_pixels(port, box.translated(origin));
    if (!canvas)
        return;
    // The sign's centre is passed relative to the label, as the two centres differ once the box
    // has been clamped.
    paint_label(m_label->bubble, *canvas, sign_box().center().x - box.x, m_label->phase.highlight,
                m_label->phase.opacity);
    img_draw_pixels(port, *canvas, box.origin() + origin);
}
