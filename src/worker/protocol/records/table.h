#pragma once

// Every typed record of the seam, one tuple for the commands and one for the events.

#include "worker/protocol/records/account_settings.h"
#include "worker/protocol/records/admin_log.h"
#include "worker/protocol/records/audio_player.h"
#include "worker/protocol/records/auto_delete.h"
#include "worker/protocol/records/available_reactions.h"
#include "worker/protocol/records/blocking.h"
#include "worker/protocol/records/boosts.h"
#include "worker/protocol/records/bots.h"
#include "worker/protocol/records/calls.h"
#include "worker/protocol/records/channel_setup.h"
#include "worker/protocol/records/chat_creation.h"
#include "worker/protocol/records/chat_history.h"
#include "worker/protocol/records/chat_info.h"
#include "worker/protocol/records/chat_search.h"
#include "worker/protocol/records/chat_settings.h"
#include "worker/protocol/records/communities.h"
#include "worker/protocol/records/contacts.h"
#include "worker/protocol/records/countries.h"
#include "worker/protocol/records/deleting.h"
#include "worker/protocol/records/discussion.h"
#include "worker/protocol/records/downloads.h"
#include "worker/protocol/records/drafts.h"
#include "worker/protocol/records/folders.h"
#include "worker/protocol/records/group_rights.h"
#include "worker/protocol/records/group_stickers.h"
#include "worker/protocol/records/invite_links.h"
#include "worker/protocol/records/invites.h"
#include "worker/protocol/records/members.h"
#include "worker/protocol/records/opening.h"
#include "worker/protocol/records/own_chats.h"
#include "worker/protocol/records/photos.h"
#include "worker/protocol/records/pinned.h"
#include "worker/protocol/records/polls.h"
#include "worker/protocol/records/privacy.h"
#include "worker/protocol/records/profile_actions.h"
#include "worker/protocol/records/reactions.h"
#include "worker/protocol/records/scheduled.h"
#include "worker/protocol/records/scripts.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/records/sessions.h"
#include "worker/protocol/records/shared_media.h"
#include "worker/protocol/records/stickers.h"
#include "worker/protocol/records/storage.h"
#include "worker/protocol/records/topics.h"
#include "worker/protocol/records/translation.h"
#include "worker/protocol/records/usernames.h"
#include "worker/protocol/records/websites.h"
#include "worker/protocol/records/welcome.h"

#include <tuple>
#include <type_traits>
#include <utility>

/// The tuple of every record in the tuples `Domains`.
template <typename... Domains>
using JoinedRecords = decltype(std::tuple_cat(std::declval<Domains>()...));

/// Commands and events have separate tables: a command and its answer may share a code (see codes.h). One entry per
/// domain, in the order of the includes.
using SeamCommands = JoinedRecords<
    // account_settings
    std::tuple<SelfWanted, ProfileRowsWanted, TopPeersWanted, SetTopPeers, ClearSavedInfo, SetDownloadFolder>,
    // admin_log
    std::tuple<AdminLogWanted>,
    // auto_delete
    std::tuple<DefaultTtlWanted, SetDefaultTtl, SetChatTtl>,
    // blocking
    std::tuple<BlockedPageWanted>,
    // boosts
    std::tuple<BoostStatusWanted, BoostChat>,
    // bots
    std::tuple<BotCommandsWanted, PressBotButton, BotMainAppWanted>,
    // calls
    std::tuple<CallsPageWanted, DeleteCalls>,
    // channel_setup
    std::tuple<ChannelSetupWanted>,
    // chat_creation
    std::tuple<CreateChat, SendInviteLink, InviteToChannel>,
    // chat_history
    std::tuple<ClearHistory>,
    // chat_info
    std::tuple<ChatInfoWanted, CommonChatsWanted, SimilarBotsWanted, SubchatsWanted, SubchatHistoryWanted, PinSubchat,
               OrderSubchats, FullInfoWanted>,
    // chat_search
    std::tuple<ChatSearchWanted, SenderSearch>,
    // chat_settings
    std::tuple<ArchiveChat, MuteChat, MarkChatRead>,
    // communities
    std::tuple<CommunitiesWanted, AddToCommunity, LeaveCommunity, CreateCommunity>,
    // contacts
    std::tuple<ContactsWanted, DeleteContacts, PeopleWanted, AddContact>,
    // countries
    std::tuple<CountriesWanted>,
    // deleting
    std::tuple<DeleteListedMessages, DeleteChat, DeleteMessage>,
    // discussion
    std::tuple<DiscussionCandidatesWanted, DiscussionGroupWanted, ConvertDiscussionGroup>,
    // downloads
    std::tuple<DownloadFile, CancelDownload, FetchPhoto>,
    // drafts
    std::tuple<SaveDraft, KeepTyped>,
    // folders
    std::tuple<SaveFolder, OrderFolders>,
    // group_rights
    std::tuple<SetDefaultRights>,
    // group_stickers
    std::tuple<GroupStickerSetsWanted, StickerSetSearch, StickerSetCoverWanted, SetGroupStickers>,
    // invite_links
    std::tuple<InviteLinksWanted, CreateInviteLink, EditInviteLink, RevokeInviteLink, DeleteRevokedLink,
               DeleteRevokedLinks, ApproveLinkRequest, DeclineLinkRequest>,
    // invites
    std::tuple<ImportInvite>,
    // members
    std::tuple<MembersWanted, JoinersWanted, MemberStatusWanted>,
    // opening
    std::tuple<OpenUser, OpenChatById, OpenChat, OpenDirectMessages, OpenDiscussion, ResolveUsername, CheckInvite,
               OpenLinked, ShowDiscussion, FindUnreadMention>,
    // own_chats
    std::tuple<OwnChatsWanted>,
    // photos
    std::tuple<SetProfilePhoto>,
    // pinned
    std::tuple<PinnedPageWanted, PinMessage>,
    // polls
    std::tuple<SendPoll, Vote, ClosePoll, AddPollOption, RemovePollOption>,
    // privacy
    std::tuple<PrivacyWanted, SetPrivacyRule, SetGlobalPrivacy>,
    // profile_actions
    std::tuple<BlockPeer, UnblockPeer, DeleteContact, EditContact, ShareContact, AddMembers, ReportPeer, RemoveMember,
               PromoteMember, RestrictMember, EditChat, JoinChat, AnswerJoinRequest, SetReactions, ReportSpam,
               SetMemberSwitch, ReportFalsePositive, SetRank, ConvertToGigagroup>,
    // reactions
    std::tuple<ReactorsPageWanted, MemberMessagesWanted, ActOnSender, ShowReadTimes, SendReaction, ReadDatesWanted>,
    // scheduled
    std::tuple<ForwardLater>,
    // scripts
    std::tuple<ScriptAsked>,
    // sending
    std::tuple<SendText, EditText, QuoteReply, ForwardMessage, ForwardListed, ForwardMessages, SetSendOptions,
               SetTyping, SendSticker, SharePhone, SendFile, SendAlbum>,
    // sessions
    std::tuple<SessionsWanted, EndSession, SetSessionTtl, SetDeviceName, LogOut, AccountTtlWanted, SetAccountTtl>,
    // shared_media
    std::tuple<MediaPageWanted, MediaMonthWanted>,
    // stickers
    std::tuple<SaveGif>,
    // topics
    std::tuple<TopicsWanted, OpenTopic, TopicIconsWanted, CreateTopic, ActOnTopic, TopicSearchWanted,
               ScopedSearchWanted>,
    // translation
    std::tuple<Translate, HideTranslationOffer>,
    // usernames
    std::tuple<UsernamesWanted, ToggleUsername, PublicChatsWanted, RevokePublicLink>,
    // websites
    std::tuple<WebsitesWanted, DisconnectWebsite>,
    // welcome
    std::tuple<QuickRepliesWanted, AddWelcome, EditWelcome, DeleteWelcome>,
    // the end, so that every entry above ends in a comma
    std::tuple<>>;
using SeamEvents = JoinedRecords<
    // account_settings
    std::tuple<TopPeersArrived, SavedInfoCleared>,
    // admin_log
    std::tuple<AdminLogEntry, AdminLogPageEnd>,
    // audio_player
    std::tuple<PlayerProgress, PlayerEnded>,
    // auto_delete
    std::tuple<DefaultTtl, ChatTtlSet>,
    // available_reactions
    std::tuple<AvailableReactionsArrived>,
    // blocking
    std::tuple<BlockedRow, BlockedPageEnd, PeerBlockChanged>,
    // boosts
    std::tuple<BoostStatus, BoostSlots>,
    // bots
    std::tuple<BotCommands, BotAnswer, BotApp, BotInfoArrived, ChatInfoLoaded>,
    // calls
    std::tuple<CallRow, CallsPageEnd, CallsDeleted, GroupCallsChanged>,
    // channel_setup
    std::tuple<ChannelSetupAnswer>,
    // chat_creation
    std::tuple<ChatCreated, InviteRestricted, InviteLinkShared, InviteLinksSent>,
    // chat_info
    std::tuple<ChatSummary, ChatInfo, ProfileListRow, ProfileListDone, ChatMediaCounts, ChatAbout, ChatTitle,
               CommonChats, OnlineCount, SubchatsChanged, SubchatNotChanged>,
    // chat_search
    std::tuple<ChatSearchHits, SenderMatch, SenderSearchDone>,
    // chat_settings
    std::tuple<PinnedOrderSaved>,
    // communities
    std::tuple<CommunityAnswer>,
    // contacts
    std::tuple<ContactRow, ContactsEnd, ContactsDeleted, PeopleFound, ContactAdded>,
    // countries
    std::tuple<Countries>,
    // deleting
    std::tuple<DeleteFailed>,
    // discussion
    std::tuple<DiscussionAnswer>,
    // downloads
    std::tuple<DownloadProgress, DownloadRefused, DownloadNotTaken, DownloadPartAsked, AvatarReady, PhotoReady,
               PaletteArrived, PeerLook>,
    // drafts
    std::tuple<DraftArrived>,
    // folders
    std::tuple<Folders, FolderSaved>,
    // group_stickers
    std::tuple<GroupStickerSets, StickerSetFound, StickerSetCover, GroupStickersSaved>,
    // invite_links
    std::tuple<InviteLinksAnswer>,
    // invites
    std::tuple<InviteChecked, InviteJoinFailed>,
    // members
    std::tuple<MemberRow, MembersPageEnd, MemberStatus, MembersInvited>,
    // own_chats
    std::tuple<OwnChatRow, OwnChatsEnd>,
    // photos
    std::tuple<PhotoSet>,
    // pinned
    std::tuple<PinnedPage, PinFailed>,
    // polls
    std::tuple<PollSent, PollFailed, PollOptionFailed, PollChangeFailed>,
    // privacy
    std::tuple<Privacy>,
    // profile_actions
    std::tuple<ProfileActionDone, DefaultRightsSavedInPart>,
    // reactions
    std::tuple<ReactorsPage, MemberMessages, SenderActedOn, ReadTimesShown, ReactionFailed, ReadDates>,
    // scheduled
    std::tuple<ForwardedLater>,
    // scripts
    std::tuple<ScriptAnswer>,
    // sending
    std::tuple<EditFailed, EditShown, StickerFailed, SendProgress, LocationFailed, PhoneShareFailed, ForwardFailed,
               ForwardDone>,
    // sessions
    std::tuple<Sessions, SessionEnded, AccountTtl>,
    // shared_media
    std::tuple<MediaPage, MediaMonth>,
    // stickers
    std::tuple<GifSaved, StickerSets, StickerDocs, FoundStickerSets, StickerSetInstalled>,
    // storage
    std::tuple<StorageTrouble>,
    // topics
    std::tuple<TopicRow, TopicsPageEnd, TopicPreviews, TopicDeleted, ForumViewChanged, TopicIcons, TopicNotCreated,
               TopicActionFailed, ScopedSearchResults, TopicSearchFailed>,
    // translation
    std::tuple<Translations, TranslationOfferNotChanged>,
    // usernames
    std::tuple<UsernamesAnswer>,
    // websites
    std::tuple<WebsiteRow, WebsitesEnd, WebsiteDisconnected>,
    // welcome
    std::tuple<QuickReplies, WelcomeSaved, WelcomeChanged>,
    // the end, so that every entry above ends in a comma
    std::tuple<>>;
