/*
 * Turns short calls such as "at", "in" and "say" into dated messages in a world. A Story takes
 * over the world's clock and quiet flag for its lifetime; at() sets the time, in() or between()
 * the chat, and the calls that post go through post(), which moves the clock on. Text passes
 * through a small mark parser that yields plain text and entities, and pictures come by name from
 * the asset table.
 */
#include "localdc/seed/story.h"

#include "localdc/seed/assets.h"
#include "localdc/world/text.h"

namespace localdc {
namespace {

constexpr int32_t seconds_between_messages = 47;

// The first match wins, so "```" has to stand before "`"; otherwise a code block would be taken
// for inline code.
constexpr std::pair<std::string_view, std::string_view> marks[] = {
    {"**", "messageEntityBold"},   {"__", "messageEntityItalic"},     {"++", "messageEntityUnderline"},
    {"~~", "messageEntityStrike"}, {"||", "messageEntitySpoiler"},    {"```", "messageEntityPre"},
    {"`", "messageEntityCode"},    {">>", "messageEntityBlockquote"},
};

/// Removes the opening mark, what follows it and the closing mark, and returns what was between them.
std::string_view take_between(std::string_view& text, std::string_view opening, std::string_view closing) {
    // The search starts behind the opening mark, which would otherwise be found as its own closing
    // one. The closing mark must be present. For "**a** b" the end is 3, "a" is returned and " b"
    // is left.
    const size_t end = text.find(closing, opening.size());
    const std::string_view inside = text.substr(opening.size(), end - opening.size());
    text.remove_prefix(end + closing.size());
    return inside;
}

} // namespace

std::vector<Picture> asset_pictures(std::string_view name) {
    std::vector<Picture> sizes;
    for (const Asset& asset : asset_table) {
        if (asset.name == name)
            sizes.push_back({std::string(asset.type), asset.width, asset.height, std::string(asset.bytes)});
    }
    if (sizes.empty())
        throw std::out_of_range("no asset is named " + std::string(name));
    return sizes;
}

std::string asset_bytes(std::string_view name) {
    return asset_pictures(name).back().bytes;
}

Json styled_content(std::string_view marked) {
    std::string text;
    Json entities = Json::array();
    const auto add = [&](std::string_view kind, std::string_view part) {
        // The offset is taken before the part is appended. In "Hi 🎉 **you**" it is 6, as the emoji
        // counts for two UTF-16 units, and the length is 3. Marks inside the part are not parsed
        // again.
        entities.push_back(make(kind, {{"offset", utf16_length(text)}, {"length", utf16_length(part)}}));
        text += part;
    };
    while (!marked.empty()) {
        const auto mark = std::ranges::find_if(marks, [&](const auto& one) { return marked.starts_with(one.first); });
        if (mark != std::end(marks)) {
            add(mark->second, take_between(marked, mark->first, mark->first));
        } else if (marked.starts_with('[')) {
            add("messageEntityTextUrl", take_between(marked, "[", "]"));
            entities.back()["url"] = take_between(marked, "(", ")");
        } else {
            // Copies one byte at a time. The marks are ASCII, so none can match in the middle of a
            // UTF-8 character.
            text += marked.front();
            marked.remove_prefix(1);
        }
    }
    return text_content(text, std::move(entities));
}

Story::Story(World& world)
    : world(world), m_real_clock(world.now), m_was_quiet(std::exchange(world.quiet, true)), m_present(world.now()),
      m_time(m_present) {
    // The lambda holds this object's address, so the Story must stay where it is until its
    // destructor puts the real clock back.
    world.now = [this] { return m_time; };
}

Story::~Story() {
    world.now = std::move(m_real_clock);
    world.quiet = m_was_quiet;
}

void Story::at(std::chrono::seconds ago) {
    // Counted from the present saved at construction, not from the previous call, so times can be
    // given in any order.
    m_time = m_present - static_cast<int32_t>(ago.count());
}

void Story::in(Id chat, int32_t thread) {
    m_chat = chat;
    m_other_side = 0;
    m_thread = thread;
}

void Story::between(Id one, Id other) {
    // Comes first because in() clears the other side.
    in(one);
    m_other_side = other;
}

Message& Story::post(Id from, Json content, MessageKey reply_to) {
    m_time += seconds_between_messages;
    // Between two people, the message goes to whichever one is not the sender. In a group the
    // sender is not the chat's id, so it goes to the chat.
    return world.post({.from = from,
                       .to = from == m_chat ? m_other_side : m_chat,
                       .content = std::move(content),
                       .reply_to = reply_to,
                       .thread = m_thread});
}

Message& Story::say(Id from, std::string_view marked, Json media) {
    Json content = styled_content(marked);
    if (!media.is_null())
        content["media"] = std::move(media);
    return post(from, std::move(content));
}

Message& Story::reply(Id from, const Message& to, std::string_view marked) {
    return post(from, styled_content(marked), to.key);
}

Message& Story::forward(Id from, const Message& original) {
    Json content = original.content;
    Json& header = content["fwd_from"] =
        make("messageFwdHeader", {{"from_id", world.peer(original.from)}, {"date", original.date}});
    // A channel post is credited to its channel and carries its id there; other messages are
    // credited to their author.
    if (has(original.content, "views"))
        header.update({{"from_id", world.peer(original.to)}, {"channel_post", world.id_of(original, from)}});
    return post(from, std::move(content));
}

Message& Story::act(Id from, Json action, const Message* about) {
    return post(from, make("messageService", {{"action", std::move(action)}}), about ? about->key : 0);
}

void Story::react(Message& message, std::string_view emoji, const std::vector<Id>& users) {
    for (const Id user : users)
        world.set_reactions(message, user, Json::array({make("reactionEmoji", {{"emoticon", emoji}})}));
}

void Story::catch_up() {
    // Each participant reads the chat, not just the first account, so sent messages show as read
    // too.
    for (const Id user : world.participants(m_other_side, m_chat)) {
        const Id peer = user == m_chat ? m_other_side : m_chat;
        world.read_history(user, peer, 0);
        for (const int32_t id : world.history(user, peer))
            world.find_message(user, peer, id)->unopened.erase(user);
    }
}

Id Story::picture(std::string_view asset, int dc) {
    return world.add_photo(asset_pictures(asset), dc);
}

} // namespace localdc
