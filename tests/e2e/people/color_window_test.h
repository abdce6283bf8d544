/*
 * Makes the first account Premium before it logs in, then gives tests a route through the menus to
 * its colour window.
 */
#pragma once

#include "e2e/people/people_test.h"

/// A Premium account, logged in, that opens its own colour window from Settings.
class ColorWindowTest : public PeopleTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            world->users.at(localdc::first_account.id).profile["premium"] = true;
        }
        log_in();
    }

    void open_colors() {
        // Queued before the click below, which brings up the menu that holds Settings.
        meanwhile([&] { click("Settings"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        await([&] { return has_window("Settings"); });
        click("My Account");
        await([&] { return has_window("Info"); });
        click("Your Name Color");
        await([&] { return has_window("Color preview") && shows("APPLY STYLE"); });
    }
};
