#pragma once

// Gifts, paying for them with Stars, and buying Stars with a card.

#include "base/secret.h"
#include "mtproto/answer_readers.h"
#include "mtproto/request_builders.h"
#include "mtproto/result.h"

struct MtpConnection;

// Gifts

inline constexpr size_t gift_page_size = 50;

/// The kinds of gift of which some are offered for resale.
ApiValue<std::vector<TlStarGift>> api_payments_get_star_gifts(MtpConnection& connection, size_t capacity);

struct CountedGiftPage : UniqueGiftPage {
    int32_t total = 0;
};

/// The account's collectibles.
ApiValue<CountedGiftPage> api_payments_get_saved_star_gifts(MtpConnection& connection, std::string_view offset);
/// The offers of one kind of gift, cheapest first.
ApiValue<CountedGiftPage> api_payments_get_resale_star_gifts(MtpConnection& connection, uint64_t gift_id,
                                                             std::string_view offset);

// Paying from a balance

enum class StarsCurrency { stars = 0, ton = 1 };

ApiValue<int64_t> api_payments_get_stars_status(MtpConnection& connection, StarsCurrency currency);

struct StarsForm {
    int64_t form_id = 0;
    int64_t price = 0;
    StarsCurrency currency = StarsCurrency::stars;
};

/// A form in any other currency is `API_ERR_UNEXPECTED`.
ApiValue<StarsForm> api_payments_get_payment_form(MtpConnection& connection, const SlugInvoice& invoice);

/// Nothing is paid yet: the value is the address of a page where the user has to confirm.
inline constexpr ApiResult API_VERIFICATION_NEEDED{1};

ApiValue<std::string> api_payments_send_stars_form(MtpConnection& connection, int64_t form_id,
                                                   const SlugInvoice& invoice);

// Paying by card

struct TopupOption {
    int64_t stars = 0;
    int64_t amount = 0; ///< In the currency's smallest unit.
    bool extended = false;
    std::string currency;
};

ApiValue<std::vector<TopupOption>> api_payments_get_stars_topup_options(MtpConnection& connection, size_t capacity);

struct CardForm {
    struct Price {
        std::string label;
        int64_t amount = 0;
    };

    struct Method {
        std::string url;
        std::string title;
    };

    struct SavedCard {
        std::string id;
        std::string title;
    };

    int64_t form_id = 0;
    int64_t bot_id = 0;
    int64_t provider_id = 0;
    bool can_save_credentials = false;
    bool password_missing = false;
    bool test = false;
    uint32_t invoice_flags = 0;
    std::string title;
    std::string description;
    std::string currency;
    std::vector<Price> prices; ///< The first 8.
    int64_t max_tip_amount = 0;
    std::string terms_url;
    std::string url;
    std::string native_provider;
    std::string native_params;          ///< JSON
    std::vector<Method> methods;        ///< The first 4.
    std::vector<SavedCard> saved_cards; ///< The first 4.
    std::string bot_name;
    std::string provider_name;
};

ApiValue<CardForm> api_payments_get_payment_form_invoice(MtpConnection& connection, const TopupOption& option);

/// What a saved card is used with. One of more than `size_max` bytes is `API_ERR_MALFORMED`.
ApiValue<SecretBytes> api_account_get_tmp_password(MtpConnection& connection, const SrpCheck& check,
                                                   int32_t period_seconds, size_t size_max);

/// A saved card when its id is given, else a new one.
struct CardCredentials {
    std::string_view token_json;
    bool save = false;
    std::string_view saved_card_id;
    ByteView tmp_password;
};

/// May end with `API_VERIFICATION_NEEDED`.
ApiValue<std::string> api_payments_send_payment_form(MtpConnection& connection, const TopupOption& option,
                                                     int64_t form_id, const CardCredentials& credentials);

/// Bit 0 of `selection` is the saved cards, bit 1 the order information.
ApiStatus api_payments_clear_saved_info(MtpConnection& connection, uint32_t selection);
