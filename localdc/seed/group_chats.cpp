// The seeded world's channels and groups.

#include "localdc/seed/cast.h"

namespace localdc {
namespace {

using namespace std::chrono_literals;
using std::chrono::days;

// Goes with the Field Notes pictures; the other chats leave the argument out and take the default
// data centre. The table in seed.h promises 4.
constexpr int far_dc = 4;

Json plain(std::string_view text) {
    return make("textWithEntities", {{"text", text}});
}

Json poll(World& world, std::string_view question, const std::vector<std::string_view>& answers) {
    Json poll = make("poll", {{"id", ++world.last_id}, {"public_voters", true}, {"question", plain(question)}});
    for (const std::string_view answer : answers) {
        // The count of answers so far is the option's key, so it is taken before the push: the
        // first answer gets "0", the second "1". The votes in tell_hikers name these keys.
        const std::string option = std::to_string(poll["answers"].size());
        poll["answers"].push_back(make("pollAnswer", {{"text", plain(answer)}, {"option", option}}));
    }
    return make("messageMediaPoll", {{"poll", std::move(poll)}});
}

// The view count is more than decoration: Story::forward takes a message with "views" for a
// channel post and credits the channel instead of the author. The returned reference lets the
// caller add reactions or keep the post.
Message& publish(Story& story, Id author, int views, std::string_view text, Json media = {}) {
    Message& post = story.say(author, text, std::move(media));
    post.content["views"] = views;
    return post;
}

void tell_field_notes(Story& story, Cast& cast) {
    World& world = story.world;
    story.at(days(30));
    Chat& channel = world.add_chat(ChatKind::channel, cast.priya, "Field Notes",
                                   {cast.me, cast.sam, cast.noor, cast.maya, cast.kenji},
                                   {{"username", "fieldnotes"}, {"participants_count", 12480}, {"verified", true}});
    // The discussion group has to exist before the two chats can name each other in
    // linked_chat_id. The channel's reference is used after this second add_chat, so it must stay
    // valid while chats are added.
    Chat& comments = world.add_chat(ChatKind::supergroup, cast.priya, "Field Notes Chat", {cast.maya, cast.kenji});
    channel.photo = story.picture("dawn_avatar", far_dc);
    channel.full = {{"about", "Paths, weather and light, a few times a week."}, {"linked_chat_id", comments.id}};
    comments.full["linked_chat_id"] = channel.id;

    story.in(channel.id);
    story.at(days(6));
    Message& larches =
        publish(story, cast.priya, 9312,
                "**The larches have turned.** They will hold their colour for about ten days, so go now. #autumn",
                story.photo("autumn", far_dc));
    story.react(larches, "🔥", {cast.me, cast.sam, cast.kenji});
    story.at(days(2));
    // This pointer is read later by tell_hikers and tell_short_chats, after many more posts, so
    // the message must keep its place in the world.
    cast.trail_notice = &publish(story, cast.priya, 7845,
                                 "**The north ridge is open again.** The new footbridge is in, and the spring below "
                                 "the hut is running. #trails");
    story.catch_up();
    story.at(2h + 10min);
    Message& fog = publish(story, cast.priya, 2127, "Ten minutes before sunrise, above the fog. Worth the alarm clock.",
                           story.photo("dawn", far_dc));
    story.react(fog, "❤", {cast.maya, cast.noor, cast.sam});
    story.react(fog, "🤩", {cast.kenji});

    // Moves to the linked group, into the thread that belongs to the fog post, so that the next
    // three messages count as its comments.
    story.in(comments.id, fog.comments);
    const Message& question = story.say(cast.kenji, "Which summit is this?");
    story.reply(cast.priya, question, "The east one, right by the cairn.");
    story.say(cast.maya, "Adding it to the list!");
}

void tell_night_sky(Story& story, const Cast& cast) {
    story.at(days(20));
    // The member list is empty, so the first account is not in this channel. participants_count is
    // a separate profile value and does not follow from the members given.
    Chat& channel = story.world.add_chat(ChatKind::channel, cast.kenji, "Night Sky", {},
                                         {{"username", "nightsky"}, {"participants_count", 3204}});
    channel.photo = story.picture("night_avatar");
    story.in(channel.id);
    story.at(days(1));
    publish(story, cast.kenji, 1530, "Clear and still all night. Look east after ten.", story.photo("night"));
}

// Needs cast.trail_notice from tell_channels and at least one sticker in the cast: it dereferences
// the one and takes the front of the other.
void tell_hikers(Story& story, const Cast& cast) {
    World& world = story.world;
    story.at(days(21));
    Chat& group = world.add_chat(ChatKind::supergroup, cast.me, "Weekend Hikers",
                                 {cast.maya, cast.sam, cast.jonas, cast.priya, cast.noor});
    group.photo = story.picture("lake_avatar");
    group.full["about"] = "One walk a week, whatever the weather.";
    story.in(group.id);
    story.act(cast.me, make("messageActionChatEditPhoto", {{"photo", world.files.at(group.photo).object}}));
    story.say(cast.me, "Welcome, everyone! Plans go here from now on 🥾");

    story.at(days(5));
    // An album is several messages that share one grouped_id. The id comes from the world's
    // counter so that it meets no other, and the three pictures follow one another with nothing in
    // between; the caption is on the first.
    const Id album = ++world.last_id;
    Message& cover = story.say(cast.priya, "Last Sunday, in order of appearance", story.photo("morning"));
    cover.content["grouped_id"] = album;
    for (const char* asset : {"lake", "autumn"})
        story.say(cast.priya, "", story.photo(asset)).content["grouped_id"] = album;
    story.react(cover, "😍", {cast.maya, cast.me, cast.noor});
    story.reply(cast.jonas, cover, "My knees remember every one of these.");

    story.at(days(1) + 2h);
    // Kenji was not among the founding members, so he joins before he sends his sticker. Joining
    // and the service line are separate steps, as act just posts the line.
    world.add_member(group, cast.kenji, cast.maya);
    story.act(cast.maya, make("messageActionChatAddUser", {{"users", Json::array({cast.kenji})}}));
    story.say(cast.kenji, "", world.media_of(cast.stickers.front()));
    story.forward(cast.sam, *cast.trail_notice);
    Message& ballot =
        story.say(cast.maya, "",
                  poll(world, "Where to on Saturday?", {"The north ridge", "Around the lake", "Somewhere with cake"}));
    // The keys are positions in the answer list above: "0" has three votes, "1" and "2" one each,
    // which agrees with "The ridge wins" below. Reordering the answers would move the votes.
    ballot.votes = {
        {cast.maya, {"0"}}, {cast.sam, {"0"}}, {cast.priya, {"0"}}, {cast.noor, {"1"}}, {cast.jonas, {"2"}}};

    story.at(55min);
    const Json station = make("geoPoint", {{"lat", 47.4917}, {"long", 11.0955}});
    story.say(
        cast.priya, "",
        make("messageMediaVenue", {{"geo", station}, {"title", "Valley station"}, {"address", "1 Station Road"}}));
    Message& plan =
        story.say(cast.me, "The ridge wins. **Saturday, 7:40** at the valley station. Bring lunch and a warm layer.");
    story.react(plan, "👍", {cast.maya, cast.sam, cast.priya, cast.kenji});
    world.set_pinned(plan, true);
    story.act(cast.me, make("messageActionPinMessage"), &plan);
    story.catch_up();

    // These come after catch_up and so are not among the messages it read. The clock adds 47
    // seconds before each one, which puts them 13:13, 12:26 and 11:39 minutes before the present.
    story.at(14min);
    story.say(cast.sam, "I have two free seats in the car 🚗");
    story.say(cast.noor, "@robinhale could you bring the big thermos?");
    story.say(cast.jonas, "There had better be cake at the top");
}

void tell_family(Story& story, const Cast& cast) {
    story.at(days(28));
    Chat& group = story.world.add_chat(ChatKind::group, cast.ruth, "Home", {cast.me, cast.noor});
    group.photo = story.picture("house");
    // The group is founded as "Home" and its title is replaced directly; the service line after it
    // just tells of the change. World::named has to find it as "Family".
    group.profile["title"] = "Family";
    story.in(group.id);
    story.act(cast.ruth, make("messageActionChatEditTitle", {{"title", "Family"}}));
    story.at(days(1) + 4h);
    const Message& lunch = story.say(cast.ruth, "Lunch on Sunday? The plums are ripe and I can't eat them all.");
    story.reply(cast.me, lunch, "Count me in. I'll bring bread.");
    story.say(cast.noor, "Me too ❤️");
    story.catch_up();
    story.at(75min);
    story.say(cast.ruth, "One o'clock, then. Don't be late, it's dumplings 🥟");
}

void tell_workshop(Story& story, const Cast& cast) {
    World& world = story.world;
    story.at(days(25));
    Chat& forum =
        world.add_chat(ChatKind::supergroup, cast.kenji, "Open Workshop", {cast.me, cast.sam, cast.elena, cast.jonas},
                       {{"forum", true}, {"username", "openworkshop"}});
    forum.photo = story.picture("gear");
    forum.full["about"] = "Tools, benches and advice. Tuesdays and Thursdays from six.";
    story.in(forum.id);
    story.say(cast.kenji, "Welcome! One topic for each kind of project, please.");
    const int32_t electronics = world.add_topic(forum, cast.kenji, "Electronics", 0x6fb9f0);
    const int32_t woodwork = world.add_topic(forum, cast.jonas, "Woodwork", 0xffd67e);
    const int32_t printing = world.add_topic(forum, cast.elena, "Letterpress", 0xcb86db);

    story.at(days(3));
    story.in(forum.id, woodwork);
    const Message& clamps = story.say(cast.me, "Does anyone have long clamps I could borrow?");
    story.reply(cast.jonas, clamps, "Four of them, under the second bench.");
    story.in(forum.id, printing);
    story.say(cast.elena, "The small press has new rollers. Be gentle.");
    // Covers the whole forum, as catch_up looks at the chat and not at the thread. The two
    // messages in Electronics come later and remain outside it.
    story.catch_up();
    story.at(3h + 20min);
    story.in(forum.id, electronics);
    story.say(cast.kenji, "The 1962 radio plays again! It was `C14` all along.");
    story.say(cast.sam, "It is __always__ a capacitor.");
}

void tell_old_flat(Story& story, const Cast& cast) {
    story.at(days(35));
    Chat& group = story.world.add_chat(ChatKind::group, cast.tom, "Flat 4B", {cast.me, cast.jonas});
    story.in(group.id);
    story.say(cast.tom, "The deposit is back. It was a pleasure, you two.");
    // Jonas posts his own leaving line while he is still a member; the removal comes after it.
    story.act(cast.jonas, make("messageActionChatDeleteUser", {{"user_id", cast.jonas}}));
    story.world.remove_member(group, cast.jonas);
    story.catch_up();
}

} // namespace

// Has to run before tell_groups and tell_private_chats, since it sets the trail notice that both
// forward.
void tell_channels(Story& story, Cast& cast) {
    tell_field_notes(story, cast);
    tell_night_sky(story, cast);
}

void tell_groups(Story& story, const Cast& cast) {
    tell_old_flat(story, cast);
    tell_family(story, cast);
    tell_workshop(story, cast);
    tell_hikers(story, cast);
}

} // namespace localdc
