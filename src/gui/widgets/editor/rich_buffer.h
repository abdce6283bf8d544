#pragma once

#include "base/flags.h"
#include "base/secret.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class EditStyle : uint8_t {
    bold = 0x01,
    italic = 0x02,
    underline = 0x04,
    strikethrough = 0x08,
    monospace = 0x10,
    spoiler = 0x20,
    quote = 0x40,
    pre = 0x80, ///< A block of code.
};
using EditStyles = Flags<EditStyle>;

inline constexpr EditStyles code_styles{EditStyle::monospace, EditStyle::pre};

/// How one byte of the text looks.
struct EditFormat {
    EditStyles styles;
    uint8_t link = 0; ///< A slot of the buffer's addresses; 0 is no link.

    bool operator==(const EditFormat&) const = default;
};

/// The bytes from `from` up to, but without, `to`.
struct EditRange {
    size_t from = 0;
    size_t to = 0;

    size_t size() const { return to - from; }
    bool empty() const { return from >= to; }
    bool contains(size_t position) const { return position >= from && position < to; }
    bool operator==(const EditRange&) const = default;
};

/// What a text field edits: program text with a format for every byte, a cursor and a selection. Positions count bytes
/// and never lie inside an emoji. The text may be a password, so no copy of it is left behind in memory.
class RichBuffer {
public:
    enum class Selecting { no, yes };

    /// The most bytes that the text may have. A longer one is cut.
    void set_capacity(size_t capacity);
    size_t capacity() const { return m_capacity; }

    std::string_view text() const { return {m_text.data(), m_text.size()}; }
    std::string_view text(EditRange range) const { return text().substr(range.from, range.size()); }
    size_t size() const { return m_text.size(); }
    bool empty() const { return m_text.empty(); }
    EditFormat format_at(size_t position) const { return m_formats[position]; }
    std::span<const EditFormat> formats() const { return m_formats; }

    // Positions

    /// One character on or back, but not past the ends.
    size_t next(size_t position) const;
    size_t previous(size_t position) const;
    /// The start of the character that holds a byte; the end for anything beyond it.
    size_t snapped(size_t position) const;
    /// The stretch without spaces and line feeds round a position.
    EditRange word_at(size_t position) const;
    size_t previous_word_start(size_t position) const;
    size_t next_word_end(size_t position) const;

    // The cursor and the selection

    size_t cursor() const { return m_cursor; }
    /// Empty, at the cursor, when nothing is selected.
    EditRange selection() const;
    void move_cursor(size_t position, Selecting selecting = Selecting::no);
    void select(EditRange range);

    // Editing

    /// Replaces the selection with as much as fits. Control characters, except the line feed, become spaces.
    /// Returns whether the text changed.
    bool insert(std::string_view text);
    void erase(EditRange range);
    /// Replaces everything with plain text.
    void assign(std::string_view text);
    /// The same, but the start and the end that did not change keep their formats.
    void assign_keeping_formats(std::string_view text);

    // Formats

    /// These change the selection and return true, or without one only what is typed next.
    bool toggle_style(EditStyle style);
    bool clear_formats();
    void add_style(EditRange range, EditStyle style);
    void strip_formats();

    /// The address at the start of the selection, if there is one.
    std::string_view selected_link() const;
    /// Links the selection, or unlinks it for an empty address. False without a selection or a free slot.
    bool link_selection(std::string_view url);
    /// Selects the link at or just before the cursor; false when there is none.
    bool select_link_at_cursor();

    /// The text with its formats as in-band marks: 0x04 and two bytes for a new style, 0x05 address 0x06 for the
    /// start of a link and 0x07 for its end.
    std::string export_marked() const;
    void import_marked(std::string_view marked);

private:
    static constexpr size_t link_slot_count = 16;

    void place(size_t position, std::string_view text, EditFormat format);
    uint8_t link_spanning(size_t position) const;
    uint8_t slot_for(std::string_view url);
    std::span<EditFormat> formats(EditRange range) { return std::span(m_formats).subspan(range.from, range.size()); }

    std::vector<char, WipingAllocator<char>> m_text;
    std::vector<EditFormat> m_formats;
    std::array<std::string, link_slot_count> m_link_urls;
    size_t m_capacity = SIZE_MAX;
    size_t m_cursor = 0;
    size_t m_anchor = 0; ///< The other end of the selection.
    EditStyles m_typing_styles;
};
