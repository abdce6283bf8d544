/*
 * Fills a world with people, bots, stickers, chats and history around the three accounts, which
 * must be there already because their users are looked up with at(). One Story and one Cast pass
 * through the steps: the Story holds the world's clock in the past, and the Cast carries the ids
 * that one step creates and a later one needs. Once the chats exist, the first account's list gets
 * its pins, archive, draft and folders. The try-out variant runs the same seeding and then adds to
 * it by the real clock.
 */
#include "localdc/seed/seed.h"

#include "localdc/methods/gift_shop.h"

#include "localdc/seed/assets.h"
#include "localdc/seed/cast.h"

namespace localdc {
namespace {

using namespace std::chrono_literals;
using std::chrono::days;

// One row of the table below. The member pointer says which Cast field receives the new user's id;
// an empty username, portrait or about leaves that field out of the user.
struct Person {
    Id Cast::*role;
    std::string_view first_name;
    std::string_view last_name;
    std::string_view username;
    std::string_view phone;
    std::string_view portrait;
    std::string_view about;
    std::chrono::minutes away_for; ///< 0 for one who is online
};

constexpr Person people[] = {
    {&Cast::maya, "Maya", "Lindqvist", "mayalind", "+15550110", "maya", "Early trains and long walks", 0min},
    {&Cast::jonas, "Jonas", "Weber", "jonasweber", "+15550111", "jonas", "Coffee first", 25min},
    {&Cast::elena, "Elena", "Petrova", "elenap", "+15550112", "elena", "Type designer", 0min},
    {&Cast::priya, "Priya", "Raman", "priyaraman", "+15550113", "priya", "Maps, mostly", 3h},
    {&Cast::ruth, "Ruth", "Hale", "", "+15550114", "ruth", "", 70min},
    {&Cast::kenji, "Kenji", "Mori", "kenjimori", "+15550115", "kenji", "I fix old radios", 26h},
    {&Cast::tom, "Tom", "Becker", "", "+15550116", "", "", days(9)},
};

// The order matters: documents go into Cast::stickers in this order, and the chats pick by index,
// 2 for 😍 and 3 for 😎.
constexpr std::pair<std::string_view, std::string_view> raven_stickers[] = {
    {"raven_hello", "👋"}, {"raven_happy", "😄"}, {"raven_love", "😍"},
    {"raven_cool", "😎"},  {"raven_sad", "😢"},   {"raven_sleepy", "😴"},
};

// The documents' ids are not kept anywhere in the seeding. They are found by file name, so a new
// name changes what a search finds.
constexpr std::pair<std::string_view, std::string_view> gif_loops[] = {
    {"loop_ball", "bouncing ball.gif"},
    {"loop_square", "spinning square.gif"},
    {"loop_flag", "waving flag.gif"},
    {"loop_sun", "rising sun.gif"},
};

void add_people(Story& story, Cast& cast) {
    World& world = story.world;
    for (const Person& person : people) {
        User& user = world.add_user(
            {{"first_name", person.first_name}, {"last_name", person.last_name}, {"phone", person.phone}});
        cast.*person.role = user.id;
        if (!person.username.empty())
            user.profile["username"] = person.username;
        if (!person.portrait.empty())
            user.photo = story.picture(person.portrait);
        if (!person.about.empty())
            user.full["about"] = person.about;
        // The clock moves first, so that the status is set at the moment the person left: three
        // hours ago for Priya, the present for Maya.
        story.at(person.away_for);
        world.set_online(user, person.away_for == 0min);
        // An online status carries an expiry date; the largest 32-bit date keeps these people
        // online.
        if (person.away_for == 0min)
            user.profile["status"]["expires"] = INT32_MAX;
    }
    world.users.at(cast.maya).behaviour = Behaviour::chatty;
    world.users.at(cast.me).photo = story.picture("robin");
    world.users.at(cast.me).full["about"] = "Out of office, up a hill";
    world.users.at(cast.sam).photo = story.picture("sam");
    world.users.at(cast.noor).photo = story.picture("noor");

    // Contacts go both ways, and the three accounts know each other. Tom is left out, so he stays
    // a non-contact, and the bots are added after this loop. Just the inner contact maps change,
    // which leaves the iteration over users valid.
    for (const Id account : {cast.me, cast.sam, cast.noor}) {
        for (auto& [id, user] : world.users) {
            if (id != account && id != cast.tom) {
                world.users.at(account).contacts[id] = nullptr;
                user.contacts[account] = nullptr;
            }
        }
    }
}

void add_weather_bot(Story& story, Cast& cast) {
    User& bot = story.world.add_user(
        {{"first_name", "Weather Bot"}, {"username", "weather_bot"}, {"bot", true}, {"bot_info_version", 1}});
    cast.weather_bot = bot.id;
    bot.behaviour = Behaviour::bot;
    bot.photo = story.picture("weather");
    bot.full["about"] = "Forecasts for the hills";
    // This refers to the stored object, not to a copy, so the commands pushed below end up in the
    // bot's data.
    Json& info = bot.full["bot_info"] =
        make("botInfo", {{"user_id", bot.id}, {"description", "Ask me what the weather will do."}});
    for (const std::string day : {"today", "tomorrow", "weekend"})
        info["commands"].push_back(make("botCommand", {{"command", day}, {"description", "The forecast for " + day}}));
}

void add_stickers(World& world, Cast& cast) {
    const Id set = ++world.last_id;
    // The set's id and hash are fixed before there are any documents, since each sticker names its
    // set while the set lists its stickers.
    const Json reference = make("inputStickerSetID", {{"id", set}, {"access_hash", access_hash_of(set)}});
    for (const auto& [asset, emoji] : raven_stickers) {
        // asset_pictures throws rather than return an empty list, so a first and a last size
        // exist. The last is used as the full picture and the first as its thumbnail.
        const std::vector<Picture> sizes = asset_pictures(asset);
        const Json attributes = Json::array({
            make("documentAttributeImageSize", {{"w", sizes.back().width}, {"h", sizes.back().height}}),
            make("documentAttributeSticker", {{"alt", emoji}, {"stickerset", reference}}),
            make("documentAttributeFilename", {{"file_name", "sticker.webp"}}),
        });
        cast.stickers.push_back(
            world.add_document(sizes.back().bytes, "image/webp", attributes, std::span(sizes).first(1)));
    }
    Json header = make("stickerSet", reference);
    header.update({{"title", "Little Raven"}, {"short_name", "littleraven"}});
    world.sticker_sets[set] = {std::move(header), cast.stickers};

    // The service's icons for forum topics, which no account installs.
    const Id topic_icons = ++world.last_id;
    Json icons_header = make("stickerSet", {{"id", topic_icons}, {"access_hash", access_hash_of(topic_icons)}});
    icons_header.update({{"title", "Topic Icons"}, {"short_name", "topicicons"}, {"emojis", true}});
    // The raven documents serve again as icons; their own attributes still name the raven set.
    world.sticker_sets[topic_icons] = {std::move(icons_header), cast.stickers};
    for (const Id account : {cast.me, cast.sam, cast.noor})
        world.users.at(account).settings["sticker_sets"] = Json::array({set});
}

/// The bot that the configuration names for GIF searches, and the loops it finds by their file names.
/// A set of custom emoji of our own, which messages use in place of a plain emoji.
void add_custom_emoji(World& world, Cast& cast) {
    const Id set = ++world.last_id;
    const Json reference = make("inputStickerSetID", {{"id", set}, {"access_hash", access_hash_of(set)}});
    const std::vector<Picture> sizes = asset_pictures("emoji_peek");
    // The alt character is the one in "Guilty 🙈" in tell_short_chats, where an entity puts this
    // emoji in its place.
    const Json attributes = Json::array({
        make("documentAttributeImageSize", {{"w", sizes.back().width}, {"h", sizes.back().height}}),
        make("documentAttributeCustomEmoji", {{"alt", "🙈"}, {"stickerset", reference}}),
        make("documentAttributeFilename", {{"file_name", "sticker.webp"}}),
    });
    cast.peek_emoji = world.add_document(sizes.back().bytes, "image/webp", attributes, std::span(sizes).first(1));
    Json header = make("stickerSet", reference);
    header.update({{"title", "Trail Faces"}, {"short_name", "trailfaces"}, {"emojis", true}});
    world.sticker_sets[set] = {std::move(header), {cast.peek_emoji}};
}

void add_gif_bot(World& world) {
    world.add_user({{"first_name", "GIF Search"},
                    {"username", "gif"},
                    {"bot", true},
                    {"bot_nochats", true},
                    {"bot_info_version", 1},
                    {"bot_inline_placeholder", "Search GIFs"}});
    for (const auto& [asset, file_name] : gif_loops) {
        const std::vector<Picture> sizes = asset_pictures(asset);
        const Json attributes = Json::array({
            make("documentAttributeImageSize", {{"w", sizes.back().width}, {"h", sizes.back().height}}),
            make("documentAttributeAnimated"),
            make("documentAttributeFilename", {{"file_name", file_name}}),
        });
        world.add_document(sizes.back().bytes, "image/gif", attributes, std::span(sizes).first(1));
    }
}

// Ids count on from the folders already there, so on an account with none they are 1, 2 and 3.
// They stay unique as long as folders are just added.
void add_folder(User& user, std::string_view title, Json rules) {
    rules["id"] = user.filters.size() + 1;
    rules["title"] = make("textWithEntities", {{"text", title}});
    user.filters.push_back(make("dialogFilter", std::move(rules)));
}

// Runs after the chats are told, because dialogs.at throws for a peer with whom the first account
// has no dialog, and named looks chats up by title.
void arrange_chat_list(World& world, const Cast& cast) {
    User& me = world.users.at(cast.me);
    me.pinned = {cast.maya, world.named("Weekend Hikers")};
    for (const Id peer : {world.named("Flat 4B"), cast.tom})
        me.dialogs.at(peer).folder = archive_folder;
    for (const Id peer : {world.named("Flat 4B"), world.named("Open Workshop")})
        me.dialogs.at(peer).notify_settings["mute_until"] = INT32_MAX;
    // The story's clock still rules here and stands at five hours ago, about nine minutes after
    // Elena's last message.
    me.dialogs.at(cast.elena).draft =
        make("draftMessage", {{"message", "The second one, I think, but"}, {"date", world.now()}});

    add_folder(me, "People", {{"contacts", true}, {"non_contacts", true}, {"exclude_archived", true}});
    add_folder(me, "Groups", {{"groups", true}, {"exclude_archived", true}});
    const Json outdoors =
        Json::array({world.input_peer(world.named("Weekend Hikers")), world.input_peer(world.named("Field Notes")),
                     world.input_peer(cast.weather_bot)});
    add_folder(me, "Outdoors", {{"include_peers", outdoors}});
}

void add_payments_bot(World& world) {
    User& bot = world.add_user({{"first_name", "Stars Shop"},
                                {"username", payments_bot_username},
                                {"bot", true},
                                {"bot_nochats", true},
                                {"bot_info_version", 1}});
    bot.full["about"] = "Sells Stars for gifts and for bots";
}

} // namespace

// The order matters: people and bots fill the cast, stickers and emoji add their ids, the channels
// supply the post that groups and private chats forward, and the list is arranged when its chats
// exist.
void seed_world(World& world) {
    Story story(world);
    Cast cast;
    add_people(story, cast);
    add_weather_bot(story, cast);
    add_stickers(world, cast);
    add_custom_emoji(world, cast);
    tell_channels(story, cast);
    tell_groups(story, cast);
    tell_private_chats(story, cast);
    story.at(5h);
    arrange_chat_list(world, cast);
    add_gif_bot(world);
    add_gift_shop(world, cast.maya, cast.stickers);
    add_payments_bot(world);
}

void seed_tryout(World& world) {
    seed_world(world);
    User& me = world.users.at(first_account.id);
    me.profile["premium"] = true;
    me.settings["stars"] = 50;
    // The bot is looked up by username, so seed_world must have added it first.
    me.settings["stars_invoice"] = {{"bot", world.find_username(payments_bot_username)},
                                    {"description", "Stars to buy gifts with, and to spend in bots."}};
    // Messages in the user's own language are not offered for translation: these are in another one.
    const Id jonas = world.named("Jonas Weber");
    // The story ended with seed_world, so these two go out by the world's own clock and come after
    // the seeded messages.
    world.send_text(jonas, first_account.id, "Guten Morgen! Das Wetter ist heute sehr schön.");
    world.send_text(jonas, first_account.id, "Wir gehen wandern, mit Kuchen. Danke!");
}

} // namespace localdc
