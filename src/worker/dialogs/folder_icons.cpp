/*
 * Translates between a folder's emoji and the icon shown for it. Reading tries the emoji first and
 * falls back on what the folder contains; writing looks the icon up in the same table.
 */
#include "worker/dialogs/folder_icons.h"

#include "core/text_encoding.h"
#include "tl/dialog.h"

namespace {

constexpr char32_t airplane = 0x2708;
constexpr char32_t football = 0x26BD;
constexpr std::string_view emoji_presentation = "\uFE0F";

// The position is the value of the FolderIcon, so a change of order here must be matched there.
constexpr char32_t emoticons[folder_icon_count] = {
    0x1F431, 0x1F4D5, 0x1F4B0, 0x1F3AE, 0x1F4A1, 0x1F44C, 0x1F3B5, 0x1F3A8, airplane, football,
    0x2B50,  0x1F393, 0x1F6EB, 0x1F464, 0x1F465, 0x1F4AC, 0x2705,  0x1F916, 0x1F451,  0x1F339,
    0x1F3E0, 0x2764,  0x1F3AD, 0x1F378, 0x1F4C8, 0x1F4BC, 0x1F514, 0x1F4E2, 0x1F4C1,  0x1F4CB,
};

std::string utf8_of(char32_t code_point) {
    std::string utf8;
    txt_utf8_put(utf8, code_point);
    return utf8;
}

std::optional<FolderIcon> find_emoticon(std::string emoticon) {
    // The table holds bare code points, so the presentation selector is removed first; an emoji
    // matches with or without it.
    for (size_t at; (at = emoticon.find(emoji_presentation)) != std::string::npos;)
        emoticon.erase(at, emoji_presentation.size());
    for (uint8_t icon = 0; icon < folder_icon_count; ++icon) {
        if (utf8_of(emoticons[icon]) == emoticon)
            return FolderIcon{icon};
    }
    return std::nullopt;
}

// The order decides between rules that both fit: contacts with exclude_read give person, while
// groups and bots together with exclude_read give unread. Both exclusions at once give the plain
// folder, as do exclusions without any kind.
FolderIcon icon_for_selection(Flags<FolderFlag> flags) {
    using enum FolderFlag;
    const Flags<FolderFlag> kinds = flags & Flags{contacts, non_contacts, groups, channels, bots};
    const Flags<FolderFlag> exclusions = flags & Flags{exclude_muted, exclude_read};
    if (!kinds.any())
        return FolderIcon::folder;
    // True for contacts, non-contacts or both, with no other kind beside them.
    if (!kinds.without({contacts, non_contacts}).any())
        return FolderIcon::person;
    if (kinds == groups)
        return FolderIcon::group;
    if (kinds == channels)
        return FolderIcon::channel;
    if (kinds == bots)
        return FolderIcon::bot;
    if (exclusions == exclude_read)
        return FolderIcon::unread;
    return exclusions == exclude_muted ? FolderIcon::unmuted : FolderIcon::folder;
}

} // namespace

FolderIcon folder_icon_of(const FolderRecord& folder) {
    if (const std::optional<FolderIcon> icon = find_emoticon(folder.emoticon))
        return *icon;
    // Chats picked one by one are not described by the flags, so no icon is derived from them.
    if (!folder.include.empty() || !folder.exclude.empty())
        return FolderIcon::folder;
    return icon_for_selection(Flags<FolderFlag>::from_bits(folder.include_flags));
}

std::string folder_icon_emoticon(FolderIcon icon) {
    if (to_underlying(icon) >= folder_icon_count)
        return {};
    const char32_t code_point = emoticons[to_underlying(icon)];
    std::string emoticon = utf8_of(code_point);
    // These two are written with the selector; find_emoticon removes it again, so the icon
    // survives the way there and back.
    if (code_point == airplane || code_point == football)
        emoticon += emoji_presentation;
    return emoticon;
}
