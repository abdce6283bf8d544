#pragma once

#include "gui/widgets/editor/rich_buffer.h"
#include "platform/desktop/rast_port.h"

struct EditLook {
    const TextFont& font;
    const TextFont& code_font;
    bool is_masked = false;
};

/// What a wrapping saw, so that the next one of a changed text can start shortly before its first change. It keeps a
/// copy of the text, so it is not for one that is masked.
struct WrapMemo {
    std::string text;
    std::vector<EditFormat> formats;
    const TextFont* font = nullptr;
    const TextFont* code_font = nullptr;
    int width = -1;
    std::vector<size_t> line_starts;
};

/// Where the characters of a buffer stand: their widths and their lines. It is good until the buffer changes.
class EditLayout {
public:
    /// Without a width everything is one line.
    EditLayout(const RichBuffer& buffer, EditLook look, std::optional<int> wrap_width);
    /// The same, using and then updating what the last wrapping saw.
    EditLayout(const RichBuffer& buffer, EditLook look, std::optional<int> wrap_width, WrapMemo& memo);

    int line_count() const { return static_cast<int>(m_line_starts.size()); }
    /// Without its line feed.
    EditRange line(int index) const;
    int line_of(size_t position) const;
    /// The last place at which the cursor is still on the line.
    size_t line_end(int index) const;

    int width(EditRange range) const;
    /// The gap between two characters of `range` that is nearest to `x`, counted from its start.
    size_t position_at(EditRange range, int x) const;
    /// The first position from which the text up to `end` fits into `room`.
    size_t start_fitting(size_t end, int room) const;

    /// The start of `range` that has one format.
    EditRange first_run(EditRange range) const;
    /// A run's characters, or their asterisks.
    std::string_view shown_text(EditRange run) const;
    void use_font(RastPort& port, EditStyles styles) const;

private:
    int run_width(EditRange run) const;
    /// From the last line start on. From the point where a line starts at `old_start + shift` for one in `old`, from
    /// `old_start` on, the rest follows as it did there.
    void wrap(int wrap_width, const std::vector<size_t>* old = nullptr, size_t old_start = 0, ptrdiff_t shift = 0);

    const RichBuffer& m_buffer;
    EditLook m_look;
    std::string m_mask;
    std::vector<size_t> m_line_starts{0};
};
