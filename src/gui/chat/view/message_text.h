#pragma once

// A text with entities, cut into runs of one style and broken into lines.

#include "gui/chat/view/metrics.h"
#include "worker/protocol/chat_message.h"

#include <span>
#include <utility>

enum class RunStyle : uint16_t {
    bold = 0x1,
    italic = 0x2,
    underline = 0x4,
    strike = 0x8,
    code = 0x10,
    link = 0x20,
    spoiler = 0x40,
    quote = 0x80,
    code_block = 0x100,
    mention = 0x200,
    custom_emoji = 0x400,
};

struct ByteRange {
    size_t start = 0;
    size_t end = 0;

    bool empty() const { return end <= start; }
    ByteRange intersected(ByteRange other) const { return {std::max(start, other.start), std::min(end, other.end)}; }
    bool operator==(const ByteRange&) const = default;
};

inline constexpr int no_entity = -1;
inline constexpr std::string_view user_address_prefix = "tg://user?id=";

struct StyleRun {
    ByteRange bytes;
    Flags<RunStyle> style;
    int entity = no_entity; ///< The link or mention that a click follows.
    PictureKey custom_emoji = 0;
};

enum class LineBlock : uint8_t { plain, quote, code };

struct LayoutLine {
    ByteRange bytes;
    int y = 0;
    int width = 0; ///< In a block, with its indent and the room kept at its right.
    LineBlock block = LineBlock::plain;
};

/// The box of a quote or of a code block, relative to the text.
struct TextBlock {
    LineBlock kind = LineBlock::plain;
    ByteRange bytes;
    int top = 0;
    int bottom = 0;
    int width = 0;
};

struct LineRules {
    int width = 0;
    size_t most_lines = SIZE_MAX;
    /// Otherwise a line ends inside a word rather than stay a third empty.
    bool keep_long_words = false;
};

class MessageText {
public:
    MessageText() = default;
    explicit MessageText(std::string_view text, Flags<RunStyle> style = {});

    /// With dates written out and web addresses made links.
    static MessageText of_message(const CVChatMsg& message);
    /// Bold throughout, with links and custom emoji but no other styles.
    static MessageText of_service_line(const CVChatMsg& message);
    /// "\x01" toggles bold and "\x02" a link.
    static MessageText of_marked(std::string_view marked);

    void break_lines(const ViewMetrics& metrics, LineRules rules);

    bool empty() const { return m_text.empty(); }
    std::string_view slice(ByteRange bytes) const;
    std::span<const StyleRun> runs() const { return m_runs; }
    std::span<const LayoutLine> lines() const { return m_lines; }
    std::span<const TextBlock> blocks() const { return m_blocks; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// When a relative date in it is outdated; 0 for never.
    UnixTime expiry_time() const { return m_expiry_time; }

    /// The runs that have a part in `bytes`.
    std::span<const StyleRun> runs_in(ByteRange bytes) const;
    int run_width(const ViewMetrics& metrics, ByteRange bytes) const;
    /// The end of the part of `bytes` that fits into `width`.
    size_t run_fit(const ViewMetrics& metrics, ByteRange bytes, int width) const;

    /// The run at `x` from the start of a line's letters, or null.
    const StyleRun* run_at(const ViewMetrics& metrics, const LayoutLine& line, int x) const;
    const LayoutLine* line_at(const ViewMetrics& metrics, int y) const;
    /// The gap between two characters that is nearest to a point.
    size_t char_index_at(const ViewMetrics& metrics, Point point) const;
    /// The place in the message's own text, in which dates have other lengths.
    size_t source_offset(size_t offset) const;

    const ChatMsgEntity* entity_of(const StyleRun& run) const;
    std::string_view covered_text(const ChatMsgEntity& entity) const { return slice({entity.offset, entity.end()}); }
    /// What the application is given when the run is clicked; empty for nothing.
    std::string link_target(const StyleRun& run) const;
    /// The text that the run's link shows, when the link carries an address of its own; empty when the text is the
    /// address.
    std::string_view link_shown(const StyleRun& run) const;

private:
    struct Replacement {
        size_t start;
        size_t old_length;
        size_t new_length;
    };

    void write_out_dates();
    size_t map_offset(size_t offset) const;
    void detect_web_links();
    void build_runs();
    StyleRun run_between(size_t start, size_t end) const;
    ByteRange next_segment(size_t start, LineBlock& block) const;
    void break_segment(const ViewMetrics& metrics, LineRules rules, ByteRange segment, LineBlock block);
    void collect_blocks(const ViewMetrics& metrics);

    std::string m_text;
    std::vector<ChatMsgEntity> m_entities;
    std::vector<Replacement> m_replacements;
    std::vector<StyleRun> m_runs;
    std::vector<LayoutLine> m_lines;
    std::vector<TextBlock> m_blocks;
    int m_width = 0;
    int m_height = 0;
    UnixTime m_expiry_time = 0;
};

/// Gives the port the font and the soft style of a run.
void set_text_style(RastPort& port, const ViewMetrics& metrics, Flags<RunStyle> style);

/// Where a line's letters start, from the text's left edge.
inline int line_indent(const ViewMetrics& metrics, const LayoutLine& line) {
    return line.block == LineBlock::plain ? 0 : metrics.block_indent;
}

/// A text of one style, broken into lines.
MessageText wrapped_text(const ViewMetrics& metrics, std::string_view text, Flags<RunStyle> style, LineRules rules);

/// The emoji of a text that has one to three and nothing else, while emoji are pictures. Otherwise none.
std::vector<uint16_t> only_emoji_of(std::string_view text);
