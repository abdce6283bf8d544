/*
 * Checks what passes between two accounts: the worker under test acts for Robin, while Sam acts
 * inside the local service. A command goes to the worker, and a test then looks at the request
 * that the service received, the event that the worker posted, or the history as Sam sees it. The
 * second half makes the service refuse, ignore or drop requests, to see that a change is told as
 * refused, as never sent or as unanswered. These differ in what the worker does next, such as
 * fetching a poll again.
 */
#include "base/latin1.h"
#include "localdc/seed/assets.h"
#include "messages_test.h"
#include "mtproto/app_settings.h"
#include "platform/system/files.h"
#include "worker/protocol/not_sent.h"
#include "worker/protocol/places.h"
#include "worker/protocol/reactions.h"
#include "worker/protocol/records/polls.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/sending.h"
#include "worker/protocol/stickers.h"

#include <algorithm>

using namespace std::string_view_literals;

namespace {

// A style mark is the byte 4 and two characters. The first adds the style's bits to @: A is @ plus
// 1 for bold, C is @ plus 3 for bold and italic, and @ alone ends them. A mark replaces the style
// before it and does not add to it.
const std::string bold = "\4A@";
const std::string bold_italic = "\4C@";
const std::string plain = "\4@@";

// The bytes 5, 6 and 7 stand before the address, between address and text, and after the text.
std::string link(const std::string& url, const std::string& text) {
    return '\5' + url + '\6' + text + '\7';
}

class Exchange : public MessagesTest {
protected:
    Exchange() { meet_sam(); }

    /// The last messages that were sent, each as its text and then "Type@offset+length" for each entity.
    std::vector<std::string> sent_as(const std::string& markup) {
        // Earlier requests are forgotten so that the list holds just what this markup led to: none
        // for a blank text, several for a long one.
        server.forget_requests();
        send(WCMD_SEND_MESSAGE, chat, 1, markup);
        settle();
        std::vector<std::string> messages;
        for (const localdc::Request& request : server.requests("messages.sendMessage")) {
            std::string line = request.body["message"];
            // A message without entities has no such field, hence the empty default.
            for (const Json& entity : request.body.value("entities", Json::array())) {
                const std::string_view type = localdc::name_of(entity);
                // Cuts the type down to what follows Entity, so that messageEntityBold and its
                // input forms read alike: Bold, MentionName.
                line += format_text(" %s@%d+%d", type.substr(type.find("Entity") + 6), entity["offset"].get<int>(),
                                    entity["length"].get<int>());
            }
            messages.push_back(line);
        }
        return messages;
    }

    /// The record of a poll change that failed, read as the GUI reads it.
    static PollChangeFailed poll_change_of(const Event& event) {
        // The reader takes the worker's own message type, so the fields of the test's event are
        // put back into one first.
        WorkerMsg message;
        message.code = event.code;
        message.a = event.a;
        message.b = event.b;
        message.rc = event.rc;
        message.text.append(event.text);
        return seam_read<PollChangeFailed>(message);
    }

    Event await_transfer() {
        // Also matches a failed transfer, whose value is not below that of a finished one. The
        // caller has to check which of the two it got.
        return await(WEVT_PROGRESS, [](const Event& event) { return event.b >= transfer_done; });
    }

    static std::string write_picture(const std::string& path) {
        // FF D8 opens a JPEG file. The seed assets must hold at least one, as the result is used
        // without a check for the end.
        const auto photo = std::ranges::find_if(
            localdc::asset_table, [](const localdc::Asset& asset) { return asset.bytes.starts_with("\xFF\xD8"); });
        EXPECT_TRUE(write_file(path, bytes_of(photo->bytes)));
        return path;
    }
};

TEST_F(Exchange, MarkupBecomesEntitiesInUtf16Units) {
    // Offsets count UTF-16 units after trimming. In the third case x takes one and the emoji two,
    // so bold starts at 3. A style over nothing or over blanks gives no entity, a link without an
    // address keeps its text, one without a text vanishes, and a mention of an unknown user stays
    // plain. The octal escapes before digits need all three places, or the first digits of the id
    // would become part of them.
    const std::pair<std::string, std::string> cases[] = {
        {" \n plain ", "plain"},
        {bold + "  cut" + plain + " off", "cut off Bold@0+3"},
        {"x" + txt_from_utf8("😀") + bold + "open", "x😀open Bold@3+4"},
        {"a" + bold + plain + "b" + bold + " ", "ab"},
        {bold_italic + "both" + plain + "!", "both! Bold@0+4 Italic@0+4"},
        {bold + "a " + link("https://example.org", "b"), "a b Bold@0+3 TextUrl@2+1"},
        {link("", "none") + link("https://example.org", ""), "none"},
        {"\0011002\2S" + bold + "am\3!", "Sam! MentionName@0+3 Bold@3+1"},
        {"\00199\2Nobody\3", "Nobody"},
        {"torn\4A", "torn"},
    };
    for (const auto& [markup, expected] : cases)
        EXPECT_THAT(sent_as(markup), ElementsAre(expected));
    // A text that is blank after trimming sends no request at all.
    EXPECT_THAT(sent_as(" \n "), ElementsAre());
}

TEST_F(Exchange, ALongTextSplitsBetweenWordsAndKeepsItsEntities) {
    // Gives 10 * count - 1 characters. A message holds 4,096, so 409 words with 4,089 fit and 410
    // with 4,099 do not. The bold words begin at 4,000: nine of them end the first message with 89
    // units, and eleven begin the second with 109. Of the 900 words 82 are left for the third,
    // where the link covers the last ten, from 720 on.
    const auto words = [](size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text += "123456789 ";
        return text.substr(0, text.size() - 1);
    };
    // 9,000 characters. 409 words fit into a message.
    EXPECT_THAT(sent_as(words(400) + ' ' + bold + words(20) + plain + ' ' + words(470) + ' '
                        + link("https://example.org", words(10)) + '.'),
                ElementsAre(words(409) + " Bold@4000+89", words(409) + " Bold@0+109", words(82) + ". TextUrl@720+99"));
    // Just the first part is a reply; the parts after it follow as plain messages.
    const auto requests = server.requests("messages.sendMessage");
    EXPECT_EQ(requests.at(0).body["reply_to"]["reply_to_msg_id"], 1);
    EXPECT_FALSE(requests.at(1).body.contains("reply_to"));

    // Without a space to split at, the text is cut at the limit itself, and a link across the cut
    // is continued in the next part.
    const std::string full(4096, 'x');
    EXPECT_THAT(sent_as(full), ElementsAre(full));
    EXPECT_THAT(sent_as(link("https://example.org", full + "yz")),
                ElementsAre(full + " TextUrl@0+4096", "yz TextUrl@0+2"));
    // 4,095 units and an emoji of two make 4,097. The pair is not torn apart: it moves to the
    // second message as a whole.
    EXPECT_THAT(sent_as(full.substr(1) + txt_from_utf8("😀")), ElementsAre(full.substr(1), "😀"));

    // One refusal stops the rest. Of the two parts just the first is asked for, so that no text
    // arrives without its beginning.
    server.fail_next("messages.sendMessage", {400, "CHAT_WRITE_FORBIDDEN"});
    EXPECT_EQ(sent_as(full + full).size(), 1U);
    EXPECT_THAT(status_log(), HasSubstr("abgelehnt 400 CHAT_WRITE_FORBIDDEN"));
}

TEST_F(Exchange, AStyledReplyReachesTheOtherAccount) {
    send(WCMD_SEND_MESSAGE, chat, 1, bold + "Hi" + plain + " \0011002\2you\3");
    const CVChatMsg echo = await_message();
    EXPECT_TRUE(echo.is_outgoing());
    EXPECT_EQ(echo.reply_name, "Sam Okafor");

    // Index 0 is Sam's Hello, which the fixture's chat begins with; the reply comes after it.
    const CVChatMsg seen = history_seen_by_sam().at(1);
    EXPECT_FALSE(seen.is_outgoing());
    EXPECT_EQ(seen.name, "Robin Hale");
    EXPECT_EQ(seen.sender, peer_key_of(PeerKind::user, robin));
    EXPECT_EQ(seen.text, "Hi you");
    EXPECT_THAT(seen.entities,
                ElementsAre(ChatMsgEntity{0, 2, EntityKind::bold},
                            ChatMsgEntity{3, 3, EntityKind::mention, "tg://user?id=1002", "Sam Okafor"}));
    EXPECT_EQ(seen.reply_text, "Hello");
}

TEST_F(Exchange, AQuoteIsFoundInTheOriginal) {
    server.world()->send_text(sam, robin, "😀 Grüße, Grüße");
    const CVChatMsg original = await_message();
    // What went, and the header of the sent message that the chat shows in the waiting one's place.
    const auto quoted = [&](const std::string& command) {
        // The command gives a rough offset and the quoted text, and the worker looks for the place
        // nearest to it. The emoji takes two units, so Grüße stands at 3 and at 10: from 11 the
        // nearest is 10, from 1 it is 3. If the text is not found, the reply goes without a quote
        // and shows the whole original; -1 stands for the missing field.
        send(WCMD_QUOTE_REPLY, chat, original.id, txt_from_utf8(command));
        send(WCMD_SEND_MESSAGE, chat, original.id, "Yes");
        const CVChatMsg echo = await_message();
        settle();
        const Json reply = server.last_request("messages.sendMessage")["reply_to"];
        return format_text("%s@%d %s", reply.value("quote_text", ""), reply.value("quote_offset", -1),
                           txt_to_utf8(echo.reply_text));
    };
    EXPECT_EQ(quoted("11 Grüße"), "Grüße@10 Grüße");
    EXPECT_EQ(quoted("1 Grüße"), "Grüße@3 Grüße");
    EXPECT_EQ(quoted("0 absent"), "@-1 😀 Grüße, Grüße");
    EXPECT_THAT(status_log(), HasSubstr("warn: Zitat nicht im Original"));
}

TEST_F(Exchange, EditsAndDeletionsGoBothWays) {
    send(WCMD_SEND_MESSAGE, chat, 1, "Frist");
    const int32_t own = await_message().id;
    send(WCMD_EDIT_MESSAGE, chat, own, bold + "First");
    EXPECT_EQ(await_message(WEVT_NEW_MSG).text, "First");

    as_sam("messages.editMessage", {{"id", 1}, {"message", "Hello again"}});
    EXPECT_TRUE(await_message(WEVT_NEW_MSG).flags.has(MessageFlag::edited));
    // A reply after Sam's edit has to show the new text, so the worker's own copy of message 1
    // must have been updated.
    send(WCMD_SEND_MESSAGE, chat, 1, "Second");
    EXPECT_EQ(await_message().reply_text, "Hello again");

    server.world()->delete_messages(sam, robin, {1}, true);
    EXPECT_EQ(await(WEVT_MSG_DELETED).rc, 1);
    // Removes the message Second for both sides. Just the edited one is left for Sam, and as the
    // message it answers is gone too, a placeholder stands in its header.
    send(WCMD_DELETE_MESSAGES, chat, own + 1, "1");

    const std::vector<CVChatMsg> seen = history_seen_by_sam();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_THAT(seen[0].entities, ElementsAre(ChatMsgEntity{0, 5, EntityKind::bold}));
    EXPECT_EQ(seen[0].reply_text, "Deleted message");
    EXPECT_TRUE(seen[0].reply_placeholder);
}

/// An edit is shown at once with its new text, as the service will have it, until the service has it or refuses it.
TEST_F(Exchange, AnEditIsShownAsWaitingUntilTheServiceAnswersIt) {
    send(WCMD_SEND_MESSAGE, chat, 0, "Frist");
    const int32_t own = await_message().id;
    const struct {
        const char* name;
        std::optional<localdc::RpcError> refusal;
        EditStage end;
    } cases[] = {
        {"made", std::nullopt, EditStage::made},
        {"refused", localdc::RpcError{400, "MESSAGE_EDIT_TIME_EXPIRED"}, EditStage::not_made},
        {"the text it has", localdc::RpcError{400, "MESSAGE_NOT_MODIFIED"}, EditStage::made},
    };
    for (const auto& edit : cases) {
        SCOPED_TRACE(edit.name);
        if (edit.refusal)
            server.fail_next("messages.editMessage", *edit.refusal);
        send(WCMD_EDIT_MESSAGE, chat, own, bold + "First");
        const Event waits = await(WEVT_EDIT_SHOWN);
        EXPECT_EQ(waits.a, chat);
        EXPECT_EQ(waits.b, own);
        EXPECT_EQ(static_cast<EditStage>(waits.rc), EditStage::waits);
        // The waiting event carries the message with its new text and entities. The event that
        // ends it has none, just the chat, the id and the stage.
        const CVChatMsg& shown = waits.record<CVChatMsg>();
        EXPECT_EQ(shown.text, "First");
        EXPECT_THAT(shown.entities, ElementsAre(ChatMsgEntity{0, 5, EntityKind::bold}));
        // One taken while the worker was busy is shown as waiting once more when its turn comes.
        const Event end = await(
            WEVT_EDIT_SHOWN, [](const Event& event) { return static_cast<EditStage>(event.rc) != EditStage::waits; });
        EXPECT_EQ(end.b, own);
        EXPECT_EQ(static_cast<EditStage>(end.rc), edit.end);
        EXPECT_FALSE(end.data.holds<CVChatMsg>());
    }
}

TEST_F(Exchange, WhatIsDoneWhileOfflineIsToldAsFailedAndNotSentLater) {
    send(WCMD_SEND_MESSAGE, chat, 1, "Mine");
    const int32_t own = await_message().id;
    // Connections are refused before the present one is dropped, or the worker could be back
    // before the commands reach it.
    server.faults()->refuse_connections = true;
    server.drop_connections();
    // The commands below have to find the worker offline, so its loss of the connection is awaited
    // first.
    EXPECT_EQ(await(WEVT_CONNECTION).a, 0);
    server.forget_requests();

    send(WCMD_EDIT_MESSAGE, chat, own, "Changed");
    send(WCMD_DELETE_MESSAGES, chat, own, "1");
    send(WCMD_PIN_MESSAGE, chat, 1, "");
    // The GUI is told of no answer by an empty error; only the log has its words for it.
    EXPECT_EQ(await(WEVT_PIN_FAILED).text, "");
    send(WCMD_SEND_REACTION, chat, 1, txt_from_utf8("❤"));
    const Event reaction = await(WEVT_REACTION_FAILED);
    EXPECT_EQ(reaction.a, chat);
    EXPECT_EQ(reaction.b, 1) << "the message, whose waiting sign the failure ends";
    EXPECT_EQ(reaction.text, "");
    // Poll options are passed as the hex digits of their bytes: 30 is the single byte 0x30.
    send(WCMD_VOTE, chat, 1, "30");
    EXPECT_EQ(poll_change_of(await(WEVT_POLL_CHANGE_FAILED)).change, PollChange::vote);
    settle();
    for (const std::string_view told :
         {"Bearbeiten fehlgeschlagen: keine Antwort"sv, "Löschen fehlgeschlagen: keine Antwort"_l1,
          "Anheften fehlgeschlagen: keine Antwort"sv, "Reaktion fehlgeschlagen: keine Antwort"sv,
          "Abstimmen fehlgeschlagen: keine Antwort"sv})
        EXPECT_THAT(status_log(), HasSubstr(told));

    server.faults()->refuse_connections = false;
    tick();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 1);
    settle();
    // The connection is back, yet none of the changes may go out now: the user was told that they
    // failed.
    for (const char* method : {"messages.editMessage", "messages.deleteMessages", "messages.forwardMessages",
                               "messages.updatePinnedMessage", "messages.sendReaction", "messages.sendVote"})
        EXPECT_THAT(server.requests(method), testing::IsEmpty()) << method;
    EXPECT_EQ(history_seen_by_sam().back().text, "Mine");
}

/// Without a connection no request leaves: each change is told as certainly not made, not as one that may have been.
TEST_F(Exchange, AChangeWhoseRequestNeverLeftIsToldAsNotMade) {
    send(WCMD_SEND_MESSAGE, chat, 0, "Mine");
    const int32_t own = await_message().id;
    server.faults()->refuse_connections = true;
    server.drop_connections();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 0);

    // Each row has a command and the event that must report it. The poll rows also name the kind
    // of change, since votes, retractions and closing share one event.
    const struct {
        const char* name;
        std::function<void()> ask;
        WorkerCode told;
        std::optional<PollChange> poll_change{};
    } changes[] = {
        {"an edit", [&] { send(WCMD_EDIT_MESSAGE, chat, own, "Changed"); }, WEVT_EDIT_FAILED},
        {"a vote", [&] { send(WCMD_VOTE, chat, 1, "30"); }, WEVT_POLL_CHANGE_FAILED, PollChange::vote},
        {"a retraction", [&] { send(WCMD_VOTE, chat, 1, ""); }, WEVT_POLL_CHANGE_FAILED, PollChange::retract_vote},
        {"closing a poll", [&] { send_data(WCMD_CLOSE_POLL, chat, 1, attach(PollBlock{})); }, WEVT_POLL_CHANGE_FAILED,
         PollChange::close},
        {"muting the chat", [&] { send(WCMD_MUTE_DIALOG, chat, 1); }, WEVT_CHAT_CHANGE_FAILED},
        {"clearing its history", [&] { send(WCMD_CLEAR_HISTORY, chat, 0, "0 0"); }, WEVT_HISTORY_CLEARED},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.ask();
        const Event failure = await(change.told);
        // This error differs from a lost answer, which gives API_ERR_TRANSPORT: here the change is
        // known not to have reached the service.
        EXPECT_EQ(failure.rc, API_ERR_NOT_SENT);
        if (change.told == WEVT_EDIT_FAILED) {
            std::vector<EditStage> stages;
            // The stages were posted before the failure was handled here, so they are collected
            // afterwards and must end with the old text back in place.
            for (const Event& shown : take_all(WEVT_EDIT_SHOWN))
                stages.push_back(static_cast<EditStage>(shown.rc));
            stages.erase(std::ranges::unique(stages).begin(), stages.end()); // shown again when taken while busy
            EXPECT_THAT(stages, ElementsAre(EditStage::waits, EditStage::not_made)) << "the old text comes back";
        }
        if (change.poll_change) {
            const PollChangeFailed told = poll_change_of(failure);
            EXPECT_EQ(told.change, *change.poll_change);
            EXPECT_EQ(told.error, "");
        }
        if (change.told == WEVT_CHAT_CHANGE_FAILED) {
            // Chat changes share one event too, so b names the command that failed, and the text
            // begins with the value it was sent with.
            EXPECT_EQ(failure.b, WCMD_MUTE_DIALOG);
            EXPECT_EQ(split_once(failure.text, ' ').first, "1") << "the command's b, to tell muting from unmuting";
        }
        if (change.told == WEVT_HISTORY_CLEARED) {
            EXPECT_EQ(failure.text, "") << "no error name, and none of the log's words";
        }
    }

    server.faults()->refuse_connections = false;
    tick();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 1);
    settle();
    EXPECT_THAT(server.requests("messages.editMessage"), testing::IsEmpty()) << "what was told as not made stays so";
    // Fetching a poll again is for votes that may have arrived. As these never left, there is
    // nothing to ask.
    EXPECT_THAT(server.requests("messages.getMessages"), testing::IsEmpty()) << "a poll not changed is not asked after";
}

TEST_F(Exchange, AForwardNamesItsAuthorAndInSavedMessagesComesFromThem) {
    server.world()->send_text(robin, robin, "Note");
    EXPECT_TRUE(await_message().is_outgoing());
    // Message 1 is forwarded to three places: back into the chat, to 999 and to Robin's saved
    // messages. Two copies arrive, so a target that fails does not keep the others from theirs.
    send_data(WCMD_FORWARD_BLOCK, 0, 0, attach(ForwardRequest{chat, {1}, {chat, 999, dialog_of(robin)}}));
    EXPECT_EQ(await(WEVT_FORWARD_DONE).a, 1);

    const std::vector<CVChatMsg> copies = take_messages();
    ASSERT_EQ(copies.size(), 2U);
    EXPECT_EQ(copies[0].fwd_name, "Sam Okafor");
    EXPECT_EQ(copies[0].fwd_mode, HeaderMode::forwarded);
    // In saved messages the copy stands under Sam's name as if Sam had written it, so it is not
    // outgoing and has no forward header.
    EXPECT_FALSE(copies[1].is_outgoing());
    EXPECT_EQ(copies[1].name, "Sam Okafor");
    EXPECT_EQ(copies[1].fwd_name, "");
    EXPECT_EQ(copies[1].author_label, "Sam");
}

TEST_F(Exchange, ReactionsAreCountedAndListed) {
    as_sam("messages.sendReaction",
           {{"msg_id", 1}, {"reaction", Json::array({make("reactionEmoji", {{"emoticon", "❤"}})})}});
    // This heart carries a variation selector, Sam's does not. They must count as one reaction:
    // two votes in one entry, without the selector.
    send(WCMD_SEND_REACTION, chat, 1, txt_from_utf8("❤️"));
    EXPECT_THAT(history().at(0).reactions, ElementsAre(ReactionEntry{txt_from_utf8("❤"), 2, true}));

    send(WCMD_REACTIONS_DETAIL, chat, 1, txt_from_utf8("❤️"));
    const ReactionList list = await(WEVT_REACTIONS_LIST).record<ReactionList>();
    EXPECT_EQ(list.total, 2);
    EXPECT_EQ(std::ranges::count_if(list.rows, &ReactionRow::self), 1);

    server.fail_next("messages.sendReaction", {400, "REACTION_INVALID"});
    send(WCMD_SEND_REACTION, chat, 1, "x");
    EXPECT_EQ(await(WEVT_REACTION_FAILED).text, "REACTION_INVALID");
}

TEST_F(Exchange, APollIsVotedInExtendedAndClosed) {
    PollRequest request;
    request.flags = {NewPollFlag::multiple_choice, NewPollFlag::open_answers};
    request.question = "Where?";
    request.answers = {"Hill", "Lake"};
    send_data(WCMD_SEND_POLL, chat, 0, attach(request));
    const CVChatMsg sent = await_message();
    const auto option = [&](size_t index) { return to_hex(sent.poll.value().answers.at(index).option); };

    // A poll with multiple choice takes several options in one vote, with a space between them.
    send(WCMD_VOTE, chat, sent.id, option(0) + ' ' + option(1));
    send(WCMD_ADD_POLL_OPTION, chat, sent.id, "Coast");
    // The removal is refused, so Hill stays and the poll ends with three answers: Hill, Lake and
    // the added Coast.
    server.fail_next("messages.deletePollAnswer", {400, "POLL_CLOSED"});
    send(WCMD_REMOVE_POLL_OPTION, chat, sent.id, option(0));
    await_status("Option entfernen fehlgeschlagen: POLL_CLOSED");
    server.fail_next("messages.addPollAnswer", {400, "POLL_ANSWER_DUPLICATE"});
    send(WCMD_ADD_POLL_OPTION, chat, sent.id, "Coast");
    EXPECT_EQ(await(WEVT_POLL_OPTION_FAILED).a, to_underlying(PollOptionFailure::duplicate));
    // Closing sends the poll itself along, so it is read from the history again: the one first
    // sent lacks the added answer.
    send_data(WCMD_CLOSE_POLL, chat, sent.id, attach(history().at(1).poll.value()));

    const PollBlock seen = history_seen_by_sam().at(1).poll.value();
    EXPECT_TRUE(seen.flags.has_all({PollFlag::closed, PollFlag::multiple_choice}));
    EXPECT_EQ(seen.question, "Where?");
    ASSERT_EQ(seen.answers.size(), 3U);
    EXPECT_EQ(seen.answers[1].vote_count, 1);
    EXPECT_EQ(seen.answers[2].text, "Coast");
}

/// A change to a poll that gets no answer may have been made: once the service speaks again the poll is fetched and
/// shown as the service holds it. A refused one is as it was, and is not asked after.
TEST_F(Exchange, APollWhoseChangeGotNoAnswerIsShownAsTheServiceHoldsIt) {
    PollRequest request;
    request.question = "When?";
    request.answers = {"Dawn", "Dusk"};
    send_data(WCMD_SEND_POLL, chat, 0, attach(request));
    const CVChatMsg sent = await_message();
    const auto option = [&](size_t index) { return to_hex(sent.poll.value().answers.at(index).option); };
    struct Unanswered {
        const char* what;
        std::optional<size_t> vote; ///< None retracts.
        localdc::Mishap mishap;
        std::vector<bool> chosen_after;
    };
    // The rows build on each other. The ignored vote leaves nothing chosen, the held one counts
    // although its answer is missing, the retraction clears it, and the last vote picks the second
    // option before the connection goes.
    const Unanswered changes[] = {
        {"a vote that was not made", 0, localdc::Mishap::ignore, {false, false}},
        {"a vote whose answer never came", 0, localdc::Mishap::hold_answer, {true, false}},
        {"a retraction whose answer never came", std::nullopt, localdc::Mishap::hold_answer, {false, false}},
        {"a vote whose answer was lost with the connection", 1, localdc::Mishap::drop_after, {false, true}},
    };
    size_t votes = 0;
    for (const Unanswered& change : changes) {
        SCOPED_TRACE(change.what);
        server.mishandle_next("messages.sendVote", change.mishap);
        send(WCMD_VOTE, chat, sent.id, change.vote ? option(*change.vote) : "");
        // The request has to be with the service before the clock passes the timeout, or the
        // change could end as never sent. The count includes ignored votes.
        ASSERT_TRUE(server.wait_for("messages.sendVote", ++votes));
        clock.advance(app_settings().receive_timeout);
        const Event failure = await(WEVT_POLL_CHANGE_FAILED);
        EXPECT_EQ(poll_change_of(failure).error, "") << "unanswered, not refused";
        EXPECT_EQ(failure.rc, API_ERR_TRANSPORT) << "it went";
        // Gives the worker its turn to ask for the poll, which then comes as a new message event
        // with the same id.
        tick();
        const CVChatMsg shown = await(WEVT_NEW_MSG, [&](const Event& event) {
                                    return event.record<CVChatMsg>().id == sent.id;
                                }).record<CVChatMsg>();
        std::vector<bool> chosen;
        for (const PollAnswerEntry& answer : shown.poll.value().answers)
            chosen.push_back(answer.chosen);
        EXPECT_EQ(chosen, change.chosen_after);
        // Held answers and events left over would otherwise reach the next round and be taken for
        // its own.
        server.release_answers();
        settle();
        forget_events();
    }

    server.fail_next("messages.sendVote", {400, "MESSAGE_POLL_CLOSED"});
    // The count from before is kept because the rounds above have fetched the poll; a refusal must
    // not add to it.
    const size_t asked = server.requests("messages.getMessages").size();
    send(WCMD_VOTE, chat, sent.id, option(0));
    EXPECT_EQ(poll_change_of(await(WEVT_POLL_CHANGE_FAILED)).error, "MESSAGE_POLL_CLOSED");
    tick();
    EXPECT_THAT(take_all(WEVT_NEW_MSG), testing::IsEmpty());
    EXPECT_EQ(server.requests("messages.getMessages").size(), asked);
}

TEST_F(Exchange, AnAlbumAndAFileArrive) {
    const std::string picture = write_picture("RAM:Picture.JPG");
    send_data(WCMD_SEND_ALBUM, chat, 0, attach(AlbumRequest{{picture, picture}, bold + "Views"}));
    EXPECT_EQ(await_transfer().b, transfer_done);
    ASSERT_TRUE(write_file("RAM:notes.txt", bytes_of("Bring water")));
    // The chat and the flags are packed into the command's a. One flag has the file deleted after
    // sending, the other marks the progress events as meant for a script.
    const SendFileTarget target{chat, {SendFileFlag::delete_after, SendFileFlag::from_script}};
    send_data(WCMD_SEND_FILE, target.pack(), 1, attach(std::string("Read this")), "RAM:notes.txt");
    EXPECT_EQ(await_transfer().rc, to_underlying(ProgressSource::script));
    EXPECT_FALSE(file_exists("RAM:notes.txt"));
    // The album was sent without the delete flag, so its picture has to stay.
    EXPECT_TRUE(file_exists(picture));

    const std::vector<CVChatMsg> seen = history_seen_by_sam();
    // Sam's Hello, two pictures and the file. The pictures share a key that is not 0, which ties
    // them together as one album, and the caption belongs to the first.
    ASSERT_EQ(seen.size(), 4U);
    EXPECT_NE(seen[1].album_key, 0U);
    EXPECT_EQ(seen[1].album_key, seen[2].album_key);
    EXPECT_TRUE(seen[2].flags.has(MessageFlag::has_picture));
    EXPECT_THAT(seen[1].entities, ElementsAre(ChatMsgEntity{0, 5, EntityKind::bold}));
    EXPECT_EQ(seen[3].media_text, "notes.txt");
    EXPECT_EQ(seen[3].media_size, 11U);
    EXPECT_EQ(seen[3].text, "Read this");
    EXPECT_TRUE(seen[3].entities.empty());
    EXPECT_NE(seen[3].doc_key, 0U);
}

TEST_F(Exchange, ARefusedPhotoGoesAsAFileAndAFailureEndsTheProgress) {
    server.fail_next("messages.sendMedia", {400, "PHOTO_INVALID_DIMENSIONS"});
    // The photo is refused for its dimensions and goes again as a plain file. The copy in T: is
    // gone afterwards although the command has no delete flag.
    send(WCMD_SEND_FILE, chat, 0, write_picture("T:Corvalen-Ablage-1.jpg"));
    EXPECT_EQ(await_transfer().b, transfer_done);
    EXPECT_EQ(await_message().media_flags, Flags(SharedMediaFlag::file));
    EXPECT_FALSE(file_exists("T:Corvalen-Ablage-1.jpg"));

    // A file that cannot be read has to end the progress as well, or the transfer would appear to
    // go on.
    send(WCMD_SEND_FILE, chat, 0, "RAM:absent");
    EXPECT_EQ(await_transfer().b, transfer_failed);
    send_data(WCMD_SEND_ALBUM, chat, 0, attach(AlbumRequest{{"RAM:absent.jpg"}, {}}));
    EXPECT_EQ(await_transfer().b, transfer_failed);
}

TEST_F(Exchange, PlacesAndContactsBringTheirOwnText) {
    // The title becomes the bold first line, seven units for The Hut, and the address the second.
    // In the link the coordinates have six decimals.
    send_data(WCMD_SEND_LOCATION, chat, 0, attach(PlaceEntry{47.5, -8.25, 0, {}, "The Hut", "Ridge Road 1"}));
    const CVChatMsg place = await_message();
    EXPECT_EQ(place.text, "The Hut\nRidge Road 1");
    EXPECT_THAT(place.entities, ElementsAre(ChatMsgEntity{0, 7, EntityKind::bold}));
    EXPECT_THAT(place.link, testing::EndsWith("/maps?q=47.500000,-8.250000&ll=47.500000,-8.250000&z=16"));
    EXPECT_EQ(place.pic_w, 320);

    send(WCMD_SHARE_PHONE, chat);
    const CVChatMsg card = await_message();
    EXPECT_EQ(card.title, "Robin Hale");
    EXPECT_EQ(card.description, "+15550100");

    send_data(WCMD_SEND_STICKER, chat, 0, attach(DocHandle{.slot = 5, .id_low = 7}));
    // The handle names no sticker that the worker could send, so it answers with a failure event.
    EXPECT_EQ(await(WEVT_STICKER_FAILED).rc, 1);
}

TEST_F(Exchange, AnInvoiceIsNamedAboveItsCaption) {
    {
        const auto world = server.world();
        const Json invoice =
            make("messageMediaInvoice", {{"title", "Tent"}, {"currency", "USD"}, {"total_amount", 1250}});
        // The entity counts from the start of the caption: New is italic from 0 to 3.
        world->send_media(sam, robin, invoice, "New").content["entities"] =
            Json::array({make("messageEntityItalic", {{"offset", 0}, {"length", 3}})});
    }
    const CVChatMsg shown = await_message();
    // The amount of 1250 is in cents and reads $12.50. The title and price stand above the
    // caption, so its entity has to move to where New now begins, while bold covers the first
    // line.
    EXPECT_THAT(shown.text, testing::EndsWith("Tent\n$12.50\nNew"));
    EXPECT_THAT(shown.entities,
                ElementsAre(ChatMsgEntity{0, static_cast<uint16_t>(shown.text.find('\n')), EntityKind::bold},
                            ChatMsgEntity{static_cast<uint16_t>(shown.text.find("New")), 3, EntityKind::italic}));
}

} // namespace
