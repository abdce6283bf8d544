#pragma once

// What a chat list asks its application to do. Every kind has a `none`, which the list never reports.

#include <cstdint>

/// A click in the info panel or in a list of members. Those about a row leave it in `MUIA_ChatList_ActionRow`.
enum class MemberAction : int32_t {
    none = 0,

    // About the profile
    message = 1,
    toggle_mute = 2,
    leave = 3,
    share_contact = 4,
    edit_contact = 5, ///< Or add it.
    delete_contact = 6,
    toggle_block = 7,
    add_members = 8,
    report = 9,
    manage = 10,
    common_groups = 16,
    qr_code = 17,
    add_bot_to_chat = 18,
    bot_help = 19,
    bot_settings = 20,
    bot_privacy = 21,
    open_mini_app = 22,
    similar_bots = 23,
    mini_app_terms = 24,
    join = 25,
    edit_own_profile = 26,
    more_menu = 31,
    photos = 32, ///< The first of the eight kinds of shared media.
    videos = 33,
    files = 34,
    audio_files = 35,
    links = 36,
    voice_messages = 37,
    gifs = 38,
    polls = 39,
    subchats_reordered = 50,

    // About a row
    view_profile = 11, ///< Also a plain click on a row of the info panel.
    send_message = 12,
    promote = 13, ///< Or edit an administrator's rights.
    restrict_member = 14,
    remove_from_group = 15,
    member_clicked = 27,   ///< A plain click in a list with a `MemberListKind`.
    delete_from_list = 28, ///< "Remove" or "Delete" in such a list.
    view_promoter = 29,    ///< The note on who promoted, restricted or banned the member.
    add_to_group = 30,
    open_subchat = 48,
    toggle_subchat_pin = 49,
    edit_tag = 51,
};

enum class PinAction : int32_t { none = 0, pin = 1, unpin = 2 };
enum class ArchiveAction : int32_t { none = 0, archive = 1, unarchive = 2 };
enum class MuteAction : int32_t { none = 0, mute = 1, unmute = 2 };
enum class ReadAction : int32_t { none = 0, mark_read = 1, mark_unread = 2 };

enum class TopicMenuChoice : int32_t {
    none = 0,
    toggle_pin = 1,
    toggle_mute = 2,
    mark_read = 3,
    toggle_closed = 4,
    delete_topic = 5,
};

struct FolderAction {
    enum class Kind { none, add, remove };

    Kind kind = Kind::none;
    int32_t folder_index = 0; ///< In the table of `MUIA_ChatList_Folders`.

    bool operator==(const FolderAction&) const = default;
};

/// A part of the search-scope card.
enum class ScopePart : int32_t { none = 0, scope = 1, clear_scope = 2, sender = 3, clear_sender = 4 };
