#pragma once

// What the benchmarks that start the shipped program share: its screen, a profile with a stored login against the
// local service with 500 chats, and the steps that a user takes in it.

#include "core/service_settings.h"
#include "crypto/dh_group.h"
#include "crypto/master_key.h"
#include "figures.h"
#include "localdc/seed/seed.h"
#include "localdc/world/world.h"
#include "mtproto/handshake.h"
#include "scratch_profile.h"
#include "support/desktop/x_server.h"
#include "support/service/service_test.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

constexpr Size screen_size{1112, 778}; // the main window takes nine tenths of it: 1000 x 700
constexpr Rect chat_rows{130, 130, 150, 200};
constexpr Point search_field{200, 65};
constexpr Point first_result{200, 112};
constexpr Point message_view{500, 300};
constexpr Rect message_area{340, 100, 700, 600};
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t bare_screen = 0x000000;

/// Each has pictures: avatars, photos, an album, a sticker.
constexpr const char* chats_with_pictures[] = {"Maya",  "Weekend", "Sam",     "Family", "Field",
                                               "Elena", "Jonas",   "Weather", "Noor",   "Kenji"};
/// No picture has been asked for in this while.
constexpr auto pictures_settled = std::chrono::milliseconds(1500);

constexpr int messages_to_load = 1000;
/// Messages that the service pushes to the program before the long chat is opened.
constexpr int messages_pushed = 7;

inline void await(const std::function<bool()>& condition) {
    VERIFY(eventually_true(condition), "The program did not get there");
}

/// A stored login in the profile as a login and the sessions after it leave it: with the key of the main data centre,
/// the service's Diffie-Hellman group checked once, in the key exchange that made the key, and kept, and the keys of
/// the data centres that pictures came from. A key exchange with one of those happens once in a profile's life; the
/// starts measured here are cut short before any picture comes, so that one would otherwise fall into whichever run
/// first shows one.
inline void store_login(localdc::Server& server) {
    store_session(server, localdc::first_account.id);
    store_media_sessions(server, localdc::first_account.id);
    dh_group_forget_verdicts(); // those of another profile
    MtpConnection connection;
    NewAuthorisation unused;
    VERIFY(mtp_connect(connection, "127.0.0.1", server.port()) == ConnectResult::connected, "No connection");
    VERIFY(tg_handshake(connection, crypto_load_rsa_key(service_settings().rsa_key_pem).value(), localdc::default_dc,
                        unused)
               == HandshakeResult::ok,
           "The key exchange failed");
    mtp_close(connection);
    store_key_close();
}

class ProgramSession {
protected:
    ProgramSession() {
        use_local_service(m_server);
        store_login(m_server);
    }

    static constexpr size_t row_pixels = chat_rows.width * chat_rows.height;

    bool shows_window() const { return m_desktop.count_pixels(chat_rows, white) > row_pixels / 2; }

    /// Avatars and titles cover more than a tenth of the rows.
    bool shows_chats() const {
        const size_t blank = m_desktop.count_pixels(chat_rows, white);
        return blank > row_pixels / 2 && blank < row_pixels * 9 / 10;
    }

    void await_bare_screen() const {
        await([&] { return m_desktop.count_pixels(chat_rows, bare_screen) == row_pixels; });
    }

    int messages_asked_for() const {
        int count = 0;
        for (const localdc::Request& request : m_server.requests("messages.getHistory"))
            count += request.body["limit"].get<int>();
        return count;
    }

    /// The seconds from the service's taking each of `messages_pushed` messages until its chat's row shows it.
    std::vector<double> push_messages() {
        std::vector<double> times;
        for (int run = 0; run < messages_pushed; ++run) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::vector<uint32_t> before = m_desktop.pixels(chat_rows);
            times.push_back(seconds_of([&] {
                m_server.world()->send_text(localdc::second_account.id, localdc::first_account.id, std::to_string(run));
                await([&] { return m_desktop.pixels(chat_rows) != before; });
            }));
        }
        return times;
    }

    /// `mark` hears where each step begins.
    void open_long_chat(const std::function<void(const char*)>& mark = [](const char*) {}) {
        XServer::focus_window("Corvalen");
        mark("search");
        XServer::click(search_field);
        XServer::type("Jonas");
        m_server.forget_requests();
        mark("open chat");
        XServer::click(first_result);
        await([&] {
            XServer::wheel_up(message_view, 100);
            return messages_asked_for() >= messages_to_load;
        });
        mark("all asked for");
    }

    void open_chat(const std::string& title) {
        XServer::click(search_field);
        XServer::press("ctrl+a");
        XServer::type(title);
        XServer::click(first_result);
    }

    /// Each in turn, until the pictures that it shows have come.
    void open_chats_with_pictures() {
        XServer::focus_window("Corvalen");
        for (const char* title : chats_with_pictures) {
            const std::vector<uint32_t> before = m_desktop.pixels(message_area);
            open_chat(title);
            await([&] { return m_desktop.pixels(message_area) != before; });
            await_pictures_settled();
        }
    }

    /// Until no picture has been asked for in a while.
    void await_pictures_settled() {
        size_t asked = m_server.requests("upload.getFile").size();
        auto quiet_since = std::chrono::steady_clock::now();
        await([&] {
            const size_t now_asked = m_server.requests("upload.getFile").size();
            if (std::exchange(asked, now_asked) != now_asked)
                quiet_since = std::chrono::steady_clock::now();
            return std::chrono::steady_clock::now() - quiet_since > pictures_settled;
        });
    }

    const ScratchProfile m_profile;
    XServer m_desktop{screen_size};
    localdc::Server m_server{{.population = localdc::Population::seeded, .chats = 500}};
};
