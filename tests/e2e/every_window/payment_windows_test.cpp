// The windows of buying: a gift from the colour window's shop, the Stars that it needs, the checkout and a new card.

#include "core/palette.h"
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

namespace {

/// A drawn control of the windows of buying, worked by keys alone: Tab goes on until the ring is round `target`, and
/// Return then does what a click on it would, which shows `then`. Without a target, Return presses the default button.
struct KeyWay {
    const char* name;
    void (*open)(EveryWindowTest&);
    const char* shown;  ///< Once the window is ready.
    const char* target; ///< A text inside the control.
    const char* then;
};

void colour_preview(EveryWindowTest& t) {
    t.from_settings({"My Account"});
    t.wait_until([&t] { return t.has_window("Info"); }, "Info");
    t.click_when_shown("Your Name Color");
    t.wait_until([&t] { return t.has_window("Color preview"); }, "Color preview");
}

const KeyWay key_ways[] = {
    {"gift_card",
     [](EveryWindowTest& t) {
         colour_preview(t);
         t.click_when_shown("Desk Lamp");
     },
     "350", "350", "BUY FOR"},
    {"buy_button",
     [](EveryWindowTest& t) {
         gift_shop(t);
         t.wait_until([&t] { return t.has_window("Send a Gift"); }, "Send a Gift");
     },
     "BUY FOR", "BUY FOR", "Do you want to buy"},
    {"confirm_default",
     [](EveryWindowTest& t) {
         buy(t, {{"BUY FOR", "BUY FOR"}});
     },
     "Do you want to buy", nullptr, "330 Stars Needed"},
    {"stars_package",
     [](EveryWindowTest& t) {
         buy(t, {{"BUY FOR", "BUY FOR"}, {"Do you want to buy", "Buy for"}});
     },
     "500 Stars", "500 Stars", "Payment Method"},
};

class KeysAlone : public EveryWindowTest, public testing::WithParamInterface<std::tuple<KeyWay, bool>> {
protected:
    void SetUp() override {
        seed_buyer(*server.world());
        log_in();
    }

    const KeyWay& way() const { return std::get<0>(GetParam()); }
    bool dark() const { return std::get<1>(GetParam()); }

    /// Accent pixels on the four lines from the middle of `text` out to the window's edges, up to `reach` pixels up
    /// and down: a ring round the control that holds the text crosses each of them.
    std::array<int, 4> accents_round(Rect text, Rect window) {
        const int reach = scaled(160);
        const Rgb accent = draw_color(Slot::accent_in);
        const Point middle = text.center();
        return {count_pixels({middle.x, text.y - reach, 1, reach}, accent),
                count_pixels({middle.x, text.bottom(), 1, reach}, accent),
                count_pixels(Rect::from_edges(window.x, middle.y, text.x, middle.y + 1), accent),
                count_pixels(Rect::from_edges(text.right(), middle.y, window.right(), middle.y + 1), accent)};
    }
};

TEST_P(KeysAlone, TabRingsTheDrawnControlAndReturnActs) {
    set_dark(dark());
    way().open(*this);
    appear(way().shown);
    await_worker();
    if (way().target) {
        const Rect window = front_window_box();
        const Rect text = locate_in(window, way().target).box;
        const std::array<int, 4> before = accents_round(text, window);
        const auto ringed = [&] {
            const std::array<int, 4> now = accents_round(text, window);
            return std::ranges::equal(now, before, std::greater<>());
        };
        for (int turn = 0; turn < 150 && !ringed(); ++turn)
            press_key(RAWKEY_TAB);
        ASSERT_TRUE(ringed()) << way().name << ": Tab never puts the ring round \"" << way().target << '"';
        screenshot(std::string("keys_") + way().name + (dark() ? "_dark" : "_light"));
    }
    press_key(RAWKEY_RETURN);
    await_worker();
    wait_until([&] { return shows(way().then); }, way().then);
}

std::string key_way_name(const testing::TestParamInfo<std::tuple<KeyWay, bool>>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_dark" : "_light");
}

INSTANTIATE_TEST_SUITE_P(Payment, KeysAlone, testing::Combine(testing::ValuesIn(key_ways), testing::Bool()),
                         key_way_name);

/// The same controls with the mouse: a press on one that is dragged off it and released beside it does nothing, and
/// a click on it acts, once the button is up again.
class PressedControl : public KeysAlone {};

TEST_P(PressedControl, ActsOnlyOnAReleaseOverIt) {
    const KeyWay& way = this->way();
    way.open(*this);
    appear(way.shown);
    await_worker();
    const Rect window = front_window_box();
    const Point on = locate_in(window, way.target).box.center();
    mouse_down(on);
    mouse_up(window.origin() + Point{4, 4});
    await_worker();
    advance(1s);
    await_worker();
    EXPECT_FALSE(shows(way.then)) << way.name << ": a release beside \"" << way.target << "\" acts on it";
    mouse_down(on);
    await_worker();
    EXPECT_FALSE(shows(way.then)) << way.name << ": \"" << way.target << "\" acts while the button is down";
    mouse_up(on);
    wait_until([&] { return shows(way.then); }, way.then);
}

const KeyWay pressed_ways[] = {key_ways[0], key_ways[1], key_ways[3]};

INSTANTIATE_TEST_SUITE_P(Payment, PressedControl,
                         testing::Combine(testing::ValuesIn(pressed_ways), testing::Values(false)), key_way_name);

} // namespace
