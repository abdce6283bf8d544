#include "gui/chat/view/bubble_colors.h"

#include "core/peer_colors.h"
#include "gui/draw/color.h"
#include "gui/draw/pens.h"

namespace {

constexpr uint32_t readable_contrast = 450; ///< Times 100, as `peercolor_contrast` gives it.
constexpr int readable_steps = 20;

constexpr BubbleColors incoming_colors{
    .bubble = Slot::bubble_in,
    .shadow = Slot::bubble_in_shadow,
    .secondary = Slot::meta_in,
    .accent = Slot::link,
    .control = Slot::accent_in,
    .track = Slot::track_in,
    .chip_text = Slot::link,
    .code = Slot::code_in,
    .code_bg = Slot::code_bg_in,
    .code_header = Slot::code_header_in,
    .code_icon = Slot::code_icon_in,
    .selection = Slot::text_selection_in,
};

constexpr BubbleColors outgoing_colors{
    .bubble = Slot::bubble_out,
    .shadow = Slot::bubble_out_shadow,
    .secondary = Slot::accent_out,
    .accent = Slot::accent_out,
    .control = Slot::accent_out,
    .track = Slot::track_out,
    .chip_text = Slot::chip_text_out,
    .code = Slot::code_out,
    .code_bg = Slot::code_bg_out,
    .code_header = Slot::code_header_out,
    .code_icon = Slot::code_icon_out,
    .selection = Slot::text_selection_out,
};

} // namespace

const BubbleColors& bubble_colors(bool outgoing) {
    return outgoing ? outgoing_colors : incoming_colors;
}

Ink QuoteColours::name_ink() const {
    return draw_rgb_ink(name, Slot::link);
}

Ink QuoteColours::readable_name_ink() const {
    const Rgb text = draw_color(Slot::text);
    Rgb color = name;
    for (int step = 1; step <= readable_steps && peercolor_contrast(color, background) < readable_contrast; ++step)
        color = paint_lerp_color(name, text, step, readable_steps);
    return color == name ? name_ink() : draw_rgb_ink(color, Slot::text);
}

QuoteColours colours_for_peer(PeerKey peer, bool outgoing) {
    const PeerColorSpec spec = peercolor_for_peer(peer);
    const Rgb base = draw_color(bubble_colors(outgoing).bubble);
    QuoteColours colours{.bar_count = std::clamp<int>(spec.stripe_count, 1, 3),
                         .pattern_emoji = spec.pattern_emoji,
                         .gift_emoji = spec.gift_emoji};
    if (outgoing) {
        colours.name = draw_color(Slot::accent_out);
        colours.background = draw_color(Slot::track_out);
        colours.bar = {colours.name, peercolor_blend(colours.name, base, colours.bar_count == 2 ? 128 : 77),
                       peercolor_blend(colours.name, base, 153)};
        return colours;
    }
    colours.name = spec.main;
    colours.background = peercolor_blend(spec.main, base, spec.tint_alpha);
    for (int i = 0; i < colours.bar_count; ++i)
        colours.bar[i] = peercolor_blend(spec.stripes[i], base, spec.stripe_alphas[i]);
    return colours;
}
