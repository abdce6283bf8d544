#pragma once

#include "core/peer_appearance.h"
#include "gui/draw/label_bubble.h"
#include "gui/draw/particles.h"
#include "platform/desktop/mui/timer.h"
#include "worker/protocol/keys.h"

struct ListState;
struct RastPort;

/// The sign of a collectible status in the panel's header: it sparkles, and a label with the collectible's name
/// appears above it once. Each frame has only its own few pixels drawn again.
class SignAnimation {
public:
    /// `repaint` is given rectangles of the list's inner box.
    SignAnimation(const ListState& list, std::function<void(Rect)> repaint)
        : m_list(list), m_repaint(std::move(repaint)) {}

    /// Draws over the finished panel, whose list starts at `origin`. It also starts and ends the animations, by what
    /// the panel shows now.
    void draw(RastPort& port, Point origin);
    void stop();

private:
    struct LabelPhase {
        int opacity = 0; ///< 0 to 1000.
        int highlight = 0;

        bool operator==(const LabelPhase&) const = default;
    };

    struct Label {
        LabelBubble bubble;
        uint64_t collectible = 0;
        PeerKey peer = 0;
        int clock = 0; ///< Milliseconds since the sign was first seen.
        LabelPhase phase = {};
    };

    const PeerEmojiStatus* shown_collectible() const;
    Rect sign_box() const;
    bool is_in_view(Rect box) const;

    bool ChatList_DrawGlowSign(RastPort& port, Rect sign, const PeerEmojiStatus& status);
    void advance_glow();

    void start_label(const PeerEmojiStatus& status);
    void dismiss_label();
    void ChatList_StopLabel();
    void advance_label();
    int label_duration() const;
    LabelPhase ChatList_LabelPhase() const;
    Rect label_box() const;
    void ChatList_DrawLabel(RastPort& port, Point origin);

    const ListState& m_list;
    std::function<void(Rect)> m_repaint;

    mui::Timer m_glow_timer;
    int64_t m_glow_clock = 0;
    uint64_t m_glowing_collectible = 0;
    Sparkles m_sparkles;

    mui::Timer m_label_timer;
    std::optional<Label> m_label;
};
