// Stars and collectible gifts. An account keeps "stars" and "gifts" in its settings; a gift with a "resell_amount" is
// for sale. Cards that an account has saved are its "saved_cards", each an id and a title; the gifts whose slugs it
// lists in "unconfirmed_purchases" it must first confirm on a page of its bank. What a Stars invoice holds besides its
// price comes from the account's "stars_invoice": the "bot" that sells, a "description", the "terms_url", whether it is
// "recurring", and the "verification_url" of a bank that must confirm the payment.

#include "localdc/methods/call.h"
#include "localdc/mtproto/crypto.h"
#include "localdc/seed/seed.h"

namespace localdc {
namespace {

struct TopupPrice {
    // One row of the price list. Stars and cents are matched as a pair, so neither can be chosen
    // freely: 100 Stars cost 229 cents, or 2.29 in the currency below.
    int64_t stars;
    int64_t cents;
    bool extended; ///< Listed only on request.
};

constexpr TopupPrice topup_prices[] = {
    {100, 229, false}, {250, 569, false}, {500, 1129, false}, {750, 1699, true}, {1000, 2259, false}};
constexpr std::string_view topup_currency = "EUR";

// An account that has no "stars" setting has a balance of 0.
Json balance_of(const User& user) {
    return make("starsAmount", {{"amount", user.settings.value("stars", int64_t{0})}});
}

// A negative number takes Stars away. The balance is not checked here, so a caller that spends
// must do so first. The notice goes out after the write, as it carries the new balance.
void add_stars(World& world, User& user, int64_t stars) {
    user.settings["stars"] = user.settings.value("stars", int64_t{0}) + stars;
    world.notify(user.id, make("updateStarsBalance", {{"balance", balance_of(user)}}));
}

// Works on a copy: the owner is filled in from the account that holds the gift at each read, so
// whatever owner a stored gift names does not matter.
Json gifts_of(const User& owner) {
    Json gifts = owner.settings.value("gifts", Json::array());
    for (Json& gift : gifts)
        gift["owner_id"] = make("peerUser", {{"user_id", owner.id}});
    return gifts;
}

/// In Stars, or in billionths of a Gram; nothing when the seller takes no such payment.
std::optional<int64_t> price_in(const Json& offer, bool ton) {
    // The gift must have a "resell_amount"; offers keeps only those that do.
    for (const Json& amount : offer["resell_amount"]) {
        // True on both sides or false on both sides is a match, so this one test finds either
        // currency.
        if ((name_of(amount) == "starsTonAmount") == ton)
            return amount["amount"].get<int64_t>();
    }
    return std::nullopt;
}

/// What orders the offers; one in Grams only comes last.
int64_t price_of(const Json& offer) {
    // INT64_MAX stands for a missing Stars price and puts the offer behind all that have one.
    return price_in(offer, false).value_or(INT64_MAX);
}

// An invoice that does not say is in Stars.
bool in_ton(const Call& call) {
    return call["invoice"].value("ton", false);
}

int64_t ton_balance_of(const User& user) {
    return user.settings.value("ton", int64_t{0});
}

/// Cheapest first.
std::vector<Json> offers(const World& world) {
    // The offers are copies, so a caller may change the sellers' lists while it still holds one.
    std::vector<Json> found;
    for (const auto& [id, user] : world.users) {
        for (const Json& gift : gifts_of(user)) {
            if (has(gift, "resell_amount"))
                found.push_back(gift);
        }
    }
    // A stable sort keeps offers of equal price in the same order between calls, which paging by
    // index depends on.
    std::ranges::stable_sort(found, {}, price_of);
    return found;
}

// Looks through what is for sale, so the slug of a gift that is owned but not offered is refused
// too.
Json offer_named(const Call& call) {
    for (const Json& offer : offers(call.world)) {
        if (offer["slug"] == call["invoice"].value("slug", ""))
            return offer;
    }
    refuse("STARGIFT_SLUG_INVALID");
}

// The offset is an index written as text, and an empty one starts at 0. Of 25 gifts with a limit
// of 10, offset "10" gives 10 to 19 and a next_offset of "20"; offset "20" gives the last five and
// no next_offset. An offset beyond the end gives no gifts. The count is of all gifts, not of the
// page.
Json page_of(const Call& call, std::string_view constructor, const std::vector<Json>& gifts) {
    const size_t first = std::strtoul(call.text("offset").c_str(), nullptr, 10);
    const size_t end = std::min<size_t>(gifts.size(), first + call.number("limit"));
    Json page = make(constructor, {{"count", gifts.size()}});
    for (size_t i = first; i < end; ++i)
        page["gifts"].push_back(gifts[i]);
    if (end < gifts.size())
        page["next_offset"] = std::to_string(end);
    return page;
}

// Gathers the offers into one entry for each gift_id, listed in the order of the ids.
Json get_star_gifts(Call& call) {
    std::map<Id, Json> kinds;
    for (const Json& offer : offers(call.world)) {
        const Json kind = make("starGift", {{"id", offer["gift_id"]},
                                            {"title", offer["title"]},
                                            {"sticker", offer["attributes"][0]["document"]},
                                            {"resell_min_stars", price_in(offer, false).value_or(0)}});
        // emplace keeps an entry that is already there. As the offers come cheapest first, the
        // first one sets the lowest price: offers at 500 and 300 Stars give a minimum of 300 and a
        // count of 2. The minimum is 0 only if no offer of the kind is in Stars.
        Json& listed = kinds.emplace(offer["gift_id"], kind).first->second;
        listed["availability_resale"] = listed.value("availability_resale", 0) + 1;
    }
    Json answer = make("payments.starGifts");
    for (const auto& [id, kind] : kinds)
        answer["gifts"].push_back(kind);
    return answer;
}

Json get_saved_gifts(Call& call) {
    std::vector<Json> saved;
    // A peer that is not a known user gets an empty page, not an error.
    if (const auto owner = call.world.users.find(call.peer()); owner != call.world.users.end()) {
        for (const Json& gift : gifts_of(owner->second))
            saved.push_back(make("savedStarGift", {{"gift", gift}}));
    }
    return page_of(call, "payments.savedStarGifts", saved);
}

Json get_resale_gifts(Call& call) {
    std::vector<Json> gifts = offers(call.world);
    // Removing the other kinds keeps the order, so the page is still cheapest first.
    std::erase_if(gifts, [&](const Json& offer) { return offer["gift_id"] != call["gift_id"]; });
    return page_of(call, "payments.resaleStarGifts", gifts);
}

Json get_stars_status(Call& call) {
    return make("payments.starsStatus",
                {{"balance", call.has("ton") ? make("starsTonAmount", {{"amount", ton_balance_of(call.me())}})
                                             : balance_of(call.me())}});
}

Json get_topup_options(Call&) {
    Json options = Json::array();
    for (const auto& [stars, amount, extended] : topup_prices) {
        Json option = make("starsTopupOption", {{"stars", stars}, {"currency", topup_currency}, {"amount", amount}});
        if (extended)
            option["extended"] = true;
        options.push_back(option);
    }
    return options;
}

// An invoice with a single price line, whose amount is in the smallest unit of the currency.
Json invoice_over(std::string_view currency, const Json& label, int64_t amount) {
    const Json price = make("labeledPrice", {{"label", label}, {"amount", amount}});
    return make("invoice", {{"test", true}, {"currency", currency}, {"prices", Json::array({price})}});
}

/// A form's id is its price, which is thereby what the payer has agreed to.
void check_form(const Call& call, int64_t price) {
    // If a gift's price went from 300 to 350 after the form was shown, the form's id of 300 no
    // longer matches and the payer must fetch a new form.
    if (call["form_id"] != price)
        refuse("FORM_EXPIRED");
}

// The client names both the Stars and the amount, and both must come from one row: 500 Stars for
// 1129 pass, 500 for 229 do not. Missing numbers read as 0, which no row has.
std::pair<int64_t, int64_t> chosen_topup(const Call& call) {
    const Json purpose = call["invoice"].value("purpose", Json::object());
    const std::pair choice{purpose.value("stars", int64_t{0}), purpose.value("amount", int64_t{0})};
    const auto listed = [&](const TopupPrice& price) { return std::pair{price.stars, price.cents} == choice; };
    if (std::ranges::none_of(topup_prices, listed) || purpose.value("currency", "") != topup_currency)
        refuse("PURPOSE_INVALID");
    return choice;
}

// An invoice with a slug is for a gift, any other for a top-up. The two kinds are then paid
// through different methods, buy_gift and buy_stars.
Json get_payment_form(Call& call) {
    if (has(call["invoice"], "slug")) {
        const Json offer = offer_named(call);
        const bool ton = in_ton(call);
        const std::optional<int64_t> price = price_in(offer, ton);
        // A gift marked "resale_ton_only" is refused in Stars even when it also lists a price in
        // them.
        if (!price || (!ton && offer.value("resale_ton_only", false)))
            refuse("STARGIFT_RESELL_CURRENCY_NOT_ALLOWED");
        return make("payments.paymentFormStarGift",
                    {{"form_id", *price}, {"invoice", invoice_over(ton ? "TON" : "XTR", offer["title"], *price)}});
    }
    const auto [stars, amount] = chosen_topup(call);
    const std::string title = std::to_string(stars) + " Stars";
    const User& me = call.me();
    const Json terms = me.settings.value("stars_invoice", Json::object());
    Json invoice = invoice_over(topup_currency, title, amount);
    if (terms.contains("terms_url"))
        invoice["terms_url"] = terms["terms_url"];
    if (terms.value("recurring", false))
        invoice["recurring"] = true;
    // The id is the price in cents, which buy_stars compares with the amount of the top-up it is
    // given.
    Json form = make(
        "payments.paymentForm",
        {{"form_id", amount}, {"title", title}, {"description", terms.value("description", "")}, {"invoice", invoice}});
    // A seller whose provider takes cards only on its own web page names no processor here.
    const std::string provider = terms.value("native_provider", "stripe");
    if (!provider.empty())
        form["native_provider"] = provider;
    // The bot that sells: the invoice's own, else the one that sells Stars.
    const Id bot = terms.contains("bot") ? terms["bot"].get<Id>() : call.world.find_username(payments_bot_username);
    // If no such bot exists the id is 0, and the form goes out without a seller.
    if (bot != 0) {
        form["bot_id"] = bot;
        form["users"] = Json::array({call.view().user(bot)});
    }
    // An account may name what its card processor asks for besides the card, as "processor_parameters".
    if (!provider.empty())
        form["native_params"] =
            make("dataJSON",
                 {{"data", me.settings.value("processor_parameters", R"({"publishable_key":"pk_test_local"})")}});
    // Paying with a saved card takes a temporary password, so saving one is offered only to an
    // account that has a password.
    if (me.password.algorithm.is_null())
        form["password_missing"] = true;
    else
        form["can_save_credentials"] = true;
    // Any other fields of a saved card stay out of the form.
    for (const Json& card : me.settings.value("saved_cards", Json::array()))
        form["saved_credentials"].push_back(
            make("paymentSavedCredentialsCard", {{"id", card["id"]}, {"title", card["title"]}}));
    return form;
}

/// A new card's token as its processor made it, or a saved card with the temporary password last given out.
void check_credentials(const Call& call) {
    const Json& credentials = call["credentials"];
    if (name_of(credentials) == "inputPaymentCredentialsSaved") {
        const Json cards = call.me().settings.value("saved_cards", Json::array());
        if (std::ranges::none_of(cards, [&](const Json& card) { return card["id"] == credentials["id"]; }))
            refuse("PAYMENT_CREDENTIALS_ID_INVALID");
        const std::string issued = call.me().settings.value("tmp_password", "");
        // An account that was given no temporary password is refused outright; otherwise an empty
        // one from the client would match the empty setting.
        if (issued.empty() || to_hex(credentials["tmp_password"].get<std::string>()) != issued)
            refuse("TMP_PASSWORD_INVALID");
        return;
    }
    // With exceptions turned off, malformed text parses to a discarded value, which fails the
    // is_object test below and becomes an ordinary refusal.
    const Json token = Json::parse(credentials["data"].value("data", ""), nullptr, false);
    if (name_of(credentials) != "inputPaymentCredentials" || !token.is_object() || token.value("type", "") != "card"
        || (!token.contains("id") && !token.contains("token")))
        refuse("PAYMENT_CREDENTIALS_INVALID");
}

Json paid(const Call& call) {
    return make("payments.paymentResult", {{"updates", call.updates()}});
}

// All refusals come before the first change, so a failed purchase leaves gifts and balances as
// they were.
Json buy_gift(Call& call) {
    Json gift = offer_named(call);
    const bool ton = in_ton(call);
    const std::optional<int64_t> offered = price_in(gift, ton);
    if (!offered)
        refuse("STARGIFT_RESELL_CURRENCY_NOT_ALLOWED");
    const int64_t price = *offered;
    check_form(call, price);
    // A balance equal to the price is enough.
    if ((ton ? ton_balance_of(call.me()) : balance_of(call.me())["amount"].get<int64_t>()) < price)
        refuse("BALANCE_TOO_LOW");
    const std::string slug = gift["slug"];
    const Json unconfirmed = call.me().settings.value("unconfirmed_purchases", Json::array());
    // Nothing has moved yet, and trying again gives the same answer for as long as the slug is in
    // the list.
    if (std::ranges::count(unconfirmed, Json(slug)) != 0)
        return make("payments.paymentVerificationNeeded", {{"url", "https://bank.localhost/confirm/" + slug}});

    User& seller = call.world.users.at(gift["owner_id"]["user_id"]);
    // The gift was copied above, so it outlives its removal here. The plain array is fetched
    // because std::erase_if works on that and not on a Json value.
    std::erase_if(seller.settings["gifts"].get_ref<Json::array_t&>(),
                  [&](const Json& owned) { return owned["id"] == gift["id"]; });
    // Without this the gift would be for sale again at once, at the old price, under its new
    // owner.
    gift.erase("resell_amount");
    gift.erase("resale_ton_only");
    call.me().settings["gifts"].push_back(gift);
    // Each balance is read just before it is written. Someone who buys their own gift is therefore
    // credited and then debited on the same balance, and ends where they began.
    if (ton) {
        seller.settings["ton"] = ton_balance_of(seller) + price;
        call.me().settings["ton"] = ton_balance_of(call.me()) - price;
    } else {
        add_stars(call.world, seller, price);
        add_stars(call.world, call.me(), -price);
    }
    return paid(call);
}

// Repeats the check of the top-up, since the client sends the invoice again. Stars are added last,
// after the form, the credentials and a bank's confirmation have had their chance to stop the
// payment.
Json buy_stars(Call& call) {
    const auto [stars, amount] = chosen_topup(call);
    check_form(call, amount);
    check_credentials(call);
    const Json terms = call.me().settings.value("stars_invoice", Json::object());
    if (terms.contains("verification_url"))
        return make("payments.paymentVerificationNeeded", {{"url", terms["verification_url"]}});
    add_stars(call.world, call.me(), stars);
    return paid(call);
}

Json clear_saved_info(Call&) {
    return true; // No card is ever saved.
}

constexpr Method methods[] = {
    {"payments.getStarGifts", get_star_gifts},
    {"payments.getSavedStarGifts", get_saved_gifts},
    {"payments.getResaleStarGifts", get_resale_gifts},
    {"payments.getStarsStatus", get_stars_status},
    {"payments.getStarsTopupOptions", get_topup_options},
    {"payments.getPaymentForm", get_payment_form},
    {"payments.sendStarsForm", buy_gift},
    {"payments.sendPaymentForm", buy_stars},
    {"payments.clearSavedInfo", clear_saved_info},
};

} // namespace

Methods payment_methods() {
    return methods;
}

} // namespace localdc
