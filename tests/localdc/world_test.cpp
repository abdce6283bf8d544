/*
 * Exercises the local server from the outside: tests prepare or inspect the world directly, send
 * API requests as one of three accounts, and check both the answers and the updates pushed to
 * connected clients. WorldTest starts with default options and suits tests that count ids and pts
 * exactly; SeededTest builds on it with a ready-made population whose chats are looked up by name.
 * Message ids in private chats belong to each account separately, so the expected numbers depend
 * on who is asking and on the order in which messages were sent. The last test drives random
 * requests through the whole schema, aimed at real chats so that they reach deeper than argument
 * checks.
 */
#include "client.h"

#include "localdc/codec/random_objects.h"
#include "localdc/world/world.h"

namespace localdc {
namespace {

constexpr Id me = first_account.id;
constexpr Id sam = second_account.id;
constexpr Id noor = password_account.id;

// Keeps the order of the answer, so comparisons check sorting as well as content. An answer
// without "messages" throws.
std::vector<int> ids_of(const Json& answer) {
    std::vector<int> ids;
    for (const Json& message : answer.at("messages"))
        ids.push_back(message.at("id"));
    return ids;
}

struct WorldTest : testing::Test {
    explicit WorldTest(ServerOptions options = {}) : server(std::move(options)) {}

    Json peer(Id id) { return server.world()->input_peer(id); }

    /// Calls a method whose "peer" argument is that chat.
    Json in_chat(Id user, Id chat, std::string_view method, Json fields = Json::object()) {
        // The peer is written last and replaces one already present in the fields.
        fields["peer"] = peer(chat);
        return server.call_as(user, make(method, std::move(fields)));
    }

    // At most 100 messages come back, newest first, so index 0 is the latest one.
    Json history(Id user, Id chat) { return in_chat(user, chat, "messages.getHistory", {{"limit", 100}}); }

    // Goes through the API rather than the world, because unread counts and drafts differ by the
    // user who asks.
    Json dialog(Id user, Id chat) {
        const Json peers = Json::array({make("inputDialogPeer", {{"peer", peer(chat)}})});
        return server.call_as(user, make("messages.getPeerDialogs", {{"peers", peers}}))["dialogs"][0];
    }

    TestServer server;
};

struct SeededTest : WorldTest {
    // The 45 chats fixed here are the totals that the paging tests expect.
    SeededTest() : WorldTest({.population = Population::seeded, .chats = 45}) {}

    Id named(std::string_view name) { return server.world()->named(name); }
};

TEST_F(WorldTest, TwoAccountsTalkEachWithItsOwnIds) {
    // This uses up id 1 on Sam's side, so the next message is 1 for its sender but 2 for Sam.
    // Without it, a mix-up of the two numberings would go unnoticed.
    server.world()->send_text(noor, sam, "takes Sam's first id");
    Client mine(server, me);
    Client theirs(server, sam);
    // Read before anything is sent: the incoming message then makes it pts + 1, and reading the
    // history makes it pts + 2.
    const int pts = theirs.call(make("updates.getState"))["pts"];

    EXPECT_EQ(mine.call(make("messages.sendMessage", {{"peer", peer(sam)}, {"message", "ä😀 @samokafor"}}))["id"], 1);
    Json pushed = theirs.receive();
    EXPECT_EQ(pushed["users"][0]["username"], first_account.username);
    EXPECT_EQ(pushed["updates"][0]["pts"], pts + 1);
    EXPECT_EQ(pushed["updates"][0]["message"]["id"], 2);
    // Offsets count UTF-16 units: ä is one, the emoji two and the space one, which makes 4.
    // Counting bytes would give 7.
    EXPECT_EQ(pushed["updates"][0]["message"]["entities"][0]["offset"], 4);
    EXPECT_EQ(dialog(sam, me)["unread_count"], 1);

    EXPECT_EQ(theirs.call(make("messages.readHistory", {{"peer", peer(me)}}))["pts"], pts + 2);
    // Sam read up to his id 2, which has to reach the sender as 1, the sender's own id for that
    // message.
    EXPECT_EQ(mine.receive()["updates"][0]["max_id"], 1);
    EXPECT_EQ(dialog(sam, me)["unread_count"], 0);

    // Sam replies to id 2 in his numbering, and the reference must arrive as 1 on the other side.
    const Json reply = make("inputReplyToMessage", {{"reply_to_msg_id", 2}});
    theirs.call(make("messages.sendMessage", {{"peer", peer(me)}, {"message", "yes"}, {"reply_to", reply}}));
    EXPECT_EQ(mine.receive()["updates"][0]["message"]["reply_to"]["reply_to_msg_id"], 1);

    // On this side id 2 is Sam's "yes", so the edit is refused; id 1 is the sender's own message
    // and may be changed.
    Json edit = make("messages.editMessage", {{"peer", peer(sam)}, {"id", 2}, {"message", "changed"}});
    EXPECT_EQ(mine.error_of(edit), "MESSAGE_AUTHOR_REQUIRED");
    edit["id"] = 1;
    mine.call(edit);
    EXPECT_EQ(theirs.receive()["updates"][0]["message"]["message"], "changed");

    // Without revoke only the caller's copy of "yes" goes. The second call revokes, so Sam is told
    // to drop his id 2; had the first deletion reached him, he would have received that update
    // first. He keeps "yes" as id 3, while the caller's history ends up empty.
    mine.call(make("messages.deleteMessages", {{"id", {2}}}));
    EXPECT_EQ(mine.call(make("messages.deleteMessages", {{"id", {1}}, {"revoke", true}}))["pts_count"], 1);
    EXPECT_EQ(theirs.receive()["updates"][0]["messages"], Json({2}));
    EXPECT_EQ(ids_of(history(sam, me)), std::vector{3});
    EXPECT_TRUE(ids_of(history(me, sam)).empty());
}

TEST_F(WorldTest, ADraftClearedBySendingOrSchedulingIsClearedInTheOtherSessions) {
    // Both clients are signed in as the same account: one acts and the other only listens.
    Client desk(server, me);
    Client laptop(server, me);
    laptop.call(make("updates.getState"));
    // Reads pushes until one holds a draft update and gives null once nothing more arrives. A push
    // may carry a single "update" or a list of "updates", so both are brought to a list. Anything
    // read on the way is dropped.
    const auto draft_in = [&](Client& client) {
        for (Json pushed = client.receive(); !pushed.is_null(); pushed = client.receive()) {
            const Json updates =
                pushed.contains("update") ? Json::array({pushed["update"]}) : pushed.value("updates", Json::array());
            for (const Json& update : updates) {
                if (name_of(update) == "updateDraftMessage")
                    return update;
            }
        }
        return Json();
    };
    const Json save = make("messages.saveDraft", {{"peer", peer(sam)}, {"message", "half a thought"}});
    desk.call(save);
    EXPECT_EQ(draft_in(laptop)["draft"]["message"], "half a thought");

    const int32_t later = server.world()->now() + 3600;
    const Json sends[] = {
        make("messages.sendMessage", {{"peer", peer(sam)}, {"message", "now"}, {"clear_draft", true}}),
        make("messages.sendMessage",
             {{"peer", peer(sam)}, {"message", "later"}, {"clear_draft", true}, {"schedule_date", later}}),
    };
    for (const Json& send : sends) {
        // The draft is stored afresh in each round because the previous send has cleared it, and
        // its own update must be consumed before the clearing one is looked for.
        desk.call(save);
        ASSERT_FALSE(draft_in(laptop).is_null());
        desk.call(send);
        const Json cleared = draft_in(laptop);
        EXPECT_EQ(name_of(cleared["draft"]), "draftMessageEmpty") << send["message"];
        EXPECT_EQ(cleared["peer"]["user_id"], sam);
        // A cleared draft may be absent from the dialog or present as an empty one; both are
        // accepted.
        EXPECT_TRUE(dialog(me, sam)["draft"].is_null() || name_of(dialog(me, sam)["draft"]) == "draftMessageEmpty");
    }
    // Without a draft there is nothing to tell.
    desk.call(make("messages.sendMessage", {{"peer", peer(sam)}, {"message", "again"}, {"clear_draft", true}}));
    // Pushes are read in order, so if the send above had announced an empty draft, draft_in()
    // would return that one before the text saved here.
    desk.call(save);
    EXPECT_EQ(draft_in(laptop)["draft"]["message"], "half a thought");
}

TEST_F(WorldTest, HistoryPagesByOffsets) {
    // Messages 1 to 10 get the dates 1000 to 10000, so an offset by date can be worked out from
    // the id.
    for (int number = 1; number <= 10; ++number)
        server.world()->send_text(sam, me, "text").date = 1000 * number;
    // Offsets and the min and max ids are exclusive, and a negative add_offset moves the window
    // towards newer messages. With offset_id 5 the window would start at 4; add_offset -2 moves it
    // to 6, giving 6, 5, 4, 3. With offset_id 9 and -4 it would begin two places before the newest
    // message, so only 10 and 9 remain of the four asked for. Date 3999 starts at message 3, and
    // -1 moves that to 4.
    const std::pair<Json, std::vector<int>> cases[] = {
        {{{"limit", 3}}, {10, 9, 8}},
        {{{"limit", 3}, {"offset_id", 3}}, {2, 1}},
        {{{"limit", 4}, {"offset_id", 5}, {"add_offset", -2}}, {6, 5, 4, 3}},
        {{{"limit", 4}, {"offset_id", 9}, {"add_offset", -4}}, {10, 9}},
        {{{"limit", 1}, {"offset_date", 3999}, {"add_offset", -1}}, {4}},
        {{{"limit", 9}, {"min_id", 6}, {"max_id", 9}}, {8, 7}},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(ids_of(in_chat(me, sam, "messages.getHistory", arguments)), expected) << arguments;
}

TEST_F(WorldTest, DifferencesReplayWhatWasMissed) {
    const Id group = server.world()->add_chat(ChatKind::supergroup, sam, "Club", {me}).id;
    // Taken before "news" is sent, so that the channel difference asked for from this point
    // contains it.
    const int channel_pts = dialog(me, group)["pts"];
    for (int number = 0; number < 120; ++number)
        server.world()->send_text(sam, me, "text");
    server.world()->delete_messages(me, sam, {1, 2}, false);
    server.world()->send_text(sam, group, "news");

    // From pts 1, 120 messages and a deletion that counts 2 lead to 123. The group message is not
    // part of that sum: channels keep their own pts, and this answer only signals that the group
    // has something new.
    const Json slice = server.call_as(me, make("updates.getDifference", {{"pts", 1}}));
    EXPECT_EQ(slice["new_messages"].size(), 100u);
    EXPECT_EQ(name_of(slice["other_updates"][0]), "updateChannelTooLong");
    // Continues from the intermediate state of the first slice. With the largest possible date the
    // first other update is the deletion, not the channel notice again.
    const Json rest = server.call_as(
        me, make("updates.getDifference", {{"pts", slice["intermediate_state"]["pts"]}, {"date", INT32_MAX}}));
    EXPECT_EQ(rest["new_messages"].size(), 20u);
    EXPECT_EQ(rest["other_updates"][0]["pts_count"], 2);
    EXPECT_EQ(rest["state"]["pts"], 123);
    // Far more than 50 events are waiting, so the server declines to replay them.
    EXPECT_EQ(name_of(server.call_as(me, make("updates.getDifference", {{"pts", 1}, {"pts_total_limit", 50}}))),
              "updates.differenceTooLong");

    const Json ask = make("updates.getChannelDifference",
                          {{"channel", server.world()->input_channel(group)}, {"pts", channel_pts}, {"limit", 100}});
    EXPECT_EQ(server.call_as(me, ask)["new_messages"][0]["message"], "news");
    // Noor was not added to the group, so the request that works for a member must throw.
    EXPECT_THROW(server.call_as(noor, ask), RpcError);
    // After a message is added with quiet set, the request that was answered with messages a
    // moment ago is answered as too long.
    server.world()->quiet = true;
    server.world()->send_text(sam, group, "long ago");
    EXPECT_EQ(name_of(server.call_as(me, ask)), "updates.channelDifferenceTooLong");
}

/// A poll that shows who voted names each answer's voters, and its results go to whoever has voted; an anonymous poll
/// names nobody.
TEST_F(WorldTest, APublicPollNamesItsVoters) {
    for (const bool is_public : {true, false}) {
        SCOPED_TRACE(is_public ? "public" : "anonymous");
        int32_t id = 0;
        {
            // The world handle lives only within this block and is gone before the history is
            // requested. The id is declared outside because it is needed afterwards.
            auto world = server.world();
            const auto text = [](std::string_view text) { return make("textWithEntities", {{"text", text}}); };
            Json poll =
                make("poll", {{"id", ++world->last_id}, {"question", text("Which?")}, {"public_voters", is_public}});
            poll["answers"] = Json::array({make("pollAnswer", {{"text", text("Tea")}, {"option", "0"}}),
                                           make("pollAnswer", {{"text", text("Coffee")}, {"option", "1"}})});
            localdc::Message& message = world->send_media(me, sam, make("messageMediaPoll", {{"poll", poll}}));
            // Votes name an answer by its option value, here "1" for Coffee, not by its text.
            world->vote(message, sam, {"1"});
            world->vote(message, me, {"1"});
            // Both participants number the message separately, so the id has to be the one valid
            // for the account that reads the history.
            id = world->id_of(message, me);
        }
        const Json messages = history(me, sam)["messages"];
        // The iterator points into messages, which is why the history is kept in a named variable.
        const auto sent = std::ranges::find_if(messages, [&](const Json& message) { return message["id"] == id; });
        ASSERT_NE(sent, messages.end());
        const Json results = (*sent)["media"]["results"];
        const Json coffee = results["results"][1];
        // The number of votes is visible in both kinds of poll; only the voters' names depend on
        // public_voters. Tea got no votes and so names nobody in either.
        EXPECT_EQ(coffee["voters"], 2);
        EXPECT_EQ(coffee.value("recent_voters", Json::array()).size(), is_public ? 2U : 0U);
        EXPECT_EQ(results.value("recent_voters", Json::array()).size(), is_public ? 2U : 0U);
        EXPECT_TRUE(results["results"][0].value("recent_voters", Json::array()).empty());
    }
}

TEST_F(WorldTest, AnUploadedFileComesBackFromItsOwnDataCentre) {
    const std::string parts[] = {random_bytes(32768), random_bytes(100)};
    // The second part is uploaded first, so the file comes out right only if parts are joined by
    // index and not by arrival.
    for (const int index : {1, 0})
        server.call_as(me,
                       make("upload.saveFilePart", {{"file_id", 5}, {"file_part", index}, {"bytes", parts[index]}}));
    const Json file = make("inputFile", {{"id", 5}, {"parts", 2}});
    in_chat(me, sam, "messages.sendMedia", {{"media", make("inputMediaUploadedDocument", {{"file", file}})}});

    // The document is taken from Sam's view, since he is the one who downloads it with this id,
    // hash and reference.
    const Json document = history(sam, me)["messages"][0]["media"]["document"];
    const Json location = make("inputDocumentFileLocation", {{"id", document["id"]},
                                                             {"access_hash", document["access_hash"]},
                                                             {"file_reference", document["file_reference"]}});
    Json get = make("upload.getFile", {{"location", location}, {"limit", 65536}});
    // Compared inside EXPECT_TRUE so that a mismatch does not print 32 KB of random bytes.
    EXPECT_TRUE(Client(server, sam).call(get)["bytes"] == parts[0] + parts[1]);
    // The same request through a client opened with 4 is turned away with the number of the data
    // centre that holds the file.
    EXPECT_EQ(Client(server, sam, 4).error_of(get), "FILE_MIGRATE_2");
    // The limit is the only thing changed since the successful download, so the refusal is due to
    // it.
    get["limit"] = 1000;
    EXPECT_EQ(Client(server, sam).error_of(get), "LIMIT_INVALID");
}

TEST_F(WorldTest, AScheduledMessageLeavesWhenItsTimeComes) {
    Client theirs(server, sam);
    theirs.call(make("updates.getState"));
    in_chat(me, sam, "messages.sendMessage", {{"message", "later"}, {"schedule_date", std::time(nullptr) + 100}});
    EXPECT_EQ(in_chat(me, sam, "messages.getScheduledHistory")["messages"].size(), 1u);
    EXPECT_TRUE(ids_of(history(sam, me)).empty());
    // The message is due in 100 seconds; moving the server's clock by 101 passes that moment
    // without waiting.
    server.faults()->clock_skew = 101;
    EXPECT_EQ(theirs.receive()["updates"][0]["message"]["message"], "later");
}

TEST_F(SeededTest, PagesThroughEveryDialogOnceAndOpensEach) {
    std::set<std::string> seen;
    Json request = make("messages.getDialogs", {{"limit", 20}});
    // With 45 dialogs and a limit of 20 the pages hold 20, 20 and 5, and the empty one after them
    // ends the loop.
    for (Json page = server.call_as(me, request); !page["dialogs"].empty(); page = server.call_as(me, request)) {
        EXPECT_EQ(page["count"], 45);
        for (Json& entry : page["dialogs"]) {
            // insert() reports false for a peer seen before, so a dialog repeated on a later page
            // fails here.
            EXPECT_TRUE(seen.insert(entry["peer"].dump()).second);
            // The id is the last member of a peer object, whatever its key is called, because "_"
            // comes before it.
            const Id id = entry["peer"].back();
            // Overwritten for each entry, so after the loop it names the last dialog of the page,
            // as the next request needs.
            request["offset_peer"] = peer(id);
            EXPECT_EQ(history(me, id)["messages"][0]["id"], entry["top_message"]);
        }
        request.update({{"exclude_pinned", true},
                        {"offset_id", page["messages"].back()["id"]},
                        {"offset_date", page["messages"].back()["date"]}});
    }
    EXPECT_EQ(seen.size(), 45u);
    EXPECT_EQ(server.call_as(me, make("messages.getDialogs", {{"folder_id", 1}, {"limit", 20}}))["dialogs"].size(), 2u);
    EXPECT_EQ(history(me, named("Jonas Weber"))["count"], 1500);
}

TEST_F(SeededTest, EveryPageSizeWalksTheSameListPinnedFirst) {
    // The newest pin goes on top, so Elena Petrova is expected ahead of the two chats that are
    // pinned from the start.
    server.call_as(
        me, make("messages.toggleDialogPin",
                 {{"peer", make("inputDialogPeer", {{"peer", peer(named("Elena Petrova"))}})}, {"pinned", true}}));
    const std::vector<Id> pinned = {named("Elena Petrova"), named("Maya Lindqvist"), named("Weekend Hikers")};
    const auto peers_of = [](const Json& page) {
        std::vector<Id> peers;
        for (const Json& entry : page["dialogs"])
            peers.push_back(entry["peer"].back());
        return peers;
    };

    const Json whole = server.call_as(me, make("messages.getDialogs", {{"limit", 100}}));
    EXPECT_EQ(whole["_"], "messages.dialogs");
    const std::vector<Id> order = peers_of(whole);
    ASSERT_EQ(order.size(), 45u);
    EXPECT_EQ(std::vector(order.begin(), order.begin() + 3), pinned);
    // Starting at 4 compares the entries from index 3 on, leaving out the three pinned ones, whose
    // order does not follow the date. Equal dates are settled by the message id.
    for (size_t i = 4; i < order.size(); ++i) {
        const Json& newer = whole["messages"][i - 1];
        const Json& older = whole["messages"][i];
        EXPECT_GE(std::tuple(newer["date"].get<int>(), newer["id"].get<int>()),
                  std::tuple(older["date"].get<int>(), older["id"].get<int>()));
    }

    // With 3 the first page ends exactly on the last pinned chat, so the next offset refers to a
    // pinned one, and the walk must still go on at the first unpinned chat. With 42 three chats
    // are left for a second page.
    for (const int limit : {3, 4, 7, 20, 42}) {
        std::vector<Id> walked;
        Json request = make("messages.getDialogs", {{"limit", limit}});
        // The size check ends the walk if the server keeps repeating pages; the comparison after
        // the loop then reports it.
        for (Json page = server.call_as(me, request); !page["dialogs"].empty() && walked.size() <= order.size();
             page = server.call_as(me, request)) {
            EXPECT_EQ(page["_"], "messages.dialogsSlice") << limit;
            EXPECT_EQ(page["count"], 45) << limit;
            EXPECT_LE(page["dialogs"].size(), static_cast<size_t>(limit));
            std::ranges::copy(peers_of(page), std::back_inserter(walked));
            // The offsets describe the last dialog of the page just read, and the pinned chats,
            // which lead the list, are left out of the following pages.
            request.update({{"exclude_pinned", true},
                            {"offset_peer", peer(walked.back())},
                            {"offset_id", page["messages"].back()["id"]},
                            {"offset_date", page["messages"].back()["date"]}});
        }
        EXPECT_EQ(walked, order) << limit;
    }
    // A limit below the number of pinned chats cuts through them instead of returning them all.
    EXPECT_EQ(peers_of(server.call_as(me, make("messages.getDialogs", {{"limit", 2}}))),
              std::vector(pinned.begin(), pinned.begin() + 2));
    EXPECT_EQ(peers_of(server.call_as(me, make("messages.getDialogs", {{"limit", 5}, {"exclude_pinned", true}}))),
              std::vector(order.begin() + 3, order.begin() + 8));
    // Zero means no dialogs, not a default page size.
    EXPECT_EQ(server.call_as(me, make("messages.getDialogs", {{"limit", 0}}))["dialogs"].size(), 0u);
}

TEST_F(SeededTest, FindsMessagesByTextAndKind) {
    // Counts the messages actually returned, at most 50, rather than the total the server states.
    const auto count = [&](std::string_view chat, std::string_view filter) {
        return in_chat(me, named(chat), "messages.search", {{"filter", make(filter)}, {"limit", 50}})["messages"]
            .size();
    };
    EXPECT_EQ(count("Weekend Hikers", "inputMessagesFilterPhotoVideo"), 3u);
    EXPECT_EQ(count("Weekend Hikers", "inputMessagesFilterPinned"), 1u);
    EXPECT_EQ(count("Maya Lindqvist", "inputMessagesFilterVoice"), 1u);
    // The voice message found above must not turn up as a document as well.
    EXPECT_EQ(count("Maya Lindqvist", "inputMessagesFilterDocument"), 0u);
    EXPECT_EQ(count("Elena Petrova", "inputMessagesFilterUrl"), 2u);
    EXPECT_EQ(server.call_as(me, make("messages.searchGlobal", {{"q", "FOOTBRIDGE"}, {"limit", 10}}))["count"], 3);
    EXPECT_EQ(dialog(me, named("Weekend Hikers"))["unread_mentions_count"], 1);
}

TEST_F(SeededTest, VotesAndReactionsLookDifferentToEachViewer) {
    const Id hikers = named("Weekend Hikers");
    const Json poll = in_chat(me, hikers, "messages.search",
                              {{"filter", make("inputMessagesFilterPoll")}, {"limit", 1}})["messages"][0];
    // The tallies stay hidden from a viewer who has not voted; the answer to the vote is the first
    // to contain them.
    EXPECT_FALSE(poll["media"]["results"].contains("results"));
    Json voted = in_chat(me, hikers, "messages.sendVote", {{"msg_id", poll["id"]}, {"options", {"0"}}});
    EXPECT_EQ(voted["updates"][0]["results"]["results"][0]["voters"], 4);

    const Json fire = Json::array({make("reactionEmoji", {{"emoticon", "🔥"}})});
    in_chat(sam, hikers, "messages.sendReaction", {{"msg_id", poll["id"]}, {"reaction", fire}});
    // The offset id itself is excluded, so the window is moved one message newer to return exactly
    // the poll.
    const Json around = {{"offset_id", poll["id"]}, {"add_offset", -1}, {"limit", 1}};
    for (const Id viewer : {me, sam}) {
        Json message = in_chat(viewer, hikers, "messages.getHistory", around)["messages"][0];
        // Both viewers see the reaction, but only the one who made it gets it marked as chosen.
        EXPECT_EQ(message["reactions"]["results"][0].contains("chosen_order"), viewer == sam);
    }
}

TEST_F(SeededTest, TopicsAndCommentsAreThreads) {
    const Id forum = named("Open Workshop");
    const Json topic = in_chat(me, forum, "messages.getForumTopics", {{"limit", 10}})["topics"][0];
    EXPECT_EQ(topic["title"], "Electronics");
    EXPECT_EQ(topic["unread_count"], 2);
    // Reading this topic to its end brings the whole forum to zero, so its unread count has to be
    // carried over to the dialog.
    in_chat(me, forum, "messages.readDiscussion", {{"msg_id", topic["id"]}, {"read_max_id", topic["top_message"]}});
    EXPECT_EQ(dialog(me, forum)["unread_count"], 0);

    // A reply to the topic's id places the message in that topic; the count of 4 seen by Sam below
    // includes it.
    in_chat(me, forum, "messages.sendMessage",
            {{"message", "well done"}, {"reply_to", make("inputReplyToMessage", {{"reply_to_msg_id", topic["id"]}})}});
    Json thread = in_chat(sam, forum, "messages.getReplies", {{"msg_id", topic["id"]}, {"limit", 10}});
    EXPECT_EQ(thread["count"], 4);
    EXPECT_EQ(thread["messages"][0]["reply_to"]["forum_topic"], true);

    const Id channel = named("Field Notes");
    const Json post = history(me, channel)["messages"][0];
    EXPECT_EQ(post["replies"]["replies"], 3);
    // A channel post has a counterpart in the discussion group with an id of its own. Comments are
    // therefore requested with head's id in that group, not with the id of the post.
    const Json head = in_chat(me, channel, "messages.getDiscussionMessage", {{"msg_id", post["id"]}})["messages"][0];
    EXPECT_EQ(
        in_chat(me, named("Field Notes Chat"), "messages.getReplies", {{"msg_id", head["id"]}, {"limit", 10}})["count"],
        3);

    // One who has not joined the discussion finds the own comment in the answer all the same.
    const Json sent =
        in_chat(me, named("Field Notes Chat"), "messages.sendMessage",
                {{"message", "me too"}, {"reply_to", make("inputReplyToMessage", {{"reply_to_msg_id", head["id"]}})}});
    const auto is_comment = [](const Json& update) {
        return name_of(update) == "updateNewChannelMessage" && update["message"]["message"] == "me too";
    };
    // Exactly one: the comment must be neither missing nor reported twice.
    EXPECT_EQ(std::ranges::count_if(sent["updates"], is_comment), 1);
}

TEST_F(SeededTest, AContactReadsTypesAndAnswers) {
    Client client(server, me);
    client.call(make("messages.sendMessage", {{"peer", peer(named("Maya Lindqvist"))}, {"message", "Hello"}}));
    // The signs of reading and typing come together in one push, in this order, and the contact's
    // reply follows in the next.
    const Json signs = client.receive()["updates"];
    EXPECT_EQ(name_of(signs[1]), "updateReadHistoryOutbox");
    EXPECT_EQ(name_of(signs[2]), "updateUserTyping");
    EXPECT_EQ(name_of(client.receive()), "updateShortMessage");
}

/// The methods of the API, with those that take something away last.
std::vector<const Combinator*> api_methods() {
    std::vector<const Combinator*> methods;
    for (const Combinator& method : service_schema().all()) {
        // Names without a dot are left out, as are the two methods that would end the session or
        // the account the test runs on.
        if (method.is_function && method.name.find('.') != std::string_view::npos && method.name != "auth.logOut"
            && method.name != "account.deleteAccount")
            methods.push_back(&method);
    }
    // A method stays in front when its name contains none of these words, and the schema's order
    // is kept within both groups. Run earlier, such methods could remove the chats and messages
    // that later requests are aimed at.
    std::ranges::stable_partition(methods, [](const Combinator* method) {
        return std::ranges::none_of(std::array{".delete", ".leave", ".block"}, [&](const char* word) {
            return method->name.find(word) != std::string_view::npos;
        });
    });
    return methods;
}

/// Points a random request at a real chat and message, so that it gets past the first checks.
void aim(Json& request, const Combinator& method, const World& world, Id chat) {
    for (const Field& field : method.fields) {
        // Optional fields that the generator left out stay out, so requests with and without them
        // are both tried.
        if (!request.contains(field.name))
            continue;
        Json& value = request[field.name];
        // With an empty history there is no id to borrow, and a field ending in "id" keeps its
        // random value.
        const std::set<int32_t>& ids = world.history(me, chat);
        if (field.type.name == "InputPeer")
            value = world.input_peer(chat);
        else if (field.type.name == "InputDialogPeer")
            value = make("inputDialogPeer", {{"peer", world.input_peer(chat)}});
        else if (field.type.name == "InputUser")
            value = world.input_user(sam);
        else if (field.type.name == "InputChannel")
            value = world.input_channel(chat);
        else if (field.name == "chat_id")
            value = chat;
        else if (field.type.name == "int" && field.name.ends_with("id") && !ids.empty())
            value = *ids.rbegin();
        // The branches above write a single value even where the field is a list, so it is
        // wrapped: a list of message ids becomes a list holding only the newest one. A random list
        // left untouched is already an array.
        if (field.type.list != Type::List::none && !value.is_array())
            value = Json::array({value});
    }
}

TEST_F(SeededTest, EveryMethodAnswersOrRefusesRandomRequests) {
    RandomObjects random(3, {.optional_chance = 0.3, .max_depth = 3});
    Client client(server, me);
    std::vector<Id> chats;
    for (const char* name : {"Elena Petrova", "Family", "Weekend Hikers", "Open Workshop", "Field Notes"})
        chats.push_back(named(name));

    // The requests share one world, so changes pile up from one method to the next. Refusals are
    // expected and ignored; only an internal error fails.
    for (const Combinator* method : api_methods()) {
        for (const Id chat : chats) {
            Json request = random.of_constructor(method->name);
            // The world handle is a temporary that ends with this statement, before the request is
            // sent.
            aim(request, *method, *server.world(), chat);
            EXPECT_NE(client.error_of(request), "INTERNAL") << method->name;
        }
    }
    // Hashes in fields that aim() does not fill are random, so complaints about access hashes are
    // expected here; a violation of another kind fails the test.
    for (const std::string& violation : server.take_violations())
        EXPECT_NE(violation.find("access hash"), std::string::npos) << violation;
}

} // namespace
} // namespace localdc
