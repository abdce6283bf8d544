/*
 * Follows one draft of Robin's through two clearings made by the same account in another session,
 * first with the chat open and then with a different chat in front. The screen is the first
 * witness, through the chat list's "Draft:" mark and the message field; the service's world is the
 * second, since a late save from this session would bring the draft back there.
 */
#include "tryout_test.h"

#include "gui/widgets/editor/text_edit.h"

namespace {

using localdc::Json;
using localdc::make;

/// Robin's other device sends, or schedules, what this one had as a draft.
TEST_F(TryoutTest, ADraftClearedInAnotherSessionLeavesThisOneToo) {
    const localdc::Id elena = server.world()->named("Elena Petrova");
    const auto list_shows = [&](std::string_view text) { return shows_in(main_window().chat_list, text); };
    const auto input = [] { return std::string(main_window().message_field->text()); };
    const auto draft_of = [&] { return server.world()->users.at(robin).dialogs.at(elena).draft; };
    await([&] { return list_shows("Draft:"); });
    click(locate_in(main_window().chat_list, "Elena Petrova").box.center());
    await([&] { return input() == "The second one, I think, but"; });

    const int32_t later = server.world()->now() + 3600;
    // The date lies an hour ahead of the service's clock, so the message is scheduled rather than
    // sent. The clear_draft flag alone has to empty the field here.
    server.call_as(robin, make("messages.sendMessage", {{"peer", server.world()->input_peer(elena)},
                                                        {"message", "The second one."},
                                                        {"clear_draft", true},
                                                        {"schedule_date", later}}));
    await([&] { return input().empty(); });
    EXPECT_FALSE(list_shows("Draft:"));
    // Nothing came back from this session to put the draft back.
    await_worker();
    // A cleared draft counts in either form, as null or as an object whose message is empty or
    // absent.
    EXPECT_TRUE(draft_of().is_null() || draft_of().value("message", "").empty());

    // And while the chat is not open.
    click(locate_in(main_window().chat_list, "Sam Okafor").box.center());
    server.call_as(robin, make("messages.saveDraft", {{"peer", server.world()->input_peer(elena)}, {"message", "Or"}}));
    await([&] { return list_shows("Draft:"); });
    server.call_as(robin, make("messages.sendMessage", {{"peer", server.world()->input_peer(elena)},
                                                        {"message", "Or the first."},
                                                        {"clear_draft", true}}));
    await([&] { return !list_shows("Draft:"); });
}

} // namespace
