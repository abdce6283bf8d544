#pragma once

// The program with a card processor of its own, and the gift shop's seeded offers.

#include "e2e/chats/chats_test.h"
#include "gui/app/worker_link.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/chat/view/chat_view.h"
#include "gui/draw/glyph_button.h"
#include "gui/session/account/account.h"
#include "gui/widgets/editor/input_group.h"
#include "gui/windows/checkout/checkout_state.h"
#include "gui/windows/colors/color_preview.h"
#include "gui/windows/gifts/gift_card.h"
#include "gui/windows/gifts/gift_state.h"
#include "gui/windows/gifts/gift_texts.h"
#include "localdc/codec/json.h"
#include "localdc/methods/login.h"
#include "localdc/mtproto/crypto.h"
#include "platform/host/keys.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "support/https/https_server.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using localdc::Json;

inline constexpr std::string_view card_number = "4242424242424242";
inline constexpr std::string_view security_code = "737";
inline constexpr std::string_view granted_token =
    R"({"id":"tok_local_1","object":"token","card":{"brand":"Visa","last4":"4242"}})";
inline constexpr std::string_view wrong_code =
    R"({"error":{"type":"card_error","code":"incorrect_cvc","message":"The code is wrong."}})";

/// The seeded offers of the gift shop, as the worker's list has them.
inline GiftRecord desk_lamp() {
    return {.id = 80'001,
            .gift_id = 70'001,
            .number = 12,
            .title = "Desk Lamp",
            .model_name = "Brass Arm",
            .pattern_name = "Moth",
            .has_backdrop = true,
            .backdrop_name = "Amber Dusk",
            .backdrop_center = 0xC98A3B,
            .backdrop_edge = 0x7A4A1C,
            .backdrop_pattern = 0x7A4A1C,
            .backdrop_text = 0xFFF1D6,
            .resale_stars = 350};
}

inline GiftRecord paper_crane() {
    return {.id = 80'002,
            .gift_id = 70'002,
            .number = 4,
            .title = "Paper Crane",
            .model_name = "Folded Teal",
            .pattern_name = "Wave",
            .has_backdrop = true,
            .backdrop_name = "Harbour",
            .backdrop_center = 0x3B8CA8,
            .backdrop_edge = 0x1E4D63,
            .backdrop_pattern = 0x1E4D63,
            .backdrop_text = 0xE4F6FF,
            .resale_stars = 1'200};
}

inline GiftRecord sea_glass() {
    return {.id = 80'003,
            .gift_id = 70'003,
            .number = 88,
            .title = "Sea Glass",
            .model_name = "Frosted",
            .pattern_name = "Shell",
            .has_backdrop = true,
            .backdrop_name = "Lagoon",
            .backdrop_center = 0x4FB5A0,
            .backdrop_edge = 0x22665A,
            .backdrop_pattern = 0x22665A,
            .backdrop_text = 0xE8FFF9,
            .resale_ton_only = true,
            .resale_ton = 2'500'000'000};
}

/// The program with a card processor of its own on loopback, and an opener that only writes down what it was given.
class PaymentTest : public ChatsTest {
protected:
    PaymentTest() {
        processor.make_trusted();
        ServiceSettings settings = service_settings();
        settings.stripe_host = processor.endpoint();
        settings.opener = host_path("RAM:record-opener");
        set_service_settings(settings);
    }

    void SetUp() override {
        std::filesystem::create_directories(host_path("RAM:"));
        const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >>" + host_path("RAM:opened") + "\n";
        ASSERT_TRUE(write_file("RAM:record-opener", Bytes(script.begin(), script.end())));
        std::filesystem::permissions(host_path("RAM:record-opener"), std::filesystem::perms::owner_all);
        // Only Premium accounts wear gifts.
        server.world()->users.at(buyer).profile["premium"] = true;
        log_in(buyer);
    }
    static std::string opened() {
        std::ifstream file(host_path("RAM:opened"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    void set_stars(localdc::Id user, int64_t stars) { server.world()->users.at(user).settings["stars"] = stars; }
    int64_t stars_of(localdc::Id user) { return server.world()->users.at(user).settings.value("stars", int64_t{0}); }

    bool owns(localdc::Id user, int64_t gift) {
        const Json gifts = server.world()->users.at(user).settings.value("gifts", Json::array());
        return std::ranges::any_of(gifts, [&](const Json& owned) { return owned["id"] == gift; });
    }

    /// As the user finds a gift for sale: the colour window from the account's Info, the gift's tab, its card, and
    /// the button that buys it first.
    void open_gift(const GiftRecord& gift) {
        if (!has_window("Color preview")) {
            // The side menu opens from the folder bar, or without folders from the button above the chats.
            meanwhile([&] { click("My Profile"); });
            if (main_window().menu_button->get(MUIA_ShowMe))
                click(main_window().menu_button);
            else
                click(point_in(main_window().folder_bar_side, 30, 20));
            await([&] { return has_window("Info"); });
            click("Your Name Color");
            await([&] { return has_window("Color preview") && shows("My Gifts"); });
        }
        await([&] { return colorwin_state().gift_types_loaded; });
        // The last tabs lie beyond the window's edge, until the strip is dragged along.
        if (!shows_in(colorwin_part(PartKind::gifts), gift.title.view())) {
            const Point strip = point_in(colorwin_part(PartKind::gifts), 300, 12);
            drag(strip, strip - Point{200, 0});
        }
        click(locate_in(colorwin_part(PartKind::gifts), gift.title.view()).box.center());
        const std::string number = "#" + std::to_string(gift.number);
        await([&] { return shows_in(colorwin_part(PartKind::gifts), number); });
        click(locate_in(colorwin_part(PartKind::gifts), number).box.center());
        await([&] { return colorwin_state().choice.buy_first[0]; });
        click(colorwin_part(PartKind::buttons));
        await([&] { return has_window("Send a Gift"); });
    }

    /// Up to the Stars window, with `stars` on the account.
    void open_stars_window(const GiftRecord& gift, int64_t stars) {
        set_stars(buyer, stars);
        open_gift(gift);
        click("BUY FOR");
        await_text("Do you want to buy");
        click("Buy for");
        await_text("Needed");
    }

    /// The bought gift is worn at once.
    void await_worn(localdc::Id user, int64_t gift) {
        await([&] {
            const Json profile = server.world()->users.at(user).profile;
            return profile.contains("emoji_status")
                   && profile["emoji_status"].value("collectible_id", int64_t{0}) == gift;
        });
    }

    /// What the message view tells the user, perhaps behind the windows.
    std::string notice() { return std::string(main_window().chat_view->get(MUIA_ChatView_Notice)); }

    /// Answers the message box that opens once the text shows, and says so in `told`. The box may wrap a long text.
    void tell_awaited(std::string_view text, bool& told) {
        meanwhile_when([this, start = std::string(text.substr(0, 30))] { return shows(start); },
                       [this, &told] {
                           told = true;
                           press_key(RAWKEY_RETURN);
                       });
    }

    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    InputGroup* card_group(CardField field) { return paywin_state().card.groups[static_cast<size_t>(field)]; }
    TextEdit* card_field(CardField field) { return paywin_state().card.fields[static_cast<size_t>(field)]; }

    /// Every request that reached the messaging service, in words.
    std::string service_heard() {
        std::string all;
        for (const localdc::Request& request : server.requests())
            all += localdc::describe(request.body) + "\n";
        return all;
    }

    size_t requests_of(std::string_view method) { return server.requests(method).size(); }

    HttpsServer processor;
    localdc::Id buyer = robin;
};

/// Noor has a cloud password, and two cards that she saved before.
class SavedCardTest : public PaymentTest {
protected:
    static constexpr localdc::Id noor = localdc::password_account.id;

    SavedCardTest() {
        buyer = noor;
        auto world = server.world();
        world->users.at(noor).settings["saved_cards"] = Json::array(
            {Json{{"id", "card-7"}, {"title", "Visa *4242"}}, Json{{"id", "card-9"}, {"title", "*Master|Card *5555"}}});
    }
};
