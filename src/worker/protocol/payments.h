#pragma once

// Paying for a gift from a balance, and buying Stars with a card. The GUI takes one step at a time; each is answered
// under the command's code and a, after a failure with rc and the error.

#include "base/fixed_text.h"
#include "base/secret.h"

#include <vector>

/// The a of WCMD_PAYMENT_FORM, with the forms of its text and of its answer's. "ton" and "show-name" are 0 or 1.
enum class GiftPaymentStep : int32_t {
    load_form = 0, ///< "gift ton show-name message" -> "form price ton balance", with -1 for an unknown balance.
    pay = 1,       ///< "gift ton show-name form message"
    balance = 2,   ///< "ton" -> "balance"
};

/// The a of WCMD_SEND_PAYMENT.
enum class CardPaymentStep : int32_t {
    balance = 0,       ///< -> "stars premium-purchase-blocked topup-invoice-disabled"
    topup_options = 1, ///< -> StarsTopupList
    load_form = 2,     ///< StarsTopupOption -> PaymentForm
    tokenize = 3,      ///< CardTokenRequest -> the credentials, a line feed, "brand *1234"; b: CardTokenSource.
    pay = 4,           ///< PaymentSendRequest
    tmp_password = 5,  ///< The cloud password -> the temporary one in hexadecimal.
    new_balance = 6,   ///< Only posted, unasked. b: 1 for TON, text: the balance.
};

/// The rc of a payment that the user has yet to confirm on the page whose address is the text.
inline constexpr int32_t payment_needs_verification = 1;
/// The rc of a card that has got no token.
inline constexpr int32_t card_token_failed = 1;

/// Where a token, or the failure to get one, comes from.
enum class CardTokenSource : int32_t { stripe = 1, smart_glocal = 2, transport = 3 };

struct StarsTopupOption {
    int64_t stars = 0;
    int64_t amount = 0;    ///< In the currency's smallest unit.
    bool extended = false; ///< Shown only in the long list.
    FixedText<8> currency;
};

struct StarsTopupList {
    static constexpr size_t most_options = 24;

    std::vector<StarsTopupOption> options;
};

struct CardProcessor {
    FixedUtf8<24> name;     ///< "stripe" or "smartglocal"
    std::string parameters; ///< JSON
    bool test = false;
};

struct PaymentForm {
    struct Price {
        FixedText<64> label;
        int64_t amount = 0;
    };

    struct Method {
        std::string url;
        FixedText<64> title;
    };

    struct SavedCard {
        std::string id;
        FixedText<64> title;
    };

    int64_t form_id = 0;
    int64_t bot_id = 0;
    int64_t provider_id = 0;
    bool can_save_credentials = false;
    bool password_missing = false; ///< Saving a card takes a cloud password, and the account has none.
    uint32_t invoice_flags = 0;    ///< As the service sends them.
    FixedText<128> title;
    FixedText<384> description;
    FixedText<8> currency;
    std::vector<Price> prices;
    int64_t max_tip = 0;
    std::string terms_url;
    std::string url;
    CardProcessor processor;
    std::vector<Method> methods;
    std::vector<SavedCard> saved_cards;
    FixedText<96> bot_name;
    FixedText<96> provider_name;
};

/// Goes to the card's processor and nowhere else. The texts are Latin-1.
struct CardTokenRequest {
    CardProcessor processor;
    SecretText number;
    SecretText security_code;
    SecretText holder;
    SecretText postal_code;
    FixedText<8> country; ///< Two letters.
    uint16_t expiry_month = 0;
    uint16_t expiry_year = 0; ///< Four digits.
};

/// With a saved card when its id is given, else with new credentials.
struct PaymentSendRequest {
    StarsTopupOption option;
    int64_t form_id = 0;
    SecretText credentials;
    bool save_credentials = false;
    std::string saved_card_id;
    SecretBytes tmp_password;
};
