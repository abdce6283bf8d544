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
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Payment, EveryWindow, testing::ValuesIn(ways), way_name);
