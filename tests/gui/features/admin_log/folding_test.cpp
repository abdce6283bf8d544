/*
 * Tests how the admin log groups deletions and folds their runs for display. Log builds the
 * entries, two for a deletion, and keeps them alive; fold lends them as pointers to
 * LogGrouping::compute and then to gui_adminlog_fold. The groups refer to entries by index, so
 * both calls need the same list in the same order. A run is known by the key of its first
 * deletion, which OpenedRuns takes to open or close it.
 */
#include "gui/features/admin_log/log_folding.h"

#include <gmock/gmock.h>

namespace {

constexpr PeerKey anna = 11;
constexpr PeerKey ben = 12;

/// Entries in log order, oldest first, as the page keeps them.
class Log {
public:
    /// A deletion by `actor` at `date`: its line, then the copy of the message, whose sender is `sender`.
    void deletion(PeerKey actor, UnixTime date, std::string_view sender = "Sam", int32_t sender_id = 7) {
        // The line and the copy of its message share this key; the first action of a log gets 1.
        const uint32_t key = ++m_key;
        add(AdminLogKind::deletion, key, actor, date, actor == anna ? "Anna" : "Ben", "501");
        // The copy keeps the date of the message, which was written long before.
        add(AdminLogKind::deleted_message, key, actor, date - 86400 * key, sender, std::to_string(sender_id));
    }
    void other_action(PeerKey actor, UnixTime date) { add(AdminLogKind::plain, ++m_key, actor, date, "Anna", "501"); }
    /// Older entries, as a further page brings them.
    void prepend_deletion(PeerKey actor, UnixTime date) {
        Log older;
        older.m_key = 1000 + m_key;
        older.deletion(actor, date);
        for (auto& entry : older.m_owned)
            m_owned.insert(m_owned.begin(), std::move(entry));
        older.m_owned.clear();
        renumber();
    }

    std::vector<const CVChatMsg*> entries() const {
        std::vector<const CVChatMsg*> pointers;
        for (const auto& entry : m_owned)
            pointers.push_back(entry.get());
        return pointers;
    }
    uint32_t key_at(size_t index) const { return m_owned[index]->alog_seq; }

private:
    void add(AdminLogKind kind, uint32_t key, PeerKey actor, UnixTime date, std::string_view name,
             std::string_view user_id) {
        auto entry = wk_hist_chatmsg_new_text(0, date, actor, {}, name, "entry");
        entry->alog_flag = kind;
        entry->alog_seq = key;
        entry->alog_actor = actor;
        entry->alog_user_id = user_id;
        m_owned.push_back(std::move(entry));
        renumber();
    }
    // An id is the position in the log plus 1, so it shifts when older entries come in front,
    // while alog_seq stays with its entry. A run must therefore be remembered by key and not by
    // id.
    void renumber() {
        for (size_t index = 0; index < m_owned.size(); ++index)
            m_owned[index]->id = static_cast<int32_t>(index + 1);
    }

    std::vector<std::unique_ptr<CVChatMsg>> m_owned;
    uint32_t m_key = 0;
};

// The pointer list ends with this call, but the messages it names live on in `log`, so a display
// is to be used while its log still exists.
LogDisplay fold(const Log& log, LogGrouping& grouping, const OpenedRuns& opened = {}, bool searching = false) {
    const std::vector<const CVChatMsg*> entries = log.entries();
    grouping.compute(entries);
    return gui_adminlog_fold(entries, grouping, opened, searching);
}

// A message with a keyboard is represented by the label of its first button instead of its text.
std::vector<std::string> texts_of(const LogDisplay& display) {
    std::vector<std::string> texts;
    for (const CVChatMsg* message : display.messages)
        texts.push_back(message->keyboard ? message->keyboard->buttons.at(0).label : message->text);
    return texts;
}

TEST(LogFolding, GroupsQuickDeletionsOfOneAdministrator) {
    struct Case {
        std::string_view what;
        std::function<void(Log&)> make;
        std::vector<int32_t> counts; ///< Of the groups, newest first.
    };
    // One second apart joins and six seconds apart splits; the cases leave the gaps between open.
    // In the last case 100 and 101 are close enough, yet the action between them makes two groups
    // of one.
    const std::vector<Case> cases = {
        {"five deletions a second apart",
         [](Log& log) {
             for (UnixTime date = 100; date < 105; ++date)
                 log.deletion(anna, date);
         },
         {5}},
        {"six seconds apart", [](Log& log) { log.deletion(anna, 100), log.deletion(anna, 106); }, {1, 1}},
        {"two administrators in the same second",
         [](Log& log) { log.deletion(anna, 100), log.deletion(ben, 100); },
         {1, 1}},
        {"another action between them",
         [](Log& log) { log.deletion(anna, 100), log.other_action(anna, 100), log.deletion(anna, 101); },
         {1, 1}},
    };
    for (const Case& test : cases) {
        Log log;
        test.make(log);
        LogGrouping grouping;
        grouping.compute(log.entries());
        std::vector<int32_t> counts;
        for (const LogGroup& group : grouping.groups())
            counts.push_back(group.count);
        EXPECT_EQ(counts, test.counts) << test.what;
    }
}

TEST(LogFolding, AGroupTakesTheKeyOfItsFirstDeletion) {
    Log log;
    for (UnixTime date = 100; date < 105; ++date)
        log.deletion(anna, date);
    LogGrouping grouping;
    grouping.compute(log.entries());
    ASSERT_EQ(grouping.groups().size(), 1u);
    EXPECT_EQ(grouping.groups()[0].key, log.key_at(0));
    EXPECT_EQ(grouping.groups()[0].first, 0);
    // Five deletions make ten entries, so the last index is 9: `last` belongs to the group and is
    // not one past it.
    EXPECT_EQ(grouping.groups()[0].last, 9);
}

TEST(LogFolding, FoldsFourDeletionsButNotThree) {
    for (const int32_t deletions : {3, 4}) {
        Log log;
        for (int32_t turn = 0; turn < deletions; ++turn)
            log.deletion(anna, 100 + turn);
        LogGrouping grouping;
        const LogDisplay display = fold(log, grouping);
        // Three deletions stay as 3 * 2 = 6 entries. Four would be 8, but fold to the summary line
        // and one message.
        EXPECT_EQ(display.messages.size(), deletions == 3 ? 6u : 2u) << deletions;
    }
}

TEST(LogFolding, ACollapsedRunShowsItsLineAndTheFirstMessageWithAButton) {
    Log log;
    for (int32_t turn = 0; turn < 10; ++turn)
        log.deletion(anna, 100, "Sam", 7);
    LogGrouping grouping;
    const LogDisplay display = fold(log, grouping);
    // The button counts what is still hidden: 10 deleted messages less the one shown.
    EXPECT_THAT(texts_of(display),
                testing::ElementsAre("Anna deleted 10 messages from Sam (Show all).", "Show 9 More Messages"));
    const CVChatMsg& line = *display.messages[0];
    ASSERT_EQ(line.entities.size(), 2u);
    EXPECT_EQ(line.entities[0].target, "tg://user?id=501");
    EXPECT_EQ(line.entities[1].target, "tg://altoggle");
    EXPECT_EQ(line.text.substr(line.entities[1].offset, line.entities[1].length), "Show all");
    EXPECT_EQ(display.messages[1]->id, 2) << "the first deleted message";
    // Both rows of the folded run, the message and the summary line, lead back to the key that
    // toggle needs.
    EXPECT_EQ(gui_adminlog_run_key(display, display.messages[1]->id), log.key_at(0));
    EXPECT_EQ(gui_adminlog_run_key(display, line.id), log.key_at(0));
}

TEST(LogFolding, AnOpenedRunShowsAllItsEntriesAndHideAll) {
    Log log;
    for (int32_t turn = 0; turn < 10; ++turn)
        log.deletion(anna, 100);
    LogGrouping grouping;
    OpenedRuns opened;
    opened.toggle(log.key_at(0));
    const LogDisplay display = fold(log, grouping, opened);
    // Ten deletions have 20 entries, and the summary line above them makes 21.
    ASSERT_EQ(display.messages.size(), 21u);
    EXPECT_EQ(display.messages[0]->text, "Anna deleted 10 messages from Sam (Hide all).");
    opened.toggle(log.key_at(0));
    EXPECT_FALSE(opened.has(log.key_at(0)));
}

TEST(LogFolding, NamesFourSendersAndThenDots) {
    Log log;
    const std::vector<std::string> senders = {"Ann", "Bo", "Cy", "Di", "Ed"};
    for (size_t turn = 0; turn < senders.size(); ++turn)
        log.deletion(anna, 100, senders[turn], static_cast<int32_t>(turn));
    // Ann comes again with the same id 0, so the line counts 6 messages but still 5 senders, of
    // whom four are named.
    log.deletion(anna, 100, "Ann", 0);
    LogGrouping grouping;
    const LogDisplay display = fold(log, grouping);
    EXPECT_EQ(display.messages[0]->text, "Anna deleted 6 messages from Ann, Bo, Cy, Di, ... (Show all).");
}

TEST(LogFolding, ANameWithBracesCannotCaptureTheLink) {
    Log log;
    // A sender named like a placeholder must come out unchanged, with the real link text still in
    // its own place.
    for (int32_t turn = 0; turn < 4; ++turn)
        log.deletion(anna, 100, "{link}");
    LogGrouping grouping;
    const LogDisplay display = fold(log, grouping);
    EXPECT_EQ(display.messages[0]->text, "Anna deleted 4 messages from {link} (Show all).");
}

TEST(LogFolding, AnAdministratorWithoutIdIsNoLink) {
    Log log;
    for (int32_t turn = 0; turn < 4; ++turn)
        log.deletion(anna, 100);
    std::vector<const CVChatMsg*> entries = log.entries();
    // The line of the first deletion is replaced by a copy without a user id. The copy has to
    // outlive the display, and fold() cannot serve here because it takes the entries straight from
    // the log.
    CVChatMsg first = *entries[0];
    first.alog_user_id = "";
    entries[0] = &first;
    LogGrouping grouping;
    grouping.compute(entries);
    const LogDisplay display = gui_adminlog_fold(entries, grouping, {}, false);
    ASSERT_EQ(display.messages[0]->entities.size(), 1u);
    EXPECT_EQ(display.messages[0]->entities[0].target, "tg://altoggle");
}

TEST(LogFolding, NothingFoldsWhileSearching) {
    Log log;
    for (int32_t turn = 0; turn < 5; ++turn)
        log.deletion(anna, 100);
    LogGrouping grouping;
    // Five deletions would fold otherwise; in a search their 10 entries stay as they are.
    EXPECT_EQ(fold(log, grouping, {}, true).messages.size(), 10u);
}

TEST(LogFolding, AGroupKeepsItsKeyWhenOlderDeletionsLoad) {
    Log log;
    for (int32_t turn = 0; turn < 4; ++turn)
        log.deletion(anna, 100 + turn);
    LogGrouping grouping;
    grouping.compute(log.entries());
    const uint32_t key = grouping.groups().at(0).key;
    log.prepend_deletion(anna, 99);
    log.prepend_deletion(anna, 98);
    // The same grouping is computed again over the longer log. The deletion at 99 is a second
    // before the one at 100, yet the group is expected to keep its count of 4 and its key, so a
    // run opened by that key would still be found.
    grouping.compute(log.entries());
    ASSERT_FALSE(grouping.groups().empty());
    EXPECT_EQ(grouping.groups()[0].key, key);
    EXPECT_EQ(grouping.groups()[0].count, 4);
}

} // namespace
