// The windows of buying: a gift from the colour window's shop, the Stars that it needs, the checkout and a new card.

#include "e2e/every_window/every_window.h"

namespace {

/// Robin has Premium and 20 Stars, too few for any gift on sale.
void seed_buyer(localdc::World& world) {
    localdc::User& robin = world.users.at(world.named("Robin Hale"));
    robin.profile["premium"] = true;
    robin.settings["stars"] = 20;
}

void gift_shop(EveryWindowTest& t) {
    t.from_settings({"My Account"});
    t.wait_until([&t] { return t.has_window("Info"); }, "Info");
    t.click_when_shown("Your Name Color");
    t.wait_until([&t] { return t.has_window("Color preview"); }, "Color preview");
    t.click_when_shown("Desk Lamp");
    // A gift on sale is worn in the preview; the button then buys it first.
    t.appear("350");
    const Rect price = t.locate("350").box;
    t.click(Point{price.center().x, price.y - 50});
    t.click_when_shown("BUY FOR");
}

/// Each step once the window before it shows its text and what is clicked, and the worker has done the rest: the Stars
/// window shows what is missing at once and its packages when the service has named them.
void buy(EveryWindowTest& t, std::initializer_list<std::pair<std::string_view, std::string_view>> steps) {
    gift_shop(t);
    t.wait_until([&t] { return t.has_window("Send a Gift"); }, "Send a Gift");
    for (const auto& [shown, clicked] : steps) {
        t.appear(shown);
        t.appear(clicked);
        t.await_worker();
        t.click(t.locate(clicked).box.center());
    }
}

/// The seller asks more, or again less, for the lamp than the shop showed.
void raise_the_lamps_price(EveryWindowTest& t, int32_t by) {
    const auto world = t.server.world();
    for (auto& [id, user] : world->users) {
        for (localdc::Json& gift : user.settings["gifts"]) {
            if (gift.value("id", int64_t{0}) == 80'001)
                gift["resell_amount"][0]["amount"] = gift["resell_amount"][0].value("amount", 0) + by;
        }
    }
}

const Way ways[] = {
    {"send_gift", "Send a Gift", gift_shop, nullptr, seed_buyer},
    // The question and the Stars window have no title of their own.
    {"gift_confirm", "",
     [](EveryWindowTest& t) {
         buy(t, {{"BUY FOR", "BUY FOR"}});
     },
     nullptr, seed_buyer},
    {"stars", "",
     [](EveryWindowTest& t) {
         buy(t, {{"BUY FOR", "BUY FOR"}, {"Do you want to buy", "Buy for"}});
     },
     nullptr, seed_buyer},
    {"checkout", "Checkout (Test)",
     [](EveryWindowTest& t) {
         buy(t, {{"BUY FOR", "BUY FOR"}, {"Do you want to buy", "Buy for"}, {"330 Stars Needed", "500 Stars"}});
     },
     nullptr, seed_buyer},
    {"new_card", "New Card (Test)",
     [](EveryWindowTest& t) {
         buy(t, {{"BUY FOR", "BUY FOR"},
                 {"Do you want to buy", "Buy for"},
                 {"330 Stars Needed", "500 Stars"},
                 {"Payment Method", "Pay 11"}});
     },
     nullptr, seed_buyer},
    {"gift_price_change", "Price change!",
     [](EveryWindowTest& t) {
         gift_shop(t);
         t.wait_until([&t] { return t.has_window("Send a Gift"); }, "Send a Gift");
         raise_the_lamps_price(t, 50);
         t.appear("BUY FOR");
         t.click(t.locate("BUY FOR").box.center());
         t.appear("Do you want to buy");
         t.click(t.locate("Buy for").box.center());
         t.wait_until([&t] { return t.has_window("Price change!"); }, "Price change!");
         raise_the_lamps_price(t, -50); // for the other look's pass
     },
     nullptr,
     [](localdc::World& world) {
         seed_buyer(world);
         world.users.at(world.named("Robin Hale")).settings["stars"] = 2'000;
     }},
    // Done on a card without its country opens the list, when the processor asks for one.
    {"card_country", "Select Country",
     [](EveryWindowTest& t) {
         buy(t, {{"BUY FOR", "BUY FOR"},
                 {"Do you want to buy", "Buy for"},
                 {"330 Stars Needed", "500 Stars"},
                 {"Payment Method", "Pay 11"}});
         t.appear("Card Number");
         t.type("4242424242424242");
         t.press_key(RAWKEY_TAB);
         t.type("1239"); // a whole date moves on to the code
         t.type("737");
         t.click(t.locate("DONE").box.center());
     },
     nullptr,
     [](localdc::World& world) {
         seed_buyer(world);
         world.users.at(world.named("Robin Hale")).settings["processor_parameters"] =
             R"({"publishable_key":"pk_test_local","need_country":true})";
     }},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Payment, EveryWindow, testing::ValuesIn(ways), way_name);
