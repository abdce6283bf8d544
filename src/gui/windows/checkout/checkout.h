#pragma once

// Buying Stars with a bank card, for a window that needs more Stars than the account holds. The card goes to its
// processor's tokeniser alone; the service sees only the token, or a saved card with a temporary password.

#include <cstdint>
#include <functional>
#include <string_view>

class Registry;
struct WorkerMsg;

namespace mui {
class Window;
}

/// What the program lends the payment windows.
struct PayWinHost {
    std::function<void(std::string_view text)> notice; ///< Tells the user while no payment window is open.
    std::function<bool(std::string_view url)> open_url;
};

enum class StarsResult : int32_t {
    covered = 0, ///< The balance covers the need already; nothing was bought.
    bought = 1,  ///< It covers it after a purchase.
    refused = 2, ///< Purchases are blocked, or top-ups disabled; a notice said so.
    failed = 3,  ///< No worker, no status, or the user closed the window.
};

void register_checkout(Registry& app, PayWinHost host);

/// Starts a purchase that ends when the balance holds `needed` Stars. While one runs, another is dropped and the
/// Stars window comes to the front.
void paywin_buy_stars(uint64_t needed, bool allow_when_blocked, bool refuse_when_topup_disabled,
                      std::function<void(StarsResult)> done);

/// Whether the address is one that may be opened for a payment's verification: https, without blanks.
bool paywin_is_https_address(std::string_view url);

/// Whether a purchase runs.
bool paywin_buying();

/// Closes every payment window and wipes what they hold, without asking; the purchase ends without calling back.
void paywin_lock();

/// Ends everything without calling back, for the end of the program.
void paywin_close();

/// The windows that exist so far; null until built.
struct PayWinWindows {
    mui::Window* stars = nullptr;
    mui::Window* checkout = nullptr;
    mui::Window* new_card = nullptr;
    mui::Window* country = nullptr;
};
PayWinWindows paywin_windows();
