// The account's colours and emoji status, and the patterns on offer. A collectible worn as either is looked up in
// the account's own gifts.

#include "localdc/methods/call.h"

namespace localdc {
namespace {

// Points into the account's settings, so use the result before the gifts change. It is null when
// there are no gifts or none has this id.
const Json* own_gift(Call& call, int64_t collectible_id) {
    const Json& settings = call.me().settings;
    const auto gifts = settings.find("gifts");
    if (gifts == settings.end() || !gifts->is_array())
        return nullptr;
    for (const Json& gift : *gifts) {
        if (gift.value("id", int64_t{0}) == collectible_id)
            return &gift;
    }
    return nullptr;
}

void announce_self(Call& call) {
    // The update carries only the user's id, not what changed, and must follow the change to the
    // profile.
    call.world.announce(call.me(), make("updateUser", {{"user_id", call.user}}));
}

Json update_color(Call& call) {
    const char* field = call.has("for_profile") ? "profile_color" : "color";
    Json& profile = call.me().profile;
    // A copy, kept to tell at the end whether anything changed.
    const Json before = profile.value(field, Json());
    // A request without a colour takes the present one away.
    if (!call.has("color")) {
        profile.erase(field);
    } else if (name_of(call["color"]) == "inputPeerColorCollectible") {
        const Json* gift = own_gift(call, call["color"]["collectible_id"]);
        // The colour comes from the gift itself, not from the request, so a gift without one
        // cannot be worn as a colour.
        if (!gift || !has(*gift, "peer_color"))
            refuse("COLLECTIBLE_INVALID");
        profile[field] = (*gift)["peer_color"];
    } else {
        Json color = call["color"];
        // Checked before storing: 20 is accepted, 21 is refused, and a missing number counts as 0.
        if (color.value("color", 0) > 20)
            refuse("COLOR_INVALID");
        profile[field] = color;
    }
    // The comparison comes after the write, and a refusal leaves the same value as before.
    // Removing a colour that was not set compares null with null and is refused too.
    if (profile.value(field, Json()) == before)
        refuse("USER_NOT_MODIFIED");
    announce_self(call);
    return true;
}

Json update_emoji_status(Call& call) {
    const Json& status = call["emoji_status"];
    Json& profile = call.me().profile;
    if (name_of(status) == "emojiStatusEmpty") {
        profile.erase("emoji_status");
    } else if (name_of(status) == "inputEmojiStatusCollectible") {
        const Json* gift = own_gift(call, status["collectible_id"]);
        if (!gift)
            refuse("COLLECTIBLE_INVALID");
        // The zeros are fallbacks for a gift that lacks a model, pattern or backdrop; the loop
        // below replaces those that its attributes supply.
        Json worn = make("emojiStatusCollectible", {{"collectible_id", (*gift)["id"]},
                                                    {"title", gift->value("title", "")},
                                                    {"slug", gift->value("slug", "")},
                                                    {"document_id", 0},
                                                    {"pattern_document_id", 0},
                                                    {"center_color", 0},
                                                    {"edge_color", 0},
                                                    {"pattern_color", 0},
                                                    {"text_color", 0}});
        for (const Json& attribute : gift->value("attributes", Json::array())) {
            if (name_of(attribute) == "starGiftAttributeModel")
                worn["document_id"] = attribute["document"]["id"];
            else if (name_of(attribute) == "starGiftAttributePattern")
                worn["pattern_document_id"] = attribute["document"]["id"];
            else if (name_of(attribute) == "starGiftAttributeBackdrop")
                for (const char* color : {"center_color", "edge_color", "pattern_color", "text_color"})
                    worn[color] = attribute[color];
        }
        // Without this field the status is stored with no end.
        if (has(status, "until"))
            worn["until"] = status["until"];
        // The profile gets a copy of the gift's details, so it does not follow later changes to
        // the gift.
        profile["emoji_status"] = worn;
    } else {
        profile["emoji_status"] = status;
    }
    // Unlike a colour, a status is not compared with the old one, so setting the same one again is
    // announced again.
    announce_self(call);
    return true;
}

/// The emoji of the service's topic icons serve as patterns; the first entry of the client's list means none.
Json get_default_background_emojis(Call& call) {
    Json ids = Json::array();
    for (const auto& [id, set] : call.world.sticker_sets) {
        // Ordinary sticker sets are skipped; only those marked as emoji add their documents.
        if (set.set.value("emojis", false)) {
            for (const Id document : set.documents)
                ids.push_back(document);
        }
    }
    return make("emojiList", {{"hash", 0}, {"document_id", ids}});
}

constexpr Method methods[] = {
    {"account.updateColor", update_color},
    {"account.updateEmojiStatus", update_emoji_status},
    {"account.getDefaultBackgroundEmojis", get_default_background_emojis},
};

} // namespace

Methods appearance_methods() {
    return methods;
}

} // namespace localdc
