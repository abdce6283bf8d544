// The seeded world's chats between two.

#include "localdc/seed/assets.h"
#include "localdc/seed/cast.h"
#include "localdc/world/actors.h"

#include <random>

namespace localdc {
namespace {

using namespace std::chrono_literals;
using std::chrono::days;

// Times 15 exchanges of two messages, this makes the 1,500 messages that seed.h promises for
// Jonas.
constexpr int long_chat_days = 50;
constexpr int long_chat_exchanges_a_day = 15; // of two messages each
// The length is declared, not measured, so it has to change along with the "voice" asset.
constexpr int voice_seconds = 7;

// Both sides go through the mark parser, so marks in them become styles and a '[' would open a
// link. tell_long_chat steps forward by 1 to 5 entries, so with six or more it does not repeat an
// exchange straight away.
constexpr std::pair<std::string_view, std::string_view> small_talk[] = {
    {"Coffee at the usual place?", "Give me ten minutes ☕"},
    {"Knight to f3. Your move.", "I need to think about that one"},
    {"Did you see the match?", "Don't remind me 😩"},
    {"I finished the book you lent me. The last chapter changes everything that came before, and now I want to start "
     "again from the first page.",
     "Told you!"},
    {"Is it raining on your side of town?", "Pouring"},
    {"What was that bakery called?", "The one by the bridge? No idea, I just follow my nose."},
    {"Train's late again", "Classic"},
    {"Can I borrow the ladder this week?", "Sure, it's behind the shed. Mind the third rung."},
    {"Shopping list:\n- flour\n- lemons\n- the good olive oil", "And **coffee**. We are out."},
    {"Running a bit late, sorry", "No rush 👍"},
    {"How did the interview go?", "Better than I feared. They'll call on Friday 🤞"},
    {"Film tonight?", "Only if I get to choose this time"},
    {"😂", "I know, I know"},
};

void tell_long_chat(Story& story, const Cast& cast) {
    story.between(cast.me, cast.jonas);
    // Left at its default seed, so the chat comes out the same in each run. An extra draw, or
    // draws in another order, would change everything after it.
    std::minstd_rand random;
    size_t subject = 0;
    for (int day = long_chat_days - 1; day >= 0; --day) {
        // The days run from 49 ago down to 0, each starting seven hours before the present time of
        // day. Thirty messages at 47 seconds take 23.5 minutes, so a day ends long before the next
        // begins and the last one stays in the past.
        story.at(days(day) + 7h);
        for (int exchange = 0; exchange < long_chat_exchanges_a_day; ++exchange) {
            // With 13 entries, subject 11 and a remainder of 3 give (11 + 1 + 3) % 13 = 2.
            subject = (subject + 1 + random() % 5) % std::size(small_talk);
            const bool i_ask = random() % 2 == 0;
            const Message& question = story.say(i_ask ? cast.me : cast.jonas, small_talk[subject].first);
            // In a private chat the receiver of the question is the one to answer. About one
            // answer in nine quotes the question.
            if (random() % 9 == 0)
                story.reply(question.to, question, small_talk[subject].second);
            else
                story.say(question.to, small_talk[subject].second);
        }
    }
    story.catch_up();
}

Json voice_message(World& world) {
    const Json audio = make("documentAttributeAudio",
                            {{"voice", true}, {"duration", voice_seconds}, {"waveform", asset_bytes("waveform")}});
    return world.media_of(world.add_document(asset_bytes("voice"), "audio/ogg", Json::array({audio})));
}

void tell_maya(Story& story, const Cast& cast) {
    story.between(cast.me, cast.maya);
    story.at(days(1) + 1h);
    story.say(cast.maya, "Made it to the cabin! No signal except on the jetty 😅");
    story.say(cast.me, "Enjoy it. Send pictures!");
    // Index 3 is the raven with 😎, by the order of raven_stickers in seed.cpp.
    story.say(cast.maya, "", story.world.media_of(cast.stickers[3]));

    story.at(12min);
    Message& view = story.say(cast.maya, "The view from the jetty last night", story.photo("sunset"));
    story.react(view, "😍", {cast.me});
    story.reply(cast.me, view, "Wow. That one is going on the wall.");
    story.say(cast.maya, "", voice_message(story.world));
    Message& offer = story.say(cast.me, "Now it's stuck in my head too 🎶 Back in time for **Saturday**?");
    story.react(offer, "👍", {cast.maya});
    story.say(cast.maya, "Wouldn't miss it. I'll bring the cinnamon buns!");
    // Besides reading the history, catch_up takes both people out of each message's unopened set,
    // so the voice message counts as heard.
    story.catch_up();
}

// The first three messages use between them each mark that styled_content knows, and the link
// form; keep that when editing the text.
void tell_elena(Story& story, const Cast& cast) {
    World& world = story.world;
    story.between(cast.me, cast.elena);
    story.at(days(2) + 3h);
    story.say(cast.elena, "Proofs are back. Headings in **bold**, captions in __italics__, links ++underlined++, and "
                          "the ~~drop caps~~ are gone. The price is ||less than we feared||.");
    story.say(cast.elena, "The printer wrote:\n>>Lovely work. Please leave three millimetres of bleed on every "
                          "side.>>\nDetails are in [their guide](https://example.org/guide).");
    Message& code = story.say(
        cast.me,
        "I set `bleed` in the export script:\n```for page in book:\n    page.bleed = mm(3)\n    page.export()```");
    // Counted from the message's own date: the edit comes 60 seconds after it, and so 13 seconds
    // after the next message, which follows at 47.
    code.content["edit_date"] = code.date + 60;

    const Json name = make("documentAttributeFilename", {{"file_name", "Town walk.pdf"}});
    story.say(cast.elena, "And the map for the back cover",
              world.media_of(world.add_document(asset_bytes("route"), "application/pdf", Json::array({name}))));
    // Name and number repeat Kenji's row in the people table of seed.cpp, there with a plus sign;
    // user_id ties the card to his account.
    story.say(
        cast.elena, "",
        make("messageMediaContact",
             {{"first_name", "Kenji"}, {"last_name", "Mori"}, {"phone_number", "15550115"}, {"user_id", cast.kenji}}));

    story.at(5h + 10min);
    const Json page =
        make("webPage", {{"id", ++world.last_id},
                         {"url", "https://example.org/colours"},
                         {"display_url", "example.org/colours"},
                         {"type", "article"},
                         {"site_name", "Example Review"},
                         {"title", "Why far hills look blue"},
                         {"description", "Air has a colour, and painters knew it long before physicists did."},
                         {"photo", story.photo("morning")["photo"]}});
    story.say(cast.elena, "Which of these blues for the cover? https://example.org/colours",
              make("messageMediaWebPage", {{"webpage", page}}));
    story.catch_up();
}

void tell_weather_bot(Story& story, const Cast& cast) {
    story.between(cast.me, cast.weather_bot);
    story.at(days(1) + 3h);
    for (const char* command : {"/start", "/today"}) {
        story.say(cast.me, command);
        // Posted straight to the world, because the answer comes as ready content that needs no
        // mark parsing. The story's clock does not move for it, so it shares the time of its
        // command.
        story.world.post({.from = cast.weather_bot, .to = cast.me, .content = weather_bot_answer(command)});
    }
    story.catch_up();
}

void tell_short_chats(Story& story, const Cast& cast) {
    story.between(cast.me, cast.tom);
    story.at(days(33));
    story.say(cast.tom, "A parcel came for you. It's with the neighbour.");
    story.catch_up();

    story.between(cast.me, cast.kenji);
    story.at(days(9));
    story.act(cast.me, make("messageActionPhoneCall",
                            {{"video", true}, {"reason", make("phoneCallDiscardReasonHangup")}, {"duration", 95}}));
    // Two calls on one day, which the call list shows as one entry.
    story.at(days(4));
    story.act(cast.kenji,
              make("messageActionPhoneCall", {{"reason", make("phoneCallDiscardReasonHangup")}, {"duration", 40}}));
    story.act(cast.kenji,
              make("messageActionPhoneCall", {{"reason", make("phoneCallDiscardReasonHangup")}, {"duration", 312}}));
    story.catch_up();
    story.say(cast.me, "Thanks for talking me through it!");

    story.between(cast.me, cast.noor);
    story.at(days(3));
    story.say(cast.me, "Happy birthday, Noor! 🎉");
    story.say(cast.noor, "", story.world.media_of(cast.stickers[2]));
    story.catch_up();

    story.between(cast.me, cast.me);
    // This is 47 hours ago: the trail notice saved below is two days old, and a forward must not
    // be older than its original.
    story.at(days(2) - 1h);
    story.say(cast.me, "Bike lock: the year of the moon landing, backwards");
    story.forward(cast.me, *cast.trail_notice).saved_from = cast.trail_notice->to;

    story.between(cast.me, cast.sam);
    story.at(40min);
    story.say(cast.me, "Do you still have my head torch?");
    story.catch_up();
    Message& guilty = story.say(cast.sam, "Guilty 🙈");
    // Entity positions count UTF-16 units: "Guilty " takes 7 and the emoji, a surrogate pair,
    // takes 2. The plain emoji stays in the text under the custom one.
    guilty.content["entities"].push_back(
        make("messageEntityCustomEmoji", {{"offset", 7}, {"length", 2}, {"document_id", cast.peek_emoji}}));
    story.say(cast.sam, "I'll put it in the car right now");
}

} // namespace

// Reads the stickers, the custom emoji, the weather bot and the trail notice from the cast, so
// they must be in place by now.
void tell_private_chats(Story& story, const Cast& cast) {
    tell_long_chat(story, cast);
    tell_elena(story, cast);
    tell_weather_bot(story, cast);
    tell_short_chats(story, cast);
    tell_maya(story, cast);
}

} // namespace localdc
