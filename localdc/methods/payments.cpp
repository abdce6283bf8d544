// Stars and collectible gifts. An account keeps "stars" and "gifts" in its settings; a gift with a "resell_amount" is
// for sale.

#include "localdc/methods/call.h"

namespace localdc {
namespace {

/// Stars for euro cents.
constexpr std::pair<int64_t, int64_t> topup_prices[] = {{100, 229}, {250, 569}, {500, 1129}, {1000, 2259}};
constexpr std::string_view topup_currency = "EUR";

Json balance_of(const User& user) {
    return make("starsAmount", {{"amount", user.settings.value("stars", int64_t{0})}});
}

void add_stars(World& world, User& user, int64_t stars) {
    user.settings["stars"] = user.settings.value("stars", int64_t{0}) + stars;
    world.notify(user.id, make("updateStarsBalance", {{"balance", balance_of(user)}}));
}

Json gifts_of(const User& owner) {
    Json gifts = owner.settings.value("gifts", Json::array());
    for (Json& gift : gifts)
        gift["owner_id"] = make("peerUser", {{"user_id", owner.id}});
    return gifts;
}

int64_t price_of(const Json& offer) {
    return offer["resell_amount"][0]["amount"];
}

/// Cheapest first.
std::vector<Json> offers(const World& world) {
    std::vector<Json> found;
    for (const auto& [id, user] : world.users) {
        for (const Json& gift : gifts_of(user)) {
            if (has(gift, "resell_amount"))
                found.push_back(gift);
        }
    }
    std::ranges::stable_sort(found, {}, price_of);
    return found;
}

Json offer_named(const Call& call) {
    for (const Json& offer : offers(call.world)) {
        if (offer["slug"] == call["invoice"].value("slug", ""))
            return offer;
    }
    refuse("STARGIFT_SLUG_INVALID");
}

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

Json get_star_gifts(Call& call) {
    std::map<Id, Json> kinds;
    for (const Json& offer : offers(call.world)) {
        const Json kind = make("starGift", {{"id", offer["gift_id"]},
                                            {"title", offer["title"]},
                                            {"sticker", offer["attributes"][0]["document"]},
                                            {"resell_min_stars", price_of(offer)}});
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
    if (const auto owner = call.world.users.find(call.peer()); owner != call.world.users.end()) {
        for (const Json& gift : gifts_of(owner->second))
            saved.push_back(make("savedStarGift", {{"gift", gift}}));
    }
    return page_of(call, "payments.savedStarGifts", saved);
}

Json get_resale_gifts(Call& call) {
    std::vector<Json> gifts = offers(call.world);
    std::erase_if(gifts, [&](const Json& offer) { return offer["gift_id"] != call["gift_id"]; });
    return page_of(call, "payments.resaleStarGifts", gifts);
}

Json get_stars_status(Call& call) {
    return make("payments.starsStatus",
                {{"balance", call.has("ton") ? make("starsTonAmount") : balance_of(call.me())}});
}

Json get_topup_options(Call&) {
    Json options = Json::array();
    for (const auto& [stars, amount] : topup_prices)
        options.push_back(
            make("starsTopupOption", {{"stars", stars}, {"currency", topup_currency}, {"amount", amount}}));
    return options;
}

Json invoice_over(std::string_view currency, const Json& label, int64_t amount) {
    const Json price = make("labeledPrice", {{"label", label}, {"amount", amount}});
    return make("invoice", {{"test", true}, {"currency", currency}, {"prices", Json::array({price})}});
}

/// A form's id is its price, which is thereby what the payer has agreed to.
void check_form(const Call& call, int64_t price) {
    if (call["form_id"] != price)
        refuse("FORM_EXPIRED");
}

std::pair<int64_t, int64_t> chosen_topup(const Call& call) {
    const Json purpose = call["invoice"].value("purpose", Json::object());
    const std::pair choice{purpose.value("stars", int64_t{0}), purpose.value("amount", int64_t{0})};
    if (std::ranges::count(topup_prices, choice) == 0 || purpose.value("currency", "") != topup_currency)
        refuse("PURPOSE_INVALID");
    return choice;
}

Json get_payment_form(Call& call) {
    if (has(call["invoice"], "slug")) {
        const Json offer = offer_named(call);
        return make("payments.paymentFormStarGift",
                    {{"form_id", price_of(offer)}, {"invoice", invoice_over("XTR", offer["title"], price_of(offer))}});
    }
    const auto [stars, amount] = chosen_topup(call);
    const std::string title = std::to_string(stars) + " Stars";
    return make("payments.paymentForm",
                {{"form_id", amount},
                 {"title", title},
                 {"invoice", invoice_over(topup_currency, title, amount)},
                 {"native_provider", "stripe"},
                 {"native_params", make("dataJSON", {{"data", R"({"publishable_key":"pk_test_local"})"}})}});
}

Json paid(const Call& call) {
    return make("payments.paymentResult", {{"updates", call.updates()}});
}

Json buy_gift(Call& call) {
    Json gift = offer_named(call);
    const int64_t price = price_of(gift);
    check_form(call, price);
    if (balance_of(call.me())["amount"] < price)
        refuse("BALANCE_TOO_LOW");

    User& seller = call.world.users.at(gift["owner_id"]["user_id"]);
    std::erase_if(seller.settings["gifts"].get_ref<Json::array_t&>(),
                  [&](const Json& owned) { return owned["id"] == gift["id"]; });
    gift.erase("resell_amount");
    call.me().settings["gifts"].push_back(gift);
    add_stars(call.world, seller, price);
    add_stars(call.world, call.me(), -price);
    return paid(call);
}

/// Any credentials will do.
Json buy_stars(Call& call) {
    const auto [stars, amount] = chosen_topup(call);
    check_form(call, amount);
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
