#pragma once

// What can be done to a user, a group or a channel from its profile and the windows that administer it: the actions
// of WCMD_PROFILE_ACTION, each picked out by its ProfileAction in `b`, and their common answer. Users are named by
// their id in decimal (a chat row's id text). Every action is answered by ProfileActionDone.

#include "base/flags.h"
#include "core/service_kinds.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/seam.h"

#include <optional>
#include <string>
#include <vector>

template <ProfileAction Action>
inline constexpr SeamBinding profile_action_binding{WCMD_PROFILE_ACTION, SeamSelector::b, static_cast<int32_t>(Action)};

/// Blocks a user or a bot.
struct BlockPeer {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::block>;
    DialogIndex chat = no_dialog;
    static constexpr SeamFields fields{in_a(&BlockPeer::chat)};
};

struct UnblockPeer {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::unblock>;
    DialogIndex chat = no_dialog;
    static constexpr SeamFields fields{in_a(&UnblockPeer::chat)};
};

/// Takes a user from the account's contacts.
struct DeleteContact {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::delete_contact>;
    DialogIndex chat = no_dialog;
    static constexpr SeamFields fields{in_a(&DeleteContact::chat)};
};

/// Adds a user to the contacts, or renames one there.
struct EditContact {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::edit_contact>;
    DialogIndex chat = no_dialog;
    std::string first_name;
    std::string last_name;
    void write(WorkerMsg& command) const;
};

/// Sends a user's contact card into another chat.
struct ShareContact {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::share_contact>;
    DialogIndex contact = no_dialog;
    DialogIndex target = no_dialog;
    static constexpr SeamFields fields{in_a(&ShareContact::contact), in_long_words(&ShareContact::target)};
};

/// Adds users (by id) and dialogs (by index) to a group or channel. Those whose privacy refuses it are kept for the
/// invitation links that follow.
struct AddMembers {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::add_members>;
    DialogIndex chat = no_dialog;
    std::vector<std::string> users;
    std::vector<DialogIndex> dialogs;
    bool hides_history = false; ///< The new members do not see the earlier messages.
    void write(WorkerMsg& command) const;
};

/// Reports a chat for one of the reasons, numbered from 1 as the report window lists them.
struct ReportPeer {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::report>;
    DialogIndex chat = no_dialog;
    int32_t reason = 0;
    static constexpr SeamFields fields{in_a(&ReportPeer::chat), in_long_words(&ReportPeer::reason)};
};

/// Removes a member from a group, or bans one from a channel.
struct RemoveMember {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::remove_member>;
    DialogIndex chat = no_dialog;
    std::string user;
    static constexpr SeamFields fields{in_a(&RemoveMember::chat), in_long_text(&RemoveMember::user)};
};

/// Gives a member administrator rights, or takes them (no rights). In a basic group the rights are 1 for an
/// administrator and 0 for none.
struct PromoteMember {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::promote_member>;
    DialogIndex chat = no_dialog;
    std::string user;
    Flags<AdminRight> rights;
    std::optional<std::string> title; ///< The custom title, where the chat has them.
    void write(WorkerMsg& command) const;
};

/// Restricts a member, or lifts every restriction (none banned).
struct RestrictMember {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::restrict_member>;
    DialogIndex chat = no_dialog;
    std::string user;
    Flags<BannedRight> banned;
    int64_t until = 0; ///< 0 for ever.
    static constexpr SeamFields fields{
        in_a(&RestrictMember::chat),
        in_long_words(&RestrictMember::user, &RestrictMember::banned, &RestrictMember::until)};
};

/// Changes a group's or channel's settings: each bit of `changes` names a setting to change and its new state.
struct EditChat {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::edit_chat>;
    struct Discussion {
        std::string chat_id; ///< The other chat's id, or "0" for none.
        bool uncovers_history = false;
    };

    DialogIndex chat = no_dialog;
    Flags<ChatEdit> changes;
    std::string title;
    std::string about;
    std::string username;
    std::string username_order; ///< The usernames, one a line; empty for none.
    std::optional<Discussion> discussion;
    std::optional<int64_t> message_price; ///< Stars; negative switches paid messages off.
    void write(WorkerMsg& command) const;
};

/// Joins a channel or group; one that is only previewed through an invite goes on with the invite's check.
struct JoinChat {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::join>;
    DialogIndex chat = no_dialog;
    static constexpr SeamFields fields{in_a(&JoinChat::chat)};
};

/// Lets a user in who asked to join, or turns the request down.
struct AnswerJoinRequest {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::answer_join_request>;
    DialogIndex chat = no_dialog;
    std::string user;
    bool approved = false;
    static constexpr SeamFields fields{in_a(&AnswerJoinRequest::chat),
                                       in_long_words(&AnswerJoinRequest::approved, &AnswerJoinRequest::user)};
};

/// What SetReactions allows.
enum class AllowedMode : int32_t { all_with_custom = 0, all = 1, listed = 2 };

/// The reactions that a chat allows. The lists hold the service's own spellings, separated by blanks; the listed
/// mode with empty lists allows none.
struct SetReactions {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::set_reactions>;
    DialogIndex chat = no_dialog;
    AllowedMode mode = AllowedMode::listed;
    int32_t limit = 0;        ///< The most reactions on a message; 0 leaves it alone.
    std::optional<bool> paid; ///< Paid reactions on or off; empty leaves them alone.
    std::string emoji;        ///< Of the listed mode.
    std::string custom_emoji; ///< Ids, of the listed mode.
    void write(WorkerMsg& command) const;
};

/// Reports a member's message as spam.
struct ReportSpam {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::report_spam>;
    DialogIndex chat = no_dialog;
    std::string user;
    int32_t message = 0;
    static constexpr SeamFields fields{in_a(&ReportSpam::chat), in_long_words(&ReportSpam::user, &ReportSpam::message)};
};

enum class MemberSwitch : char {
    hidden_members = 'H', ///< The member list is shown to administrators only.
    anti_spam = 'A',      ///< The service's anti-spam removes what it takes for spam.
};

/// Turns one of a group's member settings on or off.
struct SetMemberSwitch {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::set_member_switch>;
    DialogIndex chat = no_dialog;
    MemberSwitch which = MemberSwitch::hidden_members;
    bool on = false;
    static constexpr SeamFields fields{in_a(&SetMemberSwitch::chat),
                                       in_long_words(&SetMemberSwitch::which, &SetMemberSwitch::on)};
};

/// Tells the service that its anti-spam removed a message that was none.
struct ReportFalsePositive {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::report_false_positive>;
    DialogIndex chat = no_dialog;
    int32_t message = 0;
    static constexpr SeamFields fields{in_a(&ReportFalsePositive::chat), in_long_words(&ReportFalsePositive::message)};
};

/// Sets a member's tag, or the account's own with user "0"; an empty tag takes it away.
struct SetRank {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::set_rank>;
    DialogIndex chat = no_dialog;
    std::string user;
    std::string rank;
    static constexpr SeamFields fields{in_a(&SetRank::chat), in_long_words(&SetRank::user, &SetRank::rank)};
};

/// Makes a supergroup a broadcast group, which has no member limit and where only administrators write.
struct ConvertToGigagroup {
    static constexpr SeamBinding binding = profile_action_binding<ProfileAction::convert_to_gigagroup>;
    DialogIndex chat = no_dialog;
    static constexpr SeamFields fields{in_a(&ConvertToGigagroup::chat)};
};

/// What SetDefaultRights asks for after the rights themselves, in this order.
enum class RightsFollowUp : int32_t { slow_mode = 1, boosts = 2 };

/// Comes before the failed ProfileActionDone of a SetDefaultRights whose rights the service took: the step that
/// failed, and those after it, were not made.
struct DefaultRightsSavedInPart {
    static constexpr SeamBinding binding{WEVT_RIGHTS_SAVED_IN_PART};
    DialogIndex chat = no_dialog;
    RightsFollowUp failed = RightsFollowUp::slow_mode;
    static constexpr SeamFields fields{in_a(&DefaultRightsSavedInPart::chat), in_b(&DefaultRightsSavedInPart::failed)};
};

/// The answer to every profile action.
struct ProfileActionDone {
    static constexpr SeamBinding binding{WEVT_PROFILE_ACTION_DONE};

    DialogIndex chat = no_dialog;
    ProfileAction action{};
    int32_t rc = 0;
    std::string error; ///< The service's error name, when it failed.

    bool ok() const { return rc == 0; }
    static constexpr SeamFields fields{in_a(&ProfileActionDone::chat), in_b(&ProfileActionDone::action),
                                       in_rc(&ProfileActionDone::rc), in_text(&ProfileActionDone::error)};
};
