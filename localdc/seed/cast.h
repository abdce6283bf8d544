#pragma once

#include "localdc/seed/story.h"

namespace localdc {

/// The people of the seeded world, and what its chats share.
struct Cast {
    Id me = first_account.id;
    Id sam = second_account.id;
    Id noor = password_account.id;
    Id maya = 0;
    Id jonas = 0;
    Id elena = 0;
    Id priya = 0;
    Id ruth = 0;
    Id kenji = 0;
    Id tom = 0;
    Id weather_bot = 0;
    std::vector<Id> stickers;
    Id peek_emoji = 0; ///< A custom emoji of our own set.
    /// A channel post that gets forwarded.
    const Message* trail_notice = nullptr;
};

void tell_channels(Story& story, Cast& cast);
void tell_groups(Story& story, const Cast& cast);
void tell_private_chats(Story& story, const Cast& cast);

} // namespace localdc
