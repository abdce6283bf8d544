#pragma once

#include "base/fixed_text.h"
#include "gui/windows/gifts/gift_window.h"
#include "platform/system/clock.h"

#include <optional>

class GiftCardArea;
class InputGroup;
class ListPanel;
class PanelButton;
class TextEdit;

enum class GiftCardKind : int32_t { preview = 0, buy_button = 1, confirmation = 2, price_change = 3, shortfall = 4 };

inline constexpr size_t gift_message_most = 255;

struct GiftWinState {
    GiftWinHost host;

    mui::Window* send_window = nullptr;    ///< The preview and the message.
    mui::Window* confirm_window = nullptr; ///< The question, with the currency switch.
    mui::Window* change_window = nullptr;  ///< "Price change!"
    mui::Window* shortfall_window = nullptr;
    GiftCardArea* preview = nullptr;
    GiftCardArea* buy_button = nullptr;
    GiftCardArea* confirmation = nullptr;
    GiftCardArea* price_change = nullptr;
    GiftCardArea* shortfall = nullptr;
    InputGroup* message_group = nullptr;
    TextEdit* message = nullptr;
    ListPanel* options = nullptr;
    PanelButton* confirm_bar = nullptr;
    PanelButton* change_bar = nullptr;
    FixedText<96> confirm_label{"-"};
    FixedText<96> change_label{"-"};

    GiftRecord gift;
    bool in_grams = false;
    bool hide_name = true;
    bool busy = false;
    bool open = false;
    FixedText<24> form_id;
    uint64_t price = 0;
    uint64_t balance = 0;
    bool balance_unknown = false;
    uint64_t new_price = 0;
    PictureKey avatar = 0;
    bool allow_stars_when_blocked = false;
    std::function<void(bool)> done;
    /// Rises with each opening, so that a Stars purchase of an earlier one is dropped.
    uint32_t flow = 0;
    /// The user's latest input when the service's answer opened a window over the question.
    Duration asked_at{};

    // The preview's picture
    int preview_height = 0;
    bool partial_redraw = false;
};

GiftWinState& giftwin_state();
/// Opens a window that the service's answer brings up while the user may still be clicking.
void giftwin_open_answer(mui::Window* window);
/// Whether the latest input is the rest of the double click that asked the service: what the window that its answer
/// opened shows has not been seen yet.
bool giftwin_answer_unseen();

uint64_t giftwin_price_of(const GiftRecord& gift, bool grams);
/// The buyer may pay in Grams instead of Stars: the gift has a Grams price and the seller takes Stars too.
bool giftwin_currency_choice(const GiftRecord& gift);
/// The gift's name: title, " #" and its number.
std::string giftwin_name();
std::string_view giftwin_message();

void giftwin_buy_pressed();
void giftwin_currency_chosen(bool grams);
void giftwin_refresh_preview();
void giftwin_relayout(mui::Area* object);

/// Reads the form's answer: "form price currency balance"; a balance with '-' is unknown.
struct GiftFormAnswer {
    std::string form_id;
    uint64_t price = 0;
    bool grams = false;
    uint64_t balance = 0;
    bool balance_unknown = false;
};
GiftFormAnswer giftwin_parse_form(std::string_view text);

/// Inserts ":name:" at the cursor; false when it does not fit.
bool giftwin_insert_emoji(TextEdit& field, EmojiNumber emoji);
