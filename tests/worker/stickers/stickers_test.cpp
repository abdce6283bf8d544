/*
 * Drives the worker's sticker, GIF and emoji status commands against a local service and checks
 * the events that come back. A test first fills the service's world with documents and sets, then
 * logs in, sends commands and awaits their answers. The helpers divide that work: one group builds
 * the world, and another wraps a request that carries a StickerRequest together with the wait for
 * its answer. Records from earlier answers, such as a found set or a GIF's handle, are put into
 * later requests, so the steps within a test depend on their order.
 */
#include "worker/protocol/stickers.h"

#include "worker/messages/messages_test.h"
#include "worker/protocol/appearance.h"

namespace {

using localdc::Id;

class StickersTest : public MessagesTest {
protected:
    Id add_document(std::string_view mime_type, const Json& attributes) {
        const localdc::Picture thumb{"m", 64, 64, "thumb"};
        return server.world()->add_document("bytes", mime_type, attributes, {&thumb, 1});
    }

    // The file name matters: the GIF search test tells its matches from the rest by it.
    Id add_gif(std::string_view name) {
        return add_document("video/mp4", {make("documentAttributeVideo", {{"w", 320}, {"h", 200}}),
                                          make("documentAttributeAnimated"),
                                          make("documentAttributeFilename", {{"file_name", name}})});
    }

    /// A set of three documents, which `documents` then names.
    StickerSetRow add_set(std::string_view title, Json fields = Json::object()) {
        // The mere presence of the "emojis" key makes the documents custom emoji; its value is not
        // looked at here.
        const Json attribute =
            make(fields.contains("emojis") ? "documentAttributeCustomEmoji" : "documentAttributeSticker",
                 {{"alt", "x"}, {"stickerset", make("inputStickerSetEmpty")}});
        // Only the latest set's documents are kept, so a test that needs those of an earlier set
        // has to read them before it adds another.
        documents.clear();
        for (int i = 0; i < 3; ++i)
            documents.push_back(add_document("image/webp", Json::array({attribute})));
        auto world = server.world();
        // Only the id and the access hash are filled in, which is enough for install(); the title
        // stays unset in the returned row.
        StickerSetRow row;
        row.id = ++world->last_id;
        row.access_hash = localdc::access_hash_of(row.id);
        // These four values replace any that the caller passed under the same keys. The title
        // serves as the short name too.
        fields.update({{"id", row.id}, {"access_hash", row.access_hash}, {"title", title}, {"short_name", title}});
        world->sticker_sets[row.id] = {make("stickerSet", fields), documents};
        return row;
    }

    void install(const StickerSetRow& set) {
        server.world()->users.at(robin).settings["sticker_sets"].push_back(set.id);
    }

    // Returns the first awaited event with the code `answer`. An operation that causes a further
    // event, such as the new list after an installation, leaves it for the caller to await.
    Event run(StickerOp operation, const StickerRequest& request, WorkerCode answer) {
        send_data(WCMD_STICKER_SETS, operation, 0, attach(request));
        return await(answer);
    }

    std::vector<Id> documents;
};

TEST_F(StickersTest, ASetIsFoundInstalledAndOpened) {
    install(add_set("Masks", {{"masks", true}}));
    install(add_set("Old", {{"archived", true}}));
    // The line break is deliberate: the title has to arrive with a space in its place.
    add_set("Night\nowls");
    log_in();

    const auto found =
        run(StickerOp::search_sets, {.query = "owl"}, WEVT_STICKER_SEARCH_SETS).record<StickerSearchList>();
    ASSERT_EQ(found.entries.size(), 1u);
    const StickerSetRow owls = found.entries[0].set;
    EXPECT_EQ(owls.title.view(), "Night owls");
    ASSERT_EQ(found.entries[0].covers.size(), 1u);

    // A refusal is answered with its error name, for the picker to tell, and no list follows.
    server.fail_next("messages.installStickerSet", {400, "STICKERSET_INVALID"});
    const Event refused = run(StickerOp::install_set, {.set = owls}, WEVT_STICKER_SET_INSTALLED);
    EXPECT_EQ(refused.rc, API_ERR_RPC);
    EXPECT_EQ(refused.text, "STICKERSET_INVALID");
    await_status("installStickerSet rc=203 STICKERSET_INVALID");

    EXPECT_EQ(run(StickerOp::install_set, {.set = owls}, WEVT_STICKER_SET_INSTALLED).rc, API_OK);
    const Event installed = await(WEVT_STICKER_SETS);
    // Masks and Old are installed as well, but neither the count nor the list includes them: a
    // mask set and an archived one stay out.
    EXPECT_EQ(installed.b, 1);
    ASSERT_EQ(installed.record<StickerSetList>().sets.size(), 1u);

    // A set's contents arrive under the same event code as the lists of GIFs.
    const auto contents = run(StickerOp::set_contents, {.set = owls}, WEVT_SAVED_GIFS).record<StickerDocList>();
    EXPECT_EQ(contents.set.document_count, 3);
    ASSERT_EQ(contents.documents.size(), 3u);
    // The cover in the search result is the first of the set's three documents.
    EXPECT_EQ(contents.documents[0].key, found.entries[0].covers[0].key);

    send_data(WCMD_GET_STICKER_SET, 0, 0, attach(StickerRequest{.set = owls}));
    const Event preview = await(WCMD_GET_STICKER_SET);
    EXPECT_EQ(preview.a, owls.id);
    EXPECT_EQ(static_cast<PictureKey>(preview.b), contents.documents[0].key);
    // The search ignores case and finds the archived set too.
    send(WCMD_SEARCH_STICKER_SETS, 7, 0, "old");
    EXPECT_EQ(await(WEVT_STICKER_SEARCH).record<StickerSetRow>().title.view(), "Old");
    // A search without a match is answered with an error code, not with an empty row.
    send(WCMD_SEARCH_STICKER_SETS, 8, 0, "nothing");
    EXPECT_EQ(await(WEVT_STICKER_SEARCH).rc, API_ERR_RPC);
}

TEST_F(StickersTest, GifsAreSearchedPageByPageSavedAndRemoved) {
    server.world()->add_user({{"first_name", "GIFs"}, {"username", "gif"}});
    // One more than a page of 50, so the second page holds exactly one. If "dog.mp4" matched as
    // well, it would hold two.
    for (int i = 0; i < 51; ++i)
        add_gif("cat.mp4");
    add_gif("dog.mp4");
    log_in();

    const auto first = run(StickerOp::search_gifs, {.query = "cat"}, WEVT_SAVED_GIFS).record<StickerDocList>();
    ASSERT_EQ(first.documents.size(), 50u);
    const Event second =
        run(StickerOp::search_gifs, {.query = "cat", .next_offset = first.next_offset}, WEVT_SAVED_GIFS);
    EXPECT_EQ(second.b, 1);
    EXPECT_EQ(second.record<StickerDocList>().documents.size(), 1u);
    // Both pages together resolve the username once.
    EXPECT_EQ(server.requests("contacts.resolveUsername").size(), 1u);

    DocHandle gif = first.documents[0];
    EXPECT_EQ(run(StickerOp::save_gif, {.document = gif}, WEVT_GIF_SAVED).rc, 0);
    EXPECT_EQ(await(WEVT_SAVED_GIFS).record<StickerDocList>().documents.size(), 1u);
    EXPECT_EQ(run(StickerOp::save_gif, {.document = gif, .unsave = true}, WEVT_GIF_SAVED).a, 1);
    EXPECT_TRUE(await(WEVT_SAVED_GIFS).record<StickerDocList>().documents.empty());

    // With id_low off by one, the handle no longer matches the document from the search, and the
    // request is refused.
    ++gif.id_low;
    EXPECT_EQ(run(StickerOp::save_gif, {.document = gif}, WEVT_GIF_SAVED).rc, sticker_request_unusable);
    // A command without an attached request gets the same refusal, under the event code that a
    // search's answer has.
    send(WCMD_STICKER_SETS, StickerOp::search_gifs);
    EXPECT_EQ(await(WEVT_SAVED_GIFS).rc, sticker_request_unusable);
}

TEST_F(StickersTest, TheGifOfAMessageIsSaved) {
    const Id gif = add_gif("wave.mp4");
    meet_sam();
    {
        auto world = server.world();
        world->send_media(sam, robin, world->media_of(gif));
    }
    // The request names the GIF by the message's download key alone, without a document handle;
    // the service must still be asked for the right document id.
    EXPECT_EQ(run(StickerOp::save_gif, {.download_key = await_message().doc_key}, WEVT_GIF_SAVED).rc, 0);
    EXPECT_EQ(server.last_request("messages.saveGif")["id"]["id"], gif);
}

TEST_F(StickersTest, AGroupIsOfferedTheAccountsSetsElseTheFeaturedOnes) {
    add_set("Featured");
    install(add_set("Emoji", {{"emojis", true}}));
    server.world()->add_chat(localdc::ChatKind::supergroup, robin, "Club");
    open("Club");

    // The number comes back without its lowest bit: 5 << 1 is 10, and the answer's b is 5.
    send(WCMD_EMOJI_STICKERS, chat, 5 << 1);
    const Event event = await(WEVT_EMOJI_STICKERS);
    EXPECT_EQ(event.b, 5);
    const auto& stickers = event.record<GroupStickerSetList>();
    // The only installed set is one of custom emoji, so for stickers the featured sets stand in.
    EXPECT_TRUE(stickers.featured);
    ASSERT_EQ(stickers.entries.size(), 1u);
    EXPECT_NE(stickers.entries[0].cover_key, 0u);

    send(WCMD_EMOJI_STICKERS, chat, group_sets_of_emoji);
    const auto emoji = await(WEVT_EMOJI_STICKERS).record<GroupStickerSetList>();
    EXPECT_FALSE(emoji.featured);
    ASSERT_EQ(emoji.entries.size(), 1u);
    EXPECT_TRUE(emoji.entries[0].set.custom_emoji);
}

TEST_F(StickersTest, ChannelStatusesComeInSectionsWithoutRepeatsOrRestrictedOnes) {
    add_set("Not for channels", {{"emojis", true}});
    // Has to be read before the next add_set() replaces `documents`. Its set has no
    // channel_emoji_status and gets no section of its own.
    const Json proposed = make("emojiStatus", {{"document_id", documents[0]}});
    add_set("Featured", {{"emojis", true}, {"channel_emoji_status", true}});
    install(add_set("Installed", {{"emojis", true}, {"channel_emoji_status", true}}));
    server.answer("account.getChannelDefaultEmojiStatuses",
                  make("account.emojiStatuses", {{"statuses", Json::array({proposed, proposed})}}));
    // `documents` now names the Installed set's documents, so the restricted one is the second of
    // its three.
    server.answer("account.getChannelRestrictedStatusEmojis",
                  make("emojiList", {{"document_id", Json::array({documents[1]})}}));
    log_in();

    // The answers set at the end of the first round report no change, so the second round has to
    // give the same list from what the worker kept.
    for (const char* round : {"loaded", "kept"}) {
        SCOPED_TRACE(round);
        send(WCMD_CHANNEL_EMOJI_STATUSES);
        const auto list = await(WCMD_CHANNEL_EMOJI_STATUSES).record<EmojiStatusList>();
        ASSERT_EQ(list.sections.size(), 3u);
        EXPECT_EQ(list.sections[1].title.view(), "Installed");
        EXPECT_EQ(list.sections[1].first, 2u);
        // Installed starts at 2 and loses its restricted emoji, which leaves two, so the next
        // section starts at 2 + 2 = 4. The three of Featured then make 4 + 3 = 7 in all.
        EXPECT_EQ(list.sections[2].first, 4u);
        EXPECT_EQ(list.emojis.size(), 7u);
        server.answer("account.getChannelDefaultEmojiStatuses", make("account.emojiStatusesNotModified"));
        server.answer("account.getChannelRestrictedStatusEmojis", make("emojiListNotModified"));
    }
}

} // namespace
