/*
 * Turns a peer's stored look into an editable choice, and the edited choice back into a worker
 * command or a preview look. colorwin_choice_of fills the choice; the command functions later
 * compare it with the stored look and return nothing when they find no difference. No state is
 * kept between calls, so the caller holds both and passes the stored look again each time. A null
 * pointer for the stored look is accepted and means that none is known. The one outside input is
 * the colour table, read for boost levels.
 */
#include "gui/windows/colors/color_choice.h"

#include "base/flags.h"
#include "base/format.h"
#include "core/peer_colors.h"
#include "worker/protocol/appearance.h"

namespace {

// Both are combined with the colour in LookCommand::a, so that one integer tells the colour, the
// page and whether the worn collectible changes.
constexpr int32_t status_changes = to_underlying(LookChange::with_status);
constexpr int32_t for_profile = to_underlying(LookChange::profile_color);

// The two callers fix the order: pattern id, gift worn as name colour, gift worn as profile cover.
// A gift slot that does not apply is 0.
std::string numbers(uint64_t first, uint64_t second, uint64_t third) {
    return std::to_string(first) + " " + std::to_string(second) + " " + std::to_string(third);
}

bool wears_collectible_status(const PeerAppearance& stored) {
    return stored.status.kind == PeerEmojiStatus::Kind::collectible;
}

// Without a stored look there is nothing to compare with, so a command always results. With a gift
// chosen, only the gift's id decides and the pattern is sent as 0. Colour 3 with pattern 77 gives
// a = 3 and "77 0 0"; gift 500 gives "0 500 0".
std::optional<LookCommand> name_command(const ColorChoice& choice, const PeerAppearance* stored) {
    if (stored) {
        const bool unchanged =
            choice.name_gift
                ? stored->collectible && stored->collectible->id == static_cast<uint64_t>(choice.name_gift->id)
                : !stored->collectible && stored->color_index == choice.name_color
                      && stored->name_pattern_id == choice.name_pattern_id;
        if (unchanged)
            return std::nullopt;
    }
    const uint64_t gift = choice.name_gift ? static_cast<uint64_t>(choice.name_gift->id) : 0;
    return LookCommand{choice.name_color, numbers(choice.name_gift ? 0 : choice.name_pattern_id, gift, 0)};
}

std::optional<LookCommand> profile_command(const ColorChoice& choice, const PeerAppearance* stored) {
    const uint64_t gift = choice.profile_gift ? static_cast<uint64_t>(choice.profile_gift->id) : 0;
    // The status bit is set only when the worn collectible differs. With collectible 500 stored,
    // choosing 500 leaves it clear, while another gift or none sets it.
    int32_t worn = 0;
    if (stored && wears_collectible_status(*stored)) {
        if (gift != stored->status.collectible_id)
            worn = status_changes;
    } else if (gift != 0) {
        worn = status_changes;
    }
    // A gift can change while colour and pattern stay equal, hence the test of worn. Without a
    // stored look, the empty choice counts as unchanged.
    const bool unchanged = stored ? stored->profile_color_index == choice.profile_color
                                        && stored->profile_pattern_id == choice.profile_pattern_id && worn == 0
                                  : choice.profile_color == no_color && choice.profile_pattern_id == 0 && gift == 0;
    if (unchanged)
        return std::nullopt;
    return LookCommand{choice.profile_color | for_profile | worn, numbers(choice.profile_pattern_id, 0, gift)};
}

} // namespace

ColorChoice colorwin_choice_of(const PeerAppearance* stored, uint32_t key, bool channel) {
    ColorChoice choice;
    if (!stored) {
        // The key picks one of seven colours: key 10 gives 10 % 7 = 3. A channel gets no_color,
        // which colorwin_channel_command takes as unchanged when no look is stored.
        choice.name_color = channel ? no_color : static_cast<uint8_t>(key % 7);
        return choice;
    }
    choice.name_color = stored->collectible ? no_color : stored->color_index;
    choice.name_pattern_id = stored->name_pattern_id;
    choice.name_pattern_key = stored->name_pattern_emoji;
    choice.profile_color = stored->profile_color_index;
    choice.profile_pattern_id = stored->profile_pattern_id;
    choice.profile_pattern_key = stored->profile_pattern_emoji;
    choice.local_pattern_key = stored->profile_pattern_emoji;
    choice.local_pattern = stored->profile_color_index != no_color;
    // A channel leaves here with both gifts empty. Only a plain emoji status is taken over; with a
    // collectible one, status_id stays 0.
    if (channel) {
        if (stored->status.kind == PeerEmojiStatus::Kind::emoji) {
            choice.status_id = stored->status.emoji_id;
            choice.status_key = stored->status.emoji;
        }
        return choice;
    }
    if (const std::optional<CollectibleColor>& worn = stored->collectible) {
        GiftRecord gift;
        gift.id = static_cast<int64_t>(worn->id);
        gift.mine = true;
        gift.has_colors = true;
        gift.colors.accent = worn->light_accent;
        // -1 marks a missing dark accent, because 0 is a real colour, black. colorwin_preview_look
        // relies on this when it tests for >= 0.
        gift.colors.dark_accent = worn->dark_accent ? static_cast<int32_t>(*worn->dark_accent) : -1;
        gift.colors.count = worn->light.count;
        gift.colors.dark_count = worn->dark.count;
        gift.colors.stripes = worn->light.colors;
        gift.colors.dark_stripes = worn->dark.colors;
        gift.colors.background_emoji_id = static_cast<int64_t>(stored->name_pattern_id);
        gift.colors.background_emoji_key = stored->name_pattern_emoji;
        gift.colors.gift_emoji_key = worn->gift_emoji;
        choice.name_gift = gift;
    }
    // The cover is rebuilt from the emoji status, where the stored look keeps it. The gift's id
    // must be collectible_id, not emoji_id, since profile_command compares that one.
    if (stored->status.kind == PeerEmojiStatus::Kind::collectible) {
        const PeerEmojiStatus& status = stored->status;
        GiftRecord gift;
        gift.id = static_cast<int64_t>(status.collectible_id);
        gift.mine = true;
        gift.has_backdrop = true;
        gift.model_key = status.emoji;
        gift.model_document_id = static_cast<int64_t>(status.emoji_id);
        gift.pattern_key = status.pattern_emoji;
        gift.backdrop_center = status.center_color;
        gift.backdrop_edge = status.edge_color;
        gift.backdrop_pattern = status.pattern_color;
        gift.backdrop_text = status.text_color;
        gift.title = status.title.view();
        choice.profile_gift = gift;
    }
    return choice;
}

std::optional<LookCommand> colorwin_own_command(const ColorChoice& choice, const PeerAppearance* stored,
                                                ColorPage page) {
    return page == ColorPage::name ? name_command(choice, stored) : profile_command(choice, stored);
}

int32_t colorwin_min_level(uint8_t color, bool profile, bool group) {
    const ColorPalette* table = peercolor_table();
    // The range check must come before by_id is indexed. A result of 0 can mean either an unknown
    // colour or one that needs no level.
    if (!table || color >= color_id_count)
        return 0;
    const ColorOptions& half = profile ? table->profile : table->name;
    if (!half.received || !half.by_id[color].present)
        return 0;
    return group ? half.by_id[color].group_min_level : half.by_id[color].channel_min_level;
}

std::optional<LookCommand> colorwin_channel_command(const ColorChoice& choice, const PeerAppearance* stored,
                                                    ChannelLevels channel) {
    // A status change raises the name flag too, which makes the comparison below needless. For a
    // group the name colour is never compared.
    bool name_changed = choice.status_changed;
    if (!channel.group && !name_changed) {
        name_changed = stored ? stored->collectible || stored->color_index != choice.name_color
                                    || stored->name_pattern_id != choice.name_pattern_id
                              : choice.name_color != no_color || choice.name_pattern_id != 0;
    }
    const bool profile_changed = stored ? stored->profile_color_index != choice.profile_color
                                              || stored->profile_pattern_id != choice.profile_pattern_id
                                        : choice.profile_color != no_color || choice.profile_pattern_id != 0;
    if (!name_changed && !profile_changed && !choice.status_changed)
        return std::nullopt;
    uint8_t name_color = choice.name_color;
    uint64_t name_pattern = choice.name_pattern_id;
    // A group sends its stored name colour and pattern, not the chosen ones. A stored collectible,
    // or no look at all, sends no_color.
    if (channel.group) {
        name_color = stored && !stored->collectible ? stored->color_index : no_color;
        name_pattern = stored ? stored->name_pattern_id : 0;
    }
    // Twelve numbers in fixed order: name flag, colour, pattern and level; profile flag, colour,
    // pattern and level; status flag and id; group flag; expiry. A channel without a stored look
    // that picks only name colour 5, with no colour table, gives "1 5 0 0 0 255 0 0 0 0 0 0".
    std::string text = format_text("%d %u ", name_changed ? 1 : 0, uint32_t{name_color});
    text += std::to_string(name_pattern);
    text += format_text(" %ld %d %u ", colorwin_min_level(name_color, false, channel.group), profile_changed ? 1 : 0,
                        uint32_t{choice.profile_color});
    text += std::to_string(choice.profile_pattern_id);
    text += format_text(" %ld %d ", colorwin_min_level(choice.profile_color, true, channel.group),
                        choice.status_changed ? 1 : 0);
    text += std::to_string(choice.status_id);
    text += channel.group ? " 1" : " 0";
    text += format_text(" %ld", choice.status_expiry);
    // Three ids of up to 20 digits, the smaller numbers and 11 spaces come to 114 characters at
    // most. The cut would matter only with more fields, and would then drop the last ones.
    constexpr size_t longest_text = 199;
    if (text.size() > longest_text)
        text.resize(longest_text);
    return LookCommand{channel.dialog, text};
}

PeerAppearance colorwin_preview_look(const ColorChoice& choice, const PeerAppearance* stored, uint32_t preview_key) {
    PeerAppearance look = stored ? *stored : PeerAppearance{};
    look.key = preview_key;
    // no_color is not an index to draw with, so the stored colour stays in that case.
    if (choice.name_color != no_color)
        look.color_index = choice.name_color;
    look.name_pattern_id = choice.name_pattern_id;
    look.name_pattern_emoji = choice.name_pattern_key;
    // Cleared first, so that a stored collectible does not show once its gift is no longer chosen.
    // A gift without colours leaves it empty too.
    look.collectible.reset();
    if (choice.name_gift && choice.name_gift->has_colors) {
        const GiftColors& colors = choice.name_gift->colors;
        CollectibleColor worn;
        worn.id = static_cast<uint64_t>(choice.name_gift->id);
        worn.light_accent = colors.accent;
        if (colors.dark_accent >= 0)
            worn.dark_accent = static_cast<uint32_t>(colors.dark_accent);
        worn.light.count = colors.count;
        worn.light.colors = colors.stripes;
        worn.dark.count = colors.dark_count;
        worn.dark.colors = colors.dark_stripes;
        worn.gift_emoji = colors.gift_emoji_key;
        look.collectible = worn;
    }
    return look;
}
