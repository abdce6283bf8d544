/*
 * Checks the generic writing and reading of records that declare which place of a message each
 * field uses. Chosen commands and events are first compared with exact expected contents. Then
 * compile-time walks over the SeamCommands and SeamEvents tuples fill each record that names its
 * fields with sample values, send it through a message and check what arrives. The helpers in
 * between find a record's members and places, so the walks need no code for a particular record.
 */
#include "base/format.h"
#include "worker/protocol/message.h"
#include "worker/protocol/records/calls.h"
#include "worker/protocol/records/channel_setup.h"
#include "worker/protocol/records/chat_history.h"
#include "worker/protocol/records/communities.h"
#include "worker/protocol/records/drafts.h"
#include "worker/protocol/records/members.h"
#include "worker/protocol/records/opening.h"
#include "worker/protocol/records/polls.h"
#include "worker/protocol/records/profile_actions.h"
#include "worker/protocol/records/reactions.h"
#include "worker/protocol/records/scheduled.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/records/sessions.h"
#include "worker/protocol/records/shared_media.h"
#include "worker/protocol/records/stickers.h"
#include "worker/protocol/records/table.h"
#include "worker/protocol/records/usernames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>

namespace {

/// What a message carries, as a line: its numbers, its inline text and the kind of what is attached.
std::string carried(const WorkerMsg& message) {
    // The kinds that the tables expect are named in turn, and an attachment of another type is
    // shown as "other" instead of passing for none.
    std::string data = "none";
    if (message.data.holds<std::string>())
        data = "text:" + *message.data.get<std::string>();
    else if (message.data.holds<PollRequest>())
        data = format_text("poll:%s", message.data.get<PollRequest>()->question.view());
    else if (message.data.holds<ChatListRow>())
        data = "row";
    else if (message.data)
        data = "other";
    return format_text("a=%ld b=%ld rc=%ld text=[%s] data=%s", message.a, message.b, message.rc, message.text.view(),
                       data);
}

// Returns the whole message as one line, so a value that lands in a wrong place fails the
// comparison as surely as one that is lost.
template <typename Record>
std::string written(const Record& record) {
    WorkerMsg command;
    seam_write(record, command);
    return carried(command);
}

TEST(SeamFields, CommandsFillTheMessageAsTheWorkerReadsIt) {
    PollRequest poll;
    poll.question.append("Lunch?");
    // Longer than the 511 characters that fit inline, so it must be attached.
    const std::string long_text(600, 'x');
    // Commands that share a code are told apart by a selector in b, such as the 2 of
    // LeaveCommunity against the 0 of CommunitiesWanted. Where the step is itself a field, as in
    // ChannelSetupWanted, its number takes that place. Fields that share a text are joined by
    // blanks, as in "1600000000 1700000000", whereas ToggleUsername joins its own with tabs.
    const std::pair<std::string, std::string> cases[] = {
        {written(SetTyping{.chat = 7, .typing = true}), "a=7 b=1 rc=0 text=[] data=none"},
        {written(SetTyping{.chat = 7}), "a=7 b=0 rc=0 text=[] data=none"},
        {written(SetSendOptions{.silent = true, .schedule_date = 1'700'000'000}),
         "a=1 b=1700000000 rc=0 text=[] data=none"},
        // The selector goes into b beside the chat.
        {written(LeaveCommunity{.chat = 12}), "a=12 b=2 rc=0 text=[] data=none"},
        {written(CommunitiesWanted{.chat = 12}), "a=12 b=0 rc=0 text=[] data=none"},
        {written(CallsPageWanted{.offset = 20, .tag = 5}), "a=20 b=5 rc=0 text=[] data=none"},
        {written(AddPollOption{.chat = 3, .message = 44, .text = "Soup"}), "a=3 b=44 rc=0 text=[Soup] data=none"},
        {written(SendPoll{.chat = 3, .reply_to = 9, .poll = poll}), "a=3 b=9 rc=0 text=[] data=poll:Lunch?"},
        // A long text stays inline while it fits, and is attached when it does not.
        {written(SendText{.chat = 2, .reply_to = 0, .text = "hi"}), "a=2 b=0 rc=0 text=[hi] data=none"},
        {written(SendText{.chat = 2, .reply_to = 1, .text = long_text}), "a=2 b=1 rc=0 text=[] data=text:" + long_text},
        {written(LogOut{}), "a=0 b=0 rc=0 text=[] data=none"},
        {written(ChannelSetupWanted{.chat = 9, .step = ChannelSetupStep::set_username, .username = "corvalen"}),
         "a=9 b=3 rc=0 text=[corvalen] data=none"},
        {written(ClearHistory{.chat = 4, .for_everyone = true, .after = 1'600'000'000, .before = 1'700'000'000}),
         "a=4 b=1 rc=0 text=[1600000000 1700000000] data=none"},
        {written(ForwardLater{.source = 3, .message = 7, .target = -1, .date = 1'700'000'000}),
         "a=3 b=7 rc=0 text=[-1 1700000000] data=none"},
        // A record that packs its text itself, beside the selector that the writer leaves to it.
        {written(ToggleUsername{.chat = 5, .name = "corv", .active = true, .order = "corv\nalen"}),
         "a=5 b=1 rc=0 text=[1\tcorv\tcorv\nalen] data=none"},
    };
    for (const auto& [got, expected] : cases)
        EXPECT_EQ(got, expected);
}

TEST(SeamFields, WordsAreSeparatedByBlanksAndTheLastTakesTheRest) {
    // A set of flags is written as one decimal number: the two banned rights give 134217732, which
    // is 2^27 + 2^2. The date 5000000000 exceeds 32 bits and is therefore carried as a word, not
    // in a number of the message. The separating blank is written even before an empty last word,
    // so an empty rank leaves "0 ".
    const std::pair<std::string, std::string> cases[] = {
        // The action in b, the chat in a, and the action's words as a long text.
        {written(BlockPeer{.chat = 8}), "a=8 b=1 rc=0 text=[] data=none"},
        {written(RemoveMember{.chat = 8, .user = "1001"}), "a=8 b=8 rc=0 text=[1001] data=none"},
        {written(ShareContact{.contact = 5, .target = -3}), "a=5 b=5 rc=0 text=[-3] data=none"},
        {written(RestrictMember{.chat = 4,
                                .user = "11",
                                .banned = {BannedRight::send_media, BannedRight::send_reactions},
                                .until = 5'000'000'000}),
         "a=4 b=10 rc=0 text=[11 134217732 5000000000] data=none"},
        {written(AnswerJoinRequest{.chat = 4, .user = "12", .approved = true}), "a=4 b=13 rc=0 text=[1 12] data=none"},
        {written(SetMemberSwitch{.chat = 2, .which = MemberSwitch::anti_spam, .on = true}),
         "a=2 b=17 rc=0 text=[A 1] data=none"},
        {written(SetRank{.chat = 3, .user = "12", .rank = "chief editor"}),
         "a=3 b=19 rc=0 text=[12 chief editor] data=none"},
        {written(SetRank{.chat = 3, .user = "0"}), "a=3 b=19 rc=0 text=[0 ] data=none"},
        {written(MediaMonthWanted{.chat = 1, .start = 1'700'000'000, .end = 1'702'592'000, .zone_offset = -3600}),
         "a=1 b=1700000000 rc=0 text=[1702592000 -3600] data=none"},
        {written(ActOnSender{
             .chat = 1, .message = 2, .user = "7", .actions = {PeerAction::report, PeerAction::delete_all_reactions}}),
         "a=1 b=2 rc=0 text=[7 5] data=none"},
        {written(MemberStatusWanted{.chat = 6, .use = MemberStatusUse::edit, .user = "99"}),
         "a=6 b=1 rc=0 text=[99] data=none"},
        {written(OpenUser{.mode = OpenUserMode::names, .user = "42"}), "a=2 b=0 rc=0 text=[42] data=none"},
    };
    for (const auto& [got, expected] : cases)
        EXPECT_EQ(got, expected);

    // Read back, the last word keeps its blanks.
    WorkerMsg message;
    // Only the first blank separates the user from the rank. The double blank and the one at the
    // end belong to the rank and must not be trimmed or merged.
    seam_write(SetRank{.chat = 3, .user = "12", .rank = "chief  editor "}, message);
    const SetRank rank = seam_read<SetRank>(message);
    EXPECT_EQ(rank.user, "12");
    EXPECT_EQ(rank.rank, "chief  editor ");
}

TEST(SeamFields, EventsTakeTheirFieldsBack) {
    // The error's name comes from the text and the chat from a; the fields not set here stay at
    // their defaults in the message.
    WorkerMsg failed;
    failed.a = 5;
    failed.text.append("POLL_ANSWERS_INVALID");
    const PollFailed poll = seam_read<PollFailed>(failed);
    EXPECT_EQ(poll.chat, 5);
    EXPECT_EQ(poll.error, "POLL_ANSWERS_INVALID");

    WorkerMsg progress;
    progress.a = 8;
    progress.b = 64;
    // The enumerator travels as its number in rc, and reading turns it back into a ProgressSource.
    progress.rc = to_underlying(ProgressSource::script);
    const SendProgress sent = seam_read<SendProgress>(progress);
    EXPECT_EQ(sent.chat, 8);
    EXPECT_EQ(sent.percent, 64);
    EXPECT_EQ(sent.source, ProgressSource::script);

    // The row is taken over: the message no longer owns it.
    WorkerMsg row;
    // The 3 is read as a set of flags, so it is compared through bits, while b keeps its sign.
    row.a = 3;
    row.b = -2;
    row.data = attach(ChatListRow{});
    const CallRow call = seam_read<CallRow>(row);
    EXPECT_EQ(call.kind.bits(), 3u);
    EXPECT_EQ(call.tag, -2);
    EXPECT_NE(call.row, nullptr);
    EXPECT_FALSE(row.data);

    // A missing attachment gives a null row, so whoever reads such an event has to check it.
    WorkerMsg bare;
    EXPECT_EQ(seam_read<CallRow>(bare).row, nullptr);

    // A long text is read from where it travels: inline, or attached when it was too long.
    const std::string long_text(600, 'y');
    WorkerMsg draft;
    draft.a = 4;
    draft.b = 1'700'000'000;
    // The message's inline text stays empty here, so the 600 characters can only come from the
    // attachment.
    draft.data = attach(std::string(long_text));
    const DraftArrived arrived = seam_read<DraftArrived>(draft);
    EXPECT_EQ(arrived.chat, 4);
    EXPECT_EQ(arrived.date, 1'700'000'000);
    EXPECT_EQ(arrived.text, long_text);
    WorkerMsg short_draft;
    short_draft.text.append("hi");
    EXPECT_EQ(seam_read<DraftArrived>(short_draft).text, "hi");

    // Truth values are any number but 0, and enumerators their number.
    WorkerMsg docs;
    // The 0 in b reads as false and the -5 in rc as true, which shows that a negative number
    // counts as set. With nothing attached the list is null.
    docs.a = to_underlying(StickerOp::favourites);
    docs.b = 0;
    docs.rc = -5;
    const StickerDocs found = seam_read<StickerDocs>(docs);
    EXPECT_EQ(found.request, StickerOp::favourites);
    EXPECT_FALSE(found.further_page);
    EXPECT_TRUE(found.failed);
    EXPECT_EQ(found.list, nullptr);
}

// Tells fields that own an attached record through a unique_ptr from plain values, because they
// have to be created, attached and compared differently.
template <typename Field>
struct Owned : std::false_type {};
// Matches a unique_ptr with the default deleter, whatever record it owns.
template <typename Record>
struct Owned<std::unique_ptr<Record>> : std::true_type {};

/// A value that no field holds by default and that any place carries.
template <typename Field>
Field sample() {
    // The number 5 is not 0, so a place that was written can be told from one left untouched.
    // Types with from_bits are recognised before enumerations and integers because a set of flags
    // is built from its bits. What matches no branch, such as a record carried by value, is
    // default constructed.
    if constexpr (std::is_same_v<Field, std::string>)
        return "text";
    else if constexpr (Owned<Field>::value)
        return std::make_unique<typename Field::element_type>();
    else if constexpr (requires { Field::from_bits(5); })
        return Field::from_bits(5);
    else if constexpr (std::is_same_v<Field, bool>)
        return true;
    else if constexpr (std::is_enum_v<Field> || std::is_integral_v<Field>)
        return static_cast<Field>(5);
    else
        return Field{};
}

/// Calls `each` with every member that the record names, wherever it travels.
template <typename Record, typename Each>
void for_each_member(const Each& each) {
    // The places form a tuple, which apply spreads into arguments so that each can be visited at
    // compile time with its own type.
    std::apply(
        [&each](const auto&... place) {
            // A place names either one member or a tuple of members that share its text as words;
            // in the second case each member is passed on with the same slot. The mark against an
            // unused name is needed for a record without fields, where the pack is empty and the
            // lambda is not called.
            [[maybe_unused]] const auto members = [&each](const auto& place) {
                if constexpr (requires { place.member; })
                    each(place.member, place.slot);
                else
                    std::apply([&each, &place](auto... member) { (each(member, place.slot), ...); }, place.members);
            };
            (members(place), ...);
        },
        Record::fields.fields);
}

/// A command whose fields all hold a sample goes into the places that it names, with its selector, and reads back
/// the same.
template <typename Record>
void command_round_trip() {
    Record record{};
    // Each member gets a value that differs from an empty message, so a field that seam_write
    // leaves out shows up in the checks below.
    for_each_member<Record>(
        [&record](auto member, SeamSlot) { record.*member = sample<std::remove_cvref_t<decltype(record.*member)>>(); });
    WorkerMsg written;
    seam_write(record, written);
    const SeamBinding binding = Record::binding;
    // A place taken by the selector must hold the binding's value exactly. Another place must be
    // nonzero if a field takes it and 0 if none does, which also catches a field written where it
    // does not belong.
    const auto expect_number = [&binding](SeamSlot slot, SeamSelector selector, int32_t got) {
        if (binding.selector == selector && selector != SeamSelector::none)
            EXPECT_EQ(got, binding.value);
        else
            EXPECT_EQ(got != 0, Record::fields.takes(slot));
    };
    expect_number(SeamSlot::a, SeamSelector::a, written.a);
    expect_number(SeamSlot::b, SeamSelector::b, written.b);
    // The selector can only be in a or b, so none is passed for rc. The lambda's test against none
    // keeps a record without a selector from being compared with the binding's value here.
    expect_number(SeamSlot::rc, SeamSelector::none, written.rc);
    // Both kinds of text place count, since long_text finds the text inline or attached.
    const bool texts = Record::fields.takes(SeamSlot::text) || Record::fields.takes(SeamSlot::long_text);
    EXPECT_EQ(!written.long_text().empty(), texts);
    // The sample text is short enough to stay inline, so an attachment can only come from a field
    // in the data place.
    EXPECT_EQ(static_cast<bool>(written.data), Record::fields.takes(SeamSlot::data));

    // Reading empties the message's data, so the checks of what was written have to come before
    // it.
    const Record read = seam_read<Record>(written);
    EXPECT_FALSE(written.data) << "the attached record is taken over";
    for_each_member<Record>([&record, &read](auto member, SeamSlot slot) {
        using Field = std::remove_cvref_t<decltype(record.*member)>;
        // Owned records are left out because comparing two unique_ptrs would compare addresses,
        // not contents. A field that cannot be compared by value is accepted only in the data
        // place; anywhere else it fails the test.
        if constexpr (requires { read.*member == record.*member; } && !Owned<Field>::value)
            EXPECT_TRUE(read.*member == record.*member);
        else
            EXPECT_TRUE(slot == SeamSlot::data);
    });
}

/// An event takes back what a message holds in each place that it names.
template <typename Record>
void event_round_trip() {
    // Each number is different from 0 and the text is not empty, so a field that is not read back
    // stands out by its default value.
    WorkerMsg message;
    message.a = 5;
    message.b = 6;
    message.rc = 7;
    message.text.append("some text");
    // The attachment must have the exact type that the record expects. An owning field gets a
    // default-made record of its element type, and a value in the data place gets a default-made
    // copy of itself.
    for_each_member<Record>([&message](auto member, SeamSlot slot) {
        using Field = std::remove_cvref_t<decltype(std::declval<Record>().*member)>;
        if constexpr (Owned<Field>::value)
            message.data = attach(typename Field::element_type{});
        else if constexpr (std::is_default_constructible_v<Field> && std::is_copy_constructible_v<Field>)
            if (slot == SeamSlot::data)
                message.data = attach(Field{});
    });
    // The message is not const, because the attachment moves out of it into the record.
    const Record read = seam_read<Record>(message);
    EXPECT_FALSE(message.data) << "the attached record is taken over";
    for_each_member<Record>([&read](auto member, SeamSlot slot) {
        const auto& value = read.*member;
        using Field = std::remove_cvref_t<decltype(value)>;
        // A text is compared whole and an owned record only has to be there.
        if constexpr (std::is_same_v<Field, std::string>)
            EXPECT_EQ(value, "some text");
        else if constexpr (Owned<Field>::value)
            EXPECT_NE(value, nullptr);
        else if (slot != SeamSlot::data) {
            // The three numbers are all nonzero, so this holds whichever of them the field takes,
            // and number_of lets flags, enumerators and truth values be tested alike.
            EXPECT_NE(seam_detail::number_of(value), 0);
        }
    });
}

// True for a place that has members instead of a single member, which is the form that shares one
// text among several fields.
template <typename Place>
constexpr bool holds_words = requires(const Place& place) {
    place.members;
};

/// Whether some of the record's fields share a text as words.
template <typename Fields>
struct SharesWords : std::false_type {};
// Unfolds the record's places and is true if at least one holds words; with no places at all the
// fold gives false.
template <typename Record, typename... Field>
struct SharesWords<SeamFields<Record, Field...>> : std::bool_constant<(holds_words<Field> || ...)> {};

/// An event whose fields share a text as words cannot take one text into each: it goes both ways, as a command does.
template <typename Record, bool is_command>
void round_trip() {
    // Records that do not name their fields are passed over at compile time, since they have no
    // binding or places to walk through.
    if constexpr (NamesSeamFields<Record>) {
        // Failures inside the shared templates carry the same line for each record, so the code is
        // added to tell which one failed.
        SCOPED_TRACE(Record::binding.code);
        // The type is stripped of const and reference first, because the specialisation matches
        // plain SeamFields only and would otherwise quietly fall back to false.
        if constexpr (is_command || SharesWords<std::remove_cvref_t<decltype(Record::fields)>>::value)
            command_round_trip<Record>();
        else
            event_round_trip<Record>();
    }
}

// The tuples are passed as type_identity, which lets the lambdas deduce the record types without
// constructing a tuple of records. A record added to SeamCommands or SeamEvents is covered here
// without a change to the test.
TEST(SeamFields, EveryRecordThatNamesItsFieldsComesBackWhole) {
    []<typename... Command>(std::type_identity<std::tuple<Command...>>) {
        (round_trip<Command, true>(), ...);
    }(std::type_identity<SeamCommands>{});
    // Events pass false and so are normally only read; those that share words are written first,
    // as commands are.
    []<typename... Event>(std::type_identity<std::tuple<Event...>>) {
        (round_trip<Event, false>(), ...);
    }(std::type_identity<SeamEvents>{});
}

} // namespace
