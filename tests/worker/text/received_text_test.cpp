/*
 * Feeds received text through the link finder, directly and by way of a translation item, and
 * checks that entity ranges given in UTF-16 units come out as byte ranges of the stored text.
 */
#include "tl/long_text.h"
#include "tl/message_record.h"
#include "worker/text/received_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ReceivedText, EntitiesMoveFromUnitsToBytes) {
    ASSERT_TRUE(txt_emoji_load());
    TlMessage message;
    tl_message_set_text(message, "😀 ä www.example.org");
    message.entities = {{3, 1, EntityKind::text_url, "https://example.org/a"},
                        {INT32_MAX, INT32_MAX, EntityKind::bold},
                        {-1, 2, EntityKind::italic}};

    TranslationSet set;
    set.items.push_back({42, nullptr});
    // Index 1 lies past the only item and must add nothing; the empty message that comes last must
    // not clear what index 0 received.
    wk_hist_translation_item(set, 1, message);
    wk_hist_translation_item(set, 0, message);
    wk_hist_translation_item(set, 0, TlMessage());

    ASSERT_EQ(set.items.size(), 1U);
    EXPECT_EQ(set.items[0].message->id, 42);
    // Emoji and space are 3 units but 4 stored bytes, so {3, 1} becomes {4, 1}. The two ranges
    // outside the text are gone, and the address at byte 6 was found, not received.
    EXPECT_EQ(
        set.items[0].message->entities,
        (std::vector<ChatMsgEntity>{{4, 1, EntityKind::text_url, "https://example.org/a"}, {6, 15, EntityKind::url}}));
}

TEST(ReceivedText, BareAddressesAreFound) {
    // An empty second value means no entity. A closing bracket belongs to the address only if it
    // was opened inside it.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"see https://a.org/x.", "https://a.org/x"},
        {"(http://a.org)", "http://a.org"},
        {"http://a.org/b_(c)", "http://a.org/b_(c)"},
        {"www.abc", ""},
        {"www.abcd", "www.abcd"},
        {"xhttp://a.org", ""},
        {"(ada@example.org),", "ada@example.org"},
        {"ada@example.o", ""},
        {"ada@.example.org", ""},
        {"@example.org", ""},
    };
    for (const auto& [text, address] : cases) {
        std::vector<ChatMsgEntity> entities;
        wk_text_detect_links(text, entities);
        ASSERT_EQ(entities.size(), address.empty() ? 0U : 1U) << text;
        for (const ChatMsgEntity& entity : entities)
            EXPECT_EQ(text.substr(entity.offset, entity.length), address);
    }
}

TEST(ReceivedText, CodeHoldsNoLinks) {
    // The code covers just "exa", yet this partial overlap is enough to keep the whole address
    // from becoming a link.
    std::vector<ChatMsgEntity> entities{{4, 3, EntityKind::code}};
    wk_text_detect_links("www.example.org", entities);
    EXPECT_EQ(entities.size(), 1U);
}

} // namespace
