#pragma once

// The rows of a `ListPanel`. What value, data, flags and the two texts mean depends on a row's kind. "A|B" stands for
// fields of one text, separated by tabs.

#include "artwork/icon_names.h"
#include "base/fixed_text.h"

enum class ListKind : uint8_t {
    header = 0,       ///< A section's caption; at its right the icon `value` as a button, or text2.
    action = 1,       ///< Icon `value` and text: a link, or a setting with text2 at its right.
    icon_check = 2,   ///< Icon `value` on a coloured tile, text and a check box.
    peer = 3,         ///< Avatar `data`, name and a cross as a button.
    two_buttons = 4,  ///< Icon `value`, text over text2, and buttons for up and down.
    toggle = 5,       ///< Text and a switch; can head a group, or be a child in one.
    person = 6,       ///< Avatar `data` and name; text2 is "status|link".
    radio = 7,        ///< Text, with text2 wrapped below it.
    key_value = 8,    ///< Text, and text2 at the right.
    avatar = 9,       ///< Avatar `data`; text is "name|note", with text2 below it.
    tile = 10,        ///< Picture `data` in a grid, labelled with the text.
    file = 11,        ///< Thumbnail `data` or the extension on a tile; text is the name, text2 "detail|detail".
    link = 12,        ///< Picture `data` or a letter on a tile; text is the title, text2 "description|address".
    photo = 13,       ///< Picture `data`; value is its `photo_size`.
    icon_switch = 14, ///< Icon `value` on a coloured tile, text, text2 wrapped below it, and a switch.
    note = 15,        ///< Wrapped text, see `note_link_start`; without one, a gap between sections.
    check = 16,       ///< A check box and text; can head a group, or be a child in one.
    site = 17,        ///< Icon `value` on a coloured disc, else avatar `data`; text, and text2 as "line|line".
    profile = 18,     ///< A large avatar `data` over the name, with text2 as the status.
    chips = 19,       ///< Text is up to 12 labels; see `ChipsFlag`.
    avatars = 20,     ///< Up to four avatars: text is their names, text2 their peers in hexadecimal.
    call = 21,        ///< Avatar `data`, name over text2, and a call button.
    picture = 22,     ///< What the picture callback draws for `data`; value is its size for a font of 13.
    slider = 23,      ///< Text is up to 12 labels, `data` the slider's id; the flags hold the current stop.
    link_box = 24,    ///< Text in a rounded box.
    buttons = 25,     ///< Text is one or two labels, with the icons `value` and the one after it.
    avatar_pill = 26, ///< Up to three avatars, in hexadecimal in text2, and the text as a link.
    progress = 27,    ///< A link's badge in a ring, and text over text2.
    thumb = 28,       ///< Round picture `data`, and text over text2.
    level_bar = 29,   ///< Text is "left|right" on a bar, text2 stands in a bubble over it; see `LevelBarFlag`.
    bar = 30,         ///< Text on a coloured pill, between two lines.
    icon_text = 31,   ///< Icon `value` and wrapped text.
    big_title = 32,   ///< Icon `value`, and text in a larger font over text2.
};

inline constexpr auto MUIV_ListPanel_Kind_Header = ListKind::header;
inline constexpr auto MUIV_ListPanel_Kind_Action = ListKind::action;
inline constexpr auto MUIV_ListPanel_Kind_IconCheck = ListKind::icon_check;
inline constexpr auto MUIV_ListPanel_Kind_Peer = ListKind::peer;
inline constexpr auto MUIV_ListPanel_Kind_TwoButtons = ListKind::two_buttons;
inline constexpr auto MUIV_ListPanel_Kind_Switch = ListKind::toggle;
inline constexpr auto MUIV_ListPanel_Kind_Person = ListKind::person;
inline constexpr auto MUIV_ListPanel_Kind_Radio = ListKind::radio;
inline constexpr auto MUIV_ListPanel_Kind_KeyValue = ListKind::key_value;
inline constexpr auto MUIV_ListPanel_Kind_Avatar = ListKind::avatar;
inline constexpr auto MUIV_ListPanel_Kind_Tile = ListKind::tile;
inline constexpr auto MUIV_ListPanel_Kind_File = ListKind::file;
inline constexpr auto MUIV_ListPanel_Kind_Link = ListKind::link;
inline constexpr auto MUIV_ListPanel_Kind_Photo = ListKind::photo;
inline constexpr auto MUIV_ListPanel_Kind_IconSwitch = ListKind::icon_switch;
inline constexpr auto MUIV_ListPanel_Kind_Note = ListKind::note;
inline constexpr auto MUIV_ListPanel_Kind_Check = ListKind::check;
inline constexpr auto MUIV_ListPanel_Kind_Site = ListKind::site;
inline constexpr auto MUIV_ListPanel_Kind_Profile = ListKind::profile;
inline constexpr auto MUIV_ListPanel_Kind_Chips = ListKind::chips;
inline constexpr auto MUIV_ListPanel_Kind_Avatars = ListKind::avatars;
inline constexpr auto MUIV_ListPanel_Kind_Call = ListKind::call;
inline constexpr auto MUIV_ListPanel_Kind_Picture = ListKind::picture;
inline constexpr auto MUIV_ListPanel_Kind_Slider = ListKind::slider;
inline constexpr auto MUIV_ListPanel_Kind_LinkBox = ListKind::link_box;
inline constexpr auto MUIV_ListPanel_Kind_Buttons = ListKind::buttons;
inline constexpr auto MUIV_ListPanel_Kind_AvatarPill = ListKind::avatar_pill;
inline constexpr auto MUIV_ListPanel_Kind_Progress = ListKind::progress;
inline constexpr auto MUIV_ListPanel_Kind_Thumb = ListKind::thumb;
inline constexpr auto MUIV_ListPanel_Kind_LevelBar = ListKind::level_bar;
inline constexpr auto MUIV_ListPanel_Kind_Bar = ListKind::bar;
inline constexpr auto MUIV_ListPanel_Kind_IconText = ListKind::icon_text;
inline constexpr auto MUIV_ListPanel_Kind_BigTitle = ListKind::big_title;

/// The bits of `ListFlag` and those of the row's own kind, combined with `|`.
using ListFlags = uint32_t;

struct ListFlag {
    /// Of check boxes, switches and radio buttons.
    static constexpr ListFlags checked = 0x1;
    /// Of switches, check boxes and wide buttons, which are then greyed and take no clicks.
    static constexpr ListFlags disabled = 0x2;
    static constexpr ListFlags group_header = 0x4;
    static constexpr ListFlags expanded = 0x8;
    /// Belongs to the nearest group header of its kind above it.
    static constexpr ListFlags group_child = 0x10;
    /// Tiles and files can be reordered; they and photos have a cross as a button.
    static constexpr ListFlags draggable = 0x80;
    /// Colour 0-7 of an icon's tile or disc.
    static constexpr ListFlags color(unsigned index) { return (index & 7) << 8; }
};

struct HeaderFlag {
    static constexpr ListFlags link = 0x1; ///< Text2 can be clicked.
    static constexpr ListFlags accent = 0x2;
    static constexpr ListFlags danger = 0x4;
    static constexpr ListFlags no_line = 0x20;
    static constexpr ListFlags title = 0x40;
    static constexpr ListFlags large_title = 0x8'0000;
};

struct ActionFlag {
    static constexpr ListFlags danger = 0x1;
    static constexpr ListFlags switch_on = 0x2;
    static constexpr ListFlags switch_locked = 0x8;
    static constexpr ListFlags setting = 0x20;
    static constexpr ListFlags callback = 0x4'0000; ///< The row callback draws a setting's right side.
    static constexpr ListFlags picture = 0x10'0000; ///< Round picture `data` in place of the icon.
    static constexpr ListFlags icon_on_disc = 0x100'0000;
    static constexpr ListFlags bold = 0x200'0000;
    static constexpr ListFlags has_switch = 0x800'0000; ///< For a setting.
};

struct TwoButtonsFlag {
    /// The button is drawn greyed and takes no clicks, for a row that cannot move that way.
    static constexpr ListFlags no_up = 0x1;
    static constexpr ListFlags no_down = 0x2;
};

struct SwitchFlag {
    static constexpr ListFlags plain = 0x20; ///< Grey when off, without a tick or a cross.
    static constexpr ListFlags two_lines = 0x4000;
    static constexpr ListFlags no_switch = 0x8000;
};

struct PersonFlag {
    static constexpr ListFlags more_button = 0x1;
    static constexpr ListFlags dimmed = 0x400;
    static constexpr ListFlags tag = 0x2000;     ///< A field of text2 after the status stands at the right.
    static constexpr ListFlags link = 0x20'0000; ///< The same, as a button.
    static constexpr ListFlags ticked = 0x2000'0000;
};

struct RadioFlag {
    static constexpr ListFlags locked = 0x2;
    static constexpr ListFlags one_line = 0x40'0000;
};

struct KeyValueFlag {
    static constexpr ListFlags dimmed = 0x2;
    static constexpr ListFlags grey_value = 0x1000;
    static constexpr ListFlags star = 0x200'0000;
};

struct AvatarFlag {
    static constexpr ListFlags photo = 0x1; ///< Picture `value` in place of the avatar.
};

struct TileFlag {
    static constexpr ListFlags selected = 0x1; ///< For a sticker.
    static constexpr ListFlags dimmed = 0x400;
    static constexpr ListFlags sticker = 0x1'0000;
    static constexpr ListFlags topic_icon = 0x2'0000; ///< A sticker: the text's letter on a bubble of colour `data`.
    static constexpr ListFlags emoji = 0x1000'0000;   ///< A sticker: the emoji of number `data` - 1.
};

struct FileFlag {
    static constexpr ListFlags audio = 0x1; ///< A low row with a round play button.
};

struct PhotoFlag {
    static constexpr ListFlags map = 0x800; ///< With a marker in its middle.
};

struct NoteFlag {
    /// Text and text2 on the panel's own background, centred. The next six are for such a note.
    static constexpr ListFlags plain = 0x1;
    static constexpr ListFlags grey = 0x2;
    static constexpr ListFlags bold = 0x4;
    static constexpr ListFlags left_aligned = 0x8; ///< Only then can its link be clicked.
    static constexpr ListFlags spacious = 0x40;
    static constexpr ListFlags tall = 0x80;
    static constexpr ListFlags title = 0x100;

    static constexpr ListFlags danger = 0x10;
    static constexpr ListFlags gap_above = 0x20;
};

struct CheckFlag {
    static constexpr ListFlags avatar = 0x2000; ///< A child with the avatar `data`.
};

struct SiteFlag {
    static constexpr ListFlags close_button = 0x1;
    static constexpr ListFlags website = 0x80'0000; ///< A lower row.
};

struct ProfileFlag {
    static constexpr ListFlags camera = 0x1;
    static constexpr ListFlags small_avatar = 0x2;
    static constexpr ListFlags small_icon = 0x4; ///< Icon `value` on a coloured disc.
};

struct ChipsFlag {
    static constexpr ListFlags selected(unsigned chip) { return chip << 16; }
};

struct CallRowFlag {
    static constexpr ListFlags outgoing = 0;
    static constexpr ListFlags incoming = 1;
    static constexpr ListFlags missed = 2;
    static constexpr ListFlags video = 0x100;
    static constexpr ListFlags chat = 0x200; ///< No call but a running video chat.
};

struct PictureFlag {
    static constexpr ListFlags on_band = 0x1;
};

struct SliderFlag {
    /// Text2 gives the number of stops, and the stop takes 16 bits in place of 8.
    static constexpr ListFlags fine = 0x4000'0000;
    static constexpr ListFlags stop_mask(ListFlags flags) { return flags & fine ? 0xFFFF : 0xFF; }
    static constexpr int stop_of(ListFlags flags) { return static_cast<int>(flags & stop_mask(flags)); }
};

struct LinkBoxFlag {
    static constexpr ListFlags more_button = 0x1;
};

/// The state of an invite link, which colours its badge.
enum class LinkBadge : uint8_t { permanent, expiring, expiring_soon, expired, revoked, subscription };

struct ProgressFlag {
    static constexpr ListFlags more_button = 0x1;
    static constexpr ListFlags drag_handle = 0x200'0000;
    static constexpr ListFlags accent_status = 0x400'0000;
    static constexpr ListFlags state(LinkBadge badge) { return ListFlag::color(static_cast<unsigned>(badge)); }
    /// How much of the ring is gone, 0 to 255; with all of it gone, `no_ring`, none is drawn.
    static constexpr ListFlags used(unsigned part) { return (part & 0xFF) << 16; }
    static constexpr ListFlags no_ring = 0xFF'0000;
};

struct ThumbFlag {
    static constexpr ListFlags selected = 0x1; ///< Shaded, with a cross as a button.
};

struct LevelBarFlag {
    /// Out of `data`.
    static constexpr ListFlags current(unsigned value) { return value << 8; }
};

// A note's text may hold one link between these two bytes, and bold runs between "\033b" and "\033n".
inline constexpr char note_link_start = '\x01';
inline constexpr char note_link_end = '\x02';

// As the first byte of a chip's label, these put an icon before it.
inline constexpr char chip_reacted_mark = '\x01';
inline constexpr char chip_seen_mark = '\x02';
inline constexpr char chip_played_mark = '\x03';

/// As the first byte of a setting's text2, this puts a star before it.
inline constexpr char setting_star_mark = '\x03';

/// An icon or a number; -1 is neither.
struct ListValue {
    constexpr ListValue() = default;
    constexpr ListValue(int32_t value) : number(value) {}
    constexpr ListValue(Icon value) : number(static_cast<int32_t>(value)) {}

    constexpr Icon icon() const { return number >= 0 && number < icon_count ? static_cast<Icon>(number) : Icon::none; }

    int32_t number = -1;
};

/// The value of a photo row.
constexpr ListValue photo_size(int width, int height) {
    return (width & 0x7FFF) << 16 | (height & 0xFFFF);
}

/// A row as the application gives it: `{.kind = ListKind::action, .value = Icon::edit, .text = title}`.
struct ListRow {
    ListKind kind = ListKind::header;
    ListValue value = {};
    uint32_t data = 0; ///< Free for the application where the kind has no use for it.
    ListFlags flags = 0;
    std::string_view text = {};
    std::string_view text2 = {};
};

constexpr ListRow header_row(std::string_view caption, ListFlags flags = HeaderFlag::no_line) {
    return {.kind = ListKind::header, .flags = flags, .text = caption};
}
constexpr ListRow note_row(std::string_view text, ListFlags flags = 0) {
    return {.kind = ListKind::note, .flags = flags, .text = text};
}
constexpr ListRow spacer_row() {
    return {.kind = ListKind::note};
}

/// A row as the panel keeps it.
struct ListPanelEntry {
    ListKind kind = ListKind::header;
    ListValue value;
    uint32_t data = 0;
    ListFlags flags = 0;
    int32_t parent = -1; ///< A group child's header.
    int32_t column = 0;  ///< A tile's.
    FixedText<384> text;
    FixedText<128> text2;

    bool has(ListFlags any) const { return (flags & any) != 0; }
    unsigned color_index() const { return flags >> 8 & 7; }
};

/// The part of a row that the user hit.
enum class ListEvent : int32_t {
    entry = 0,  ///< Also a note's link, and a slider's change.
    button = 1, ///< The button or the drag handle at the right.
    down_button = 2,
    up_button = 3,
    camera = 4,
    context = 5,     ///< A right click.
    first_item = 16, ///< See `list_item_event`.
};

/// The event of chip or wide button `number`, counted from 0.
constexpr ListEvent list_item_event(int number) {
    return static_cast<ListEvent>(static_cast<int>(ListEvent::first_item) + number);
}
/// The reverse; negative for the other events.
constexpr int list_item_of(ListEvent event) {
    return static_cast<int>(event) - static_cast<int>(ListEvent::first_item);
}
