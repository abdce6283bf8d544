#pragma once

// The restrictions that a group puts on its members, in the order that both the rights editor and the Permissions page
// list them. A heading only gathers the rows below it.

#include "core/catalog.h"
#include "texts/members.h"

#include <cstdint>

enum class RightRole : uint8_t { plain, heading, child };

struct RightRow {
    uint32_t bit;
    TextId label;
    RightRole role = RightRole::plain;
};

inline constexpr uint32_t add_members_restriction = 0x8000;

inline constexpr RightRow restriction_rows[] = {
    {0x2000000, Text::right_send_messages},
    {0, Text::right_send_media, RightRole::heading},
    {0x80000, Text::right_photos, RightRole::child},
    {0x100000, Text::right_video_files, RightRole::child},
    {0x200000, Text::right_video_messages, RightRole::child},
    {0x400000, Text::right_music, RightRole::child},
    {0x800000, Text::right_voice_messages, RightRole::child},
    {0x1000000, Text::right_files, RightRole::child},
    {0x78, Text::right_stickers_gifs, RightRole::child},
    {0x80, Text::right_embed_links, RightRole::child},
    {0x100, Text::right_polls, RightRole::child},
    {0x8000000, Text::right_reactions, RightRole::child},
    {add_members_restriction, Text::right_add_members},
    {0x20000, Text::right_pin_messages},
    {0x4000000, Text::right_edit_own_tag},
    {0x400, Text::right_change_group_info},
};
