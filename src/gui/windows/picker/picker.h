#pragma once

// The emoji, sticker and GIF picker: a borderless popup with a grid, which runs its own loop while it is open. The
// program goes on meanwhile: the picker takes its own worker events, every other one goes to its handler as it comes,
// and the windows behind it show what changed. Only what the user asks of them waits until it closes. A box that opens
// meanwhile closes the picker first.

#include "core/emoji.h"
#include "gui/app/hook.h"
#include "platform/desktop/geometry.h"
#include "worker/protocol/stickers.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mui {
class Area;
}

struct PickerCallbacks {
    /// True closes the picker; false keeps it open for more.
    std::function<bool(EmojiNumber emoji)> emoji;
    /// With one, the picker has tabs for stickers and GIFs. True closes it.
    std::function<bool(const DocHandle& document)> sticker = {};
    /// With some, the picker offers only these, in their order: no tabs, no search and no groups.
    std::span<const EmojiNumber> only = {};
    /// The anchor's window lives as long as the program, as the main window does: the program goes on while the picker
    /// is open, each worker event handled as it comes. Otherwise a handler could close the anchor's window, and what
    /// the callbacks hold, under the open picker: then the events that are not the picker's wait until it has closed.
    bool program_goes_on = false;
    /// Asked on every pass of the picker's loop, with one: false closes the picker, as when what it was opened beside
    /// has moved away from under it while the program went on.
    std::function<bool()> still_in_place = {};
};

/// Opens the picker at the pointer for a negative x, else with its bottom right corner at `corner` (screen
/// coordinates), or with its top right corner at (x, -y) for a negative y, and returns when it has closed.
void emojiwin_open(mui::Area& anchor, Point corner, const PickerCallbacks& callbacks);

/// Opens the picker beside `subject` (screen coordinates) inside the anchor, such as a message in the view: on the side
/// of it with more room, with its top at the subject's top unless that would take it below the anchor. With room on
/// neither side it lies over the subject, at the anchor's edge on the side with more room, rather than over what lies
/// beside the anchor. Returns when it has closed.
void emojiwin_open_beside(mui::Area& anchor, Rect subject, const PickerCallbacks& callbacks);
/// Where that opens a picker of `size` in `area` (the anchor's box on the screen), before it is moved onto the screen.
Rect picker_box_beside(Rect subject, Size size, Rect area);

/// The sections of a picture list: where each begins (the first at 0) and its title, and the entries that the right
/// button offers on a picture. At most 48 sections and 8 entries are taken; starts that stop ascending end the list.
struct PickerSections {
    std::vector<uint16_t> starts;
    std::vector<std::string> titles; ///< One per section; the first is not shown, an empty one neither.
    std::vector<std::string> menu;
};

/// The sections of the next `emojiwin_open_list`. Every opening forgets them, also one that does not open.
void emojiwin_set_sections(const PickerSections* sections);

/// The menu entry chosen with the right button during the last picture list, from 0; -1 for none.
int32_t emojiwin_menu_choice();

/// The most pictures a list shows.
inline constexpr size_t picker_most_pictures = 800;

/// Opens the picker on a list of pictures, and returns when it has closed. `at` places it: with a negative x at the
/// pointer; else with its right edge at x, and its bottom edge at y, or its top edge at -y for a negative y. With a
/// tint, every picture is drawn as its silhouette in that colour. `item` hears the position clicked, or chosen with
/// a menu entry; true closes the picker.
void emojiwin_open_list(mui::Area& anchor, Point at, std::span<const PictureKey> pictures, std::optional<Rgb> tint,
                        const std::function<bool(int position)>& item);

/// The same as a choice: the position picked, or -1 when the picker was closed without one.
int gui_pick_from_list(mui::Area& anchor, Point at, std::span<const PictureKey> pictures, std::optional<Rgb> tint);

/// Asked on every pass of the picker's loop: true when the program has locked itself, which closes the picker.
inline Hook<bool()> picker_lock_check;
