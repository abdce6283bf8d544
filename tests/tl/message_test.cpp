/*
 * Feeds decoders with wire bytes encoded from single-quoted JSON and compares the records they
 * return with expected values. The small builders nest: a document is wrapped in a media object
 * and that in a message, while service actions build a message of their own. They end in
 * `decoded`, which also requires a clean result and no bytes left over, so a field that is read
 * but not kept is still checked for its length. Link search and long texts are tested on records
 * filled by hand, and the long texts also depend on a store shared between messages.
 */
#include "samples.h"
#include "tl/links.h"
#include "tl/message.h"
#include "tl/star_gift.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// The fields are pasted after a comma, so at least one has to be given: a trailing comma would not
// parse as JSON.
TlMessage message_with(const std::string& fields) {
    return decoded(tl_decode_message, "{'_':'message', " + fields + "}");
}

TlMessage media(const std::string& json) {
    return message_with("'media':" + json);
}

// Id 5 and data centre 2 are fixed here, and the table of document kinds relies on that 5 when it
// compares `doc_id`. The fields go inside the inner document, not beside it.
TlMessage document(const std::string& fields) {
    return media("{'_':'messageMediaDocument', 'document':{'_':'document', 'id':5, 'dc_id':2, " + fields + "}}");
}

// The name is only the end of the constructor, so "PhoneCall" becomes 'messageActionPhoneCall'.
// The fields belong to the action object and must not be empty.
TlMessage action(std::string_view name, const std::string& fields) {
    return decoded(tl_decode_message,
                   format_text("{'_':'messageService', 'action':{'_':'messageAction%s', %s}}", name, fields));
}

// The text is inserted without escaping. That lets a caller pass a JSON escape such as \\n, or a
// "%d" that survives this call and is filled in later by `repeat`.
std::string styled(std::string_view text) {
    return format_text("{'_':'textWithEntities', 'text':'%s'}", text);
}

// The height is half the side, so a size of 800 is expected back as 800 by 400.
std::string size(std::string_view type, int side) {
    return format_text("{'_':'photoSize', 'type':'%s', 'w':%d, 'h':%d}", type, side, side / 2);
}

std::string photo(const std::string& sizes, const std::string& file_ref = "ref") {
    return format_text("{'_':'photo', 'id':5, 'dc_id':2, 'file_reference':'%s', 'sizes':[%s]}", file_ref, sizes);
}

// The five recent repliers are copies of the same user, which shows that the list is cut by count
// and not by removing duplicates. The forward header carries a name but no sender id, and this is
// the case `fwd_name_only` reports.
TEST(Message, KeepsItsHeaderCountersAndOrigin) {
    const TlMessage message = message_with(format_text(
        "'id':3, 'out':true, 'from_id':%s, 'peer_id':%s, 'date':100, 'message':'hi', 'via_bot_id':11, 'views':12, "
        "'forwards':13, 'edit_date':14, 'post_author':'Ann', 'grouped_id':15, 'paid_message_stars':16, "
        "'fwd_from':{'_':'messageFwdHeader', 'from_name':'Bo', 'date':17, 'saved_from_name':'Cy'}, "
        "'replies':{'_':'messageReplies', 'replies':18, 'recent_repliers':[%s]}",
        user_7_json, channel_9_json, repeat(5, user_7_json)));
    EXPECT_EQ(std::tie(message.id, message.date, message.text, message.from, message.peer),
              std::tuple(3, 100u, "hi", user_7, channel_9));
    EXPECT_EQ(std::tie(message.via_bot_id, message.views, message.forwards, message.edit_date, message.grouped_id),
              std::tuple(11u, 12, 13, 14u, 15u));
    EXPECT_EQ(std::tie(message.post_author, message.paid_stars, message.fwd_from_name, message.fwd_date),
              std::tuple("Ann", 16, "Bo", 17u));
    EXPECT_TRUE(message.out && message.edit_shown && message.fwd_name_only && message.fwd_has_saved_from);
    EXPECT_EQ(message.replies.recent_repliers.size(), 3u);
    // A hidden edit reads as no edit at all: the date 14 is on the wire, yet the record holds 0.
    EXPECT_EQ(message_with("'edit_date':14, 'edit_hide':true").edit_date, 0u);

    std::vector<uint64_t> ids;
    // The second call gets the vector that the first one filled, so ids already present have to be
    // recognised. User 7 occurs as sender and as replier but is listed once, and channel 9 is left
    // out because it is not a user.
    tl_collect_user_ids(message, ids, 4);
    tl_collect_user_ids(message, ids, 4);
    EXPECT_THAT(ids, ElementsAre(7, 11)) << "the sender and the bot, each once";
}

// The same header field can name a replied-to message or a topic. With 'forum_topic' alone, 5 is
// the topic and there is no reply. With a top id of 2 as well, 5 is the reply and 2 the topic. A
// reply to an ephemeral message gives neither.
TEST(Message, TellsRepliesFromMembershipOfATopic) {
    const auto reply_and_topic = [](const std::string& fields) {
        // The extra fields follow an existing one, so each non-empty argument has to start with
        // its own comma.
        const TlMessage message =
            message_with("'reply_to':{'_':'messageReplyHeader', 'reply_to_msg_id':5" + fields + "}");
        return std::pair{message.reply_to_id, message.topic_id};
    };
    EXPECT_EQ(reply_and_topic(""), std::pair(5, 0));
    EXPECT_EQ(reply_and_topic(", 'forum_topic':true"), std::pair(0, 5));
    EXPECT_EQ(reply_and_topic(", 'forum_topic':true, 'reply_to_top_id':2"), std::pair(5, 2));
    EXPECT_EQ(reply_and_topic(", 'reply_to_ephemeral':true"), std::pair(0, 0));
}

// The JSON names a sender but no peer, so the peer that comes back can only have been taken from
// the sender.
TEST(Message, AWelcomeMessageWithoutAChatBelongsToItsSender) {
    const auto welcome =
        decoded(tl_decode_welcome_message,
                format_text("{'_':'ephemeralMessage', 'welcome_template':true, 'from_id':%s}", user_7_json));
    EXPECT_TRUE(welcome.is_template);
    EXPECT_EQ(welcome.message.peer, user_7);
}

// Texts of up to 4095 bytes stay in the record with a `long_text_id` of 0, and longer ones also go
// to a shared store. Trimming that store shortens what older messages return, so the full length
// has to be checked before the trim.
TEST(LongText, IsWholeUntilTheStoreIsTrimmed) {
    std::vector<TlMessage> messages(3);
    // The "ä" takes two bytes in UTF-8, which makes 4096 bytes in all, one more than fits in the
    // record. A cut at 4095 would split the letter.
    tl_message_set_text(messages[0], std::string(4094, 'a') + "ä");
    tl_message_set_text(messages[1], std::string(20000, 'b'));
    tl_message_set_text(messages[2], std::string(4095, 'c'));
    EXPECT_EQ(tl_message_text(messages[0]).size(), 4096u);
    EXPECT_EQ(messages[2].long_text_id, 0u);

    tl_longtext_trim(1);
    // The first text has lost its stored copy and falls back to the record, cut before the whole
    // "ä" and not through it: 4094 bytes, not 4095. The second was stored later and still gives
    // far more than a record holds, 16384 of its 20000 bytes.
    EXPECT_EQ(tl_message_text(messages[0]), std::string(4094, 'a'));
    EXPECT_EQ(tl_message_text(messages[1]), std::string(16384, 'b'));
}

// The id is 2^53 + 1, the first whole number that a double cannot hold. Keeping it as decimal text
// preserves the last digit.
TEST(Entities, ACustomEmojiKeepsItsDocument) {
    const TlMessage message = message_with(
        "'entities':[{'_':'messageEntityCustomEmoji', 'offset':1, 'length':2, 'document_id':9007199254740993}]");
    EXPECT_THAT(message.entities, ElementsAre(TlEntity{1, 2, EntityKind::custom_emoji, "9007199254740993"}));
}

// Four of the six entities are dropped: a link of 1536 characters, a bold of length 0, a custom
// emoji without a document id and a link with an empty address. The other two keep their order.
TEST(Entities, KeepWhatCanBeShownAndFits) {
    const TlMessage message = message_with(format_text(
        "'entities':[{'_':'messageEntityTextUrl', 'length':1, 'url':'%s'}, {'_':'messageEntityBold', 'length':0}, "
        "{'_':'messageEntityCustomEmoji', 'length':2}, {'_':'messageEntityTextUrl', 'length':1, 'url':''}, "
        "{'_':'messageEntityMentionName', 'offset':1, 'length':2, 'user_id':5000000000}, "
        "{'_':'messageEntityFormattedDate', 'length':3, 'date':77, 'short_time':true}]",
        std::string(1536, 'u')));
    EXPECT_THAT(message.entities, ElementsAre(TlEntity{1, 2, EntityKind::mention, "tg://user?id=5000000000"},
                                              TlEntity{0, 3, EntityKind::date, "77:2"}));
    // The count is limited too: of 120 valid entities, 100 are kept.
    EXPECT_EQ(message_with("'entities':[" + repeat(120, "{'_':'messageEntityBold', 'length':1}") + "]").entities.size(),
              100u);
}

// Offsets and lengths count UTF-16 units, as Telegram entities do. In the last case the emoji
// takes two units, "ä" one and the space one, so the tag starts at 4, while its byte offset would
// be 7.
TEST(Links, AreFoundInPlainText) {
    const std::pair<const char*, std::vector<TlEntity>> cases[] = {
        {"See www.a.org.", {{4, 9, EntityKind::url}}},
        {"(http://a.b/c) http://a.b/(c)", {{1, 12, EntityKind::url}, {15, 14, EntityKind::url}}},
        {"http://a http:// x-http://a.b", {{0, 8, EntityKind::url}}},
        {"a@name @abc -@abcd", {{13, 5, EntityKind::mention}}},
        {"/go@bot a/b /x/y (/z", {{0, 7, EntityKind::bot_command}}},
        {"<me@a.org>, me@a.b", {{1, 8, EntityKind::email}}},
        {"😀ä #tag #", {{4, 4, EntityKind::hashtag}}},
    };
    for (const auto& [text, links] : cases) {
        TlMessage message{.text = text};
        tl_find_links(message);
        EXPECT_THAT(message.entities, ElementsAreArray(links)) << text;
        // The second pass starts with the links of the first already in the record. It has to
        // notice that they cover the same text, or each would appear twice.
        tl_find_links(message);
        EXPECT_EQ(message.entities.size(), links.size()) << "covered links are not added again";
    }
}

// Twelve results are sent. The paid one with count 0 and the empty reaction are dropped, so the
// eight places go to the first paid one and to the emoji with counts 1 to 7. That is why the last
// entry has count 7.
TEST(Reactions, KeepEightThatHaveACount) {
    const TlMessage message = message_with(
        "'reactions':{'_':'messageReactions', 'can_see_list':true, 'results':["
        "{'_':'reactionCount', 'reaction':{'_':'reactionPaid'}, 'count':2, 'chosen_order':0}, "
        "{'_':'reactionCount', 'reaction':{'_':'reactionPaid'}, 'count':0}, "
        "{'_':'reactionCount', 'reaction':{'_':'reactionEmpty'}, 'count':1}, "
        + repeat(9, "{'_':'reactionCount', 'reaction':{'_':'reactionEmoji', 'emoticon':'👍'}, 'count':%d}") + "]}");
    ASSERT_EQ(message.reactions.size(), 8u);
    // The paid reaction has a 'chosen_order' of 0, so it is the presence of the field that marks
    // it as chosen, not a value above zero.
    EXPECT_TRUE(message.reactions_listable && message.reactions[0].chosen && !message.reactions[1].chosen);
    EXPECT_EQ(message.reactions[0].text + message.reactions[7].text, "⭐👍");
    EXPECT_EQ(message.reactions[7].count, 7);
}

// The sizes are listed out of order, so the choice cannot depend on position. From 1280, 320, 90
// and 800 the picture takes 800 and the thumbnail 90. If only 320 and 90 exist, the picture
// settles for 320.
TEST(Photo, ShowsTheSmallestSizeThatIsLargeEnough) {
    // `more` is placed beside the photo, in the media object, and has to begin with a comma.
    const auto with_sizes = [](const std::string& photo_json, const std::string& more = "") {
        return media("{'_':'messageMediaPhoto', 'photo':" + photo_json + more + "}");
    };
    const std::string small = size("m", 320) + "," + size("s", 90);
    const TlMessage message = with_sizes(photo(size("y", 1280) + "," + small + "," + size("x", 800)));
    EXPECT_EQ(std::tie(message.size_type, message.thumb_type, message.width, message.height, message.dc_id),
              std::tuple("x", "s", 800, 400, 2));
    EXPECT_EQ(text_of(message.file_ref), "ref");
    EXPECT_EQ(with_sizes(photo(small)).size_type, "m");
    // A file reference of 65 bytes costs the message its picture, because a shortened reference
    // could not be used to fetch the file.
    EXPECT_FALSE(with_sizes(photo(small, std::string(65, 'r'))).has_picture);
    // Media with a self-destruct time gets no thumbnail, even though the same photo offers one.
    EXPECT_FALSE(with_sizes(photo(small), ", 'ttl_seconds':5").has_thumb);
}

// One document can carry several attributes, so the cases cover how they combine. An animated
// attribute turns a video into a GIF, a voice note stays one with its 200 seconds when a video
// attribute follows, and music without a title takes the file name. With both title and performer,
// the performer comes first.
TEST(Document, GetsItsKindAndTitleFromItsAttributes) {
    // Durations arrive as floating point: 12.9 is cut to 12, and 1e30, which no int32_t can hold,
    // becomes 0.
    const struct {
        const char* attributes;
        TlMediaKind kind;
        const char* title;
        int32_t duration;
    } cases[] = {
        {"{'_':'documentAttributeFilename', 'file_name':'a.txt'}", TlMediaKind::file, "a.txt", 0},
        {"{'_':'documentAttributeVideo', 'duration':12.9}", TlMediaKind::video, "", 12},
        {"{'_':'documentAttributeVideo', 'duration':1e30, 'round_message':true}", TlMediaKind::round_video, "", 0},
        {"{'_':'documentAttributeVideo'}, {'_':'documentAttributeAnimated'}", TlMediaKind::gif, "", 0},
        {"{'_':'documentAttributeAudio', 'title':'B', 'performer':'A'}", TlMediaKind::music, "A - B", 0},
        {"{'_':'documentAttributeAudio'}, {'_':'documentAttributeFilename', 'file_name':'b'}", TlMediaKind::music, "b",
         0},
        {"{'_':'documentAttributeAudio', 'voice':true, 'duration':200}, {'_':'documentAttributeVideo', 'duration':3}",
         TlMediaKind::voice, "", 200},
    };
    for (const auto& [attributes, kind, title, duration] : cases) {
        const TlMessage message = document(format_text("'attributes':[%s]", attributes));
        EXPECT_EQ(std::tie(message.media_kind, message.media_title, message.duration, message.doc_id),
                  std::tuple(kind, title, duration, 5u))
            << attributes;
    }
}

TEST(Document, UnpacksTheWaveform) {
    // 0x41 0x0C 0x7F, from the lowest bit: 10000 01000 11000 01111 and four spare bits.
    const auto with_waveform = [](const std::string& packed) {
        // The bytes are written as JSON escapes, so that control characters can travel in a
        // string.
        return document("'attributes':[{'_':'documentAttributeAudio', 'waveform':'" + packed + "'}]").waveform;
    };
    // Each group of five bits is read with its lowest bit first, so 01111 is 2 + 4 + 8 + 16 = 30.
    // The four spare bits do not make a fifth value.
    EXPECT_THAT(with_waveform("A\\f\\u007f"), ElementsAre(1, 2, 3, 30));
    // 70 bytes are 560 bits, enough for 112 values, of which 100 are kept.
    EXPECT_EQ(with_waveform(std::string(70, 'w')).size(), 100u);
}

// A WebP sticker can be its own picture: it gets a width of 512 and an empty size type. Without
// that MIME type, a thumbnail is needed. From the same two thumbnails a message takes the 320 one
// and a document reference the 90 one.
TEST(Document, StickersAndAnimationsFindTheirPictures) {
    const std::string sticker = "'attributes':[{'_':'documentAttributeSticker', 'alt':'🙂'}]";
    const std::string thumbs = "'thumbs':[" + size("m", 320) + "," + size("s", 90) + "], ";
    const TlMessage webp = document("'mime_type':'image/webp', " + sticker);
    EXPECT_EQ(std::tie(webp.has_picture, webp.width, webp.size_type, webp.sticker_emoji),
              std::tuple(true, 512, "", "🙂"));
    EXPECT_FALSE(document(sticker).has_picture);
    EXPECT_EQ(document(thumbs + sticker).size_type, "m");
    EXPECT_EQ(decoded(tl_decode_document_ref, "{'_':'document', " + thumbs + sticker + "}").size_type, "s");

    // This string also closes the document object, which the sticker string leaves to its user.
    const std::string video = "'attributes':[{'_':'documentAttributeVideo', 'w':640, 'h':480}]}";
    const TlDocumentRef gif = decoded(tl_decode_gif_ref, "{'_':'document', " + thumbs + video);
    // The measures come from the video attribute, not from the chosen thumbnail of 320 by 160.
    // Without thumbnails the reference is not valid, as the next check shows.
    EXPECT_EQ(std::tie(gif.valid, gif.size_type, gif.width, gif.height), std::tuple(true, "m", 640, 480));
    EXPECT_FALSE(decoded(tl_decode_gif_ref, "{'_':'document', " + video).valid);
}

// `amount3` is shared by these kinds, so its meaning depends on `media_kind`: a price for an
// invoice, a quantity for a giveaway, the number of tasks for a to-do list. For the three paid
// items it is 65538, which is 65536 + 2, so it holds two numbers and not a plain count.
TEST(Media, SmallKindsKeepTheirTitleAndAmount) {
    const struct {
        std::string json;
        TlMediaKind kind;
        const char* title;
        int64_t amount;
    } cases[] = {
        {"{'_':'messageMediaEmpty'}", TlMediaKind::web_page, "", 0},
        {"{'_':'messageMediaDice', 'emoticon':'🎲'}", TlMediaKind::dice, "🎲", 0},
        {"{'_':'messageMediaGame', 'game':{'_':'game', 'title':'Go'}}", TlMediaKind::game, "🎮 Go", 0},
        {"{'_':'messageMediaInvoice', 'title':'Tea', 'total_amount':450}", TlMediaKind::invoice, "Tea", 450},
        {"{'_':'messageMediaGiveaway', 'quantity':3}", TlMediaKind::giveaway, "", 3},
        {"{'_':'messageMediaGiveawayResults', 'winners_count':4}", TlMediaKind::giveaway_results, "", 4},
        {"{'_':'messageMediaStory', 'story':{'_':'storyItemDeleted'}}", TlMediaKind::story, "", 2},
        {"{'_':'messageMediaToDo', 'todo':{'_':'todoList', 'title':" + styled("Do") + ", 'list':[{'_':'todoItem'}]}}",
         TlMediaKind::todo_list, "✅ Do", 1},
        {"{'_':'messageMediaPaidMedia', 'extended_media':[{'_':'messageExtendedMediaPreview'}, "
         "{'_':'messageExtendedMedia', 'media':{'_':'messageMediaPhoto'}}, "
         "{'_':'messageExtendedMediaPreview', 'video_duration':1}]}",
         TlMediaKind::paid_media, "", 65538},
    };
    for (const auto& [json, kind, title, amount] : cases) {
        const TlMessage message = media(json);
        EXPECT_EQ(std::tie(message.media_kind, message.media_title, message.amount3), std::tuple(kind, title, amount));
    }

    const TlMessage venue =
        media("{'_':'messageMediaVenue', 'geo':{'_':'geoPoint', 'lat':1.5, 'long':2.5}, 'address':'A'}");
    EXPECT_EQ(std::tie(venue.has_geo, venue.geo_lat, venue.geo_long, venue.venue_address),
              std::tuple(true, 1.5, 2.5, "A"));
}

// Both messages hold the same kind of media, and 'via_mention' decides whether it becomes a
// service line. The second has no peer in its JSON, so `has_story_peer` has to stay false.
TEST(Media, OnlyAStoryThatMentionsSomeoneIsAServiceLine) {
    const TlMessage shared = media(format_text("{'_':'messageMediaStory', 'peer':%s}", user_7_json));
    EXPECT_EQ(std::tie(shared.is_service, shared.story_peer), std::tuple(false, user_7));
    const TlMessage mention = media("{'_':'messageMediaStory', 'via_mention':true, 'story':{'_':'storyItemDeleted'}}");
    EXPECT_EQ(std::tie(mention.is_service, mention.has_story_peer, mention.action_subkind, mention.action_flags),
              std::tuple(true, false, TlActionSubKind::story_mention, 1u));
}

// The page's photo is only a thumbnail of the message and must not set `has_picture`. An article
// is small and a photo page large by default, and each force flag overrides its type's default.
TEST(Media, AWebPageIsLargeByTypeUnlessForced) {
    const auto page = [](std::string_view type, std::string_view force) {
        // `force` stands before another field, so unless it is empty it has to end with a comma.
        return media(format_text(
            "{'_':'messageMediaWebPage', %s 'webpage':{'_':'webPage', 'type':'%s', 'title':'T', 'photo':%s}}", force,
            type, photo(size("x", 800))));
    };
    const TlMessage article = page("article", "");
    EXPECT_TRUE(article.has_web_page && article.has_thumb && !article.has_picture && !article.web_large_media);
    EXPECT_TRUE(page("article", "'force_large_media':true,").web_large_media);
    EXPECT_TRUE(page("photo", "").web_large_media);
    EXPECT_FALSE(page("photo", "'force_small_media':true,").web_large_media);
}

// Twelve answers with options '1' to '12' are sent and ten are kept. Results are matched by option
// and not by position: the first one, for '12', has lost its answer and is ignored, while the
// second, for '2', lands in `answers[1]`.
TEST(Media, PollResultsGoToTheAnswersThatWereKept) {
    const TlMessage message = media(format_text(
        "{'_':'messageMediaPoll', 'poll':{'_':'poll', 'quiz':true, 'shuffle_answers':true, "
        "'question':%s, 'answers':[%s]}, "
        "'results':{'_':'pollResults', 'results':[{'_':'pollAnswerVoters', 'option':'12'}, "
        "{'_':'pollAnswerVoters', 'option':'2', 'chosen':true, 'voters':6, 'recent_voters':[]}], "
        "'solution':'%s', 'solution_entities':[]}}",
        styled(std::string(100, 'q')), repeat(12, "{'_':'pollAnswer', 'option':'%d'}"), std::string(900, 's').c_str()));
    ASSERT_EQ(message.poll.answers.size(), 10u);
    EXPECT_TRUE(message.poll.answers[1].chosen);
    // The results give no total, which is reported as -1 so that it differs from a poll with 0
    // votes.
    EXPECT_EQ(std::tie(message.poll.answers[1].voters, message.poll.total_voters, message.poll.poll_flags),
              std::tuple(6, -1, 8u));
    EXPECT_EQ(message.poll.solution, std::string(800, 's')) << "the quiz's explanation, cut";
    // The title is limited in bytes: four for the emoji, one for the space and 58 for the question
    // make 63.
    EXPECT_EQ(message.media_title, "📊 " + std::string(58, 'q'));
}

TEST(Keyboard, KeepsWholeRowsUntilOneDoesNotFit) {
    const auto row = [](int buttons, const std::string& label) {
        const std::string button =
            "{'_':'keyboardInlineButton', 'text':'" + label
            + "', 'type':{'_':'inlineButtonTypeCallback', 'data':'d', 'requires_password':true}}";
        return "{'_':'keyboardInlineButtonRow', 'buttons':[" + repeat(buttons, button) + "]}";
    };
    const auto keyboard = [](const std::string& rows) {
        return message_with("'reply_markup':{'_':'replyInlineMarkup', 'rows':[" + rows + "]}");
    };
    // Seven rows of eight would be 56 buttons, but six rows fill the 48 places. The last button is
    // in row 5, counted from 0, so the empty row in front took no number.
    const TlMessage many = keyboard(row(0, "") + "," + repeat(7, row(8, "b")));
    ASSERT_EQ(many.keyboard_buttons.size(), 48u);
    const TlKeyboardButton& last = many.keyboard_buttons.back();
    EXPECT_EQ(std::tie(last.kind, last.row, last.flags, last.text, last.data),
              std::tuple(TlButtonKind::callback, 5, 1, "b", "d"));
    // The two long labels do not fit together, so their row is left out as a whole. Reading stops
    // there: the short row after it would fit but is not kept, so the keyboard has no gap in the
    // middle.
    EXPECT_EQ(keyboard(row(1, "a") + "," + row(2, std::string(800, 'b')) + "," + row(1, "c")).keyboard_buttons.size(),
              1u);
}

// The button has no text but is still kept, with the quiz setting of its type in its own flags,
// apart from those of the keyboard.
TEST(Keyboard, AReplyKeyboardKeepsItsFlagsAndPlaceholder) {
    const TlMessage message = message_with(
        "'reply_markup':{'_':'replyKeyboardMarkup', 'resize':true, 'persistent':true, 'placeholder':'Pick', 'rows':["
        "{'_':'keyboardButtonRow', 'buttons':[{'_':'keyboardButton', 'type':{'_':'buttonTypeRequestPoll', "
        "'quiz':true}}]}]}");
    EXPECT_EQ(std::tie(message.keyboard_kind, message.keyboard_flags, message.keyboard_placeholder),
              std::tuple(KeyboardKind::reply, 9, "Pick"));
    EXPECT_EQ(message.keyboard_buttons.at(0).flags, 12);
}

/// The action fields that are set, so that a case also shows what stays empty.
std::string describe_action(const TlMessage& message) {
    // Kind and subkind come first, so "28/5" is kind 28 with subkind 5.
    std::string text = format_text("%d/%d", message.action_kind, message.action_subkind);
    // Zero values are not printed, so a field that is set by mistake changes the string and fails
    // the case. The values are widened to 64 bits because flags can use the top bit: 2147483904
    // would be negative as a signed 32-bit number.
    const std::pair<const char*, int64_t> numbers[] = {
        {"flags", message.action_flags}, {"v1", message.value1},  {"v2", message.value2},
        {"v3", message.value3},          {"v4", message.value4},  {"a1", message.amount1},
        {"a2", message.amount2},         {"a3", message.amount3}, {"peers", message.action_peer_count},
    };
    for (const auto& [name, value] : numbers)
        text += value ? format_text(" %s=%d", name, value) : "";
    // Each slot prints its index, peer kind and id. Bare ids have kind 0, as in "[0]=0:1", while a
    // full peer shows its own, as in "[2]=1:7".
    for (size_t slot = 0; slot < message.action_ids.size(); ++slot)
        text += message.action_ids[slot]
                    ? format_text(" [%d]=%d:%d", slot, message.action_peer_kinds[slot], message.action_ids[slot])
                    : "";
    // The words carry no names, so only this fixed order tells a currency from a title or a text.
    for (const std::string& word : {message.currency1, message.currency2, message.media_title, message.text})
        text += word.empty() ? "" : " " + word;
    return text;
}

// Lists are limited to four ids. Six created users give "peers=6" with four slots, but five to-do
// ids give "peers=4", with the completed ones first. A gift's receiver has the fixed slot 2, so
// the count is 3 although slots 0 and 1 are empty.
TEST(Action, KeepsWhatItsServiceLineShows) {
    const std::string user{user_7_json}, channel{channel_9_json};
    const std::string gift = "'gift':{'_':'starGift', 'title':'Rose', 'stars':25}";
    const std::string unique = "'gift':{'_':'starGiftUnique', 'title':'Cake', 'num':12}";
    // Some numbers are packed. The birthday 258 is month 1 times 256 plus day 2, with the year
    // kept apart, and the two secure value types are the bits 2048 and 4096 of 6144. A topic edit
    // gives 2 when 'closed' is sent as false and 3 when it is absent, so the two stay distinct.
    // Task titles are joined by line breaks, and a line break inside a title becomes a space.
    const std::string cases[][3] = {
        {"ChatCreate", "'title':'T', 'users':[1,2,3,4,5,6]", "1/0 peers=6 [0]=0:1 [1]=0:2 [2]=0:3 [3]=0:4 T"},
        {"ChatJoinedByLink", "'inviter_id':4", "8/0 peers=1 [0]=0:4"},
        {"ChannelMigrateFrom", "'title':'T', 'chat_id':4", "10/0 T"},
        {"GroupCall", "'call':{'_':'inputGroupCall'}", "18/0 v1=-1"},
        {"PhoneCall", "'video':true, 'reason':{'_':'phoneCallDiscardReasonBusy'}, 'duration':9", "21/0 v1=9 v2=2 v3=1"},
        {"TopicCreate", "'title':'T', 'icon_color':5, 'icon_emoji_id':6", "22/0 v1=5 [0]=0:6 T"},
        {"TopicEdit", "'closed':false, 'hidden':true", "23/0 v1=2"},
        {"TopicEdit", "'hidden':true", "23/0 v1=3"},
        {"PollAppendAnswer", "'answer':{'_':'pollAnswer', 'text':" + styled("Yes") + "}", "25/0 Yes"},
        {"BotAllowed", "'domain':'a.b', 'app':{'_':'botApp', 'title':'App'}", "27/0 v1=1 App"},
        {"PaymentSent", "'currency':'EUR', 'total_amount':5, 'invoice_slug':'s'", "28/2 flags=1 a1=5 EUR s"},
        {"SecureValuesSent", "'types':[{'_':'secureValueTypePhone'}, {'_':'secureValueTypeEmail'}]", "28/4 flags=6144"},
        {"GeoProximityReached", "'from_id':" + user + ", 'to_id':" + channel + ", 'distance':8",
         "28/5 v4=8 peers=2 [0]=1:7 [1]=3:9"},
        {"SetChatTheme", "'theme':{'_':'chatThemeUniqueGift', " + unique + "}", "28/6 v4=1 Cake #12"},
        {"GiftPremium", "'currency':'EUR', 'amount':5, 'days':90, 'crypto_currency':'TON', 'crypto_amount':6",
         "28/9 flags=1 v4=90 a1=5 a2=6 EUR TON"},
        {"RequestedPeer", "'button_id':2, 'peers':[" + channel + "]", "28/11 v4=2 peers=1 [0]=3:9"},
        {"GiftStars", "'currency':'EUR', 'amount':5, 'stars':50", "28/18 a1=5 a2=50 EUR"},
        {"StarGift", gift, "28/20 a2=25 a3=1 Rose"},
        {"StarGift", gift + ", 'message':" + styled("Hi") + ", 'to_id':" + user,
         "28/20 flags=262146 a2=25 a3=1 peers=3 [2]=1:7 Hi"},
        {"StarGiftUnique", unique + ", 'resale_amount':{'_':'starsTonAmount', 'amount':3}",
         "28/21 flags=2147483904 a1=3 Cake #12"},
        {"TodoCompletions", "'completed':[1,2,3], 'incompleted':[4,5]",
         "28/25 v4=3 a1=2 peers=4 [0]=0:1 [1]=0:2 [2]=0:3 [3]=0:4"},
        {"TodoAppendTasks", "'list':[" + repeat(2, "{'_':'todoItem', 'title':" + styled("a\\n%d") + "}") + "]",
         "28/26 v4=2 a 1\na 2"},
        {"SuggestBirthday", "'birthday':{'_':'birthday', 'day':2, 'month':1, 'year':1990}", "28/31 v4=258 a1=1990"},
        {"StarGiftPurchaseOffer", gift + ", 'price':{'_':'starsAmount', 'amount':8}, 'expires_at':4",
         "28/32 v4=4 a2=8 a3=1 Rose"},
        {"NoForwardsRequest", "'expired':true, 'new_value':true", "28/37 flags=258"},
        {"ChatJoinedViaCommunity", "'community_id':9", "28/40 peers=1 [0]=3:9"},
        {"WalletRequest", "'expires':3, 'method':'signMessage'", "28/42 flags=1 v4=3 a1=3"},
    };
    for (const auto& [name, fields, expected] : cases)
        EXPECT_EQ(describe_action(action(name, fields)), expected) << name;
}

// The edge colour -1 has all 32 bits set and is cut to the 24 bits of an RGB colour. The two
// resale prices arrive in one list and are told apart by their type, not by their position.
TEST(StarGift, AUniqueOneKeepsItsAttributesAndBothPrices) {
    const TlGift gift =
        decoded(tl_decode_saved_star_gift,
                "{'_':'savedStarGift', 'gift':{'_':'starGiftUnique', 'availability_issued':1, 'availability_total':2, "
                "'attributes':["
                "{'_':'starGiftAttributePattern', 'name':'P'}, {'_':'starGiftAttributeBackdrop', 'name':'B', "
                "'edge_color':-1}], "
                "'resell_amount':[{'_':'starsAmount', 'amount':5}, {'_':'starsTonAmount', 'amount':6}]}}");
    ASSERT_EQ(gift.kind, TlGiftKind::unique);
    const TlUniqueStarGift& unique = gift.unique;
    EXPECT_EQ(std::tie(unique.pattern_name, unique.backdrop_name, unique.backdrop_edge),
              std::tuple("P", "B", 0xFFFFFFu));
    EXPECT_EQ(std::tie(unique.availability_total, unique.resale_stars, unique.resale_ton), std::tuple(2, 5, 6));
}

} // namespace
