#pragma once

#include "localdc/world/world.h"

#include <chrono>

namespace localdc {

/// A `message` from text with paired marks: **bold**, __italic__, ++underline++, ~~strike~~, ||spoiler||, `code`,
/// ```block```, >>quote>> and [label](address).
Json styled_content(std::string_view marked);

/// Tells a world its past: while a Story lives, the world is quiet and its clock shows the time being told.
class Story {
public:
    explicit Story(World& world);
    Story(const Story&) = delete;
    Story& operator=(const Story&) = delete;
    ~Story();

    World& world;

    /// Goes to that long before the present.
    void at(std::chrono::seconds ago);
    /// What is said from now on goes to that group or channel, or passes between those two.
    void in(Id chat, int32_t thread = 0);
    void between(Id one, Id other);

    /// Each message lets a little time pass.
    Message& say(Id from, std::string_view marked, Json media = {});
    Message& reply(Id from, const Message& to, std::string_view marked);
    Message& forward(Id from, const Message& original);
    Message& act(Id from, Json action, const Message* about = nullptr);
    void react(Message& message, std::string_view emoji, const std::vector<Id>& users);
    /// Everyone in the chat has read all of it so far.
    void catch_up();

    /// Makes a photo of an asset, and returns its id or its media.
    Id picture(std::string_view asset, int dc = default_dc);
    Json photo(std::string_view asset, int dc = default_dc) { return world.media_of(picture(asset, dc)); }

private:
    Message& post(Id from, Json content, MessageKey reply_to = 0);

    std::function<int32_t()> m_real_clock;
    bool m_was_quiet;
    int32_t m_present;
    int32_t m_time;
    Id m_chat = 0;
    Id m_other_side = 0;
    int32_t m_thread = 0;
};

} // namespace localdc
