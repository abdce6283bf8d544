#include "../messages/messages_test.h"
#include "api/countries.h"
#include "api/media_sending.h"
#include "crypto/guarded_file.h"
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"
#include "localdc/seed/assets.h"
#include "mtproto/app_settings.h"
#include "mtproto/input_peer.h"
#include "picture/jpeg_encoder.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "worker/outbox/drafts.h"
#include "worker/outbox/edits.h"
#include "worker/outbox/outbox.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/places.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/records/storage.h"
#include "worker/protocol/sending.h"
#include "worker/protocol/stickers.h"
#include "worker/registry.h"
#include "worker/session/keep_alive.h"
#include "worker/session/session.h"

#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace {

using localdc::Mishap;

/// The draft that the service keeps of Robin's chat with Sam; empty for none.
std::string robins_draft_for_sam(localdc::TestServer& server) {
    const Json draft = server.world()->users.at(localdc::first_account.id).dialogs.at(localdc::second_account.id).draft;
    return draft.is_object() ? draft.value("message", "") : "";
}

/// Adds a set of two stickers to the service's world, with a GIF that the GIF search finds.
StickerSetRow add_stickers_and_a_gif(localdc::TestServer& server) {
    const localdc::Picture thumb{"m", 64, 64, "thumb"};
    auto world = server.world();
    const Json attribute =
        make("documentAttributeSticker", {{"alt", "🦉"}, {"stickerset", make("inputStickerSetEmpty")}});
    std::vector<localdc::Id> stickers;
    for (int i = 0; i < 2; ++i)
        stickers.push_back(world->add_document("bytes", "image/webp", Json::array({attribute}), {&thumb, 1}));
    world->add_document("bytes", "video/mp4",
                        {make("documentAttributeVideo", {{"w", 320}, {"h", 200}}), make("documentAttributeAnimated"),
                         make("documentAttributeFilename", {{"file_name", "owl.mp4"}})},
                        {&thumb, 1});
    world->add_user({{"first_name", "GIFs"}, {"username", "gif"}});
    StickerSetRow row;
    row.id = ++world->last_id;
    row.access_hash = localdc::access_hash_of(row.id);
    world->sticker_sets[row.id] = {
        make("stickerSet",
             {{"id", row.id}, {"access_hash", row.access_hash}, {"title", "Owls"}, {"short_name", "Owls"}}),
        stickers};
    return row;
}

class Outbox : public MessagesTest {
protected:
    Outbox() { meet_sam(); }
    ~Outbox() override { stop_worker(); } // before `round_end_call` goes

    /// The texts of Robin's messages to Sam that the service has.
    std::vector<std::string> at_the_service() {
        std::vector<std::string> texts;
        const auto world = server.world();
        for (const int32_t id : world->history(robin, sam)) {
            const localdc::Message& message = world->message_at(robin, sam, id);
            if (message.from == robin)
                texts.push_back(message.content.value("message", ""));
        }
        return texts;
    }

    /// The next state that the outbox shows of a message.
    CVChatMsg await_shown() { return await_message(WEVT_OUTBOX_MESSAGE); }

    /// Sends a text, which is shown as sending at once.
    int32_t send_text_now(std::string_view text) {
        send(WCMD_SEND_MESSAGE, chat, 0, text);
        const CVChatMsg shown = await_shown();
        EXPECT_EQ(shown.send_state, SendState::sending);
        EXPECT_EQ(shown.text, text);
        EXPECT_TRUE(shown.is_outgoing());
        EXPECT_LT(shown.id, 0);
        return shown.id;
    }

    /// An album's messages go under its id and those below it.
    void await_sent(int32_t id, int32_t messages = 1) {
        for (int32_t index = 0; index < messages; ++index) {
            const Event sent = await(WEVT_OUTBOX_SENT);
            EXPECT_EQ(sent.b, id - index);
            EXPECT_EQ(sent.a, chat);
        }
    }

    /// Of each of Robin's messages to Sam that the service has, its caption and the album it belongs to, if any.
    std::vector<std::pair<std::string, int64_t>> media_at_the_service() {
        std::vector<std::pair<std::string, int64_t>> found;
        const auto world = server.world();
        for (const int32_t id : world->history(robin, sam)) {
            const localdc::Message& message = world->message_at(robin, sam, id);
            if (message.from == robin && message.content.contains("media"))
                found.emplace_back(message.content.value("message", ""), message.content.value("grouped_id", 0LL));
        }
        return found;
    }

    static std::string write_picture(const std::string& path) {
        const auto photo = std::ranges::find_if(
            localdc::asset_table, [](const localdc::Asset& asset) { return asset.bytes.starts_with("\xFF\xD8"); });
        EXPECT_TRUE(write_file(path, bytes_of(photo->bytes)));
        return path;
    }

    /// Sends a picture or an album, which is shown as sending at once: an album as a message for each picture, which
    /// share their album, and the last of which has the caption. The id of the first.
    int32_t send_pictures_now(const std::vector<std::string>& paths, const std::string& caption) {
        if (paths.size() == 1)
            send_data(WCMD_SEND_FILE, chat, 0, attach(std::string(caption)), paths.front());
        else
            send_data(WCMD_SEND_ALBUM, chat, 0, attach(AlbumRequest{paths, caption}));
        std::vector<CVChatMsg> shown;
        for (size_t index = 0; index < paths.size(); ++index) {
            shown.push_back(await_shown());
            EXPECT_EQ(shown.back().send_state, SendState::sending);
            EXPECT_EQ(shown.back().id, shown.front().id - static_cast<int32_t>(index));
            EXPECT_EQ(shown.back().album_key, shown.front().album_key);
            EXPECT_EQ(shown.back().text, index + 1 == paths.size() ? caption : "");
        }
        EXPECT_EQ(shown.front().album_key != 0, paths.size() > 1);
        EXPECT_LT(shown.front().id, 0);
        return shown.front().id;
    }

    /// The stickers of a new set and a GIF, as the picker has them.
    std::pair<std::vector<DocHandle>, DocHandle> stickers_and_a_gif() {
        const StickerSetRow set = add_stickers_and_a_gif(server);
        send_data(WCMD_STICKER_SETS, StickerOp::set_contents, 0, attach(StickerRequest{.set = set}));
        const std::vector<DocHandle> stickers = await(WEVT_SAVED_GIFS).record<StickerDocList>().documents;
        send_data(WCMD_STICKER_SETS, StickerOp::search_gifs, 0, attach(StickerRequest{.query = "owl"}));
        const std::vector<DocHandle> gifs = await(WEVT_SAVED_GIFS).record<StickerDocList>().documents;
        EXPECT_EQ(stickers.size(), 2U);
        EXPECT_EQ(gifs.size(), 1U);
        return {stickers, gifs.at(0)};
    }

    void go_offline() {
        server.faults()->refuse_connections = true;
        server.drop_connections();
        EXPECT_EQ(await(WEVT_CONNECTION).a, 0);
    }

    Event await_transfer() {
        return await(WEVT_PROGRESS, [](const Event& event) { return event.b >= transfer_done; });
    }

    void extend_worker(WorkerRegistry& registry) override {
        registry.on_round_end.add([this] {
            if (const std::function<void()> call = std::exchange(round_end_call, {}))
                call();
        });
    }

    /// Made once by the worker at the end of the round in which a job of the test sets it, after that job, as the
    /// worker's own calls at the end of a round are made. Only the worker's thread touches it.
    std::function<void()> round_end_call;
};

TEST_F(Outbox, AMessageWrittenWhileTheServiceRefusesConnectionsGoesWhenItIsBack) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 0);
    const int32_t id = send_text_now("Written offline");
    settle();
    EXPECT_THAT(at_the_service(), testing::IsEmpty());

    server.faults()->refuse_connections = false;
    tick();
    await_sent(id);
    EXPECT_THAT(at_the_service(), ElementsAre("Written offline"));
    EXPECT_FALSE(file_exists(outbox_file));
}

/// A place sent offline is shown as sending at once and goes, once, when the service is back. One that the service
/// refuses, as a venue and then as a plain point, is marked failed and told with the reason; Retry sends it.
TEST_F(Outbox, APlaceWaitsOfflineAndARefusedOneIsToldAndCanBeRetried) {
    go_offline();
    send_data(WCMD_SEND_LOCATION, chat, 0, attach(PlaceEntry{47.5, -8.25, 0, {}, "The Hut", "Ridge Road 1"}));
    const CVChatMsg waiting = await_shown();
    EXPECT_EQ(waiting.send_state, SendState::sending);
    EXPECT_EQ(waiting.special_kind, SpecialKind::place);
    EXPECT_THAT(waiting.link, testing::EndsWith("/maps?q=47.500000,-8.250000&ll=47.500000,-8.250000&z=16"));
    settle();
    EXPECT_THAT(media_at_the_service(), testing::IsEmpty());
    server.faults()->refuse_connections = false;
    tick();
    await_sent(waiting.id);
    EXPECT_EQ(media_at_the_service().size(), 1U);

    server.fail_next("messages.sendMedia", {403, "CHAT_WRITE_FORBIDDEN"}, 2);
    send_data(WCMD_SEND_LOCATION, chat, 0, attach(PlaceEntry{1.5, 2.5, 0, {}, "Gate", {}}));
    const int32_t refused = await_shown().id;
    const Event told = await(WEVT_LOCATION_FAILED);
    EXPECT_EQ(std::pair(told.a, told.text), std::pair(chat, std::string("CHAT_WRITE_FORBIDDEN")));
    const CVChatMsg failed = await_shown();
    EXPECT_EQ(std::pair(failed.id, failed.send_state), std::pair(refused, SendState::failed));
    EXPECT_EQ(media_at_the_service().size(), 1U);

    send(WCMD_OUTBOX_RETRY, chat, refused);
    EXPECT_EQ(await_shown().send_state, SendState::sending);
    await_sent(refused);
    EXPECT_EQ(media_at_the_service().size(), 2U);
    const auto requests = server.requests("messages.sendMedia");
    ASSERT_EQ(requests.size(), 4U);
    EXPECT_EQ(requests[1].body["media"]["_"], "inputMediaVenue");
    EXPECT_EQ(requests[2].body["media"]["_"], "inputMediaGeoPoint");
    EXPECT_EQ(requests[3].body["random_id"], requests[1].body["random_id"]);
    EXPECT_FALSE(file_exists(outbox_file));
}

TEST_F(Outbox, ASendDoesNotWaitForTheBackOff) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 0);
    server.faults()->refuse_connections = false;
    await_sent(send_text_now("Right away"));
    EXPECT_THAT(at_the_service(), ElementsAre("Right away"));
}

/// A slow service holds no send back behind a typing notice or a draft that it has not answered yet. A draft that the
/// send of its chat overtakes, taken from the port with it, never goes; one that had gone is replaced by the message
/// at the service. Either way the chat is left with the message and without that draft.
TEST_F(Outbox, UnansweredNoticesHoldNoSendBack) {
    constexpr std::string_view text = "A whole thought";
    std::vector<std::string> sent;
    for (const bool draft_gone_first : {true, false}) {
        SCOPED_TRACE(draft_gone_first ? "the draft had gone" : "taken together");
        const size_t saves = server.requests("messages.saveDraft").size();
        server.mishandle_next("messages.setTyping", Mishap::hold_answer);
        server.mishandle_next("messages.saveDraft", Mishap::hold_answer);
        const auto write = [&] {
            send(WCMD_SET_TYPING, chat, 1);
            send(WCMD_SAVE_DRAFT, chat, 0, "Half a thou");
        };
        sent.emplace_back(text);
        int32_t id = 0;
        if (draft_gone_first) {
            write();
            ASSERT_TRUE(server.wait_for("messages.saveDraft", saves + 1));
            id = send_text_now(text);
        } else {
            // Put in the port from the worker's own thread, at the end of a round: all three are there when it takes
            // the first, as they are when they come while it is busy, and the send is taken during that one's wait.
            in_worker([&] {
                write();
                send(WCMD_SEND_MESSAGE, chat, 0, text);
            });
            const CVChatMsg shown = await_shown();
            EXPECT_EQ(std::pair(shown.text, shown.send_state), std::pair(std::string(text), SendState::sending));
            id = shown.id;
        }
        await_sent(id);
        EXPECT_EQ(at_the_service(), sent);
        EXPECT_EQ(status_log().find("rc="), std::string::npos) << status_log(); // no notice has run out of time
        settle();
        EXPECT_EQ(server.requests("messages.saveDraft").size(), saves + (draft_gone_first ? 1 : 0));
        EXPECT_EQ(robins_draft_for_sam(server), "");

        server.release_answers();
        settle();
        EXPECT_EQ(robins_draft_for_sam(server), "");
        for (const Event& shown : take_all(WEVT_DRAFT))
            EXPECT_NE(shown.text, "Half a thou");
        EXPECT_FALSE(guarded_file_exists(drafts_file));
    }
}

/// A text written during a call that no command of the user's began (here a draft kept offline going once the
/// service is back) goes as soon as that call is over, not only at the next keep-alive.
TEST_F(Outbox, AMessageWrittenDuringACallOfItsOwnGoesWhenTheCallEnds) {
    go_offline();
    send(WCMD_SAVE_DRAFT, chat, 0, "Half a thought");
    settle();
    clock.set_pace(ManualClock::Pace::frozen); // no keep-alive comes to send it later
    server.mishandle_next("messages.saveDraft", Mishap::hold_answer);
    server.faults()->refuse_connections = false;
    clock.advance(keep_alive_period);
    ASSERT_TRUE(server.wait_for("messages.saveDraft"));
    const int32_t id = send_text_now("Written meanwhile");
    server.release_answers();
    ASSERT_TRUE(server.wait_for("messages.sendMessage")) << "it waits for the next keep-alive";
    await_sent(id);
    EXPECT_THAT(at_the_service(), ElementsAre("Written meanwhile"));
}

/// The same for a call at the end of a round (here the calling codes loaded), after which the worker would otherwise
/// wait for a signal that the text, taken during the call, has already used up.
TEST_F(Outbox, AMessageWrittenDuringACallAtTheEndOfARoundGoesWhenTheCallEnds) {
    clock.set_pace(ManualClock::Pace::frozen); // no keep-alive comes to send it later
    server.mishandle_next("help.getCountriesList", Mishap::hold_answer);
    const size_t asked = server.requests("help.getCountriesList").size();
    in_worker([&] { round_end_call = [] { api_help_get_countries_list_text(main_connection()); }; });
    ASSERT_TRUE(server.wait_for("help.getCountriesList", asked + 1));
    const int32_t id = send_text_now("Written meanwhile");
    server.release_answers();
    ASSERT_TRUE(server.wait_for("messages.sendMessage")) << "it waits for the next keep-alive";
    await_sent(id);
    EXPECT_THAT(at_the_service(), ElementsAre("Written meanwhile"));
}

/// The texts that an image of `outbox.bin` holds.
std::vector<std::string> texts_in(const std::optional<Bytes>& image) {
    std::vector<std::string> texts;
    const auto entries = image ? wk_outbox_decode(*image) : std::nullopt;
    for (const OutboxEntry& entry : entries.value_or(std::vector<OutboxEntry>{}))
        texts.push_back(entry.text);
    return texts;
}

/// The texts that `outbox.bin` holds, as a kill would leave them.
std::vector<std::string> kept_texts() {
    return texts_in(read_file(outbox_file, 1 << 20));
}

/// What is written while a send waits for its answer is kept and shown at once, and goes after it, in its order. A
/// typing notice that it overtakes is stale, and is dropped.
TEST_F(Outbox, AMessageWrittenWhileASendWaitsIsKeptAndShownAtOnce) {
    server.mishandle_next("messages.sendMessage", Mishap::hold_answer);
    const int32_t first = send_text_now("First");
    ASSERT_TRUE(server.wait_for("messages.sendMessage"));
    send(WCMD_SET_TYPING, chat, 1);
    const int32_t second = send_text_now("Second");
    EXPECT_LT(second, first);
    EXPECT_THAT(kept_texts(), ElementsAre("First", "Second"));
    EXPECT_EQ(status_log().find("keine Antwort"), std::string::npos); // the first one's call still waits

    server.release_answers();
    await_sent(first);
    await_sent(second);
    EXPECT_THAT(at_the_service(), ElementsAre("First", "Second"));
    EXPECT_TRUE(server.requests("messages.setTyping").empty());
    EXPECT_FALSE(file_exists(outbox_file));
}

/// A start while the service is down keeps the stored session and tries again on the reconnect ladder; the chat list
/// comes, and what waits in the outbox goes, once the service is back.
TEST_F(Outbox, AStartWhileTheServiceIsDownConnectsWhenItIsBack) {
    go_offline();
    const int32_t id = send_text_now("Waiting through a restart");
    stop_worker();

    start_worker();
    send(WCMD_SESSION_START);
    EXPECT_NE(await(WEVT_CONNECTED).rc, 0);
    await_status("Warm-Start");
    clock.advance(2s);
    await_status("Warm-Start"); // tried again, still down
    server.faults()->refuse_connections = false;
    clock.advance(1s);
    EXPECT_EQ(await(WEVT_CONNECTED).rc, 0);
    EXPECT_EQ(await_shown().id, id);
    await_sent(id);
    EXPECT_THAT(at_the_service(), ElementsAre("Waiting through a restart"));
    EXPECT_EQ(take_all(WEVT_CONNECTION).back().a, 1);
}

/// What is chosen for the next message, such as a date to schedule it for, is not the waiting messages' to take.
TEST_F(Outbox, AWaitingMessageKeepsToItsOwnOptions) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 0);
    const int32_t id = send_text_now("Plain and now");
    const auto later = static_cast<int32_t>(current_unix_seconds() + 3600);
    send(WCMD_SET_SEND_OPTIONS, 1, later);
    settle();

    server.faults()->refuse_connections = false;
    tick();
    await_sent(id);
    const Json waiting = server.last_request("messages.sendMessage");
    EXPECT_FALSE(waiting.contains("schedule_date"));
    EXPECT_FALSE(waiting.value("silent", false));

    send(WCMD_SEND_MESSAGE, chat, 0, "Scheduled");
    settle();
    EXPECT_EQ(server.last_request("messages.sendMessage").value("schedule_date", 0), later);
}

/// Each mishap costs the request or its answer once; the message still arrives, and only once.
TEST_F(Outbox, ALostRequestOrAnswerIsSentAgainWithoutDoubling) {
    for (const Mishap mishap : {Mishap::drop_before, Mishap::drop_after, Mishap::ignore}) {
        SCOPED_TRACE(static_cast<int>(mishap));
        const size_t before = at_the_service().size();
        const size_t requests = server.requests("messages.sendMessage").size();
        server.mishandle_next("messages.sendMessage", mishap);
        const int32_t id = send_text_now("Mishap " + std::to_string(static_cast<int>(mishap)));
        if (mishap == Mishap::ignore) {
            ASSERT_TRUE(server.wait_for("messages.sendMessage", requests + 1));
            clock.advance(11s); // the answer's time runs out
        }
        await_sent(id);
        EXPECT_EQ(at_the_service().size(), before + 1);
        EXPECT_GE(server.requests("messages.sendMessage").size(), requests + 2);
    }
    const auto requests = server.requests("messages.sendMessage");
    EXPECT_EQ(requests[0].body["random_id"], requests[1].body["random_id"]);
}

TEST_F(Outbox, AMessageWhoseAnswerNeverCameIsSentAfterARestart) {
    server.mishandle_next("messages.sendMessage", Mishap::hold_answer);
    const int32_t id = send_text_now("Before the crash");
    ASSERT_TRUE(server.wait_for("messages.sendMessage"));
    EXPECT_TRUE(file_exists(outbox_file));
    stop_worker();
    server.release_answers();

    log_in();
    const CVChatMsg shown = await_shown();
    EXPECT_EQ(shown.id, id);
    EXPECT_EQ(shown.text, "Before the crash");
    await_sent(id);
    EXPECT_THAT(at_the_service(), ElementsAre("Before the crash"));
    const auto requests = server.requests("messages.sendMessage");
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].body["random_id"], requests[1].body["random_id"]);
}

TEST_F(Outbox, ARefusedMessageIsMarkedAndCanBeRetriedOrDeleted) {
    server.fail_next("messages.sendMessage", {400, "CHAT_WRITE_FORBIDDEN"});
    const int32_t first = send_text_now("Refused once");
    EXPECT_EQ(await_shown().send_state, SendState::failed);
    server.fail_next("messages.sendMessage", {400, "CHAT_WRITE_FORBIDDEN"});
    const int32_t second = send_text_now("Refused and dropped");
    EXPECT_EQ(await_shown().send_state, SendState::failed);

    // A failed one survives a restart as failed, and is not sent by itself.
    stop_worker();
    log_in();
    EXPECT_EQ(await_shown().send_state, SendState::failed);
    EXPECT_EQ(await_shown().send_state, SendState::failed);
    settle();
    EXPECT_THAT(at_the_service(), testing::IsEmpty());

    send(WCMD_OUTBOX_RETRY, chat, first);
    const CVChatMsg again = await_shown();
    EXPECT_EQ(std::pair(again.id, again.send_state), std::pair(first, SendState::sending));
    await_sent(first);
    send(WCMD_OUTBOX_DELETE, chat, second);
    await_sent(second);
    EXPECT_THAT(at_the_service(), ElementsAre("Refused once"));
    EXPECT_FALSE(file_exists(outbox_file));
}

TEST_F(Outbox, ABusyServiceOnlyDelaysAndKeepsTheOrder) {
    server.fail_next("messages.sendMessage", {420, "FLOOD_WAIT_3"});
    const int32_t first = send_text_now("One");
    const int32_t second = send_text_now("Two");
    settle();
    EXPECT_THAT(at_the_service(), testing::IsEmpty());
    tick();
    await_sent(first);
    await_sent(second);
    EXPECT_THAT(at_the_service(), ElementsAre("One", "Two"));
}

TEST_F(Outbox, TheFileHoldsWhatWasSentAndRefusesDamage) {
    ASSERT_TRUE(store_key_loaded());
    const OutboxEntry entry{.id = -3,
                            .random_id = 0x1122334455667788,
                            .peer = {PeerKind::channel, 77},
                            .thread_id = 5,
                            .reply_id = 9,
                            .first_piece = -2,
                            .date = 1700000000,
                            .state = SendState::failed,
                            .silent = true,
                            .text = "Grüße",
                            .entities = {{.offset = 1, .length = 2, .type = 0x6ed02538, .url = "https://a.example"}}};
    const std::optional<Bytes> image = wk_outbox_encode(std::array{entry, entry});
    ASSERT_TRUE(image);
    const auto decoded = wk_outbox_decode(*image);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, std::vector({entry, entry}));

    for (const size_t at : {size_t{0}, size_t{4}, image->size() / 2, image->size() - 1}) {
        Bytes damaged = *image;
        damaged[at] ^= 0x10;
        EXPECT_FALSE(wk_outbox_decode(damaged)) << at;
    }
    EXPECT_FALSE(wk_outbox_decode(ByteView(*image).first(image->size() - 3)));

    // The head: the magic, the version and three spare bytes; a version before the first or after this one is refused.
    EXPECT_EQ(text_of(ByteView(*image).first(8)), std::string_view("CVOB\x04\0\0\0", 8));
    for (const uint8_t unknown : {0, 8}) {
        Bytes other = *image;
        other[4] = unknown;
        EXPECT_FALSE(wk_outbox_decode(other)) << int{unknown};
    }
}

/// A message that the full disk cannot take is told once and marked, waits in memory, and is written as soon as a tick
/// finds space again.
TEST_F(Outbox, AMessageThatTheDiskCannotTakeIsMarkedAndSavedWhenThereIsRoom) {
    go_offline();
    int32_t id = 0;
    {
        const FullDisk full("");
        send(WCMD_SEND_MESSAGE, chat, 0, "On a full disk");
        const CVChatMsg shown = await_shown();
        id = shown.id;
        EXPECT_EQ(shown.send_state, SendState::sending);
        EXPECT_TRUE(shown.unsaved);
        const Event told = await(WEVT_STORAGE);
        EXPECT_EQ(told.a, to_underlying(StorageNotice::outbox_not_saved));
        EXPECT_EQ(told.b, static_cast<int32_t>(IoError::disk_full));
        EXPECT_FALSE(file_exists(outbox_file));

        send(WCMD_SEND_MESSAGE, chat, 0, "Still full");
        EXPECT_TRUE(await_shown().unsaved);
        tick();
        EXPECT_THAT(take_all(WEVT_STORAGE), testing::IsEmpty()) << "told once";
    }
    tick();
    EXPECT_EQ(await(WEVT_STORAGE).a, to_underlying(StorageNotice::outbox_saved));
    for (const std::string_view text : {"On a full disk", "Still full"}) {
        const CVChatMsg shown = await_shown();
        EXPECT_EQ(shown.text, text);
        EXPECT_FALSE(shown.unsaved);
    }

    stop_worker();
    server.faults()->refuse_connections = false;
    log_in();
    EXPECT_EQ(await_shown().id, id);
    await_sent(id);
    await_sent(id - 1);
    EXPECT_THAT(at_the_service(), ElementsAre("On a full disk", "Still full"));
}

/// When both copies of the outbox are damaged, what waited is lost: the user is told, once, and the files stay aside.
TEST_F(Outbox, BothCopiesDamagedAreSetAsideAndTold) {
    go_offline();
    send_text_now("Lost to damage");
    settle();
    stop_worker();
    for (const std::string& name : {std::string(outbox_file), std::string(outbox_file) + ".copy"}) {
        Bytes image = read_file(name, 1 << 20).value();
        image[image.size() / 2] ^= 0x40;
        ASSERT_TRUE(write_file(name, image));
    }

    server.faults()->refuse_connections = false;
    log_in();
    const Event told = await(WEVT_STORAGE);
    EXPECT_EQ(told.a, to_underlying(StorageNotice::outbox_unreadable));
    EXPECT_EQ(told.text, "outbox.bin.damaged");
    EXPECT_TRUE(file_exists("outbox.bin.damaged") && file_exists("outbox.bin.copy.damaged"));
    EXPECT_FALSE(guarded_file_exists(outbox_file));

    const int32_t id = send_text_now("Written after");
    await_sent(id);
    stop_worker();
    log_in();
    EXPECT_THAT(take_all(WEVT_STORAGE), testing::IsEmpty());
    EXPECT_TRUE(file_exists("outbox.bin.damaged") && file_exists("outbox.bin.copy.damaged"));
    EXPECT_THAT(at_the_service(), ElementsAre("Written after"));
}

/// The service keeps a draft only once it has it: one written offline is kept on disk until then.
TEST_F(Outbox, ADraftWrittenOfflineOutlastsARestartAndReachesTheService) {
    go_offline();
    send(WCMD_SAVE_DRAFT, chat, 0, "Half a thought");
    settle();
    EXPECT_TRUE(guarded_file_exists(drafts_file));
    // The magic, the version and three spare bytes come before the sealed drafts.
    const Bytes kept = read_file(drafts_file, 1 << 20).value_or(Bytes());
    EXPECT_EQ(text_of(ByteView(kept).first(std::min<size_t>(kept.size(), 8))), std::string_view("CVDR\x01\0\0\0", 8));
    stop_worker();

    server.faults()->refuse_connections = false;
    log_in();
    const Event draft = await(WEVT_DRAFT);
    EXPECT_EQ(draft.a, dialog_of(sam));
    EXPECT_EQ(draft.text, "Half a thought");
    settle();
    EXPECT_EQ(server.world()->users.at(robin).dialogs.at(sam).draft.value("message", ""), "Half a thought");
    EXPECT_FALSE(guarded_file_exists(drafts_file));
}

/// A draft that the service has not answered stays on disk: a kill then loses nothing, and it goes again. Once the
/// answer is there it is no longer kept.
TEST_F(Outbox, ADraftIsKeptUntilTheServiceHasAnsweredIt) {
    const auto draft_at_the_service = [&] {
        return server.world()->users.at(robin).dialogs.at(sam).draft.value("message", "");
    };
    server.mishandle_next("messages.saveDraft", Mishap::ignore); // as a stalled service does
    send(WCMD_SAVE_DRAFT, chat, 0, "Said into the silence");
    ASSERT_TRUE(server.wait_for("messages.saveDraft"));
    settle();
    EXPECT_TRUE(guarded_file_exists(drafts_file));
    stop_worker();

    log_in();
    chat = dialog_of(sam);
    EXPECT_EQ(await(WEVT_DRAFT).text, "Said into the silence");
    ASSERT_TRUE(server.wait_for("messages.saveDraft", 2));
    settle();
    EXPECT_EQ(draft_at_the_service(), "Said into the silence");
    EXPECT_FALSE(guarded_file_exists(drafts_file));

    server.mishandle_next("messages.saveDraft", Mishap::hold_answer);
    send(WCMD_SAVE_DRAFT, chat, 0, "Said later");
    ASSERT_TRUE(server.wait_for("messages.saveDraft", 3));
    settle();
    EXPECT_TRUE(guarded_file_exists(drafts_file)) << "performed, but not answered yet";
    EXPECT_EQ(draft_at_the_service(), "Said later");
    server.release_answers();
    await_sent(send_text_now("Sent after the answer")); // whose answer comes behind the draft's
    settle();
    EXPECT_FALSE(guarded_file_exists(drafts_file));
}

/// A draft written offline goes when the service is back, unless another device has written a newer one meanwhile.
TEST_F(Outbox, OfTwoDraftsTheNewerWins) {
    for (const int theirs_later : {+86'400, -86'400}) {
        SCOPED_TRACE(theirs_later);
        go_offline();
        send(WCMD_SAVE_DRAFT, chat, 0, "Mine, offline");
        settle();
        {
            const auto world = server.world();
            world->users.at(robin).dialogs.at(sam).draft = make(
                "draftMessage", {{"message", "Theirs"}, {"date", static_cast<int64_t>(world->now()) + theirs_later}});
        }
        server.faults()->refuse_connections = false;
        tick();
        EXPECT_EQ(await(WEVT_CONNECTION).a, 1);
        settle();
        EXPECT_FALSE(guarded_file_exists(drafts_file));
        EXPECT_EQ(server.world()->users.at(robin).dialogs.at(sam).draft.value("message", ""),
                  theirs_later > 0 ? "Theirs" : "Mine, offline")
            << status_log();
    }
}

/// The service takes the save of an earlier draft late, after the user's next word for the chat: that word goes once
/// more, and the earlier draft is never shown.
TEST_F(Outbox, ADraftSaveThatTheServiceTakesLateDoesNotOutliveTheUsersNextWord) {
    size_t saves = 0;
    const auto save_draft = [&](std::string_view text) {
        send(WCMD_SAVE_DRAFT, chat, 0, text);
        ASSERT_TRUE(server.wait_for("messages.saveDraft", ++saves));
    };
    struct NextWord {
        const char* what;
        std::function<void()> say;
        std::string draft_after;
    };
    const NextWord next_words[] = {
        {"a send", [&] { await_sent(send_text_now("The whole thought")); }, ""},
        {"a newer draft", [&] { save_draft("A second thought"); }, "A second thought"},
        {"a cleared draft", [&] { save_draft(""); }, ""},
    };
    for (const NextWord& next : next_words) {
        SCOPED_TRACE(next.what);
        server.mishandle_next("messages.saveDraft", Mishap::ignore); // taken only later, below
        save_draft("Half a thought");
        next.say();
        settle();
        EXPECT_EQ(robins_draft_for_sam(server), next.draft_after);
        forget_events();

        server.call_as(robin, make("messages.saveDraft",
                                   {{"peer", server.world()->input_peer(sam)}, {"message", "Half a thought"}}));
        ASSERT_TRUE(server.wait_for("messages.saveDraft", ++saves)) << status_log();
        settle();
        EXPECT_EQ(robins_draft_for_sam(server), next.draft_after);
        for (const Event& shown : take_all(WEVT_DRAFT))
            EXPECT_NE(shown.text, "Half a thought");
        EXPECT_FALSE(guarded_file_exists(drafts_file));
    }
}

/// The same with the program killed while the service stalls on both saves, and taking the earlier one after the
/// later: the next start still holds the user's word as the newer, sends it and never shows the earlier one.
TEST_F(Outbox, ADraftSaveThatTheServiceTakesLateAfterAKillDoesNotOutliveTheUsersNextWord) {
    for (const std::string_view next_word : {"A second thought", ""}) {
        SCOPED_TRACE(next_word);
        const size_t saves = server.requests("messages.saveDraft").size();
        for (const std::string_view text : {std::string_view("Half a thought"), next_word}) {
            server.mishandle_next("messages.saveDraft", Mishap::ignore);
            send(WCMD_SAVE_DRAFT, chat, 0, text);
        }
        ASSERT_TRUE(server.wait_for("messages.saveDraft", saves + 2));
        settle();
        stop_worker(); // what is on disk is what a kill leaves: each keep is written as it is taken

        clock.advance(std::chrono::minutes(1));
        server.call_as(robin, make("messages.saveDraft",
                                   {{"peer", server.world()->input_peer(sam)}, {"message", "Half a thought"}}));
        ASSERT_EQ(robins_draft_for_sam(server), "Half a thought");

        log_in();
        chat = dialog_of(sam);
        ASSERT_TRUE(server.wait_for("messages.saveDraft", saves + 3)) << status_log();
        settle();
        EXPECT_EQ(robins_draft_for_sam(server), next_word) << status_log();
        const std::vector<Event> shown = take_all(WEVT_DRAFT);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, next_word);
        for (const Event& draft : shown)
            EXPECT_NE(draft.text, "Half a thought");
        EXPECT_FALSE(guarded_file_exists(drafts_file));
        stop_worker();
        log_in();
        chat = dialog_of(sam);
        settle();
        forget_events();
    }
}

TEST_F(Outbox, APhotoAndAnAlbumSentWhileTheServiceRefusesConnectionsArriveOnceWhenItIsBack) {
    const std::string photo = write_picture("RAM:Photo.jpg");
    const std::vector<std::string> album{write_picture("RAM:One.jpg"), write_picture("RAM:Two.jpg"),
                                         write_picture("RAM:Three.jpg")};
    server.faults()->refuse_connections = true;
    server.drop_connections();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 0);
    const int32_t single = send_pictures_now({photo}, "Alone");
    const int32_t grouped = send_pictures_now(album, "Three of them");
    settle();
    EXPECT_THAT(media_at_the_service(), testing::IsEmpty());

    // The album's answer is lost once: it goes again with the same random ids, and its uploads serve again.
    server.mishandle_next("messages.sendMultiMedia", Mishap::drop_after);
    server.faults()->refuse_connections = false;
    tick();
    await_sent(single);
    EXPECT_EQ(await_transfer().b, transfer_done);
    await_sent(grouped, 3);
    EXPECT_EQ(await_transfer().b, transfer_done);

    const auto sent = media_at_the_service();
    ASSERT_EQ(sent.size(), 4U);
    EXPECT_EQ(sent[0], std::pair(std::string("Alone"), int64_t{0}));
    EXPECT_EQ(sent[1].first, "Three of them");
    EXPECT_NE(sent[1].second, 0);
    EXPECT_EQ(sent[2].second, sent[1].second);
    EXPECT_EQ(sent[3].second, sent[1].second);
    const auto albums = server.requests("messages.sendMultiMedia");
    ASSERT_EQ(albums.size(), 2U);
    EXPECT_EQ(albums[0].body["multi_media"], albums[1].body["multi_media"]);
    EXPECT_EQ(server.requests("messages.uploadMedia").size(), 3U);
    EXPECT_FALSE(file_exists(outbox_file));
    EXPECT_TRUE(file_exists(photo));
}

/// A service that fails for a moment has refused nothing: the picture goes again as the same photo, and arrives once.
TEST_F(Outbox, APictureWhoseSendTheServiceFailedGoesAgainAsThePhoto) {
    for (const std::string_view failing : {"upload.saveFilePart", "messages.sendMedia"}) {
        SCOPED_TRACE(failing);
        server.forget_requests();
        server.fail_next(failing, {500, "INTERNAL"});
        const std::string caption = "After " + std::string(failing);
        const int32_t id = send_pictures_now({write_picture("RAM:Photo.jpg")}, caption);
        tick();
        await_sent(id);
        EXPECT_EQ(await_transfer().b, transfer_done);

        const auto requests = server.requests("messages.sendMedia");
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front().body["random_id"], requests.back().body["random_id"]);
        EXPECT_EQ(requests.back().body["media"]["_"], "inputMediaUploadedPhoto");
        const auto world = server.world();
        const localdc::Message& last = world->message_at(robin, sam, *world->history(robin, sam).rbegin());
        EXPECT_EQ(last.content.value("message", ""), caption);
        EXPECT_EQ(last.content["media"]["_"], "messageMediaPhoto");
        size_t copies = 0;
        for (const int32_t message : world->history(robin, sam))
            copies += world->message_at(robin, sam, message).content.value("message", "") == caption;
        EXPECT_EQ(copies, 1U);
    }
}

/// Only a photo refused as a photo goes again, as a file; a refused document or GIF fails at once, asked for once.
TEST_F(Outbox, ARefusedDocumentFailsWithoutGoingAgainAsAFile) {
    const std::pair<std::string, std::string_view> files[] = {{"RAM:notes.txt", "Bring water"},
                                                              {"RAM:Wave.gif", "GIF89a"}};
    for (const auto& [path, bytes] : files) {
        SCOPED_TRACE(path);
        server.forget_requests();
        ASSERT_TRUE(write_file(path, bytes_of(bytes)));
        server.fail_next("messages.sendMedia", {400, "MEDIA_INVALID"});
        const int32_t id = send_pictures_now({path}, "Refused");
        const CVChatMsg failed = await_shown();
        EXPECT_EQ(std::pair(failed.id, failed.send_state), std::pair(id, SendState::failed));
        EXPECT_EQ(await_transfer().b, transfer_failed);
        settle();
        EXPECT_EQ(server.requests("messages.sendMedia").size(), 1U);
        EXPECT_THAT(media_at_the_service(), testing::IsEmpty());
    }

    server.forget_requests();
    server.fail_next("messages.sendMedia", {400, "PHOTO_INVALID_DIMENSIONS"});
    const int32_t photo = send_pictures_now({write_picture("RAM:Photo.jpg")}, "As a file");
    await_sent(photo);
    const auto requests = server.requests("messages.sendMedia");
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].body["media"]["_"], "inputMediaUploadedPhoto");
    EXPECT_EQ(requests[1].body["media"]["_"], "inputMediaUploadedDocument");
    EXPECT_THAT(media_at_the_service(), ElementsAre(std::pair(std::string("As a file"), int64_t{0})));
}

TEST_F(Outbox, AFileWhoseAnswerNeverCameIsSentOnceAfterARestart) {
    server.mishandle_next("messages.sendMedia", Mishap::hold_answer);
    const int32_t id = send_pictures_now({write_picture("T:Corvalen-Ablage-7.jpg")}, "Before the crash");
    ASSERT_TRUE(server.wait_for("messages.sendMedia"));
    stop_worker();
    server.release_answers();
    EXPECT_FALSE(file_exists("T:Corvalen-Ablage-7.jpg")); // the outbox sends its own copy

    log_in();
    const CVChatMsg shown = await_shown();
    EXPECT_EQ(shown.id, id);
    EXPECT_EQ(shown.text, "Before the crash");
    await_sent(id);
    EXPECT_THAT(media_at_the_service(), ElementsAre(std::pair(std::string("Before the crash"), int64_t{0})));
    const auto requests = server.requests("messages.sendMedia");
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].body["random_id"], requests[1].body["random_id"]);
    EXPECT_FALSE(file_exists("T:Corvalen-Ablage-7.jpg"));
}

/// The outbox sends its own copy, so a file that the user deletes or moves before the service is back still goes; the
/// copy lives in a private folder until the service has the file.
TEST_F(Outbox, AFileDeletedBeforeItGoesIsSentFromTheOutboxsCopy) {
    go_offline();
    const std::string photo = write_picture("RAM:Soon gone.jpg");
    const SendFileTarget target{chat, {SendFileFlag::from_script}};
    send_data(WCMD_SEND_FILE, target.pack(), 0, attach(std::string("Gone")), photo);
    const int32_t id = await_shown().id;
    ASSERT_TRUE(DeleteFile(photo));
    const std::vector<FileInfo> copies = list_folder("outbox-files");
    ASSERT_EQ(copies.size(), 1U);
    struct stat folder {};
    ASSERT_EQ(stat(host_path("outbox-files/" + copies[0].name).c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700U);

    server.faults()->refuse_connections = false;
    tick();
    await_sent(id);
    EXPECT_EQ(await_transfer().rc, to_underlying(ProgressSource::script));
    EXPECT_THAT(media_at_the_service(), ElementsAre(std::pair(std::string("Gone"), int64_t{0})));
    EXPECT_EQ(server.last_request("messages.sendMedia")["media"]["file"].value("name", ""), "Soon gone.jpg");
    EXPECT_THAT(list_folder("outbox-files"), testing::IsEmpty());
}

/// A date to send it at and the quote of the message that it answers are chosen with the message, and go with it
/// once the service is back, even when the quote could not be looked up while the service was away.
TEST_F(Outbox, AScheduledMessageAndQuotedRepliesWrittenOfflineGoOnceWithWhatWasChosen) {
    go_offline();
    const auto later = static_cast<int32_t>(current_unix_seconds() + 3600);
    send(WCMD_SET_SEND_OPTIONS, 0, later);
    send(WCMD_SEND_MESSAGE, chat, 0, "For later");
    send(WCMD_SET_SEND_OPTIONS);
    send(WCMD_QUOTE_REPLY, chat, 1, "0 Hell");
    send(WCMD_SEND_MESSAGE, chat, 1, "Quoted offline");
    const CVChatMsg first_shown = await_shown(); // the scheduled message stands in no history
    EXPECT_EQ(first_shown.text, "Quoted offline");
    const int32_t quoted = first_shown.id;
    const int32_t scheduled = quoted + 1; // the outbox's ids count down
    send(WCMD_QUOTE_REPLY, chat, 1, "1 ello");
    send_data(WCMD_SEND_FILE, chat, 1, attach(std::string("Quoted picture")), write_picture("RAM:Quoted.jpg"));
    const int32_t picture = await_shown().id;
    send(WCMD_QUOTE_REPLY, chat);
    settle();
    EXPECT_TRUE(server.requests("messages.sendMessage").empty());

    server.faults()->refuse_connections = false;
    tick();
    for (const int32_t id : {scheduled, quoted, picture})
        await_sent(id);
    const auto texts = server.requests("messages.sendMessage");
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(texts[0].body.value("schedule_date", 0), later);
    EXPECT_FALSE(texts[0].body.contains("reply_to"));
    EXPECT_FALSE(texts[1].body.contains("schedule_date"));
    EXPECT_EQ(texts[1].body["reply_to"].value("quote_text", ""), "Hell");
    EXPECT_EQ(texts[1].body["reply_to"].value("quote_offset", -1), 0);
    const auto files = server.requests("messages.sendMedia");
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files[0].body["reply_to"].value("quote_text", ""), "ello");
    EXPECT_EQ(files[0].body["reply_to"].value("quote_offset", -1), 1);
    EXPECT_THAT(at_the_service(), ElementsAre("Quoted offline", "Quoted picture"));
    EXPECT_FALSE(file_exists(outbox_file));
}

/// A sticker or a GIF sent offline shows at once with its picture and a clock, and goes once the service is back; one
/// that the service refuses is told, marked failed, and goes when retried.
TEST_F(Outbox, AStickerOrAGifWaitsOfflineAndARefusedOneIsToldAndCanBeRetried) {
    const auto [stickers, gif] = stickers_and_a_gif();
    EXPECT_EQ(history().size(), 1U); // what the sticker answers, which gives it its header
    go_offline();
    send_data(WCMD_SEND_STICKER, chat, 1, attach(stickers[0]));
    send_data(WCMD_SEND_STICKER, chat, 0, attach(gif));
    send_data(WCMD_SEND_STICKER, chat, 0, attach(stickers[1]));
    std::vector<CVChatMsg> shown;
    for (int index = 0; index < 3; ++index) {
        shown.push_back(await_shown());
        EXPECT_EQ(shown.back().send_state, SendState::sending);
        EXPECT_TRUE(shown.back().flags.has(MessageFlag::has_picture));
        EXPECT_NE(shown.back().pic_key, 0U);
        EXPECT_LT(shown.back().id, 0);
    }
    EXPECT_TRUE(shown[0].flags.has(MessageFlag::sticker));
    EXPECT_EQ(shown[0].sticker_emoji, txt_from_utf8("🦉"));
    EXPECT_EQ(std::string(shown[0].media_text.view()), std::string(txt_from_utf8("🦉")) + " Sticker");
    EXPECT_EQ(shown[0].reply_id, 1);
    EXPECT_FALSE(shown[1].flags.has(MessageFlag::sticker));
    EXPECT_EQ(shown[1].pic_w, 320);
    EXPECT_TRUE(file_exists(outbox_file));
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());

    server.fail_next("messages.sendMedia", {400, "STICKER_DOCUMENT_INVALID"});
    server.faults()->refuse_connections = false;
    tick();
    const Event refused = await(WEVT_STICKER_FAILED);
    EXPECT_EQ(refused.a, chat);
    EXPECT_EQ(refused.text, "STICKER_DOCUMENT_INVALID");
    EXPECT_EQ(await_shown().send_state, SendState::failed);
    await_sent(shown[1].id);
    await_sent(shown[2].id);
    send(WCMD_OUTBOX_RETRY, chat, shown[0].id);
    EXPECT_EQ(await_shown().send_state, SendState::sending);
    await_sent(shown[0].id);

    const auto sent = server.requests("messages.sendMedia");
    ASSERT_EQ(sent.size(), 4U);
    EXPECT_EQ(sent[3].body["random_id"], sent[0].body["random_id"]) << "the retried one goes as the first try";
    EXPECT_EQ(sent[3].body["reply_to"].value("reply_to_msg_id", 0), 1);
    EXPECT_EQ(media_at_the_service().size(), 3U);
    EXPECT_FALSE(file_exists(outbox_file));
}

/// A waiting sticker or GIF shows the picture that the picker showed of it, which the GUI is told of before the
/// message, from the cache: while the service is away and after a restart alike. A GIF has its mark, as a sent one. A
/// sticker's picture is not under its sent message's key, whose picture is the sticker itself and not the picker's.
TEST_F(Outbox, AWaitingStickerOrGifShowsThePickersPictureFromTheCache) {
    const auto [stickers, gif] = stickers_and_a_gif();
    for (const DocHandle& handle : {stickers[0], gif}) {
        send(WCMD_FETCH_PHOTO, static_cast<int32_t>(handle.key));
        const Event fetched = await(WEVT_PHOTO_READY);
        ASSERT_EQ(fetched.a, static_cast<int32_t>(handle.key));
        ASSERT_EQ(fetched.rc, to_underlying(FetchResult::cached));
    }
    /// The waiting messages shown, each checked to have had its picture told before it came.
    const auto shown_with_pictures = [this] {
        std::map<int32_t, std::string> told;
        std::vector<CVChatMsg> shown;
        for (const Event& event : take_all()) {
            if (event.code == WEVT_PHOTO_READY && event.rc == to_underlying(FetchResult::cached))
                told[event.a] = event.text;
            if (event.code != WEVT_OUTBOX_MESSAGE)
                continue;
            shown.push_back(event.record<CVChatMsg>());
            const int32_t key = static_cast<int32_t>(shown.back().pic_key);
            EXPECT_TRUE(told.contains(key) && file_exists(told[key])) << "message " << shown.back().id;
        }
        return shown;
    };
    go_offline();
    send_data(WCMD_SEND_STICKER, chat, 0, attach(stickers[0]));
    send_data(WCMD_SEND_STICKER, chat, 0, attach(gif));
    std::vector<CVChatMsg> shown;
    for (const bool restarted : {false, true}) {
        shown = shown_with_pictures();
        ASSERT_EQ(shown.size(), 2U) << (restarted ? "after the restart" : "at once");
        EXPECT_TRUE(shown[0].flags.has_all({MessageFlag::sticker, MessageFlag::has_picture}));
        EXPECT_EQ(shown[0].sticker_emoji, txt_from_utf8("🦉"));
        EXPECT_EQ(shown[0].pic_w, 512);
        EXPECT_TRUE(shown[1].flags.has_all({MessageFlag::has_picture, MessageFlag::gif, MessageFlag::playable}));
        EXPECT_FALSE(shown[1].flags.has(MessageFlag::sticker));
        EXPECT_EQ(shown[1].pic_w, 320);
        for (const CVChatMsg& message : shown)
            EXPECT_EQ(message.send_state, SendState::sending);
        if (restarted)
            break;
        // A kill while the service is away: the next start shows them again as soon as their chat is there, and the
        // service is busy for a moment then.
        stop_worker();
        server.fail_next("messages.sendMedia", {500, "INTERNAL"});
        server.faults()->refuse_connections = false;
        log_in();
    }
    tick();
    await_sent(shown[0].id);
    await_sent(shown[1].id);
    const auto at_service = media_at_the_service();
    EXPECT_EQ(at_service.size(), 2U);
    EXPECT_FALSE(file_exists(outbox_file));
    const std::vector<CVChatMsg> sent = history();
    ASSERT_EQ(sent.size(), 3U);
    EXPECT_TRUE(sent[1].flags.has(MessageFlag::sticker));
    EXPECT_NE(sent[1].pic_key, shown[0].pic_key);
    EXPECT_EQ(sent[2].pic_key, shown[1].pic_key) << "a GIF's still is the sent one's";
}

/// Robin's messages in the chat with Sam that the service has as forwards, with the name of their author.
std::vector<std::pair<std::string, localdc::Id>> forwards_at_the_service(localdc::TestServer& server) {
    std::vector<std::pair<std::string, localdc::Id>> found;
    const auto world = server.world();
    for (const int32_t id : world->history(localdc::first_account.id, localdc::second_account.id)) {
        const localdc::Message& message = world->message_at(localdc::first_account.id, localdc::second_account.id, id);
        if (message.from == localdc::first_account.id && message.content.contains("fwd_from"))
            found.emplace_back(message.content.value("message", ""),
                               message.content["fwd_from"]["from_id"].value("user_id", localdc::Id{0}));
    }
    return found;
}

/// A forward of two messages made offline shows each at once in the target chat as it will look, with its header
/// and a clock, and goes once, under one random id for each, when the service is back. One that the service refuses
/// is told as a failed forward, marked failed, and goes when retried, under the random ids of its first try.
TEST_F(Outbox, AForwardWaitsOfflineShownAsItWillLookAndARefusedOneCanBeRetried) {
    server.world()->send_text(sam, robin, "Second");
    ASSERT_EQ(history().size(), 2U); // the chat shows what is forwarded
    go_offline();
    send_data(WCMD_FORWARD_BLOCK, 0, 0, attach(ForwardRequest{chat, {1, 2}, {chat}}));
    EXPECT_EQ(await(WEVT_FORWARD_DONE).a, 0);
    std::vector<CVChatMsg> shown{await_shown(), await_shown()};
    EXPECT_EQ(shown[1].id, shown[0].id - 1);
    for (size_t index = 0; index < shown.size(); ++index) {
        EXPECT_EQ(shown[index].send_state, SendState::sending);
        EXPECT_TRUE(shown[index].is_outgoing());
        EXPECT_EQ(shown[index].fwd_mode, HeaderMode::forwarded);
        EXPECT_EQ(shown[index].fwd_name, "Sam Okafor");
        EXPECT_EQ(shown[index].text, index == 0 ? "Hello" : "Second");
    }
    EXPECT_TRUE(file_exists(outbox_file));
    EXPECT_TRUE(server.requests("messages.forwardMessages").empty());

    server.faults()->refuse_connections = false;
    tick();
    await_sent(shown[0].id, 2);
    EXPECT_THAT(forwards_at_the_service(server),
                ElementsAre(std::pair("Hello", localdc::Id{sam}), std::pair("Second", localdc::Id{sam})));

    server.fail_next("messages.forwardMessages", {400, "CHAT_FORWARDS_RESTRICTED"});
    send_data(WCMD_FORWARD_BLOCK, 0, 0, attach(ForwardRequest{chat, {2}, {chat}}));
    const int32_t refused = await_shown().id;
    const Event told = await(WEVT_FORWARD_FAILED);
    EXPECT_EQ(told.a, chat);
    EXPECT_EQ(told.text, "CHAT_FORWARDS_RESTRICTED");
    EXPECT_EQ(await(WEVT_FORWARD_DONE).a, 1) << "the answer to the forward tells its refusal";
    const CVChatMsg failed = await_shown();
    EXPECT_EQ(failed.id, refused);
    EXPECT_EQ(failed.send_state, SendState::failed);
    EXPECT_EQ(failed.fwd_name, "Sam Okafor");
    send(WCMD_OUTBOX_RETRY, chat, refused);
    EXPECT_EQ(await_shown().send_state, SendState::sending);
    await_sent(refused);

    const auto sent = server.requests("messages.forwardMessages");
    ASSERT_EQ(sent.size(), 3U);
    EXPECT_EQ(sent[0].body["random_id"].size(), 2U);
    EXPECT_EQ(sent[2].body["random_id"], sent[1].body["random_id"]) << "the retried one goes as the first try";
    EXPECT_EQ(forwards_at_the_service(server).size(), 3U);
    EXPECT_FALSE(file_exists(outbox_file));
}

/// A contact card shared offline shows at once in the chat as the card that it will be, with a clock, and goes once
/// when the service is back; the profile hears at once that it was taken. A refused one is told as the share's
/// refusal, and goes when retried under its first random id.
TEST_F(Outbox, ASharedContactWaitsOfflineAndARefusedOneCanBeRetried) {
    // Sam's number is known to Robin once Sam is a contact.
    stop_worker();
    server.world()->users.at(robin).contacts[sam] = Json();
    log_in();
    chat = dialog_of(sam);
    settle();
    forget_events();
    go_offline();
    const std::string target = std::to_string(chat);
    send(WCMD_PROFILE_ACTION, chat, to_underlying(ProfileAction::share_contact), target);
    const Event taken = await(WEVT_PROFILE_ACTION_DONE);
    EXPECT_EQ(taken.rc, 0);
    EXPECT_EQ(taken.text, "");
    const CVChatMsg shown = await_shown();
    EXPECT_EQ(shown.send_state, SendState::sending);
    EXPECT_EQ(shown.special_kind, SpecialKind::contact);
    EXPECT_EQ(shown.title, "Sam Okafor");
    EXPECT_FALSE(shown.description.empty());
    EXPECT_TRUE(file_exists(outbox_file));

    server.fail_next("messages.sendMedia", {400, "MEDIA_INVALID"});
    server.faults()->refuse_connections = false;
    tick();
    const Event refused = await(WEVT_PROFILE_ACTION_DONE);
    EXPECT_EQ(refused.a, chat);
    EXPECT_EQ(refused.b, to_underlying(ProfileAction::share_contact));
    EXPECT_EQ(refused.text, "MEDIA_INVALID");
    EXPECT_EQ(await_shown().send_state, SendState::failed);
    send(WCMD_OUTBOX_RETRY, chat, shown.id);
    EXPECT_EQ(await_shown().send_state, SendState::sending);
    await_sent(shown.id);

    const auto sent = server.requests("messages.sendMedia");
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[1].body["random_id"], sent[0].body["random_id"]);
    EXPECT_EQ(sent[1].body["media"]["_"], "inputMediaContact");
    EXPECT_EQ(media_at_the_service().size(), 1U);
    EXPECT_FALSE(file_exists(outbox_file));
}

/// The service cannot be asked about the message that a waiting reply answers: the header comes from what the chat
/// has shown, for a text and for a file alike.
TEST_F(Outbox, AReplyWrittenOfflineShowsItsHeaderAtOnce) {
    EXPECT_EQ(history().size(), 1U);
    go_offline();
    send(WCMD_SEND_MESSAGE, chat, 1, "Right");
    const CVChatMsg text = await_shown();
    send_data(WCMD_SEND_FILE, chat, 1, attach(std::string("This one")), write_picture("RAM:Answer.jpg"));
    const CVChatMsg picture = await_shown();
    for (const CVChatMsg& shown : {text, picture}) {
        EXPECT_EQ(shown.send_state, SendState::sending);
        EXPECT_EQ(shown.reply_id, 1);
        EXPECT_EQ(shown.reply_text, "Hello");
        EXPECT_EQ(shown.reply_name, "Sam Okafor");
    }
}

/// A scheduled message waits for the service outside the chat's history and the chat's row; refused, it is shown
/// failed, where Retry takes it out of the history again until the service has it.
TEST_F(Outbox, AScheduledMessageIsShownOnlyOnceRefused) {
    go_offline();
    const auto later = static_cast<int32_t>(current_unix_seconds() + 600);
    send(WCMD_SET_SEND_OPTIONS, 0, later);
    send(WCMD_SEND_MESSAGE, chat, 0, "In ten minutes");
    send(WCMD_SET_SEND_OPTIONS);
    settle();
    EXPECT_THAT(take_all(WEVT_OUTBOX_MESSAGE), testing::IsEmpty());
    EXPECT_TRUE(file_exists(outbox_file));

    server.fail_next("messages.sendMessage", {400, "SCHEDULE_DATE_INVALID"});
    server.faults()->refuse_connections = false;
    tick();
    const CVChatMsg failed = await_shown();
    EXPECT_EQ(std::pair(failed.text, failed.send_state), std::pair(std::string("In ten minutes"), SendState::failed));

    send(WCMD_OUTBOX_RETRY, chat, failed.id);
    await_sent(failed.id); // out of the history while it goes again
    await_sent(failed.id); // and the service has it
    settle();
    EXPECT_THAT(take_all(WEVT_OUTBOX_MESSAGE), testing::IsEmpty());
    const auto texts = server.requests("messages.sendMessage");
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(texts[1].body.value("schedule_date", 0), later);
    EXPECT_EQ(texts[1].body["random_id"], texts[0].body["random_id"]);
    EXPECT_FALSE(file_exists(outbox_file));
}

/// A file for a group's welcome template is no message of the chat: it waits unseen there, and joins the template.
TEST_F(Outbox, AWelcomeFileWrittenOfflineJoinsTheTemplateOnceTheServiceIsBack) {
    server.answer("ephemeral.sendMessage", localdc::make("updates"));
    server.answer("ephemeral.getWelcomeMessages",
                  localdc::make("ephemeral.welcomeMessages", {{"messages", Json::array()}}));
    go_offline();
    const SendFileTarget target{chat, {SendFileFlag::to_welcome}};
    send_data(WCMD_SEND_FILE, target.pack(), 7, attach(std::string("Welcome aboard")), write_picture("RAM:Hi.jpg"));
    settle();
    EXPECT_TRUE(take_all(WEVT_OUTBOX_MESSAGE).empty());
    EXPECT_TRUE(file_exists(outbox_file));

    server.faults()->refuse_connections = false;
    tick();
    EXPECT_EQ(await_transfer().b, transfer_done);
    await(WEVT_QUICK_REPLIES);
    const auto added = server.requests("ephemeral.sendMessage");
    ASSERT_EQ(added.size(), 1U);
    EXPECT_EQ(added[0].body.value("message", ""), "Welcome aboard");
    EXPECT_TRUE(added[0].body.contains("media"));
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());
    EXPECT_FALSE(file_exists(outbox_file));
}

/// Refused parts make the upload fail for good, as a refused text does, instead of trying again without end.
TEST_F(Outbox, AServiceThatKeepsRefusingUploadPartsMarksTheFileFailed) {
    server.fail_next("upload.saveFilePart", {400, "FILE_PART_SIZE_INVALID"}, 100);
    const int32_t id = send_pictures_now({write_picture("RAM:Refused.jpg")}, "Refused");
    const CVChatMsg failed = await_shown();
    EXPECT_EQ(std::pair(failed.id, failed.send_state), std::pair(id, SendState::failed));
    EXPECT_EQ(await_transfer().b, transfer_failed);
    settle();
    EXPECT_LE(server.requests("upload.saveFilePart").size(), 4U);
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());
    EXPECT_TRUE(file_exists(outbox_file)); // kept for Retry and Delete
}

/// What a kill leaves of the outbox: its file and its copies, as they are.
struct OutboxDisk {
    std::vector<std::string> folders;
    std::vector<std::pair<std::string, Bytes>> files;

    static OutboxDisk now() {
        OutboxDisk disk;
        for (const FileInfo& file : list_folder(""))
            if (!file.is_folder && file.name.starts_with(outbox_file))
                disk.files.emplace_back(file.name, read_file(file.name, 1 << 24).value_or(Bytes{}));
        for (const FileInfo& folder : list_folder("outbox-files")) {
            const std::string path = AddPart("outbox-files", folder.name);
            disk.folders.push_back(path);
            for (const FileInfo& file : list_folder(path))
                disk.files.emplace_back(AddPart(path, file.name),
                                        read_file(AddPart(path, file.name), 1 << 24).value_or(Bytes{}));
        }
        return disk;
    }

    void restore() const {
        const OutboxDisk present = now();
        for (const auto& file : present.files)
            DeleteFile(file.first);
        for (const std::string& folder : present.folders)
            DeleteFile(folder);
        for (const std::string& folder : folders)
            EXPECT_TRUE(CreateDir(folder));
        for (const auto& [name, contents] : files)
            EXPECT_TRUE(write_file(name, contents));
    }

    bool operator==(const OutboxDisk&) const = default;
};

/// Under a passcode the outbox keeps what it writes of a waiting file sealed, in parts that the upload reads one at a
/// time; a link to the user's own file stays the user's plain file. Copies written plain before the first passcode are
/// sealed then, and a damaged sealed copy is never sent.
class SealedOutbox : public Outbox {
protected:
    static Bytes pattern(size_t size, uint8_t seed) {
        std::mt19937 random(seed);
        Bytes bytes(size);
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(random());
        return bytes;
    }

    void set_passcode() {
        send(WCMD_LOCAL_PASSCODE, to_underlying(PinOp::set), 0, "1234");
        ASSERT_EQ(await(WEVT_LOCAL_PASSCODE_DONE).rc, to_underlying(PinResult::done));
        ASSERT_TRUE(store_seal_enabled());
    }

    /// Starts the worker, which waits for the passcode, and unlocks it as the lock page would.
    void start_with_passcode() {
        start_worker();
        send(WCMD_SESSION_START);
        ASSERT_EQ(await(WEVT_LOCAL_KEY_STATE).b, 1) << "locked";
        send(WCMD_LOCAL_PASSCODE, to_underlying(PinOp::unlock), 0, "1234");
        ASSERT_EQ(await(WEVT_LOCAL_PASSCODE_DONE).rc, to_underlying(PinResult::done));
        ASSERT_EQ(await(WEVT_CONNECTED).rc, 0);
        settle();
        chat = dialog_of(sam);
    }

    /// Sends a file that the program wrote itself and is to delete once it is sent.
    int32_t send_own_file(const std::string& path, ByteView bytes) {
        EXPECT_TRUE(write_file(path, bytes));
        const SendFileTarget target{chat, {SendFileFlag::delete_after}};
        send_data(WCMD_SEND_FILE, target.pack(), 0, attach(std::string("Own")), path);
        return await_shown().id;
    }

    /// Each state of the outbox on disk that a kill could leave while `work` runs, as the worker takes its file steps.
    std::vector<OutboxDisk> kill_points_while(const std::function<void()>& work) {
        static std::thread::id worker_thread;
        static std::vector<OutboxDisk>* seen = nullptr;
        in_worker([] { worker_thread = std::this_thread::get_id(); });
        std::vector<OutboxDisk> states;
        seen = &states;
        set_file_step_hook([](FileStep) {
            if (std::this_thread::get_id() != worker_thread)
                return;
            OutboxDisk disk = OutboxDisk::now();
            if (seen->empty() || !(seen->back() == disk))
                seen->push_back(std::move(disk));
        });
        work();
        settle();
        set_file_step_hook(nullptr);
        seen = nullptr;
        return states;
    }

    /// The outbox's copies, by path.
    static std::vector<std::string> copies() {
        std::vector<std::string> found;
        for (const FileInfo& folder : list_folder("outbox-files"))
            for (const FileInfo& file : list_folder(AddPart("outbox-files", folder.name)))
                found.push_back(AddPart(AddPart("outbox-files", folder.name), file.name));
        return found;
    }

    static bool holds(std::string_view path, ByteView bytes) {
        const Bytes file = read_file(path, 64 << 20).value_or(Bytes());
        const ByteView probe = bytes.first(64);
        return std::search(file.begin(), file.end(), probe.begin(), probe.end()) != file.end();
    }

    /// The sizes of the photo of Robin's last message to Sam.
    Json media_at_the_service_photo_sizes() {
        const auto world = server.world();
        const localdc::Message& message = world->message_at(robin, sam, *world->history(robin, sam).rbegin());
        return message.content["media"]["photo"].value("sizes", Json::array());
    }

    bool service_has(ByteView bytes) {
        const auto world = server.world();
        return std::ranges::any_of(world->files, [&](const auto& file) {
            const auto own = file.second.contents.find("");
            return own != file.second.contents.end() && std::ranges::equal(bytes_of(own->second), bytes);
        });
    }
};

TEST_F(SealedOutbox, AWaitingCopyIsSealedInPartsAndGoesWhole) {
    set_passcode();
    go_offline();
    const Bytes own = pattern(150'000, 1);
    const Bytes users = pattern(40'000, 2);
    const int32_t sealed = send_own_file("T:Corvalen-Ablage-1.bin", own);
    ASSERT_TRUE(write_file("RAM:Report.bin", users));
    send_data(WCMD_SEND_FILE, chat, 0, attach(std::string("Users")), "RAM:Report.bin");
    const int32_t linked = await_shown().id;

    const std::vector<std::string> kept = copies();
    ASSERT_EQ(kept.size(), 2U);
    for (const std::string& copy : kept) {
        SCOPED_TRACE(copy);
        EXPECT_FALSE(copy.ends_with(".sealing"));
        EXPECT_FALSE(holds(copy, own));
        if (copy.ends_with("Report.bin")) {
            EXPECT_EQ(Examine(copy)->links, 2U); // the user's own file
        }
    }

    server.faults()->refuse_connections = false;
    tick();
    await_sent(sealed);
    await_sent(linked);
    EXPECT_TRUE(service_has(own));
    EXPECT_TRUE(service_has(users));
    EXPECT_THAT(copies(), testing::IsEmpty());
}

TEST_F(SealedOutbox, APlainCopyIsSealedByTheFirstPasscodeAndStillGoes) {
    go_offline();
    const Bytes own = pattern(70'000, 3);
    const int32_t id = send_own_file("T:Corvalen-Ablage-2.bin", own);
    ASSERT_EQ(copies().size(), 1U);
    const std::string copy = copies().front();
    EXPECT_TRUE(holds(copy, own)); // no passcode: plain, as before

    set_passcode();
    EXPECT_FALSE(holds(copy, own));
    send(WCMD_LOCAL_PASSCODE, to_underlying(PinOp::remove));
    ASSERT_EQ(await(WEVT_LOCAL_PASSCODE_DONE).rc, to_underlying(PinResult::done));

    server.faults()->refuse_connections = false;
    tick();
    await_sent(id);
    EXPECT_TRUE(service_has(own));
}

/// Under a passcode the log names a waiting file by an id, never by its path or name: neither a copy that the first
/// passcode could not seal nor a file that could not be read. Without a passcode the path is told, as before.
TEST_F(SealedOutbox, UnderAPasscodeTheLogNamesNoFile) {
    go_offline();
    send_own_file("T:Corvalen-Ablage-Diary of Robin.bin", pattern(1000, 4));
    ASSERT_EQ(copies().size(), 1U);
    send_data(WCMD_SEND_FILE, chat, 0, attach(std::string("Missing")), "RAM:Unsent letter.txt");
    await_status("nicht lesbar");
    EXPECT_THAT(status_log(), HasSubstr("Unsent letter.txt")) << "no passcode: the path is told";
    {
        const FullDisk full("outbox-files"); // the sealed copy finds no room
        set_passcode();
    }
    send_data(WCMD_SEND_FILE, chat, 0, attach(std::string("Missing")), "RAM:Second letter.txt");
    await_status("nicht lesbar");
    const std::string& log = status_log();
    EXPECT_THAT(log, HasSubstr("nicht versiegelt"));
    EXPECT_THAT(log, testing::Not(HasSubstr("Diary"))) << log;
    EXPECT_THAT(log, testing::Not(HasSubstr("Second letter"))) << log;
    const Bytes on_disk = read_file("T:Corvalen.log", 1 << 20).value_or(Bytes{});
    EXPECT_THAT(std::string(text_of(on_disk)), HasSubstr("nicht versiegelt"));
    EXPECT_THAT(std::string(text_of(on_disk)), testing::Not(HasSubstr("Diary")));
}

TEST_F(SealedOutbox, ADamagedSealedCopyIsRefusedAndNeverSent) {
    set_passcode();
    go_offline();
    const Bytes own = pattern(100'000, 4);
    const int32_t id = send_own_file("T:Corvalen-Ablage-3.bin", own);
    const std::string copy = copies().front();
    Bytes sealed = read_file(copy, 1 << 20).value();
    sealed[sealed.size() / 2] ^= 0x40;
    ASSERT_TRUE(write_file(copy, sealed));

    server.faults()->refuse_connections = false;
    tick();
    const CVChatMsg failed = await_shown();
    EXPECT_EQ(std::pair(failed.id, failed.send_state), std::pair(id, SendState::failed));
    EXPECT_EQ(await_transfer().b, transfer_failed);
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());
    EXPECT_FALSE(service_has(own));
}

/// Whether a copy is sealed is what the outbox wrote down when it made it, not what its first bytes look like: the
/// user's file that begins like a sealed one goes whole, linked or copied plain, and a sealed copy whose head is
/// damaged, even where it no longer begins like a sealed one, is refused.
TEST_F(SealedOutbox, AUsersFileThatBeginsLikeASealedOneGoesWhole) {
    go_offline();
    Bytes looks_sealed = pattern(50'000, 5);
    copy_bytes(looks_sealed, bytes_of(std::string_view("CVSP\x01")));
    Bytes own = pattern(30'000, 6);
    copy_bytes(own, bytes_of(std::string_view("CVSP\x01")));
    ASSERT_TRUE(write_file("RAM:Looks-sealed.bin", looks_sealed));
    send_data(WCMD_SEND_FILE, chat, 0, attach(std::string("Linked")), "RAM:Looks-sealed.bin");
    const int32_t linked = await_shown().id;
    const int32_t copied = send_own_file("T:Corvalen-Ablage-5.bin", own); // no passcode: a plain copy
    ASSERT_EQ(copies().size(), 2U);

    server.faults()->refuse_connections = false;
    tick();
    await_sent(linked);
    await_sent(copied);
    EXPECT_TRUE(service_has(looks_sealed));
    EXPECT_TRUE(service_has(own));
}

TEST_F(SealedOutbox, ASealedCopyWithADamagedHeadIsRefused) {
    set_passcode();
    go_offline();
    std::set<int32_t> ids;
    for (const size_t at : {size_t{0}, size_t{20}}) { // the first bytes, then the head's check
        const std::string name = format_text("Corvalen-Ablage-%lu.bin", 6 + at);
        ids.insert(send_own_file("T:" + name, pattern(40'000, static_cast<uint8_t>(7 + at))));
        const std::vector<std::string> kept = copies();
        const auto copy = std::ranges::find_if(kept, [&](const std::string& path) { return path.ends_with(name); });
        ASSERT_NE(copy, kept.end());
        Bytes sealed = read_file(*copy, 1 << 20).value();
        sealed[at] ^= 0x40;
        ASSERT_TRUE(write_file(*copy, sealed));
    }

    server.faults()->refuse_connections = false;
    tick();
    std::set<int32_t> failed;
    while (failed.size() < ids.size()) {
        const CVChatMsg shown = await_shown();
        EXPECT_EQ(shown.send_state, SendState::failed);
        failed.insert(shown.id);
    }
    EXPECT_EQ(failed, ids);
    EXPECT_TRUE(server.requests("upload.saveFilePart").empty());
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());
}

/// A sealed picture is made a photo in memory: it goes converted, and no plain converted file is written.
TEST_F(SealedOutbox, ASealedPictureIsConvertedInMemory) {
    set_passcode();
    go_offline();
    const Bytes large = jpeg_encode(ArgbImage(2000, 300, 0xFF336699), 90).value();
    ASSERT_TRUE(write_file("T:Corvalen-Ablage-4.jpg", large));
    send_data(WCMD_SEND_FILE, chat, 0, attach(std::string("Wide")), "T:Corvalen-Ablage-4.jpg");
    const int32_t id = await_shown().id;
    ASSERT_FALSE(holds(copies().front(), large));

    server.faults()->refuse_connections = false;
    tick();
    await_sent(id);
    const Json media = server.last_request("messages.sendMedia")["media"];
    EXPECT_EQ(media["_"], "inputMediaUploadedPhoto");
    const Json sizes = media_at_the_service_photo_sizes();
    ASSERT_FALSE(sizes.empty());
    for (const Json& size : sizes)
        EXPECT_LE(size.value("w", 0), 1280);
    EXPECT_TRUE(std::ranges::none_of(list_folder("T:"),
                                     [](const FileInfo& file) { return file.name.starts_with("Corvalen-Foto-"); }));
}

/// The program's own file goes as soon as the outbox has its copy: under a passcode nothing of it is plain on disk, and
/// it still arrives once after a restart.
TEST_F(SealedOutbox, TheProgramsOwnFileGoesOnceItsCopyIsKept) {
    set_passcode();
    go_offline();
    const Bytes own = pattern(60'000, 8);
    const int32_t id = send_own_file("T:Corvalen-Ablage-8.bin", own);
    EXPECT_FALSE(file_exists("T:Corvalen-Ablage-8.bin"));
    ASSERT_EQ(copies().size(), 1U);
    EXPECT_FALSE(holds(copies().front(), own));

    stop_worker();
    server.faults()->refuse_connections = false;
    start_with_passcode();
    await_sent(id);
    EXPECT_EQ(media_at_the_service(), (std::vector<std::pair<std::string, int64_t>>{{"Own", 0}}));
    EXPECT_TRUE(service_has(own));
    EXPECT_THAT(copies(), testing::IsEmpty());
}

/// The first passcode seals a plain copy whose bytes begin like a sealed file's. Killed at any step of that, the next
/// start finds the copy in the form that its entry gives, seals it if it is still plain, and sends it whole.
TEST_F(SealedOutbox, AKillWhileTheFirstPasscodeSealsACopyLeavesItWholeAndSealedAtTheNextStart) {
    go_offline();
    Bytes own = pattern(70'000, 9);
    copy_bytes(own, bytes_of(std::string_view("CVSP\x01")));
    const int32_t id = send_own_file("T:Corvalen-Ablage-9.bin", own);
    settle();
    const std::vector<OutboxDisk> left = kill_points_while([&] { set_passcode(); });
    EXPECT_GE(left.size(), 6U) << "the sealing changed the outbox in so few steps";
    std::cout << "[ figures  ] states of the outbox that a kill could leave: " << left.size() << '\n';

    stop_worker();
    server.faults()->refuse_connections = false;
    for (size_t at = 0; at < left.size(); ++at) {
        SCOPED_TRACE(testing::Message() << "killed before step " << at);
        left[at].restore();
        server.forget_requests();
        server.fail_next("upload.saveFilePart", {400, "UPLOAD_REFUSED"});
        start_with_passcode();
        const CVChatMsg failed = await(WEVT_OUTBOX_MESSAGE, [](const Event& event) {
                                     return event.record<CVChatMsg>().send_state == SendState::failed;
                                 }).record<CVChatMsg>();
        EXPECT_EQ(failed.id, id);
        EXPECT_EQ(server.requests("upload.saveFilePart").size(), 1U) << "the copy was not read";
        const std::vector<std::string> kept = copies();
        ASSERT_EQ(kept.size(), 1U);
        EXPECT_FALSE(holds(kept.front(), own)) << "plain after the start";

        send(WCMD_OUTBOX_RETRY, chat, id);
        await_sent(id);
        {
            const auto world = server.world();
            EXPECT_TRUE(std::ranges::equal(bytes_of(world->files.rbegin()->second.contents.at("")), own));
        }
        stop_worker();
    }
}

/// A file of a build that gave an album one id, whatever its files, has the entries after an album under the ids of
/// its further files. Each waiting message shows once, in its order, and goes once.
TEST_F(Outbox, AnOlderFilesAlbumTakesNoIdOfTheEntriesAfterIt) {
    ASSERT_TRUE(store_key_loaded());
    const PeerEntry peer{PeerKind::user, static_cast<uint64_t>(sam)};
    const auto date = static_cast<UnixTime>(server.world()->now());
    const auto entry = [&](int32_t id, uint64_t random_id) {
        return OutboxEntry{.id = id, .random_id = random_id, .peer = peer, .date = date};
    };
    std::vector<OutboxEntry> kept{entry(-1, 11), entry(-2, 21), entry(-3, 31), entry(-4, 41), entry(-5, 51)};
    kept[0].text = "Two of them";
    for (const uint64_t random_id : {11, 12}) {
        const std::string path = write_picture(format_text("RAM:Picture%lu.jpg", random_id));
        kept[0].files.push_back({path, random_id, {}, KeptForm::none});
    }
    kept[1].text = "After the album";
    kept[2].place = OutboxPlace{47.5, 8.25};
    kept[3].text = "A long text, ";
    kept[4].text = "in two pieces";
    kept[3].first_piece = kept[4].first_piece = -4;
    const std::optional<Bytes> image = wk_outbox_encode(kept);
    ASSERT_TRUE(image);
    ASSERT_EQ((*image)[4], 5) << "the version before stickers";
    stop_worker();
    ASSERT_TRUE(guarded_file_write(outbox_file, *image));

    log_in();
    std::vector<CVChatMsg> shown;
    for (int index = 0; index < 6; ++index)
        shown.push_back(await_shown());
    std::set<int32_t> ids;
    for (size_t index = 0; index < shown.size(); ++index) {
        EXPECT_TRUE(ids.insert(shown[index].id).second) << shown[index].id;
        if (index > 0) {
            EXPECT_LT(shown[index].id, shown[index - 1].id) << "in their order";
        }
        EXPECT_EQ(shown[index].send_state, SendState::sending);
    }
    EXPECT_NE(shown[0].album_key, 0U);
    EXPECT_EQ(shown[1].album_key, shown[0].album_key);
    EXPECT_EQ(shown[1].text, "Two of them");
    EXPECT_EQ(shown[2].text, "After the album");
    EXPECT_EQ(shown[3].special_kind, SpecialKind::place);
    EXPECT_EQ(shown[4].text, "A long text, ");
    EXPECT_EQ(shown[5].text, "in two pieces");

    await_sent(shown[0].id, 2);
    for (size_t index = 2; index < shown.size(); ++index)
        await_sent(shown[index].id);
    EXPECT_EQ(server.requests("messages.sendMultiMedia").size(), 1U);
    EXPECT_EQ(server.requests("messages.sendMedia").size(), 1U);
    EXPECT_THAT(at_the_service(),
                ElementsAre("Two of them", "", "After the album", "", "A long text, ", "in two pieces"));
    EXPECT_FALSE(file_exists(outbox_file));
}

TEST_F(Outbox, TheFileHoldsAnAlbum) {
    ASSERT_TRUE(store_key_loaded());
    const OutboxEntry entry{
        .id = -1,
        .random_id = 11,
        .peer = {PeerKind::user, 5},
        .reply_id = 4,
        .text = "Caption",
        .files = {{"RAM:a.jpg", 11, "outbox-files/b/a.jpg", KeptForm::sealed}, {"RAM:b.jpg", 12, {}, KeptForm::none}},
        .file_flags = SendFileTarget{0, SendFileFlag::large_pictures}.pack(),
        .schedule_date = 1800000000,
        .quote_offset = 3,
        .quote = "Grüße",
        .quote_request = "7 Grüße"};
    const std::optional<Bytes> image = wk_outbox_encode(std::array{entry});
    ASSERT_TRUE(image);
    const auto decoded = wk_outbox_decode(*image);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, std::vector({entry}));
}

/// A place is kept with its coordinates, title and address. A file that holds one is of the newer version; one that
/// holds none stays readable by a build that knows no places, and a place whose numbers are no coordinates is damage.
TEST_F(Outbox, TheFileHoldsAPlace) {
    ASSERT_TRUE(store_key_loaded());
    const OutboxEntry text{.id = -1, .random_id = 11, .peer = {PeerKind::user, 5}, .text = "Before it"};
    OutboxEntry place{.id = -2,
                      .random_id = 12,
                      .peer = {PeerKind::chat, 6},
                      .reply_id = 4,
                      .silent = true,
                      .schedule_date = 1800000000,
                      .place = OutboxPlace{47.5, -8.25, "Hütte", "Ridge Road 1"}};
    const std::optional<Bytes> image = wk_outbox_encode(std::array{text, place});
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)[4], 5);
    EXPECT_EQ(wk_outbox_decode(*image), std::vector({text, place}));
    EXPECT_EQ(wk_outbox_encode(std::array{text}).value()[4], 4) << "no place, the version before places";

    place.place->latitude = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(wk_outbox_decode(wk_outbox_encode(std::array{place}).value()));
}

/// A sticker or a GIF is kept with its document. A file that holds one is of the newest version; one without stays in
/// the version of what it holds, which older builds read.
TEST_F(Outbox, TheFileHoldsAStickerAndAGif) {
    ASSERT_TRUE(store_key_loaded());
    const OutboxEntry place{.id = -1, .random_id = 11, .peer = {PeerKind::user, 5}, .place = OutboxPlace{1, 2}};
    const OutboxEntry sticker{
        .id = -2,
        .random_id = 12,
        .peer = {PeerKind::chat, 6},
        .reply_id = 4,
        .document =
            OutboxDocument{.id = 77, .access_hash = 78, .dc_id = 2, .file_reference = {1, 2, 3}, .emoji = "🦉"}};
    const OutboxEntry gif{.id = -3,
                          .random_id = 13,
                          .peer = {PeerKind::channel, 7},
                          .silent = true,
                          .document =
                              OutboxDocument{.id = 79, .size_type = "m", .width = 320, .height = 200, .gif = true}};
    const std::optional<Bytes> image = wk_outbox_encode(std::array{place, sticker, gif});
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)[4], 6);
    EXPECT_EQ(wk_outbox_decode(*image), std::vector({place, sticker, gif}));
    EXPECT_EQ(wk_outbox_encode(std::array{place}).value()[4], 5) << "no sticker, the version before stickers";
}

/// A forward is kept with its source, its ids and random ids and how each message looks, and a contact card with the
/// card. A file that holds either is of the newest version; one without stays in the version of what it holds.
TEST_F(Outbox, TheFileHoldsAForwardAndAContact) {
    ASSERT_TRUE(store_key_loaded());
    const OutboxEntry sticker{
        .id = -1, .random_id = 11, .peer = {PeerKind::user, 5}, .document = OutboxDocument{.id = 77, .emoji = "🦉"}};
    ForwardLook photo{
        .author = {PeerKind::channel, 9},
        .original_date = 1700000000,
        .text = "Grüße",
        .entities = {{.offset = 0, .length = 2, .kind = EntityKind::text_url, .text = "https://a.example"}},
        .grouped_id = 42,
        .media_kind = TlMediaKind::photo,
        .has_media = true,
        .has_picture = true,
        .file_id = 7,
        .access_hash = 8,
        .dc_id = 2,
        .file_ref = {1, 2, 3},
        .width = 640,
        .height = 480,
        .size_type = "x"};
    const ForwardLook voice{.author_name = "Hidden",
                            .hidden_author = true,
                            .media_kind = TlMediaKind::voice,
                            .has_document = true,
                            .doc_id = 3,
                            .doc_file_name = "voice.ogg",
                            .file_size = 5000,
                            .duration = 4,
                            .waveform = {0, 31, 7}};
    const ForwardLook place{.has_geo = true, .geo_lat = 47.5, .geo_long = -8.25, .venue_title = "The Hut"};
    const RawInputPeer source = RawInputPeer::channel(9, 99);
    const OutboxEntry forward{.id = -2,
                              .random_id = 12,
                              .peer = {PeerKind::chat, 6},
                              .thread_id = 4,
                              .silent = true,
                              .forward = OutboxForward{.source = {PeerKind::channel, 9},
                                                       .source_input = {source.bytes().begin(), source.bytes().end()},
                                                       .ids = {5, 6, 7},
                                                       .random_ids = {12, 13, 14},
                                                       .looks = {photo, voice, place}}};
    const OutboxEntry contact{
        .id = -5,
        .random_id = 15,
        .peer = {PeerKind::user, 5},
        .contact = OutboxContact{.user_id = 3, .phone = "5550100", .first_name = "Sam", .last_name = "Okafor"}};
    const std::optional<Bytes> image = wk_outbox_encode(std::array{sticker, forward, contact});
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)[4], 7);
    EXPECT_EQ(wk_outbox_decode(*image), std::vector({sticker, forward, contact}));
    EXPECT_EQ(wk_outbox_encode(std::array{contact}).value()[4], 7);
    EXPECT_EQ(wk_outbox_encode(std::array{sticker}).value()[4], 6) << "no forward or contact, the version before them";

    // A forward that names no message, or a source that no service would take, is damage.
    for (const auto& spoil : std::initializer_list<std::function<void(OutboxForward&)>>{
             [](OutboxForward& kept) { kept.ids.clear(), kept.random_ids.clear(), kept.looks.clear(); },
             [](OutboxForward& kept) {
                 kept.source_input = {1, 2};
             }}) {
        OutboxEntry spoilt = forward;
        spoil(*spoilt.forward);
        EXPECT_FALSE(wk_outbox_decode(wk_outbox_encode(std::array{spoilt}).value()));
    }
}

/// A file written before the outbox noted what its copies are reads back with them unmarked, and so judged by their
/// first bytes as they were then.
TEST_F(Outbox, AnOlderFileReadsItsCopiesAsUnmarked) {
    ASSERT_TRUE(store_key_loaded());
    const auto text = [](Bytes& to, std::string_view value) {
        append_le(to, static_cast<uint32_t>(value.size()));
        append(to, bytes_of(value));
    };
    Bytes plain;
    append_le(plain, uint32_t{1});
    append_le(plain, int32_t{-1});
    append_le(plain, uint64_t{11});
    append_le(plain, static_cast<uint8_t>(PeerKind::user));
    append_le(plain, uint64_t{5});
    for (int n = 0; n < 4; ++n)
        append_le(plain, int32_t{0}); // thread, reply, first piece, date
    append_le(plain, to_underlying(SendState::sending));
    append_le(plain, uint8_t{0});
    text(plain, "Caption");
    append_le(plain, uint16_t{0});
    append_le(plain, uint32_t{0});
    append_le(plain, uint8_t{1});
    text(plain, "RAM:a.bin");
    append_le(plain, uint64_t{11});
    text(plain, "outbox-files/b/a.bin");
    append_le(plain, uint32_t{0});
    append_le(plain, int32_t{0});
    text(plain, "");
    text(plain, "");
    Bytes image{'C', 'V', 'O', 'B', 3, 0, 0, 0};
    append(image, store_seal(plain).value());

    const auto decoded = wk_outbox_decode(image);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 1U);
    ASSERT_EQ(decoded->front().files.size(), 1U);
    const OutboxFile& file = decoded->front().files.front();
    EXPECT_EQ(file.kept, "outbox-files/b/a.bin");
    EXPECT_EQ(file.form, KeptForm::unmarked);
    EXPECT_EQ(file.stored_form(), StoredForm::by_head);
    EXPECT_EQ(wk_outbox_decode(wk_outbox_encode(*decoded).value()), decoded);
}

/// Kills while the service stalls. The clock stands still, so that a call never runs out of time: what is shown must
/// have been kept meanwhile, not after the service answered.
class StalledKills : public MessagesTest {
protected:
    StalledKills() : MessagesTest(localdc::Population::accounts, ManualClock::Pace::frozen) { meet_sam(); }

    /// What a kill -9 leaves of a kept file: the files on disk as they are. A save steps the file aside for a moment
    /// before the new one takes its place, so the image holds every file that the next start may read from.
    struct Disk {
        std::string_view kept = outbox_file;
        std::vector<std::pair<std::string, Bytes>> files;

        /// The texts of the messages in it, as the next start finds them: from the first whole file, in the order
        /// in which the start looks for one.
        std::vector<std::string> texts() const {
            for (const auto& [name, contents] : files) {
                if (wk_outbox_decode(contents))
                    return texts_in(contents);
            }
            return {};
        }

        static Disk now(std::string_view kept = outbox_file) {
            Disk disk{kept};
            const std::string main(kept);
            for (const std::string& name : {main, main + ".part", main + ".old", main + ".copy"}) {
                if (const auto contents = read_file(name, 1 << 20))
                    disk.files.emplace_back(name, *contents);
            }
            return disk;
        }

        void restore() const {
            guarded_file_delete(kept);
            for (const auto& [name, contents] : files)
                EXPECT_TRUE(write_file(name, contents));
        }
    };

    /// The worker stops as it would after a long wait for the stalled service; the clock moves on for that.
    void kill_worker() {
        std::atomic<bool> stopped = false;
        std::thread clock_hand([&] {
            while (!stopped) {
                clock.advance(5s);
                std::this_thread::yield();
            }
        });
        stop_worker();
        stopped = true;
        clock_hand.join();
    }

    std::vector<std::string> at_the_service() {
        std::vector<std::string> texts;
        const auto world = server.world();
        for (const int32_t id : world->history(robin, sam)) {
            const localdc::Message& message = world->message_at(robin, sam, id);
            if (message.from == robin)
                texts.push_back(message.content.value("message", ""));
        }
        return texts;
    }

    std::string text_at_the_service(int32_t id) {
        return server.world()->message_at(robin, sam, id).content.value("message", "");
    }

    /// A message of Robin's to Sam, and its id.
    int32_t robin_wrote(std::string_view text) {
        const int32_t id = server.world()->send_text(robin, sam, text).ids.at(robin);
        settle();
        return id;
    }

    /// The edits that the disk holds, by the ids of their messages.
    static std::vector<int32_t> edits_on_disk() {
        const auto image = read_file(edits_file, 1 << 20);
        const auto edits = image ? wk_edits_decode(*image) : std::nullopt;
        std::vector<int32_t> ids;
        for (const auto& [id, text] : edits.value_or(std::vector<std::pair<int32_t, std::string>>{}))
            ids.push_back(id);
        std::ranges::sort(ids);
        return ids;
    }

    /// Waits until the worker has kept an edit of each message. One held behind a stalled call is kept the moment it
    /// is taken from the port, after the time at which it was asked has been noted.
    void await_edits_kept(std::vector<int32_t> ids) {
        std::ranges::sort(ids);
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (edits_on_disk() != ids) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "kept: " << testing::PrintToString(edits_on_disk()) << "\n"
                << status_log();
            std::this_thread::sleep_for(1ms);
        }
    }
};

using Stalled = StalledKills;

/// A sticker that the service has taken, the program killed before the answer came: the next start shows it as sending
/// again, with its picture, sends it with the same random id, and the chat has it once.
TEST_F(StalledKills, AStickerWhoseAnswerAKillCutOffArrivesOnce) {
    const StickerSetRow set = add_stickers_and_a_gif(server);
    send_data(WCMD_STICKER_SETS, StickerOp::set_contents, 0, attach(StickerRequest{.set = set}));
    const DocHandle sticker = await(WEVT_SAVED_GIFS).record<StickerDocList>().documents.at(0);
    server.mishandle_next("messages.sendMedia", Mishap::hold_answer);
    send_data(WCMD_SEND_STICKER, chat, 0, attach(sticker));
    const CVChatMsg shown = await_message(WEVT_OUTBOX_MESSAGE);
    EXPECT_EQ(shown.send_state, SendState::sending);
    EXPECT_TRUE(shown.flags.has(MessageFlag::sticker));
    EXPECT_LT(shown.id, 0);
    ASSERT_TRUE(server.wait_for("messages.sendMedia")); // performed, and its answer held back
    const Disk left = Disk::now();
    kill_worker();
    left.restore();
    server.release_answers();

    clock.set_pace(ManualClock::Pace::running);
    server.drop_connections();
    log_in();
    chat = dialog_of(sam);
    const CVChatMsg again = await_message(WEVT_OUTBOX_MESSAGE);
    EXPECT_EQ(again.id, shown.id);
    EXPECT_EQ(again.send_state, SendState::sending);
    EXPECT_TRUE(again.flags.has(MessageFlag::sticker));
    EXPECT_EQ(again.pic_key, shown.pic_key);
    EXPECT_EQ(await(WEVT_OUTBOX_SENT).b, shown.id);

    const auto requests = server.requests("messages.sendMedia");
    ASSERT_GE(requests.size(), 2U);
    for (const auto& request : requests)
        EXPECT_EQ(request.body["random_id"], requests[0].body["random_id"]);
    size_t stickers = 0;
    const auto world = server.world();
    for (const int32_t id : world->history(robin, sam))
        stickers += world->message_at(robin, sam, id).content.contains("media");
    EXPECT_EQ(stickers, 1U);
    EXPECT_THAT(take_all(WEVT_STICKER_FAILED), testing::IsEmpty());
}

/// A forward that the service has taken, the program killed before the answer came: the next start shows it in the
/// target chat as it will look again, sends it with the same random id, and the chat has it once.
TEST_F(StalledKills, AForwardWhoseAnswerAKillCutOffArrivesOnce) {
    ASSERT_EQ(history().size(), 1U); // the chat shows what is forwarded
    server.mishandle_next("messages.forwardMessages", Mishap::hold_answer);
    send_data(WCMD_FORWARD_BLOCK, 0, 0, attach(ForwardRequest{chat, {1}, {chat}}));
    const CVChatMsg shown = await_message(WEVT_OUTBOX_MESSAGE);
    EXPECT_EQ(shown.send_state, SendState::sending);
    EXPECT_EQ(shown.fwd_name, "Sam Okafor");
    EXPECT_EQ(shown.text, "Hello");
    EXPECT_LT(shown.id, 0);
    ASSERT_TRUE(server.wait_for("messages.forwardMessages")); // performed, and its answer held back
    const Disk left = Disk::now();
    kill_worker();
    left.restore();
    server.release_answers();

    clock.set_pace(ManualClock::Pace::running);
    server.drop_connections();
    log_in();
    chat = dialog_of(sam);
    const CVChatMsg again = await_message(WEVT_OUTBOX_MESSAGE);
    EXPECT_EQ(again.id, shown.id);
    EXPECT_EQ(again.send_state, SendState::sending);
    EXPECT_EQ(again.fwd_mode, HeaderMode::forwarded);
    EXPECT_EQ(again.fwd_name, "Sam Okafor");
    EXPECT_EQ(again.text, "Hello");
    EXPECT_EQ(await(WEVT_OUTBOX_SENT).b, shown.id);

    const auto requests = server.requests("messages.forwardMessages");
    ASSERT_GE(requests.size(), 2U);
    for (const auto& request : requests)
        EXPECT_EQ(request.body["random_id"], requests[0].body["random_id"]);
    EXPECT_THAT(forwards_at_the_service(server), ElementsAre(std::pair("Hello", localdc::Id{sam})));
    EXPECT_THAT(take_all(WEVT_FORWARD_FAILED), testing::IsEmpty());
    EXPECT_FALSE(file_exists(outbox_file));
}

/// A place that the service has taken, the program killed before the answer came: the next start shows it as sending
/// again, sends it with the same random id, and the chat has it once.
TEST_F(StalledKills, APlaceWhoseAnswerAKillCutOffArrivesOnce) {
    server.mishandle_next("messages.sendMedia", Mishap::hold_answer);
    send_data(WCMD_SEND_LOCATION, chat, 0, attach(PlaceEntry{47.5, -8.25, 0, {}, "The Hut", "Ridge Road 1"}));
    const CVChatMsg shown = await_message(WEVT_OUTBOX_MESSAGE);
    EXPECT_EQ(shown.send_state, SendState::sending);
    EXPECT_EQ(shown.special_kind, SpecialKind::place);
    EXPECT_EQ(shown.text, "The Hut\nRidge Road 1");
    EXPECT_LT(shown.id, 0);
    ASSERT_TRUE(server.wait_for("messages.sendMedia")); // performed, and its answer held back
    const Disk left = Disk::now();
    kill_worker();
    left.restore();
    server.release_answers();

    clock.set_pace(ManualClock::Pace::running);
    server.drop_connections();
    log_in();
    chat = dialog_of(sam);
    const CVChatMsg again = await_message(WEVT_OUTBOX_MESSAGE);
    EXPECT_EQ(again.id, shown.id);
    EXPECT_EQ(again.send_state, SendState::sending);
    EXPECT_EQ(again.special_kind, SpecialKind::place);
    EXPECT_EQ(await(WEVT_OUTBOX_SENT).b, shown.id);

    // On a loaded machine the kept place was seen to go more than twice before its answer came. What this checks is
    // that every try carries the first one's random id and that the chat has the place once.
    const auto requests = server.requests("messages.sendMedia");
    ASSERT_GE(requests.size(), 2U);
    for (const auto& request : requests) {
        EXPECT_EQ(request.body["random_id"], requests[0].body["random_id"]);
        EXPECT_EQ(request.body["media"]["_"], "inputMediaVenue");
    }
    std::vector<std::string> places;
    const auto world = server.world();
    for (const int32_t id : world->history(robin, sam)) {
        const localdc::Message& message = world->message_at(robin, sam, id);
        if (message.from == robin && message.content.contains("media"))
            places.push_back(message.content["media"].value("title", ""));
    }
    EXPECT_THAT(places, ElementsAre("The Hut"));
    EXPECT_FALSE(file_exists(outbox_file));
}

/// Messages are written, between typing notices and draft saves, while the service reads nothing; the program is
/// killed after a random number of them has been shown. Every one shown is on disk then, and each arrives once, in
/// its order, after the restarts.
TEST_F(StalledKills, NothingShownIsLost) {
    std::mt19937 random(31);
    std::vector<std::string> kept; // what the kills left on disk, in order
    size_t shown_count = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        server.faults()->stall = true;
        const int written = 2 + static_cast<int>(random() % 6);
        for (int index = 0; index < written; ++index) {
            const std::string text = "Round " + std::to_string(round) + ", message " + std::to_string(index);
            send(WCMD_SET_TYPING, chat, 1);
            send(WCMD_SAVE_DRAFT, chat, 0, text.substr(0, 7));
            send(WCMD_SEND_MESSAGE, chat, 0, text);
        }
        const int shown_before_kill = 1 + static_cast<int>(random() % written);
        std::vector<std::string> shown;
        for (int index = 0; index < shown_before_kill; ++index)
            shown.push_back(await(WEVT_OUTBOX_MESSAGE).record<CVChatMsg>().text);

        const Disk left = Disk::now(); // the worker goes on writing: what the kill leaves is this one image
        const std::vector<std::string> on_disk = left.texts();
        for (const std::string& text : shown)
            EXPECT_THAT(on_disk, testing::Contains(text));
        shown_count += shown.size();
        for (const std::string& text : on_disk) {
            if (std::ranges::find(kept, text) == kept.end())
                kept.push_back(text);
        }
        kill_worker();
        left.restore();

        server.faults()->stall = false;
        server.drop_connections();
        log_in();
        chat = dialog_of(sam);
        forget_events();
    }
    server.faults()->stall = false;
    settle();
    const auto all_sent = [&] {
        settle();
        return !file_exists(outbox_file);
    };
    for (int tries = 0; tries < 50 && !all_sent(); ++tries)
        clock.advance(30s);
    const std::vector<std::string> arrived = at_the_service();
    EXPECT_EQ(arrived, kept);
    const auto lost =
        std::ranges::count_if(kept, [&](const std::string& text) { return std::ranges::count(arrived, text) != 1; });
    std::cout << "[ figures  ] shown before the kills: " << shown_count << ", kept: " << kept.size()
              << ", arrived once: " << kept.size() - static_cast<size_t>(lost) << ", lost or doubled: " << lost << '\n';
}

/// Edits asked for one after another while the service reads nothing: each is told as failed once its own wait has
/// run out, not after the waits of all before it. Each stays kept, and goes once the service speaks again.
TEST_F(Stalled, EachFailureIsToldWhenItsOwnWaitRunsOut) {
    std::vector<int32_t> ids;
    for (const std::string_view text : {"one", "two", "three", "four"})
        ids.push_back(robin_wrote(text));
    server.faults()->stall = true;
    for (const int32_t id : ids)
        send(WCMD_EDIT_MESSAGE, chat, id, "edited");
    await_edits_kept(ids);

    clock.advance(app_settings().receive_timeout); // the patience of one call, from when they were all asked
    std::vector<int32_t> failed;
    for (size_t count = 0; count < ids.size(); ++count) {
        const Event failure = await(WEVT_EDIT_FAILED);
        EXPECT_EQ(failure.text, "") << "unanswered, not refused";
        failed.push_back(failure.b);
    }
    EXPECT_EQ(failed, ids);
    EXPECT_EQ(edits_on_disk().size(), ids.size()) << "each is kept until the service answers it";
    const auto stages = [&] {
        std::vector<EditStage> shown;
        for (const Event& event : take_all(WEVT_EDIT_SHOWN))
            shown.push_back(static_cast<EditStage>(event.rc));
        return shown;
    };
    EXPECT_THAT(stages(), testing::Each(EditStage::waits)) << "each still waits, with its new text";

    server.faults()->stall = false;
    server.drop_connections();
    tick();
    settle();
    for (const int32_t id : ids)
        EXPECT_EQ(text_at_the_service(id), "edited") << id;
    EXPECT_THAT(stages(), testing::ElementsAreArray(std::vector(ids.size(), EditStage::made)));
    EXPECT_THAT(take_all(WEVT_EDIT_FAILED), testing::IsEmpty()) << "each was told once";
    EXPECT_FALSE(guarded_file_exists(edits_file));
}

/// A draft typed while a call waits for the stalled service is on disk before the call ends, and a kill then loses
/// nothing: the next start gives it back and the service gets it.
TEST_F(StalledKills, ADraftTypedWhileTheServiceStallsOutlastsAKill) {
    server.world()->send_text(noor, robin, "Are you around?");
    settle();
    const DialogIndex noors = dialog_of(noor);
    server.faults()->stall = true;
    send(WCMD_GET_HISTORY, chat); // waits for the service
    send(WCMD_SAVE_DRAFT, chat, 0, "Typed while it stalls");
    send(WCMD_SEND_MESSAGE, noors, 0, "Sent while it stalls"); // to another chat, whose draft it leaves alone
    EXPECT_EQ(await(WEVT_OUTBOX_MESSAGE).record<CVChatMsg>().text, "Sent while it stalls"); // the draft came first
    const Disk left = Disk::now(drafts_file);
    kill_worker();
    left.restore();

    clock.set_pace(ManualClock::Pace::running); // the service answers from here on
    server.faults()->stall = false;
    server.drop_connections();
    log_in();
    chat = dialog_of(sam);
    const Event draft = await(WEVT_DRAFT);
    EXPECT_EQ(draft.a, chat);
    EXPECT_EQ(draft.text, "Typed while it stalls");
    settle();
    EXPECT_EQ(server.world()->users.at(robin).dialogs.at(sam).draft.value("message", ""), "Typed while it stalls");
}

/// A draft held behind a call for the stalled service, and the message that replaced it, taken during that call:
/// once the service is back the message goes, and the chat has no draft, here or at the service.
TEST_F(Stalled, ADraftThatASendReplacedWhileTheServiceStalledDoesNotComeBack) {
    server.faults()->stall = true;
    send(WCMD_GET_HISTORY, chat); // waits for the service
    send(WCMD_SAVE_DRAFT, chat, 0, "Half a thought");
    send(WCMD_SEND_MESSAGE, chat, 0, "The whole thought");
    EXPECT_EQ(await(WEVT_OUTBOX_MESSAGE).record<CVChatMsg>().text, "The whole thought");

    clock.set_pace(ManualClock::Pace::running);
    server.faults()->stall = false;
    server.drop_connections();
    for (int tries = 0; tries < 50 && file_exists(outbox_file); ++tries) {
        clock.advance(30s);
        settle();
    }
    settle();
    EXPECT_EQ(at_the_service().back(), "The whole thought");
    EXPECT_EQ(robins_draft_for_sam(server), "") << status_log();
    for (const Event& shown : take_all(WEVT_DRAFT))
        EXPECT_NE(shown.text, "Half a thought");
    EXPECT_FALSE(guarded_file_exists(drafts_file));
}

/// A file and an album whose uploads the service stops reading in the middle go once it is back: each arrives once,
/// whole, and while the service stalls they wait as sending rather than being given up.
TEST_F(Stalled, AFileAndAnAlbumWhoseUploadsStallGoOnceWhenTheServiceIsBack) {
    const auto write_bytes = [](const std::string& path, size_t size, uint8_t seed) -> std::string {
        Bytes contents(size);
        for (size_t index = 0; index < size; ++index)
            contents[index] = static_cast<uint8_t>(index * 131 + seed);
        EXPECT_TRUE(write_file(path, contents));
        return path;
    };
    /// Noise, which a JPEG cannot make small: its upload takes several parts.
    const auto write_noise = [](const std::string& path, uint32_t seed) -> std::string {
        ArgbImage image(400, 400);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                seed = seed * 1664525U + 1013904223U;
                image.at(x, y) = 0xFF000000U | (seed >> 8);
            }
        }
        EXPECT_TRUE(jpeg_write_file(path, image, 95));
        return path;
    };
    const std::string single = write_bytes("RAM:Notes.bin", 3 * upload_part_size + 100, 1);
    const std::vector<std::string> album{write_noise("RAM:One.jpg", 2), write_noise("RAM:Two.jpg", 3)};
    clock.set_pace(ManualClock::Pace::running);
    send_data(WCMD_SEND_FILE, chat, 0, attach(std::string("Alone")), single);
    send_data(WCMD_SEND_ALBUM, chat, 0, attach(AlbumRequest{album, "Two of them"}));
    ASSERT_TRUE(server.wait_for("upload.saveFilePart"));
    server.faults()->stall = true;
    clock.set_pace(ManualClock::Pace::frozen);
    for (int step = 0; step < 400; ++step) { // some minutes of the service's silence
        clock.advance(5s);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(file_exists(outbox_file));
    server.faults()->stall = false;
    server.drop_connections();
    clock.set_pace(ManualClock::Pace::running);
    for (int tries = 0; tries < 50 && file_exists(outbox_file); ++tries) {
        clock.advance(30s);
        settle();
    }
    std::vector<std::pair<std::string, std::string>> arrived;
    const auto world = server.world();
    for (const int32_t id : world->history(robin, sam)) {
        const localdc::Message& message = world->message_at(robin, sam, id);
        if (message.from == robin && message.content.contains("media"))
            arrived.emplace_back(message.content.value("message", ""), localdc::name_of(message.content["media"]));
    }
    for (const Event& shown : take_all(WEVT_OUTBOX_MESSAGE))
        EXPECT_NE(shown.record<CVChatMsg>().send_state, SendState::failed) << shown.record<CVChatMsg>().text;
    EXPECT_THAT(arrived, ElementsAre(std::pair(std::string("Alone"), std::string("messageMediaDocument")),
                                     std::pair(std::string("Two of them"), std::string("messageMediaPhoto")),
                                     std::pair(std::string(""), std::string("messageMediaPhoto"))))
        << status_log();
}

/// Sends that the service carries out and then stalls on, so that each is told as unanswered when its own wait runs
/// out, and after each the service goes on. Each is caught up as soon as it does, whatever came before it in the same
/// keep-alive period: a catch-up made for an earlier send, or one that itself went unanswered. Each message is shown
/// once and is at the service once; a text from the outbox goes again under its random id.
class UnansweredSends : public StalledKills {
protected:
    enum class Step {
        number,               ///< the account's number, which no outbox keeps
        text,                 ///< a text, which the outbox sends again
        number_unanswered_up, ///< a number, and the first try to catch it up gets no answer
    };

    /// Moves to a supergroup of Sam's and Robin's.
    void move_to_a_supergroup() {
        stop_worker();
        where = server.world()->add_chat(localdc::ChatKind::supergroup, sam, "Club", {robin}).id;
        clock.set_pace(ManualClock::Pace::running);
        log_in();
        clock.set_pace(ManualClock::Pace::frozen);
        chat = dialog_of(where);
        forget_events();
    }

    /// The texts of Robin's messages in the chat at the service, a shared number as "number".
    std::vector<std::string> robins_messages() {
        std::vector<std::string> found;
        const auto world = server.world();
        for (const int32_t id : world->history(robin, where)) {
            const localdc::Message& message = world->message_at(robin, where, id);
            if (message.from == robin)
                found.push_back(message.content.contains("media") ? "number" : message.content.value("message", ""));
        }
        return found;
    }

    /// Takes each step within one keep-alive period, and checks what the chat shows and the service has.
    void run(std::span<const Step> steps) {
        tick(); // a keep-alive period begins
        forget_events();
        const std::set<int32_t> before = server.world()->history(robin, where);
        std::vector<std::string> expected = robins_messages();
        std::map<int32_t, int> shown;
        for (const Step step : steps) {
            const std::string text = "Text " + std::to_string(++m_written);
            ASSERT_NO_FATAL_FAILURE(take(step, text));
            expected.push_back(step == Step::text ? text : "number");
            for (const CVChatMsg& message : take_messages())
                ++shown[message.id];
            forget_events();
        }
        EXPECT_EQ(robins_messages(), expected) << "each once";
        for (const int32_t id : server.world()->history(robin, where)) {
            if (!before.contains(id)) {
                EXPECT_EQ(shown[id], 1) << "message " << id << " shown so often";
            }
        }
    }

    localdc::Id where = sam;

private:
    void take(Step step, const std::string& text) {
        const char* method = step == Step::text ? "messages.sendMessage" : "messages.sendMedia";
        const bool in_channel = where != sam;
        const char* fetch = in_channel ? "updates.getChannelDifference" : "updates.getDifference";
        const size_t asked = server.requests(method).size();
        const size_t fetched = server.requests(fetch).size();
        server.mishandle_next(method, Mishap::hold_answer);
        int32_t stand_in = 0;
        if (step == Step::text) {
            send(WCMD_SEND_MESSAGE, chat, 0, text);
            stand_in = await_message(WEVT_OUTBOX_MESSAGE).id;
        } else {
            send(WCMD_SHARE_PHONE, chat);
        }
        ASSERT_TRUE(server.wait_for(method, asked + 1)); // carried out, its answer held back
        server.faults()->stall = true;
        ASSERT_NO_FATAL_FAILURE(wait_in_silence(step == Step::text ? "Ausgang: keine Antwort" : "keine Antwort"));
        if (step != Step::text) {
            EXPECT_EQ(await(WEVT_PHONE_SHARE_FAILED).text, "") << "unanswered, not refused";
        }

        // The first call of the catch-up: for the common sequence its state, else the channel's difference.
        const char* first_call = in_channel ? fetch : "updates.getState";
        const size_t first_calls = server.requests(first_call).size();
        if (step == Step::number_unanswered_up)
            server.mishandle_next(first_call, Mishap::ignore);
        server.faults()->stall = false;
        server.release_answers();
        size_t fetches = fetched + 1;
        if (step == Step::number_unanswered_up) {
            ASSERT_TRUE(server.wait_for(first_call, first_calls + 1));
            ASSERT_NO_FATAL_FAILURE(wait_in_silence(in_channel ? "rc=124" : "getState rc="));
            server.world()->send_text(sam, where == sam ? robin : where, "Still there?"); // the service speaks again
            fetches += in_channel ? 1 : 0;
        }
        if (step == Step::text) {
            ASSERT_TRUE(server.wait_for(method, asked + 2)) << "not sent again\n" << status_log();
            EXPECT_EQ(await(WEVT_OUTBOX_SENT).b, stand_in);
            const auto requests = server.requests(method);
            EXPECT_EQ(requests[asked].body["random_id"], requests[asked + 1].body["random_id"]);
        } else {
            ASSERT_TRUE(server.wait_for(fetch, fetches)) << "not caught up\n" << status_log();
        }
        settle();
        EXPECT_THAT(take_all(WEVT_OUTBOX_SENT), testing::IsEmpty()) << "a stand-in went twice";
    }

    /// Lets the clock run, a second at a time, until the log tells `told`: a call's wait that begins only after the
    /// first steps still runs out, as the service stays silent.
    void wait_in_silence(std::string_view told) {
        std::atomic<bool> told_now = false;
        std::thread clock_hand([&] {
            while (!told_now) {
                clock.advance(1s);
                std::this_thread::sleep_for(2ms);
            }
        });
        await_status(told);
        told_now = true;
        clock_hand.join();
    }

    int m_written = 0;
};

TEST_F(UnansweredSends, EachIsCaughtUpAsSoonAsTheServiceGoesOn) {
    using enum Step;
    struct Case {
        bool in_supergroup; ///< whose messages its own sequence holds; the cases with Sam come first
        std::vector<Step> steps;
    };
    const Case cases[] = {{false, {number, number}}, {false, {text, number}},         {false, {number, text}},
                          {false, {text, text}},     {false, {number_unanswered_up}}, {true, {number, number}},
                          {true, {text, number}},    {true, {number_unanswered_up}}};
    for (const Case& taken : cases) {
        SCOPED_TRACE(testing::Message() << "case " << &taken - cases);
        if (taken.in_supergroup && where == sam)
            move_to_a_supergroup();
        ASSERT_NO_FATAL_FAILURE(run(taken.steps));
    }
}

/// Edits cut off by a kill, one waiting for the stalled service and two held behind it, go again at the next start:
/// those that the service takes are made, and the user hears of the one that it refuses.
TEST_F(StalledKills, AnEditCutOffByAKillGoesAtTheNextStart) {
    const int32_t waiting = robin_wrote("With a tpyo");
    const int32_t held = robin_wrote("Meet at nine");
    const int32_t sams = 1; // "Hello", which Robin may not edit
    server.faults()->stall = true;
    send(WCMD_EDIT_MESSAGE, chat, waiting, "With a typo");
    send(WCMD_EDIT_MESSAGE, chat, held, "Meet at ten");
    send(WCMD_EDIT_MESSAGE, chat, sams, "Hello there");
    await_edits_kept({waiting, held, sams});
    const Disk left = Disk::now(edits_file);
    kill_worker();
    left.restore();

    clock.set_pace(ManualClock::Pace::running);
    server.faults()->stall = false;
    server.drop_connections();
    log_in();
    chat = dialog_of(sam);
    const Event refused = await(WEVT_EDIT_FAILED);
    EXPECT_EQ(refused.a, chat);
    EXPECT_EQ(refused.b, sams);
    EXPECT_THAT(refused.text, HasSubstr("MESSAGE_AUTHOR_REQUIRED"));
    settle();
    EXPECT_EQ(text_at_the_service(waiting), "With a typo");
    EXPECT_EQ(text_at_the_service(held), "Meet at ten");
    EXPECT_EQ(text_at_the_service(sams), "Hello");
    EXPECT_THAT(take_all(WEVT_EDIT_FAILED), testing::IsEmpty()) << "the others were made";
    EXPECT_FALSE(guarded_file_exists(edits_file));
    // At the next start each waits again with its new text, as in the run that kept it, until its answer says what
    // became of it.
    std::map<int32_t, std::vector<std::string>> stages;
    for (const Event& event : take_all(WEVT_EDIT_SHOWN)) {
        EXPECT_EQ(event.a, chat);
        const auto stage = static_cast<EditStage>(event.rc);
        stages[event.b].push_back(stage == EditStage::waits  ? "waits: " + txt_to_utf8(event.record<CVChatMsg>().text)
                                  : stage == EditStage::made ? "made"
                                                             : "not made");
    }
    EXPECT_THAT(stages[waiting], ElementsAre("waits: With a typo", "made"));
    EXPECT_THAT(stages[held], ElementsAre("waits: Meet at ten", "made"));
    EXPECT_THAT(stages[sams], ElementsAre("waits: Hello there", "not made"));
}

/// The outbox's and the drafts' files as a kill leaves them, with what a save leaves beside them for a moment.
struct SendingDisk {
    std::vector<std::pair<std::string, Bytes>> files;

    static SendingDisk now() {
        SendingDisk disk;
        for (const std::string_view kept : {outbox_file, drafts_file}) {
            const std::string main(kept);
            for (const std::string& name : {main, main + ".part", main + ".old", main + ".copy"}) {
                if (const auto contents = read_file(name, 1 << 20))
                    disk.files.emplace_back(name, *contents);
            }
        }
        return disk;
    }

    void restore() const {
        guarded_file_delete(outbox_file);
        guarded_file_delete(drafts_file);
        for (const auto& [name, contents] : files)
            EXPECT_TRUE(write_file(name, contents));
    }

    bool operator==(const SendingDisk&) const = default;
};

/// A message sent over a draft that the service does not have yet, and the program killed at any step that the worker
/// takes on its files before the service has heard of either: after the restart the message is at the service once
/// and the draft is over, or, when the kill came before the message was kept, the draft is back. Never both, and never
/// the message twice.
TEST_F(Outbox, AKillWhileASendEndsADraftLeavesTheMessageOrTheDraftAndNeverBoth) {
    static std::thread::id worker_thread;
    static std::vector<SendingDisk>* seen = nullptr;
    size_t kill_points = 1;
    int both = 0;
    for (size_t point = 0; point < kill_points; ++point) {
        SCOPED_TRACE(testing::Message() << "killed before step " << point);
        const std::string draft = "Half a thought " + std::to_string(point);
        const std::string message = "The whole thought " + std::to_string(point);
        go_offline(); // the draft is kept on disk until the service has it, and the message in the outbox
        send(WCMD_SAVE_DRAFT, chat, 0, draft);
        settle();
        ASSERT_TRUE(guarded_file_exists(drafts_file));

        std::vector<SendingDisk> states;
        in_worker([] { worker_thread = std::this_thread::get_id(); });
        seen = &states;
        seen->push_back(SendingDisk::now());
        set_file_step_hook([](FileStep) {
            if (std::this_thread::get_id() != worker_thread)
                return;
            SendingDisk disk = SendingDisk::now();
            if (!(seen->back() == disk))
                seen->push_back(std::move(disk));
        });
        send(WCMD_SEND_MESSAGE, chat, 0, message);
        await(WEVT_OUTBOX_MESSAGE);
        settle();
        set_file_step_hook(nullptr);
        seen = nullptr;
        kill_points = states.size();
        ASSERT_LT(point, states.size());
        stop_worker();
        server.faults()->refuse_connections = false;
        states[point].restore();

        log_in();
        chat = dialog_of(sam);
        for (int tries = 0; tries < 10 && file_exists(outbox_file); ++tries)
            tick();
        settle();
        const auto arrived = std::ranges::count(at_the_service(), message);
        const std::vector<Event> drafts = take_all(WEVT_DRAFT);
        const bool draft_back = std::ranges::any_of(drafts, [&](const Event& shown) { return shown.text == draft; });
        EXPECT_LE(arrived, 1) << "sent twice";
        if (arrived == 1) {
            EXPECT_FALSE(draft_back) << "the draft came back as if unsent";
            EXPECT_NE(robins_draft_for_sam(server), draft);
            both += draft_back ? 1 : 0;
        } else {
            EXPECT_TRUE(draft_back) << "both the message and the draft are lost";
        }
        // The draft, whether back or over, is cleared for the next round.
        send(WCMD_SAVE_DRAFT, chat, 0, "");
        settle();
        forget_events();
    }
    std::cout << "[ figures  ] kill points: " << kill_points << ", with the message and the draft both back: " << both
              << '\n';
}

TEST(ReconnectDelay, ASecondForFiveTriesThenDoublesUpToHalfAMinute) {
    std::vector<int64_t> delays;
    for (uint32_t failures = 0; failures <= 12; ++failures)
        delays.push_back(std::chrono::duration_cast<std::chrono::seconds>(worker_reconnect_delay(failures)).count());
    EXPECT_THAT(delays, ElementsAre(0, 1, 1, 1, 1, 1, 2, 4, 8, 16, 30, 30, 30));
}

} // namespace
