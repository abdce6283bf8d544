#pragma once

// The keyboard among what an object draws and a click acts on: its buttons, rows, links and swatches. The object is
// one stop of Tab (`MUIA_CycleChain`); while it has the keyboard, Tab and Shift+Tab go from target to target in the
// order in which they are read, and on to the window's next object from the last one. The target that the keys are
// on shows a ring, and Return or Space acts on it as a click would.
//
//     mui::EventResult handle_event(const IntuiMessage& message) override {
//         const std::vector<Rect> targets = key_targets();
//         if (const auto chosen = m_focus.take_key(message, is_active(), targets.size())) {
//             if (*chosen)
//                 act(**chosen);
//             return mui::EventResult::eat;
//         }
//         ...
//     }

#include "platform/desktop/geometry.h"
#include "platform/desktop/input.h"
#include "platform/desktop/rast_port.h"

#include <optional>

class DrawnFocus {
public:
    /// For every key that the object hears, also while it is not active, so that it knows the way Tab went. Empty
    /// when the key is none of its own; else it was eaten, and holds the target that Return or Space acts on, if any.
    std::optional<std::optional<size_t>> take_key(const IntuiMessage& message, bool active, size_t count);

    /// For `go_active`: the first target, or the last when Shift+Tab came in from behind.
    void enter(size_t count);
    /// For `go_inactive`.
    void leave() { m_index.reset(); }
    /// Puts the keys on a target, as when another key of the object's own went to it.
    void focus(size_t index) { m_index = index; }

    /// The target that the keys are on, within `count`.
    std::optional<size_t> index(size_t count) const;

private:
    std::optional<size_t> m_index;
    bool m_backwards = false;
};

/// The ring round a drawn target that has the keyboard, `gap` pixels outside it.
void draw_key_ring(RastPort& port, Rect target, int thickness, int gap);
