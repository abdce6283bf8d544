#pragma once

#include "base/fixed_text.h"
#include "gui/draw/scale.h"
#include "platform/desktop/rast_port.h"

#include <optional>
#include <vector>

struct InputGroupToken {
    int32_t id = 0;
    uint32_t peer = 0;
    FixedText<64> name;
    bool saved_messages = false; ///< Shows the sign of the saved messages, not the account's own picture.
    Rect box;                    ///< Relative to the row's group.
    bool keep = true;
};

/// The recipients of an `InputGroup`: chips that wrap into rows, with room for a text field behind the last.
class ChipRow {
public:
    bool empty() const { return m_tokens.empty(); }
    size_t size() const { return m_tokens.size(); }

    void begin_rebuild();
    /// Returns whether the chip is new.
    bool add(int32_t id, uint32_t peer, std::string_view name, bool saved_messages = false);
    /// Drops the chips that were not added again; returns whether there were any.
    bool end_rebuild();
    /// Returns the chip's id.
    int32_t remove(size_t index);

    /// Places the chips and the field for a group of this width, and returns the height that the group needs.
    int arrange(const TextFont& font, int width);
    /// The rest of the last row.
    Rect field_box() const { return m_field; }

    std::optional<size_t> chip_at(Point point) const;
    bool is_on_circle(size_t index, Point point) const;

    void draw(RastPort& port, Point origin) const;

    std::optional<size_t> selected;
    std::optional<size_t> hovered;

private:
    void draw_chip(RastPort& port, size_t index, Point origin) const;

    std::vector<InputGroupToken> m_tokens;
    Rect m_field;
};
