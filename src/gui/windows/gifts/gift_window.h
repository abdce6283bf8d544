#pragma once

// Buying a collectible gift that its owner offers for sale, in Stars or in Grams: a preview with a message and
// "Hide My Name", the confirmation, a changed price, and a shortfall, which for Stars hands over to buying Stars.

#include "core/emoji.h"
#include "gui/app/hook.h"
#include "worker/protocol/gifts.h"

#include <functional>
#include <string_view>

class Registry;
struct Locale;

namespace mui {
class Area;
class Window;
} // namespace mui

struct GiftWinHost {
    std::function<void(std::string_view text)> notice;
    std::function<bool(std::string_view url)> open_url;
    const Locale* locale = nullptr; ///< Its separators write the amounts.
};

void register_gift_window(Registry& app, GiftWinHost host);

/// Opens the purchase of a copy of `gift`, over `parent` when one is given. The preview shows the avatar of `avatar`.
/// `allow_stars_when_blocked` goes on to the Stars purchase. `done` hears once whether the gift was bought.
void giftwin_open_gift(const GiftRecord& gift, mui::Window* parent, PictureKey avatar, bool allow_stars_when_blocked,
                       std::function<void(bool bought)> done);

/// Draws the preview again when it is `object`, as when its pictures have come; false for any other object.
bool giftwin_redraw_object(const mui::Area* object);
void giftwin_redraw_preview();

/// Closes the gift's windows without calling back.
void giftwin_close_all();

/// Tells `text` in a message box over the gift's window in front; false, and nothing shown, when none is open.
bool giftwin_tell(std::string_view text);

/// The emoji button in the message field asks for a picker by `anchor`; the answer goes to `insert`. Without anyone
/// joined the field has no such button.
inline Hook<void(mui::Area* anchor, std::function<bool(EmojiNumber emoji)> insert)> giftwin_emoji_wanted;
