#pragma once

// An object that draws what a click or a key acts on: its targets, each named by a `Key`. Tab goes from target to
// target (see drawn_focus.h), Return or Space acts on the one that the keys are on, and a click acts when the button
// comes up again over the target that it went down on, as a push button does, so that a window that the target opens
// does not get the release.
//
//     mui::EventResult handle_event(const IntuiMessage& message) override {
//         if (const auto key = take_key(message))
//             return *key;
//         return take_click(message);
//     }

#include "gui/draw/themed.h"
#include "gui/widgets/drawn_focus.h"

#include <optional>
#include <utility>
#include <vector>

template <typename Key>
class DrawnTargetsArea : public ThemedArea {
protected:
    struct Target {
        Rect box; ///< In window coordinates.
        Key key;
    };

    /// In the order in which they are read.
    virtual std::vector<Target> targets() const = 0;
    virtual void act(Key key) = 0;

    void go_active() override {
        m_focus.enter(targets().size());
        redraw();
    }

    void go_inactive() override {
        m_focus.leave();
        redraw();
    }

    std::optional<Key> target_at(Point mouse) const {
        if (!draw_point_in_object(*this, mouse))
            return std::nullopt;
        for (const Target& target : targets()) {
            if (target.box.contains(mouse))
                return target.key;
        }
        return std::nullopt;
    }

    /// The target that the keys are on, while the object has them.
    std::optional<Target> focused_target() const {
        const std::vector<Target> found = targets();
        const std::optional<size_t> focused = is_active() ? m_focus.index(found.size()) : std::nullopt;
        return focused ? std::optional<Target>(found[*focused]) : std::nullopt;
    }

    /// Empty for a message that is not a key.
    std::optional<mui::EventResult> take_key(const IntuiMessage& message) {
        if (message.kind != IDCMP_RAWKEY)
            return std::nullopt;
        const std::vector<Target> found = targets();
        const auto chosen = m_focus.take_key(message, is_active(), found.size());
        if (!chosen)
            return mui::EventResult::pass;
        if (*chosen)
            act(found[**chosen].key);
        else
            redraw();
        return mui::EventResult::eat;
    }

    mui::EventResult take_click(const IntuiMessage& message) {
        if (message.is_button(SELECTDOWN)) {
            m_pressed = target_at(message.mouse);
            return m_pressed ? mui::EventResult::eat : mui::EventResult::pass;
        }
        if (!message.is_button(SELECTUP) || !m_pressed)
            return mui::EventResult::pass;
        const Key pressed = *std::exchange(m_pressed, std::nullopt);
        if (target_at(message.mouse) == pressed)
            act(pressed);
        return mui::EventResult::eat;
    }

private:
    DrawnFocus m_focus;
    std::optional<Key> m_pressed; ///< The target that the button went down on.
};
