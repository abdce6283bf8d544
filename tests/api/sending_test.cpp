/*
 * Checks that the sending, poll and download calls write the right requests and read the answers
 * correctly, against a server that follows a script. A test first queues a request pattern with
 * its answer, then makes the call and checks the result and the events it left. In a pattern, *
 * accepts any value, ... leaves further fields open, and names such as $user stand for the
 * fixture's peers. Settings such as the thread, the entities or the schedule are made without a
 * connection and apply to several later calls, so the order of the steps within a test matters.
 */
#include "api/api_test.h"
#include "api/bots.h"
#include "api/downloads.h"
#include "api/media_sending.h"
#include "api/polls.h"
#include "api/sending.h"
#include "base/format.h"
#include "localdc/codec/codec.h"
#include "tl/flag_bits.h"
#include "tl/long_text.h"

using testing::ElementsAre;
using testing::FieldsAre;
using testing::SizeIs;

namespace {

using Sending = ApiTest;
using Polls = ApiTest;
using Downloads = ApiTest;

// One entity in the form the calls take; bold_vector below is the same entity as the server sees
// it, and the two must change together. Its length of 2 covers exactly the text 'Hi' used in most
// patterns.
const std::array bold{OutgoingEntity{.offset = 0, .length = 2, .type = tl_id::message_entity_bold}};
constexpr std::string_view bold_vector = "[messageEntityBold{offset: 0, length: 2}]";
// The two files take different routes: is_big selects the request for big parts, which also
// carries the total of 321 parts.
constexpr UploadedFile small_file{.id = 5, .part_count = 2, .name = "a.jpg"};
constexpr UploadedFile big_file{.id = 6, .part_count = 321, .is_big = true, .name = "b.iso"};

// The short confirmation carries no text, no peer and no reply, so the client has to complete the
// message from its own request. The test covers what is taken from where, and what happens to pts.
TEST_F(Sending, ShortConfirmationBecomesTheMessage) {
    load_dialogs("");
    // The answer brings pts 11 with a count of 1, and 10 + 1 = 11, so it joins on directly and is
    // taken over.
    connection.pts = 10;
    const std::string long_text(5000, 'x');
    expect(format_text("messages.sendMessage{clear_draft: true, peer: inputPeerSelf, reply_to: "
                       "inputReplyToMessage{reply_to_msg_id: 3},"
                       "message: *, random_id: *, entities: %s}",
                       bold_vector),
           "updateShortSentMessage{out: true, id: 4, pts: 11, pts_count: 1, date: 99}");
    ASSERT_EQ(stage_send_message_entities(connection, RawInputPeer::self(), long_text, 3, bold), SendResult::ok);
    const TlMessage sent = take_events().at(0).message;
    EXPECT_THAT(std::tie(sent.id, sent.date, sent.out, sent.reply_to_id, sent.peer.id), FieldsAre(4, 99, true, 3, 1));
    // The 5000 characters must come back whole, and are read through tl_message_text() instead of
    // the text field.
    EXPECT_EQ(tl_message_text(sent), long_text);
    // This answer names no entities, so the ones from the request stay.
    EXPECT_THAT(sent.entities, SizeIs(1));
    EXPECT_EQ(connection.pts, 11);

    // Here the answer has entities although the request had none: the server found the link, whose
    // length 5 covers 'a.org'. The title of the page comes from the answer's media.
    expect("messages.sendMessage{clear_draft: true, peer: $user, message: 'a.org', random_id: *}",
           "updateShortSentMessage{id: 5, pts: 20, pts_count: 1, entities: [messageEntityUrl{length: 5}],"
           "media: messageMediaWebPage{webpage: webPage{title: 'Page'}}}");
    ASSERT_EQ(stage_send_message(connection, user, "a.org", 0), SendResult::ok);
    const TlMessage link = take_events().at(0).message;
    EXPECT_THAT(std::tie(link.entities, link.web_title), FieldsAre(SizeIs(1), "Page"));
    // After 11 the next message should have brought 12, but the answer says 20 with a count of 1.
    // The changes in between are unknown to the client, so it has to ask for the difference.
    EXPECT_TRUE(connection.need_difference) << "Its pts left a gap";

    // The first value is the silent flag, the second the time for which the message is scheduled.
    api_set_send_options(false, 1000);
    expect("messages.sendMessage{schedule_date: 1000, ...}", "updateShortSentMessage{id: 6}");
    EXPECT_EQ(stage_send_message(connection, user, "Later", 0), SendResult::ok);
    // A scheduled message is not in the chat yet, so it must not show up as a new message.
    EXPECT_THAT(take_events(), SizeIs(0));
    refuse("messages.sendMessage", "PEER_FLOOD");
    EXPECT_EQ(stage_send_message(connection, user, "No", 0), SendResult::rpc_error);
}

// With thread 4 set, each kind of request carries it differently, and the edit not at all. The
// typing, draft and edit patterns also name neither the silent flag nor the schedule, which belong
// to the forward and the media message.
TEST_F(Sending, InAThread) {
    api_set_reply_to(4);
    api_set_send_options(true, 1000);
    api_set_entities(bold);
    expect("messages.setTyping{peer: $channel, top_msg_id: 4, action: sendMessageTypingAction}", "true");
    EXPECT_TRUE(succeeds(api_messages_set_typing(connection, channel, true)));
    // The draft replies to nothing in particular, so the thread's own id 4 fills both fields.
    expect(format_text(
               "messages.saveDraft{reply_to: inputReplyToMessage{reply_to_msg_id: 4, top_msg_id: 4}, peer: $channel,"
               "message: 'Hi', entities: %s}",
               bold_vector),
           "true");
    EXPECT_TRUE(succeeds(api_messages_save_draft(connection, channel, "Hi")));
    expect(format_text("messages.editMessage{peer: $channel, id: 5, message: 'Hi', entities: %s}", bold_vector),
           "updates");
    EXPECT_TRUE(succeeds(api_messages_edit_message(connection, channel, 5, "Hi")));
    // Each of the two messages needs a random id of its own, hence two stars. The thread appears
    // as a plain top_msg_id instead of a reply.
    expect("messages.forwardMessages{silent: true, from_peer: $user, id: [1, 2], random_id: [*, *], to_peer: $channel,"
           "top_msg_id: 4, schedule_date: 1000}",
           "updates");
    EXPECT_TRUE(succeeds(api_messages_forward_messages(connection, user, std::array{1, 2}, channel)));
    // An explicit reply to 2 keeps its place as reply_to_msg_id, and thread 4 moves to top_msg_id.
    // The entities set at the start apply to the caption.
    expect(format_text(
               "messages.sendMedia{silent: true, clear_draft: true, peer: $channel, reply_to: "
               "inputReplyToMessage{reply_to_msg_id: 2, top_msg_id: 4},"
               "media: inputMediaUploadedPhoto{...}, message: 'Hi', random_id: *, entities: %s, schedule_date: 1000}",
               bold_vector),
           "updates");
    EXPECT_TRUE(
        succeeds(api_messages_send_media_file(connection, channel, small_file, "", UploadedMediaKind::photo, 2, "Hi")));
}

TEST_F(Sending, InTheGeneralTopic) {
    // -1 stands for a topic that must not be named: the patterns below contain neither a
    // top_msg_id nor a reply.
    api_set_reply_to(-1);
    api_set_invert_media(true);
    expect("messages.setTyping{peer: $channel, action: sendMessageCancelAction}", "false");
    // The false answer is reported as malformed here, whereas a false for an uploaded part further
    // down counts as API_ERR_RPC.
    EXPECT_TRUE(fails(api_messages_set_typing(connection, channel, false), API_ERR_MALFORMED));
    expect("messages.saveDraft{peer: $channel, message: ''}", "true");
    EXPECT_TRUE(succeeds(api_messages_save_draft(connection, channel, "")));
    expect("messages.forwardMessages{from_peer: $user, id: [1], random_id: [*], to_peer: $channel}", "updates");
    EXPECT_TRUE(succeeds(api_messages_forward_messages_simple(connection, user, 1, channel)));
    // The list of 101 ids is turned down as a bad argument, and no request is queued for it.
    EXPECT_TRUE(
        fails(api_messages_forward_messages(connection, user, std::vector<int32_t>(101), channel), API_ERR_BAD_ARG));
    // The file goes out without a caption, and the pattern names neither clear_draft nor
    // invert_media, although the latter was switched on above.
    expect("messages.sendMedia{peer: $channel, media: inputMediaUploadedDocument{mime_type: 'a/b', ...}, message: '', "
           "random_id: *}",
           "updates");
    EXPECT_TRUE(succeeds(
        api_messages_send_media_file(connection, channel, big_file, "a/b", UploadedMediaKind::document, 0, "")));

    expect("messages.getAllDrafts",
           "updates{updates: [updateDraftMessage{peer: peerUser{user_id: 7}, draft: draftMessage{message: 'Hi'}}]}");
    EXPECT_TRUE(succeeds(api_messages_get_all_drafts(connection)));
    // A draft fetched from the server reaches the caller as an event, with its text in the event
    // itself.
    EXPECT_EQ(take_events().at(0).text, "Hi");
}

TEST_F(Sending, UploadsAndAlbums) {
    expect("upload.saveFilePart{file_id: 5, file_part: 1, bytes: 'abc'}", "true");
    EXPECT_TRUE(succeeds(api_upload_save_file_part(connection, small_file, 1, bytes_of("abc"))));
    // Same call as before, but big_file leads to the other request, and that one names the total
    // number of parts. A false means that the server did not store the part, so the upload must
    // not go on as if it had.
    expect("upload.saveBigFilePart{file_id: 6, file_part: 1, file_total_parts: 321, bytes: *}", "false");
    EXPECT_TRUE(fails(api_upload_save_file_part(connection, big_file, 1, Bytes(upload_part_size)), API_ERR_RPC));

    // Queues the answer and makes the call, so that the same upload can run with file references
    // of different length.
    const auto upload = [&](std::string_view file_reference) {
        expect("messages.uploadMedia{peer: $user, media: inputMediaUploadedPhoto{file: inputFile{id: 5, parts: 2, "
               "name: 'a.jpg', md5_checksum: ''}}}",
               format_text("messageMediaPhoto{photo: photo{id: 1, access_hash: 2, file_reference: '%s',"
                           "sizes: [photoSize{type: 'x', w: 800, h: 600}]}}",
                           file_reference));
        return api_messages_upload_media(connection, user, small_file);
    };
    // A reference of 65 bytes is an error and is not cut short, since a shortened one would no
    // longer refer to the photo.
    EXPECT_TRUE(fails(upload(std::string(65, 'r')), API_ERR_PARSE));
    const AlbumItem item = upload("r").value;

    api_set_entities(bold);
    api_set_invert_media(true);
    const std::string_view photo = "inputMediaPhoto{id: inputPhoto{id: 1, access_hash: 2, file_reference: 'r'}}";
    // The caption and its entities belong to the first photo alone; the second goes out with an
    // empty text. The same item is used twice, so both entries name the same photo.
    expect(format_text("messages.sendMultiMedia{clear_draft: true, invert_media: true, peer: $user, multi_media: ["
                       "inputSingleMedia{media: %s, random_id: *, message: 'Hi', entities: %s},"
                       "inputSingleMedia{media: %s, random_id: *, message: ''}]}",
                       photo, bold_vector, photo),
           "updates");
    EXPECT_TRUE(succeeds(api_messages_send_multi_media(connection, user, std::array{item, item}, 0, "Hi")));
    const localdc::Json album = server.last_request("messages.sendMultiMedia")["multi_media"];
    // The pattern accepted any random ids, so the recorded request is examined here. Equal ids
    // would make the second photo look like a repetition of the first.
    EXPECT_NE(album[0]["random_id"], album[1]["random_id"]);

    // The same call as for an ordinary photo now writes a different request, with an empty
    // receiver and the welcome flag. The inverted media and the entities set above still apply,
    // while the reply to 3 does not appear. The mode is switched off again at the end, because it
    // would redirect later sends too.
    api_set_welcome_message_mode(true);
    expect(format_text(
               "ephemeral.sendMessage{invert_media: true, welcome: true, peer: $channel, receiver_id: inputUserEmpty,"
               "message: 'Hi', entities: %s, media: inputMediaUploadedPhoto{...}, random_id: *}",
               bold_vector),
           "updates");
    EXPECT_TRUE(
        succeeds(api_messages_send_media_file(connection, channel, small_file, "", UploadedMediaKind::photo, 3, "Hi")));
    api_set_welcome_message_mode(false);
}

TEST_F(Sending, ContactsStickersLocationsAndButtons) {
    // Covers what the media messages here have in common: no caption and no reply. A test that
    // needs a refusal passes its own answer.
    const auto expect_media = [&](std::string_view media, std::string_view answer = "updates") {
        expect(format_text("messages.sendMedia{peer: $user, media: %s, message: '', random_id: *}", media), answer);
    };
    expect_media("inputMediaContact{phone_number: '1', first_name: 'A', last_name: 'B', vcard: ''}");
    EXPECT_TRUE(succeeds(api_messages_send_media_contact(connection, user, {"1", "A", "B"}, 0)));
    TlDocumentRef sticker;
    sticker.id = 1;
    sticker.access_hash = 2;
    sticker.file_reference = {'r'};
    expect_media("inputMediaDocument{id: inputDocument{id: 1, access_hash: 2, file_reference: 'r'}}");
    EXPECT_TRUE(succeeds(api_messages_send_media_sticker(connection, user, sticker, 0)));

    // Two requests for a single call: a place with a title is first sent as a venue, and once the
    // server refuses that, as a bare point with the same coordinates.
    expect_media("inputMediaVenue{geo_point: inputGeoPoint{lat: 1.5, long: -2.5}, title: 'T', address: 'A', provider: "
                 "'', venue_id: '', venue_type: ''}",
                 "rpc_error{error_code: 400, error_message: 'MEDIA_INVALID'}");
    expect_media("inputMediaGeoPoint{geo_point: inputGeoPoint{lat: 1.5, long: -2.5}}");
    // The second attempt went through, so the code is API_OK, but the error text of the refused
    // venue is kept. That tells the caller that title and address were lost.
    EXPECT_TRUE(
        fails(api_messages_send_media_geo(connection, user, {1.5, -2.5, "T", "A"}, 0), API_OK, "MEDIA_INVALID"));
    // Without a title there is no venue to try, so the point is sent at once.
    expect_media("inputMediaGeoPoint{...}");
    EXPECT_TRUE(succeeds(api_messages_send_media_geo(connection, user, {1.5, -2.5}, 0)));

    expect("messages.getBotCallbackAnswer{peer: $user, msg_id: 5, data: 'd'}",
           "messages.botCallbackAnswer{alert: true, message: 'M', url: 'U'}");
    EXPECT_THAT(api_messages_get_bot_callback_answer(connection, user, 5, bytes_of("d")).value,
                FieldsAre("M", "U", true));
    // With no data the button is taken for a game, which the request says with a flag in place of
    // the data. An empty answer is still a success.
    expect("messages.getBotCallbackAnswer{game: true, peer: $user, msg_id: 5}", "messages.botCallbackAnswer");
    EXPECT_TRUE(succeeds(api_messages_get_bot_callback_answer(connection, user, 5, std::nullopt)));
}

TEST_F(Polls, Sending) {
    // The part that both polls share. The first answer is spelt out to show its form; the star
    // stands for the second.
    const std::string_view question = "id: *, question: textWithEntities{text: 'Q', entities: []}, hash: 0,"
                                      "answers: [inputPollAnswer{text: textWithEntities{text: 'A', entities: []}}, *]";
    // Neither the closed flag nor the solution nor the correct answers appear in the first
    // request, because the poll is not a quiz.
    OutgoingPoll poll{.flags = tl_flag::poll::closed,
                      .question = "Q",
                      .answers = {"A", "B"},
                      .correct_mask = 0b110,
                      .solution = "S",
                      .message = "M"};
    expect(format_text(
               "messages.sendMedia{peer: $group, media: inputMediaPoll{poll: poll{%s}}, message: 'M', random_id: *}",
               question),
           "updates");
    EXPECT_TRUE(succeeds(api_messages_send_media_poll(connection, group, poll, 0)));

    // Now the mask counts: 0b110 has the bits 1 and 2 set, but the two answers have the indices 0
    // and 1, so [1] is what remains. The solution is sent as well, with an empty list of entities.
    poll.flags = tl_flag::poll::quiz;
    poll.close_period = 60;
    poll.close_date = 99;
    poll.countries = {"DE"};
    expect(format_text(
               "messages.sendMedia{media: inputMediaPoll{poll: poll{quiz: true, %s, close_period: 60, close_date: 99,"
               "countries_iso2: ['DE']}, correct_answers: [1], solution: 'S', solution_entities: []}, ...}",
               question),
           "updates");
    EXPECT_TRUE(succeeds(api_messages_send_media_poll(connection, group, poll, 0)));
}

TEST_F(Polls, VotingAndEditing) {
    // A vote and a deletion name an answer by its option bytes, here the digit as a character. A
    // new answer has just a text.
    expect("messages.sendVote{peer: $group, msg_id: 5, options: ['0', '1']}", "updates");
    EXPECT_TRUE(succeeds(api_messages_send_vote(connection, group, 5, std::array{Bytes{'0'}, Bytes{'1'}})));
    expect("messages.addPollAnswer{peer: $group, msg_id: 5, answer: inputPollAnswer{text: textWithEntities{text: 'C', "
           "entities: []}}}",
           "updates");
    EXPECT_TRUE(succeeds(api_messages_add_poll_option(connection, group, 5, "C")));
    expect("messages.deletePollAnswer{peer: $group, msg_id: 5, option: '2'}", "updates");
    EXPECT_TRUE(succeeds(api_messages_delete_poll_option(connection, group, 5, bytes_of("2"))));

    // Closing is an edit that sends the received poll back with closed set, so its id, hash and
    // answers have to be carried over. A quiz also needs its correct answers; [1] is derived from
    // the chosen mark on the second one.
    TlPoll quiz;
    quiz.poll_id = 3;
    quiz.poll_hash = 4;
    quiz.poll_flags = tl_flag::poll::quiz;
    quiz.answers.resize(2);
    quiz.answers[1].option = {'1'};
    quiz.answers[1].chosen = true;
    expect("messages.editMessage{peer: $group, id: 5, media: inputMediaPoll{correct_answers: [1], poll: poll{id: 3, "
           "closed: true,"
           "quiz: true, question: *, answers: [*, pollAnswer{text: *, option: '1'}], hash: 4}}}",
           "updates");
    EXPECT_TRUE(succeeds(api_messages_close_poll(connection, group, 5, quiz)));
}

TEST_F(Downloads, AuthorisationMovesToAnotherDataCentre) {
    MtpConnection media;
    // A second connection, to data centre 4 and without a signed-in account.
    connect_with_key(media, server, 0, 4);
    EXPECT_TRUE(succeeds(api_help_get_nearest_dc(media, localdc::api_id)));
    // The request must announce the API layer, so a change of layer has to be repeated here.
    EXPECT_EQ(server.requests("help.getNearestDc").at(0).layer, 233);
    // Made-up credentials are refused. The export comes from the signed-in main connection and
    // names the data centre on which the import then happens.
    EXPECT_TRUE(fails(api_auth_import_authorization(media, {1, {2}}), API_ERR_RPC));
    EXPECT_TRUE(succeeds(api_auth_import_authorization(media, api_auth_export_authorization(connection, 4).value)));

    // 513 bytes are more than the client takes, and the export fails instead of returning a part
    // of them.
    expect("auth.exportAuthorization{dc_id: 4}",
           format_text("auth.exportedAuthorization{bytes: '%s'}", std::string(513, 'x')));
    EXPECT_TRUE(fails(api_auth_export_authorization(connection, 4), API_ERR_MALFORMED));
}

TEST_F(Downloads, FileEndsWithItsFirstShortPart) {
    const Bytes location = localdc::encode(tl("inputDocumentFileLocation{id: 1}"));
    const auto expect_part = [&](int offset, size_t size) {
        expect(format_text("upload.getFile{location: inputDocumentFileLocation{id: 1, ...}, offset: %d, limit: 65536}",
                           offset),
               format_text("upload.file{bytes: '%s'}", std::string(size, 'x')));
    };
    // The first part is exactly full, so the client cannot know that the file ends there and asks
    // again at offset 65536. The empty part that follows is the end, not an error, and the result
    // has 65536 bytes.
    expect_part(0, 65'536);
    expect_part(65'536, 0);
    EXPECT_THAT(api_upload_get_file(connection, location, 65'536).value, SizeIs(65'536));
    // 11 bytes exceed the 10 that the caller allows. The request still asks for a whole part of
    // 65536, so the check happens on what has arrived.
    expect_part(0, 11);
    EXPECT_TRUE(fails(api_upload_get_file(connection, location, 10), API_ERR_PARSE));
    // Nothing at all in the first part is an error, unlike an empty part after a full one.
    expect_part(0, 0);
    EXPECT_TRUE(fails(api_upload_get_file(connection, location, 10), API_ERR_EMPTY));
    refuse("upload.getFile", "FILE_MIGRATE_4", 303);
    // Code and text are handed on together, so the caller can read from them which data centre
    // holds the file.
    EXPECT_TRUE(fails(api_upload_get_file(connection, location, 10), API_ERR_RPC, "303 FILE_MIGRATE_4"));

    // Both arguments are checked before anything is sent: a location of 129 bytes, and a part one
    // byte above the maximum.
    EXPECT_TRUE(fails(api_upload_get_file(connection, Bytes(129), 10), API_ERR_BAD_ARG));
    EXPECT_TRUE(fails(api_upload_get_file_part(connection, location, 0, download_part_size_max + 1), API_ERR_BAD_ARG));
}

} // namespace
