// Sticker sets, custom emoji and saved GIFs.

#include "localdc/methods/call.h"
#include "localdc/world/text.h"

namespace localdc {
namespace {

// Serves sticker sets, custom emoji and GIFs from the world's sets, files and messages. What an
// account keeps is stored in its settings as lists of ids, which kept_ids reads and keep_id
// changes, while documents_of and header_of turn ids into the objects a client gets. Stickers and
// custom emoji share handlers, and wants_emoji tells from the name of the called method which kind
// to return. Recent stickers are not stored but found by walking the messages.
constexpr size_t max_recent_stickers = 20;
constexpr size_t gifs_per_page = 50;

Json documents_of(const Call& call, const std::vector<Id>& ids) {
    Json documents = Json::array();
    for (const Id id : ids) {
        // Ids without a file are dropped, so the result can be shorter than the list and positions
        // need not match.
        if (const auto file = call.world.files.find(id); file != call.world.files.end())
            documents.push_back(file->second.object);
    }
    return documents;
}

std::vector<Id> kept_ids(const Call& call, const char* list) {
    // An account that never kept anything in this list gets an empty one.
    return call.me().settings.value(list, std::vector<Id>());
}

/// Puts an id at the front of one of the account's lists, or takes it out.
void keep_id(Call& call, const char* list, Id id, bool kept) {
    std::vector<Id> ids = kept_ids(call, list);
    // Erasing first keeps ids unique and moves a known one to the front: keeping 9 in {5, 7, 9}
    // gives {9, 5, 7}, and taking it out gives {5, 7}.
    std::erase(ids, id);
    if (kept)
        ids.insert(ids.begin(), id);
    call.me().settings[list] = ids;
}

Json header_of(const Call& call, Id id) {
    const StickerSet& stickers = call.world.sticker_sets.at(id);
    // A copy, because the count and the installed date must not end up in the set that all
    // accounts share.
    Json header = stickers.set;
    header["count"] = stickers.documents.size();
    // The presence of installed_date marks the set as installed for this account. The list holds
    // ids without dates, so the current time is given.
    if (std::ranges::count(kept_ids(call, "sticker_sets"), id) != 0)
        header["installed_date"] = call.world.now();
    return header;
}

Id set_named(const Call& call, const Json& input) {
    // This kind of input is matched by a fixed short name, and the id and access hash are not
    // looked at.
    const bool topic_icons = name_of(input) == "inputStickerSetEmojiDefaultTopicIcons";
    for (const auto& [id, stickers] : call.world.sticker_sets) {
        if (topic_icons) {
            if (stickers.set.value("short_name", "") == "topicicons")
                return id;
            continue;
        }
        // Once the id matches, the access hash alone decides for that set. For other sets the
        // short names are compared without regard to case, so "Cats" finds "cats".
        if (input.value("id", Id{0}) == id
                ? input["access_hash"] == access_hash_of(id)
                : lower_case(input.value("short_name", "")) == lower_case(stickers.set.value("short_name", "")))
            return id;
    }
    // refuse does not return, which is why no value follows it.
    refuse("STICKERSET_INVALID");
}

// The test is case-sensitive and looks at the full method name: messages.getEmojiStickers gives
// true and messages.getAllStickers false. A new name in the method table that leads to a shared
// handler therefore also chooses the kind of set.
bool wants_emoji(const Call& call) {
    return call.request.method().find("Emoji") != std::string_view::npos;
}

Json get_installed_sets(Call& call) {
    Json answer = make("messages.allStickers");
    for (const Id id : kept_ids(call, "sticker_sets")) {
        // The header is moved only after the kind is tested. The account's order, newest first, is
        // kept.
        if (Json header = header_of(call, id); has(header, "emojis") == wants_emoji(call))
            answer["sets"].push_back(std::move(header));
    }
    return answer;
}

/// The sets whose title has the query, each with its first sticker.
Json covered_sets(const Call& call, std::string_view query) {
    Json sets = Json::array();
    for (const auto& [id, stickers] : call.world.sticker_sets) {
        if (has(stickers.set, "emojis") == wants_emoji(call)
            && contains_ignoring_case(stickers.set.value("title", ""), query))
            sets.push_back(make("stickerSetCovered",
                                {{"set", header_of(call, id)}, {"cover", documents_of(call, stickers.documents)[0]}}));
    }
    return sets;
}

Json get_featured_sets(Call& call) {
    const Json sets = covered_sets(call, "");
    return make("messages.featuredStickers", {{"count", sets.size()}, {"sets", sets}});
}

Json search_sets(Call& call) {
    return make("messages.foundStickerSets", {{"sets", covered_sets(call, call.text("q"))}});
}

Json get_sticker_set(Call& call) {
    const Id id = set_named(call, call["stickerset"]);
    Json answer = make("messages.stickerSet", {{"set", header_of(call, id)}});
    const Json documents = documents_of(call, call.world.sticker_sets.at(id).documents);
    for (const Json& document : documents) {
        for (const Json& attribute : document["attributes"]) {
            // Each attribute with an "alt" makes a pack of its own with one document id. Two
            // stickers for the same emoji give two packs, which are not merged.
            if (has(attribute, "alt"))
                answer["packs"].push_back(make(
                    "stickerPack", {{"emoticon", attribute["alt"]}, {"documents", Json::array({document["id"]})}}));
        }
    }
    answer["documents"] = documents;
    return answer;
}

Json install_sticker_set(Call& call) {
    // Installing with "archived" takes the set out of the list. Installing a set again without it
    // moves the set to the front.
    keep_id(call, "sticker_sets", set_named(call, call["stickerset"]), !call.has("archived"));
    call.world.notify(call.user, make("updateStickerSets"));
    return make("messages.stickerSetInstallResultSuccess");
}

Json get_recent_stickers(Call& call) {
    Json answer = make("messages.recentStickers");
    std::set<Json> seen;
    // Walks the map of messages from its highest key down and stops at 20 different stickers, so a
    // long history is read only as far as needed.
    for (auto entry = call.world.messages.rbegin();
         entry != call.world.messages.rend() && seen.size() < max_recent_stickers; ++entry) {
        const Message& message = entry->second;
        if (message.from != call.user || !has(message.content, "media") || !has(message.content["media"], "document"))
            continue;
        const Json& document = message.content["media"]["document"];
        const Json attributes = document.value("attributes", Json::array());
        // name_of is the projection: it is applied to each attribute before the comparison. Only
        // stickers reach the insert, so the size of seen is the number of stickers found. A repeat
        // fails to insert, which leaves the first one met, with its date.
        if (std::ranges::count(attributes, "documentAttributeSticker", name_of) != 0
            && seen.insert(document["id"]).second) {
            // Both arrays grow together, since a date belongs to the sticker at the same position.
            answer["stickers"].push_back(document);
            answer["dates"].push_back(message.date);
        }
    }
    return answer;
}

Json get_faved_stickers(Call& call) {
    return make("messages.favedStickers", {{"stickers", documents_of(call, kept_ids(call, "faved_stickers"))}});
}

Json get_custom_emoji_documents(Call& call) {
    return documents_of(call, call["document_id"]);
}

Json get_saved_gifs(Call& call) {
    return make("messages.savedGifs", {{"gifs", documents_of(call, kept_ids(call, "saved_gifs"))}});
}

Json save_gif(Call& call) {
    // The id is read from the file that was found, not copied from the request.
    keep_id(call, "saved_gifs", call.file(call["id"]).object["id"], !call.has("unsave"));
    call.world.notify(call.user, make("updateSavedGifs"));
    return true;
}

Json get_proposed_statuses(Call&) {
    return make("account.emojiStatuses");
}

Json get_restricted_statuses(Call&) {
    return make("emojiList");
}

bool is_gif_named(const Json& document, std::string_view query) {
    const Json attributes = document.value("attributes", Json::array());
    // The animated mark and the file name may sit in different attributes, so each is looked for
    // across the whole list.
    return std::ranges::count(attributes, "documentAttributeAnimated", name_of) != 0
           && std::ranges::any_of(attributes, [&](const Json& attribute) {
                  return contains_ignoring_case(attribute.value("file_name", ""), query);
              });
}

/// Every bot finds the world's GIFs by their file names. An offset is the id to go on from.
Json search_gifs(Call& call) {
    call.other_user("bot");
    Json answer = make("messages.botResults", {{"results", Json::array()}});
    // Text without a number gives 0, which starts from the beginning.
    const Id first = std::strtoll(call.text("offset").c_str(), nullptr, 10);
    for (const auto& [id, file] : call.world.files) {
        if (id < first || !is_gif_named(file.object, call.text("query")))
            continue;
        // The page is closed only when a 51st match turns up, and its id becomes the offset. As
        // the test above skips only smaller ids, the next page begins with that match. If ids 1 to
        // 60 all match, the first page holds 1 to 50 and the offset is "51". Exactly 50 matches
        // give no offset. This relies on files being walked in rising order of id.
        if (answer["results"].size() == gifs_per_page) {
            answer["next_offset"] = std::to_string(id);
            break;
        }
        answer["results"].push_back(
            make("botInlineMediaResult", {{"id", std::to_string(id)},
                                          {"type", "gif"},
                                          {"document", file.object},
                                          {"send_message", make("botInlineMessageMediaAuto")}}));
    }
    return answer;
}

constexpr Method methods[] = {
    {"messages.getAllStickers", get_installed_sets},
    {"messages.getEmojiStickers", get_installed_sets},
    {"messages.getFeaturedStickers", get_featured_sets},
    {"messages.getFeaturedEmojiStickers", get_featured_sets},
    {"messages.searchStickerSets", search_sets},
    {"messages.getStickerSet", get_sticker_set},
    {"messages.installStickerSet", install_sticker_set},
    {"messages.getRecentStickers", get_recent_stickers},
    {"messages.getFavedStickers", get_faved_stickers},
    {"messages.getCustomEmojiDocuments", get_custom_emoji_documents},
    {"account.getChannelDefaultEmojiStatuses", get_proposed_statuses},
    {"account.getChannelRestrictedStatusEmojis", get_restricted_statuses},
    {"messages.getSavedGifs", get_saved_gifs},
    {"messages.saveGif", save_gif},
    {"messages.getInlineBotResults", search_gifs},
};

} // namespace

Methods sticker_methods() {
    return methods;
}

} // namespace localdc
