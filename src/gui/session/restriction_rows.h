#pragma once

// The restrictions that a group puts on its members, in the order that both the rights editor and the Permissions page
// list them. A heading only gathers the rows below it.

#include "base/flags.h"
#include "core/catalog.h"
#include "core/service_kinds.h"
#include "texts/members.h"

#include <cstdint>
#include <initializer_list>

enum class RightRole : uint8_t { plain, heading, child };

/// The bits of a row: banned rights in the restrictions, administrator rights in the others.
constexpr uint32_t bits_of(std::initializer_list<BannedRight> rights) {
    return Flags<BannedRight>(rights).bits();
}
constexpr uint32_t bits_of(std::initializer_list<AdminRight> rights) {
    return Flags<AdminRight>(rights).bits();
}

struct RightRow {
    uint32_t bit;
    TextId label;
    RightRole role = RightRole::plain;
};

inline constexpr uint32_t add_members_restriction = bits_of({BannedRight::invite_users});

inline constexpr RightRow restriction_rows[] = {
    {bits_of({BannedRight::send_plain}), Text::right_send_messages},
    {0, Text::right_send_media, RightRole::heading},
    {bits_of({BannedRight::send_photos}), Text::right_photos, RightRole::child},
    {bits_of({BannedRight::send_videos}), Text::right_video_files, RightRole::child},
    {bits_of({BannedRight::send_round_videos}), Text::right_video_messages, RightRole::child},
    {bits_of({BannedRight::send_audios}), Text::right_music, RightRole::child},
    {bits_of({BannedRight::send_voices}), Text::right_voice_messages, RightRole::child},
    {bits_of({BannedRight::send_documents}), Text::right_files, RightRole::child},
    {bits_of({BannedRight::send_stickers, BannedRight::send_gifs, BannedRight::send_games, BannedRight::send_inline}),
     Text::right_stickers_gifs, RightRole::child},
    {bits_of({BannedRight::embed_links}), Text::right_embed_links, RightRole::child},
    {bits_of({BannedRight::send_polls}), Text::right_polls, RightRole::child},
    {bits_of({BannedRight::send_reactions}), Text::right_reactions, RightRole::child},
    {add_members_restriction, Text::right_add_members},
    {bits_of({BannedRight::pin_messages}), Text::right_pin_messages},
    {bits_of({BannedRight::edit_rank}), Text::right_edit_own_tag},
    {bits_of({BannedRight::change_info}), Text::right_change_group_info},
};
