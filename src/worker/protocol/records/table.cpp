// Every typed record of the seam, and the check that no two travel under one binding.

#include "worker/protocol/records/blocking.h"
#include "worker/protocol/records/calls.h"
#include "worker/protocol/records/communities.h"
#include "worker/protocol/records/contacts.h"
#include "worker/protocol/records/deleting.h"
#include "worker/protocol/records/group_rights.h"
#include "worker/protocol/records/photos.h"
#include "worker/protocol/records/pinned.h"
#include "worker/protocol/records/profile_actions.h"
#include "worker/protocol/records/storage.h"

#include <array>
#include <tuple>

namespace {

/// Commands and events have separate tables: a command and its answer may share a code (see codes.h).
using Commands =
    std::tuple<PinnedPageWanted, PinMessage, SetDefaultRights, BlockedPageWanted, CallsPageWanted, DeleteCalls,
               DeleteListedMessages, ContactsWanted, DeleteContacts, PeopleWanted, AddContact, CommunitiesWanted,
               AddToCommunity, LeaveCommunity, CreateCommunity,
               // Profile actions
               BlockPeer, UnblockPeer, DeleteContact, EditContact, ShareContact, AddMembers, ReportPeer, RemoveMember,
               PromoteMember, RestrictMember, EditChat, JoinChat, AnswerJoinRequest, SetReactions, ReportSpam,
               SetMemberSwitch, ReportFalsePositive, SetRank, ConvertToGigagroup>;
using Events = std::tuple<PinnedPage, StorageTrouble, PhotoSet, BlockedRow, BlockedPageEnd, PeerBlockChanged, CallRow,
                          CallsPageEnd, CallsDeleted, GroupCallsChanged, ContactRow, ContactsEnd, ContactsDeleted,
                          PeopleFound, ContactAdded, CommunityAnswer,
                          // Profile actions
                          ProfileActionDone>;

template <typename Records>
consteval bool bindings_are_unique() {
    return []<typename... Record>(std::type_identity<std::tuple<Record...>>) {
        constexpr std::array<SeamBinding, sizeof...(Record)> bindings{Record::binding...};
        for (size_t i = 0; i < bindings.size(); ++i) {
            for (size_t j = i + 1; j < bindings.size(); ++j) {
                const SeamBinding& x = bindings[i];
                const SeamBinding& y = bindings[j];
                // Records under one code must each be picked out by the same field, with values of their own.
                if (x.code == y.code
                    && (x.selector == SeamSelector::none || x.selector != y.selector || x.value == y.value))
                    return false;
            }
        }
        return true;
    }(std::type_identity<Records>{});
}

template <typename Records, template <typename> typename Kind>
consteval bool all_are() {
    return []<typename... Record>(std::type_identity<std::tuple<Record...>>) {
        return (Kind<Record>::value && ...);
    }(std::type_identity<Records>{});
}

template <typename Record>
struct IsCommand : std::bool_constant<SeamCommand<Record>> {};
template <typename Record>
struct IsEvent : std::bool_constant<SeamEvent<Record>> {};

static_assert(bindings_are_unique<Commands>(), "Two command records share a code and selector");
static_assert(bindings_are_unique<Events>(), "Two event records share a code and selector");
static_assert(all_are<Commands, IsCommand>(), "A command record lacks `binding` or `write`");
static_assert(all_are<Events, IsEvent>(), "An event record lacks `binding` or `read`");

} // namespace
