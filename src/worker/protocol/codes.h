#pragma once

#include <cstdint>

/// The one number space of commands (GUI to worker) and events (worker to GUI).
///
/// Each line says what a message carries in `a`, `b`, `rc`, its text and its attached record ("data"); what is not
/// named is 0 or empty. "Dialog" is a dialog index, and a command's `a` is its dialog unless the line says otherwise.
/// "Long text" is sent with worker_send_cmd_text() and read with WorkerMsg::long_text(). "Error" is the service's error
/// name in the text. "->" names the answers. A few commands are answered under their own code.
enum WorkerCode : int32_t {
    // Life of the worker
    WEVT_READY = 1,        ///< Not sent: `worker_start` makes the command port. The number stays taken.
    WCMD_PING = 2,         ///< -> WEVT_STATUS.
    WEVT_STATUS = 3,       ///< text: a log line.
    WCMD_QUIT = 4,         ///< Sent by worker_stop().
    WCMD_SELF_POKE = 110,  ///< Put by the GUI to its own port to wake its loop.
    WEVT_CONNECTION = 298, ///< a: 1 connected, 0 not. Posted on every change.

    // Session
    WCMD_SESSION_START = 5,     ///< -> WEVT_CONNECTED, WEVT_LOGIN_REQUIRED, or a locked WEVT_LOCAL_KEY_STATE.
    WEVT_CONNECTED = 7,         ///< rc: 0 logged in, the chat list posted, a: SessionArchive; else a SessionFailure.
    WCMD_SET_ONLINE = 50,       ///< a: 1 while the main window is active.
    WCMD_SET_DEVICE_NAME = 137, ///< text: the device model that the next connection announces.
    WCMD_LOGOUT = 138,          ///< a: LogOutMode. -> WEVT_LOGGED_OUT.
    /// a: the messages and edits that wait to be sent, when they kept the log-out from being done; then nothing
    /// changed. Else rc: not 0 when the service was not told; the local files are gone in any case.
    WEVT_LOGGED_OUT = 139,
    ///< b: an IoError when the passcode could not be removed, else 0.
    WCMD_LOCAL_PASSCODE = 272, ///< a: PinOp, text: the passcode. -> WEVT_LOCAL_PASSCODE_DONE, WEVT_LOCAL_KEY_STATE.
    WEVT_LOCAL_PASSCODE_DONE = 273, ///< a: PinOp, rc: PinResult, b: the IoError of a key file that was not written.
    WEVT_LOCAL_KEY_STATE = 274,     ///< a: 1 when a passcode is set, b: 1 while the key is locked.

    // Login
    WEVT_LOGIN_REQUIRED = 11,     ///< The phone step is due. text: error, when it is being repeated.
    WCMD_SEND_CODE = 12,          ///< text: the phone number. -> WEVT_CODE_SENT or WEVT_LOGIN_REQUIRED.
    WEVT_CODE_SENT = 13,          ///< a: CodeType | code_was_resent, b: digits, rc: seconds until a call, text: error.
    WCMD_SIGN_IN = 14,            ///< text: the login code. -> WEVT_CONNECTED or the event of the next step.
    WEVT_PASSWORD_HINT = 15,      ///< text: the hint, a: 1 after a wrong password, b: PasswordHintFlag bits.
    WCMD_CHECK_PASSWORD = 16,     ///< text: the cloud password. -> WEVT_CONNECTED or WEVT_PASSWORD_HINT.
    WCMD_QR_LOGIN = 158,          ///< a: 1 start, 0 cancel. -> WEVT_QR_TOKEN, again whenever the token expires.
    WEVT_QR_TOKEN = 159,          ///< text: the link to draw; or rc and error when the QR login has ended.
    WCMD_RESEND_CODE = 187,       ///< -> WEVT_CODE_SENT.
    WCMD_PASSWORD_RECOVERY = 188, ///< Has a recovery code mailed. -> WEVT_RECOVERY.
    WCMD_RECOVERY_CODE = 189,     ///< text: the mailed code. -> WEVT_RECOVERY.
    WCMD_RECOVER_PASSWORD = 190,  ///< text: new password, newline, hint. -> WEVT_CONNECTED or WEVT_RECOVERY.
    WCMD_RESET_ACCOUNT = 191,     ///< Deletes the account whose password is lost. -> WEVT_RECOVERY.
    WEVT_RECOVERY = 192,          ///< a: RecoveryStep, b: 1 when a sign-up follows, text: e-mail pattern or error.
    WEVT_SIGNUP_REQUIRED = 193,   ///< a: SignupPrompt, b: minimum age, text: error, data: std::string terms.
    WCMD_SIGN_UP = 194,           ///< text: first name, newline, last name. -> WEVT_CONNECTED or a refusal.
    WEVT_COUNTRY_TEXT = 296,      ///< data: std::string, lines of ISO code, calling code, prefixes and patterns.

    // Cloud password
    WCMD_CLOUD_PASSWORD = 264,   ///< a: PasswordOp, b: 1 to use the e-mail line, text: the operation's lines.
    WEVT_PASSWORD_STATE = 265,   ///< a: PasswordStateFlag bits, b: reset date, text: hint and two e-mails.
    WEVT_PASSWORD_OP_DONE = 266, ///< a: PasswordOp, rc, b and text: the operation's result, or the error.

    // Chat list
    WEVT_CHAT_LIST_ROW = 6,   ///< a: dialog, b: PeerKind, text: title, data: ChatListRow.
    WEVT_DIALOG_GONE = 46,    ///< a: a dialog that was left, deleted or lost.
    WEVT_DIALOG_ROW = 47,     ///< A new or changed row; as WEVT_CHAT_LIST_ROW.
    WCMD_MORE_DIALOGS = 51,   ///< a: 1 for the archive. -> rows, WEVT_DIALOGS_MORE.
    WEVT_DIALOGS_MORE = 52,   ///< a: dialogs in the page, b: DialogPageFlag bits, rc.
    WEVT_DIALOG_PINNED = 66,  ///< a: dialog, b: 1 pinned. a = -1 unpins all: of the archive when b is 1.
    WCMD_PIN_DIALOG = 67,     ///< b: 1 pin, 0 unpin. -> WEVT_DIALOG_PINNED, WEVT_PIN_LIMIT or _CHAT_CHANGE_FAILED.
    WEVT_PIN_LIMIT = 68,      ///< a: how many are pinned in the full list.
    WCMD_ARCHIVE_DIALOG = 69, ///< b: 1 into the archive, 0 out of it. -> WEVT_DIALOG_FLAGS or _CHAT_CHANGE_FAILED.
    /// A change to a chat failed. a: dialog (-1 for the order of the pinned chats), b: its command (67, 69, 71, 73, 75
    /// or 109), rc (API_ERR_NOT_SENT when the request never left), text: the command's b and the error, as words; an
    /// empty error, the service did not answer.
    WEVT_CHAT_CHANGE_FAILED = 398,
    WEVT_DIALOG_FLAGS = 70,      ///< a: dialog, b: 1 archived.
    WCMD_MUTE_DIALOG = 71,       ///< b: 1 mute, 0 unmute. -> WEVT_MUTE_CHANGED or WEVT_CHAT_CHANGE_FAILED.
    WEVT_MUTE_CHANGED = 72,      ///< a: dialog, b: muted until.
    WCMD_MARK_UNREAD = 73,       ///< -> WEVT_MARKED_UNREAD or WEVT_CHAT_CHANGE_FAILED.
    WEVT_MARKED_UNREAD = 74,     ///< a: dialog, b: 1 marked.
    WCMD_DELETE_CHAT = 75,       ///< b: DeleteChatMode. -> WEVT_DIALOG_GONE or WEVT_CHAT_CHANGE_FAILED.
    WCMD_SAVE_DRAFT = 89,        ///< Long text: the draft with its markup.
    WEVT_DRAFT = 90,             ///< a: dialog, b: date, long text: the draft.
    WCMD_REORDER_PINNED = 109,   ///< a: 1 for the archive, b: a tag, data: DialogIndexList. -> _PINNED_ORDER_SAVED.
    WCMD_SET_CHAT_TTL = 259,     ///< b: the auto-delete period in seconds. -> WEVT_DIALOG_FIELD, WEVT_CHAT_TTL_SET.
    WEVT_DIALOG_FIELD = 260,     ///< a: dialog, b: its new auto-delete period.
    WCMD_TOP_PEERS = 344,        ///< -> WEVT_TOP_PEERS.
    WEVT_TOP_PEERS = 345,        ///< rc, data: TopPeers.
    WCMD_TOGGLE_TOP_PEERS = 346, ///< a: 1 on (-> WEVT_TOP_PEERS), 0 off.

    // Folders
    WEVT_FOLDERS = 97,       ///< data: FolderList.
    WCMD_FOLDER_UPDATE = 98, ///< data: FolderEdit. -> WEVT_FOLDERS, WEVT_FOLDER_SAVED.
    WCMD_FOLDER_ORDER = 99,  ///< data: FolderOrder. -> WEVT_FOLDERS, and WEVT_FOLDER_SAVED after a failure.
    WEVT_FOLDER_SAVED = 100, ///< b: FolderChange, rc, error.

    // Opening chats
    WCMD_OPEN_USER = 101,        ///< a: OpenUserMode, text: a user id, "0" for the account. -> WEVT_OPEN_DIALOG.
    WEVT_OPEN_DIALOG = 102,      ///< a: dialog, b: OpenUserMode, rc: 0 or an OpenFailure, text: username or names.
    WCMD_RESOLVE_USERNAME = 105, ///< text: a username without "@". -> WEVT_OPEN_DIALOG.
    WCMD_OPEN_DIRECT = 111,      ///< Opens a channel's direct-messages chat. -> WEVT_OPEN_DIALOG.
    WCMD_OPEN_DISCUSSION = 112,  ///< Opens a channel's discussion group. -> WEVT_OPEN_DIALOG.
    WCMD_OPEN_CHAT = 114,        ///< -> WEVT_OPEN_DIALOG.
    WCMD_CHECK_INVITE = 242,     ///< text: an invite hash. -> WEVT_INVITE_INFO or WEVT_OPEN_DIALOG.
    WEVT_INVITE_INFO = 243,      ///< data: InviteInfo; or rc and error.
    WCMD_IMPORT_INVITE = 244,    ///< a: 1 for a group, text: an invite hash. -> WEVT_OPEN_DIALOG or WEVT_INVITE_JOINED.
    WEVT_INVITE_JOINED = 245,    ///< Joining failed. a as sent, rc, error.
    WCMD_OPEN_CHAT_BY_ID = 339,  ///< text: a chat id. -> WEVT_OPEN_DIALOG.
    WCMD_OPEN_LINKED = 340,      ///< Opens the chat behind a saved sub-chat. -> WEVT_OPEN_DIALOG.

    // History
    WCMD_GET_HISTORY = 8,       ///< The newest page. -> WEVT_HISTORY_MSG each, WEVT_HISTORY_DONE.
    WEVT_HISTORY_MSG = 9,       ///< A loaded message, or a NEW one. a: dialog or -1, data: CVChatMsg.
    WEVT_HISTORY_DONE = 10,     ///< a: dialog, b: 1 when the start was reached, or on a failure 2 when the page is
                                ///< asked for again once the service answers; rc.
    WEVT_NEW_MSG = 22,          ///< The new version of an EDITED message. a: dialog or -1, data: CVChatMsg.
    WEVT_MSG_DELETED = 23,      ///< a: dialog, or -1 for any chat that is no channel; rc: the message id.
    WCMD_READ_HISTORY = 24,     ///< Marks the dialog read.
    WCMD_HISTORY_BEFORE = 29,   ///< b: message id. -> WEVT_BEFORE_MSG each, newest first, WEVT_BEFORE_DONE.
    WEVT_BEFORE_MSG = 30,       ///< a: dialog, data: CVChatMsg.
    WEVT_BEFORE_DONE = 31,      ///< a: dialog, b: records posted, rc.
    WCMD_HISTORY_AROUND = 32,   ///< b: message id. -> WEVT_AROUND_MSG each, WEVT_AROUND_DONE.
    WEVT_AROUND_MSG = 33,       ///< a: dialog, data: CVChatMsg.
    WEVT_AROUND_DONE = 34,      ///< a: dialog, b: the id asked for, text: "1" at the newest end, rc.
    WCMD_HISTORY_AFTER = 35,    ///< b: message id. -> WEVT_AFTER_MSG each, oldest first, WEVT_AFTER_DONE.
    WEVT_AFTER_MSG = 36,        ///< a: dialog, data: CVChatMsg.
    WEVT_AFTER_DONE = 37,       ///< a: dialog, b: records posted, text: "1" at the newest end, rc.
    WEVT_READ_OUTBOX = 38,      ///< a: dialog, b: the newest own message that was read.
    WEVT_MSG_REACTIONS = 39,    ///< a: dialog or -1, data: a CVChatMsg with only its id and reactions.
    WEVT_POLL_UPDATE = 40,      ///< a: dialog or -1, data: a CVChatMsg with only its id and poll.
    WEVT_TYPING = 41,           ///< a: dialog, b: ChatAction, text: the sender's first name.
    WEVT_VIEWS = 103,           ///< a: dialog, b: message id, rc: its views.
    WCMD_GET_VIEWS = 104,       ///< data: MessageIdList. -> WEVT_VIEWS, WEVT_MSG_COUNTERS.
    WCMD_FIND_BY_DATE = 125,    ///< b: a date. -> WEVT_FOUND_BY_DATE.
    WEVT_FOUND_BY_DATE = 126,   ///< a: dialog, b: the first message at or after the date (0: none), rc.
    WCMD_CLEAR_HISTORY = 129,   ///< b: 1 for everyone, text: "first last" dates (0: no bound). -> WEVT_HISTORY_CLEARED.
    WEVT_HISTORY_CLEARED = 130, ///< a: dialog, rc (API_ERR_NOT_SENT when the request never left), text: the error.
    WEVT_MSG_COUNTERS = 210,    ///< a: dialog, b: CounterChange bits, data: a CVChatMsg with its id and reply counters.
    WEVT_READ_INBOX = 223,      ///< a: dialog, b: messages still unread.
    WEVT_CONTENTS_READ = 224,   ///< a: dialog or -1, b: message id.

    // Sending
    WCMD_SEND_MESSAGE = 17,       ///< b: the message replied to, long text: the text with its markup.
    WCMD_SEND_FILE = 48,          ///< a: dialog | SendFileFlag bits, b: reply, text: path, data: std::string caption.
    WEVT_PROGRESS = 49,           ///< a: dialog, b: percent, transfer_done or transfer_failed, rc: ProgressSource.
    WCMD_FORWARD = 76,            ///< b: message id, text: the target dialog in decimal.
    WCMD_SET_TYPING = 86,         ///< b: 1 typing, 0 stopped.
    WCMD_FORWARD_LISTED = 92,     ///< b: the target dialog, data: MessageIdList.
    WCMD_SEND_ALBUM = 117,        ///< a: dialog | SendFileFlag bits, b: reply, data: AlbumRequest. -> WEVT_PROGRESS.
    WCMD_SEND_POLL = 118,         ///< b: reply, data: PollRequest.
    WEVT_POLL_FAILED = 119,       ///< a: dialog, rc, error.
    WCMD_SET_SEND_OPTIONS = 122,  ///< a: 1 silent, b: schedule date or 0. Holds for all later sends.
    WCMD_SEND_LOCATION = 160,     ///< b: reply, data: PlaceEntry.
    WEVT_LOCATION_FAILED = 161,   ///< a: dialog, rc, error.
    WCMD_SEND_STICKER = 184,      ///< b: reply, data: DocHandle of a sticker or GIF.
    WEVT_STICKER_FAILED = 185,    ///< a: dialog, b: 1 when the handle has a width, rc, error.
    WCMD_SHARE_PHONE = 197,       ///< Sends the account as a contact. b: reply.
    WCMD_QUOTE_REPLY = 218,       ///< b: message id, long text: byte offset, blank, quote. Kept for the next reply.
    WCMD_SCHEDULED_FORWARD = 220, ///< b: message id, text: "target date"; target -1 is Saved Messages.
    WEVT_FORWARDED = 221,         ///< a: the target, rc.
    WCMD_VIA_LINK = 312,          ///< data: ViaLinkRequest. -> WEVT_VIA_LINK_DONE.
    WEVT_VIA_LINK_DONE = 313,     ///< a: dialog, b: users who got the link, rc, error.
    WCMD_FORWARD_BLOCK = 342,     ///< data: ForwardRequest. -> WEVT_FORWARD_DONE.
    WEVT_FORWARD_DONE = 343,      ///< a: the number of targets that got nothing.

    // Actions on messages; b is the message id
    WCMD_EDIT_MESSAGE = 59,        ///< Long text: the new text with its markup. -> WEVT_EDIT_FAILED if it fails.
    WEVT_EDIT_FAILED = 396,        ///< a: dialog, b as sent, rc, text: the error; empty, the service did not answer.
    WCMD_DELETE_MESSAGES = 60,     ///< text: "1" for everyone, else "0". -> WEVT_MSG_DELETED or _DELETE_FAILED.
    WEVT_DELETE_FAILED = 397,      ///< a: dialog, b: the first message kept, text as for WEVT_EDIT_FAILED.
    WCMD_VOTE = 61,                ///< text: the options in hexadecimal, with blanks; empty retracts. -> as 62.
    WCMD_CLOSE_POLL = 62,          ///< data: the message's PollBlock. -> WEVT_POLL_CHANGE_FAILED if it fails.
    WEVT_POLL_CHANGE_FAILED = 399, ///< a: dialog, b as sent, rc, text: the PollChange and the error, as words.
    WCMD_ADD_POLL_OPTION = 63,     ///< text: the option.
    WEVT_POLL_OPTION_FAILED = 64,  ///< a: PollOptionFailure.
    WCMD_REMOVE_POLL_OPTION = 65,  ///< text: the option in hexadecimal. -> as 62.
    WCMD_PIN_MESSAGE = 79,         ///< text: letters, u unpin, s silent, o only for me, a unpin all.
    WEVT_PIN_FAILED = 80,          ///< a: dialog, text as for WEVT_EDIT_FAILED.
    WCMD_SEND_REACTION = 87,       ///< text: the emoji; empty removes.
    WEVT_REACTION_FAILED = 88,     ///< a: dialog, text as for WEVT_EDIT_FAILED.
    WCMD_DELETE_LISTED = 91,       ///< b: 1 for everyone, data: MessageIdList. -> WEVT_MSG_DELETED each, or as 60.
    WCMD_BOT_BUTTON = 195,         ///< text: the button's data in hexadecimal; empty for a game. -> WEVT_BOT_ANSWER.
    WEVT_BOT_ANSWER =
        196, ///< a, b as sent, text, rc: 1 alert; below 0 failed (-result, text: error). data: address to open.
    WCMD_REACTIONS_LIST = 198,      ///< text: one byte of ReadDatesQuery bits, then an emoji. -> WEVT_READ_DATES.
    WEVT_READ_DATES = 199,          ///< a, b as sent, data: ReadDateList.
    WCMD_REACTIONS_DETAIL = 200,    ///< text: emoji, tab, page offset. -> WEVT_REACTIONS_LIST.
    WEVT_REACTIONS_LIST = 201,      ///< a, b as sent, data: ReactionList.
    WCMD_PEER_ACTION = 202,         ///< text: a user id, blank, PeerAction bits. -> WEVT_PEER_ACTION_DONE.
    WEVT_PEER_ACTION_DONE = 203,    ///< a: dialog, b: the PeerAction bits that succeeded, rc and text: the first error.
    WCMD_TRANSLATE = 214,           ///< data: TranslateRequest. -> WEVT_TRANSLATIONS.
    WEVT_TRANSLATIONS = 215,        ///< a: dialog, b: the request's tag, data: TranslationSet; or rc and error.
    WCMD_TOGGLE_TRANSLATIONS = 219, ///< b: 1 to hide the chat's translation offer.
    WEVT_AVAILABLE_REACTIONS = 314, ///< data: AvailableReactions. Once per run.

    // Lists of messages
    WCMD_SEARCH_FILTER = 77,         ///< The pinned messages. b: offset id. -> WEVT_SEARCH_RESULTS.
    WEVT_SEARCH_RESULTS = 78,        ///< a: dialog, b: offset id, data: SearchResultList of pinned messages.
    WCMD_SEARCH_DIALOG = 81,         ///< b: offset id, text: the query, data: a sender. -> WEVT_DIALOG_SEARCH.
    WEVT_DIALOG_SEARCH = 82,         ///< a, b and text as sent, rc, data: DialogSearchResult.
    WCMD_UNREAD_MENTIONS = 106,      ///< Finds and reads the first unread mention. -> WEVT_UNREAD_MENTIONS.
    WEVT_UNREAD_MENTIONS = 107,      ///< a: dialog, b: the message to jump to or 0, rc: mentions left.
    WCMD_UNREAD_MENTIONS_FROM = 108, ///< b: a mention that the user has reached.
    WCMD_MEDIA_LIST = 115,           ///< b: MediaTab, text: offset id. -> WEVT_MEDIA_LIST.
    WEVT_MEDIA_LIST = 116,           ///< a: dialog, b: MediaTab, rc: offset id, data: MediaList.
    WCMD_SCHEDULED_LIST = 123,       ///< -> WEVT_SCHEDULED_LIST.
    WEVT_SCHEDULED_LIST = 124,       ///< a: dialog, data: ScheduledList; or the error of a change.
    WCMD_MEDIA_CALENDAR = 127,       ///< b: the month's start, text: "end zone-offset". -> WEVT_MEDIA_CALENDAR.
    WEVT_MEDIA_CALENDAR = 128,       ///< a, b as sent, data: MediaCalendar; or rc 1.
    WCMD_SCHEDULED_DELETE = 131,     ///< b: message id, text: "d" delete, "r" and a date reschedule, else send now.
    WCMD_USER_MESSAGES = 206,        ///< text: a user id. -> WEVT_USER_MESSAGES.
    WEVT_USER_MESSAGES = 207,        ///< a and text as sent, b: that user's messages in the chat, or -1.

    // Welcome messages
    WCMD_QUICK_REPLIES = 163,  ///< -> WEVT_QUICK_REPLIES.
    WEVT_QUICK_REPLIES = 164,  ///< a: dialog, data: QuickReplyList; or rc and error.
    WCMD_WELCOME_ADD = 165,    ///< Long text. -> WEVT_WELCOME_SAVED, WEVT_QUICK_REPLIES.
    WCMD_WELCOME_EDIT = 166,   ///< b: message id, long text.
    WCMD_WELCOME_DELETE = 167, ///< b: message id, 0 for all.
    WEVT_WELCOME_SAVED = 168,  ///< a: dialog, b: the command's code, rc, error.
    WEVT_UPDATE_WELCOME = 169, ///< a: a dialog whose welcome messages changed elsewhere.

    // Search
    WCMD_SEARCH = 83,          ///< a: 1 for the next page, text: the query. -> WEVT_SEARCH_PEERS, WEVT_SEARCH_MESSAGES.
    WEVT_SEARCH_MESSAGES = 84, ///< text: the query, rc, data: ChatRowList.
    WEVT_SEARCH_PEERS = 85,    ///< text: the query, rc, data: ChatRowList.
    WCMD_SCOPED_SEARCH = 236,  ///< b: 1 for the next page, text: scope and query. -> WEVT_SCOPED_SEARCH.
    WEVT_SCOPED_SEARCH = 237,  ///< text as sent, rc, data: ChatRowList.
    WCMD_SENDER_FILTER = 239,  ///< b: tag, text: a name. -> WEVT_SENDER_MATCH each, WEVT_SENDER_DONE.
    WEVT_SENDER_MATCH = 240,   ///< a, b as sent, data: ChatListRow.
    WEVT_SENDER_DONE = 241,    ///< a, b as sent, rc.
    WCMD_PLACE_SEARCH = 156,   ///< a: tag, text: a query or coordinates. -> WEVT_PLACES.
    WEVT_PLACES = 157,         ///< a: tag, rc: 1 without an answer, data: PlaceList.
    WCMD_GET_COUNTRIES = 120,  ///< -> WEVT_COUNTRIES.
    WEVT_COUNTRIES = 121,      ///< data: CountryList.

    // Pictures, files and sound
    WCMD_FETCH_AVATAR = 25,     ///< a: a PeerKey. -> WEVT_AVATAR_READY.
    WEVT_AVATAR_READY = 26,     ///< a as sent, rc: FetchResult, text: the cached file.
    WCMD_FETCH_PHOTO = 27,      ///< a: a picture key. -> WEVT_PHOTO_READY.
    WEVT_PHOTO_READY = 28,      ///< a as sent, rc: FetchResult, text: the cached file.
    WCMD_DOWNLOAD_FILE = 53,    ///< a: a document key. -> WEVT_DOWNLOAD_DONE, repeatedly.
    WEVT_DOWNLOAD_DONE = 54,    ///< a: document key, b: percent, transfer_done (text: the file) or transfer_failed.
    WCMD_SET_DOWNLOAD_DIR = 55, ///< text: the folder; empty for the default.
    WCMD_CANCEL_DOWNLOAD = 56,  ///< a: a document key. -> WEVT_DOWNLOAD_DONE.
    WEVT_PLAYER_PROGRESS = 57,  ///< From the audio player. a: document key, b: milliseconds.
    WEVT_PLAYER_END = 58,       ///< From the audio player. a: document key, b: PlayerEnd.

    // Chat information
    WCMD_CHAT_INFO = 18,                ///< text: "u" shows the account as a user. -> the events of this group.
    WEVT_CHAT_INFO = 19,                ///< a: dialog, data: the header's ChatListRow.
    WEVT_LIST_ROW = 20,                 ///< a: dialog, data: a member's or sub-chat's ChatListRow; or b: ListProblem.
    WEVT_LIST_DONE = 21,                ///< a: dialog, b: the total of members, sub-chats or messages, rc.
    WEVT_CHAT_INFO_MEDIA_COUNTS = 43,   ///< a: dialog, text: eight numbers with blanks, one for each MediaTab.
    WEVT_CHAT_INFO_ABOUT = 44,          ///< a: dialog, text: the description.
    WEVT_CHAT_INFO_TITLE = 45,          ///< a: dialog, text: the whole title.
    WEVT_CHAT_INFO_COMMON_CHATS = 93,   ///< a: dialog, b: 1 when blocked, text: the number of chats in common.
    WEVT_ANSWER_ONLINE_COUNT = 96,      ///< a: dialog, b: members online.
    WCMD_LIST_CHATS_COMMON = 113,       ///< The chats in common with a user. -> WEVT_LIST_ROW each.
    WCMD_BOT_COMMANDS = 150,            ///< -> WEVT_BOT_COMMANDS.
    WEVT_BOT_INFO = 151,                ///< a: dialog, data: BotInfo.
    WCMD_LIST_USERS_SIMILAR_BOTS = 152, ///< -> WEVT_LIST_ROW each.
    WCMD_BOT_MAIN_APP = 153,            ///< -> WEVT_BOT_APP.
    WEVT_BOT_APP = 154,                 ///< a: dialog, data: std::string address; or rc and error.
    WEVT_BOT_COMMANDS = 155,            ///< a: dialog, rc, text: the error, data: BotCommandList.
    WCMD_BOT_INFO = 216,                ///< Loads any chat's full information. -> WEVT_BOT_INFO_DONE.
    WEVT_BOT_INFO_DONE = 217,           ///< a: dialog, b: 1 when its translations are disabled, rc.
    WEVT_CHAT_INFO_MSG = 222,           ///< a: dialog, data: the CVChatMsg that describes a bot, if any.
    WEVT_CHAT_INFO_MEMBERS = 275, ///< a: dialog, b: ChatAbility bits, text: linked title, data: ChatMemberSummary.

    // Contacts and peers
    WEVT_USER_STATUS = 42,         ///< a: dialog, or position | status_of_member; b: UserStatusKind, rc: its time.
    WCMD_PROFILE_ACTION = 94,      ///< b: ProfileAction, long text: its parameters. -> WEVT_PROFILE_ACTION_DONE.
    WEVT_PROFILE_ACTION_DONE = 95, ///< a, b as sent, rc, error.
    WCMD_CONTACTS = 246,           ///< a: tag. -> WEVT_CONTACT_ROW each, WEVT_CONTACTS_DONE.
    WEVT_CONTACT_ROW = 247,        ///< a: dialog, b: tag, text: name, data: ChatListRow.
    WEVT_CONTACTS_DONE = 248,      ///< a: count, b: tag, rc.
    WCMD_PEER_LIST_BLOCKED = 249,  ///< a: offset, b: tag. -> WEVT_PEER_LIST_ROW each, WEVT_PEER_LIST_DONE.
    WEVT_PEER_LIST_ROW = 250,      ///< a: dialog, b: tag, text: phone or username, data: ChatListRow.
    WEVT_PEER_ROW_BLOCKED = 251,   ///< a: dialog, b: BlockChange bits, text: phone or username, data: ChatListRow.
    WEVT_PEER_LIST_DONE = 252,     ///< a: total, b: tag, text: entries in the page, rc.
    WCMD_CHAT_LIST_OWN = 253,      ///< a: 1 own groups, 0 own channels; b: tag. -> rows, WEVT_CHAT_LIST_DONE.
    WEVT_CHAT_LIST_OWN_ROW = 254,  ///< a: dialog, b: tag, rc: OwnChatMark, data: ChatListRow.
    WEVT_CHAT_LIST_DONE = 255,     ///< b: tag.
    WCMD_DELETE_CONTACTS = 276,    ///< data: DialogIndexList. -> WEVT_CONTACTS_DELETED.
    WEVT_CONTACTS_DELETED = 277,   ///< rc, error, data: the same DialogIndexList.
    WCMD_PEER_LIST_SEARCH = 278,   ///< Finds people. a: tag, text: the query. -> WEVT_PEER_LIST_SEARCH.
    WEVT_PEER_LIST_SEARCH = 279,   ///< a and text as sent, rc, data: PeerSearchList.
    WCMD_ADD_CONTACT = 280,        ///< text: phone, first and last name with tabs. -> WEVT_CONTACT_ADDED.
    WEVT_CONTACT_ADDED = 281,      ///< a: dialog, b: 1, data: ChatListRow; or a: -1, rc, error.
    WCMD_CHAT_ACTION_CALLS = 290,  ///< A page of the call history. -> WEVT_CALL_ROW each, WEVT_CALLS_DONE.
    WEVT_CALL_ROW = 291,           ///< a: CallFlag bits, data: ChatListRow.
    WEVT_CALLS_DONE = 292,         ///< text: the counts, rc.
    WCMD_DELETE_CALLS = 293,       ///< a: 1 for everyone. -> WEVT_CALLS_DELETED.
    WEVT_CALLS_DELETED = 294,      ///< rc, error.
    WEVT_CHANNEL_HASH = 295,       ///< The set of running group calls changed.

    // Topics, threads and saved sub-chats
    WCMD_DISCUSSION_MESSAGE = 208,    ///< b: a channel post, text: a DiscussionMode. -> WEVT_OPEN_THREAD.
    WEVT_OPEN_THREAD = 209,           ///< a: the thread's dialog, data: its ChatListRow; or rc.
    WCMD_SAVED_HISTORY = 211,         ///< text: "kind id" of a saved sub-chat's peer. -> WEVT_SAVED_HISTORY.
    WEVT_SAVED_HISTORY = 212,         ///< a: the sub-chat's dialog, text: title, data: ChatListRow; or rc 1.
    WCMD_SELECT_THREAD = 213,         ///< a: the dialog that the GUI shows, or -1.
    WCMD_FORUM_TOPICS = 225,          ///< b: 1 for the next page. -> WEVT_TOPIC_ROW each, WEVT_TOPICS_DONE.
    WEVT_TOPIC_ROW = 226,             ///< a: the forum, rc: TopicRowCause, data: ChatListRow.
    WEVT_TOPICS_DONE = 227,           ///< a: the forum, b: 1 when a further page exists, rc.
    WCMD_OPEN_TOPIC = 228,            ///< b: topic id, text: a message id, after "?" to open that message's topic.
    WEVT_TOPIC_CHANGED = 229,         ///< a: the forum, b: topics with unread messages, text: its topic previews.
    WCMD_TOPIC_ICONS = 230,           ///< Answered under this code with a: count, rc, data: PictureKeyList.
    WCMD_NEW_TOPIC = 231,             ///< b: icon key, long text: colour, ":", the title in UTF-8.
    WEVT_TOPIC_CREATE_FAILED = 232,   ///< rc, error.
    WCMD_TOPIC_ACTION = 233,          ///< b: topic id, text: a TopicAction. -> a row, or _TOPIC_ACTION_FAILED.
    WEVT_TOPIC_DELETED = 234,         ///< a: the forum, b: topic id.
    WCMD_FORUM_AS_MESSAGES = 235,     ///< b: 1 as one list of messages. Also posted when changed elsewhere.
    WCMD_TOPIC_SEARCH = 238,          ///< text: the query. -> WEVT_TOPIC_ROW each, or WEVT_TOPIC_SEARCH_FAILED.
    WCMD_PIN_SUBCHAT = 333,           ///< b: 1 pin, 0 unpin, text: "kind id" of the sub-chat's peer.
    WCMD_SAVED_DIALOGS = 334,         ///< -> WEVT_LIST_ROW each, WEVT_LIST_DONE.
    WCMD_REORDER_SUBCHATS = 335,      ///< data: PeerKeyList of the pinned sub-chats.
    WEVT_SAVED_DIALOGS_CHANGED = 336, ///< The list of saved sub-chats is stale.
    WEVT_UPDATE_SUBCHAT_EMPTY = 341,  ///< a: a saved sub-chat that lost its last message.

    // The account
    WCMD_GET_SESSIONS = 132,       ///< -> WEVT_SESSIONS.
    WEVT_SESSIONS = 133,           ///< data: SessionList; or rc.
    WCMD_RESET_SESSION = 134,      ///< a, b: high and low word of a session's hash; both 0 for all others.
    WCMD_SET_SESSION_TTL = 135,    ///< a: days. -> WEVT_SESSION_RESET.
    WEVT_SESSION_RESET = 136,      ///< rc, error.
    WCMD_REFRESH_SELF = 140,       ///< -> WEVT_SELF.
    WEVT_SELF = 141,               ///< data: the account's ChatListRow, when known.
    WCMD_PROFILE_ROWS = 142,       ///< -> WEVT_PROFILE_ROWS.
    WEVT_PROFILE_ROWS = 143,       ///< text: names, bio, channel with tabs; a: birthday; b: public photo's key; rc.
    WCMD_EDIT_PROFILE = 144,       ///< a: ProfileField, long text: its value. -> WEVT_PROFILE_SAVED.
    WEVT_PROFILE_SAVED = 145,      ///< a: ProfileField, rc, error.
    WCMD_GET_ACCOUNT_INFO = 146,   ///< Lists the candidates for a personal channel. -> WEVT_ACCOUNT_INFO.
    WEVT_ACCOUNT_INFO = 147,       ///< text: their titles, one a line; rc.
    WCMD_SET_PROFILE_PHOTO = 148,  ///< a: dialog or PhotoTarget, text: a file; empty removes. -> WEVT_PHOTO_SET.
    WEVT_PHOTO_SET = 149,          ///< a: PeerKey, b: dialog or PhotoTarget, rc, error.
    WCMD_ACCOUNT_QUERY = 204,      ///< Stops hiding the account's read times. -> WEVT_ACCOUNT_QUERY.
    WEVT_ACCOUNT_QUERY = 205,      ///< rc, text: empty, or the error.
    WCMD_GET_HISTORY_TTL = 256,    ///< -> WEVT_HISTORY_TTL.
    WCMD_SET_HISTORY_TTL = 257,    ///< a: seconds. -> WEVT_HISTORY_TTL.
    WEVT_HISTORY_TTL = 258,        ///< a: the default auto-delete period, b as sent, text: the log line, rc.
    WCMD_GET_ACCOUNT_TTL = 261,    ///< -> WEVT_ACCOUNT_TTL.
    WCMD_SET_ACCOUNT_TTL = 262,    ///< a: days. -> WEVT_ACCOUNT_TTL.
    WEVT_ACCOUNT_TTL = 263,        ///< a: days until an unused account is deleted, b as sent, text: the log line, rc.
    WCMD_WEB_SESSIONS = 267,       ///< b: tag. -> WEVT_WEB_SESSION_ROW each, WEVT_WEB_SESSIONS_DONE.
    WEVT_WEB_SESSION_ROW = 268,    ///< a, b: hash; rc: last active; text: details; data: the bot's ChatListRow.
    WEVT_WEB_SESSIONS_DONE = 269,  ///< a: count, b: tag, rc.
    WCMD_RESET_WEB_SESSION = 270,  ///< a, b: hash; text "*" for all. -> WEVT_WEB_SESSION_RESET.
    WEVT_WEB_SESSION_RESET = 271,  ///< a, b as sent, rc; text: "*" for all, then the error.
    WCMD_GET_PRIVACY = 300,        ///< -> WEVT_PRIVACY.
    WEVT_PRIVACY = 301,            ///< b: 1 after a save, rc, error, data: PrivacySettings.
    WCMD_SET_PRIVACY = 302,        ///< a: the privacy key, data: PrivacyKeyBlock. -> WEVT_PRIVACY.
    WCMD_SET_GLOBAL_PRIVACY = 303, ///< data: GlobalPrivacy. -> WEVT_PRIVACY.

    // Appearance
    WCMD_CHANNEL_COLOR_SET = 170,      ///< Loads a channel's boost status. b: purpose. -> WEVT_CHANNEL_COLOR.
    WEVT_CHANNEL_COLOR = 171,          ///< data: ChannelBoostInfo; or a, b as sent, rc, error.
    WEVT_PALETTE = 282,                ///< data: ColorPalette.
    WEVT_PEER_LOOK = 283,              ///< data: PeerAppearance. Precedes every record that names the peer.
    WCMD_BACKGROUND_EMOJIS = 284,      ///< Answered under this code with rc, data: BackgroundEmojiList.
    WCMD_SET_EMOJI_STATUS = 285,       ///< a: colour | LookChange bits, text: "pattern name-gift status-gift" ids.
    WEVT_EMOJI_STATUS_SET = 286,       ///< a as sent, b: 1 when nothing changed, rc, error.
    WCMD_CHANNEL_APPEARANCE = 328,     ///< text: colours, patterns and status. -> WEVT_CHANNEL_LOOK_DONE.
    WEVT_CHANNEL_LOOK_DONE = 329,      ///< a: dialog, b: 0 done, 2 a notice in text, else failed; rc.
    WCMD_CHANNEL_EMOJI_STATUSES = 330, ///< Answered under this code with data: EmojiStatusList.
    WCMD_CHANNEL_LEVEL_ACTION = 331, ///< Lists or applies boosts; text: the slots. -> WEVT_BOOSTS, WEVT_CHANNEL_COLOR.
    WEVT_BOOSTS = 332,               ///< data: BoostSlotList; or rc and error.

    // Stickers and GIFs
    WCMD_STICKER_SETS = 162,        ///< a: StickerOp, data: StickerRequest where it needs one.
    WCMD_EMOJI_STICKERS = 172,      ///< The sets that a group may choose. b: kind and tag. -> WEVT_EMOJI_STICKERS.
    WEVT_EMOJI_STICKERS = 173,      ///< data: GroupStickerSetList.
    WCMD_GET_STICKER_SET = 174,     ///< data: StickerRequest. Answered under this code with a: set id, b: picture key.
    WCMD_SEARCH_STICKER_SETS = 175, ///< text: a set's short name. -> WEVT_STICKER_SEARCH.
    WEVT_STICKER_SEARCH = 176,      ///< a as sent, b: its first picture, rc, data: StickerSetRow.
    WCMD_SET_GROUP_STICKERS = 177,  ///< b: 1 for the emoji set, data: StickerSetRow. -> WEVT_STICKERS_SET.
    WEVT_STICKERS_SET = 178,        ///< rc, error.
    WEVT_STICKER_SETS = 181,        ///< b: 1 after an installation, rc, data: StickerSetList.
    WEVT_SAVED_GIFS = 182,          ///< a: StickerOp, b: 1 for a further page, rc, data: StickerDocList.
    WEVT_STICKER_SEARCH_SETS = 183, ///< rc, data: StickerSearchList.
    WEVT_GIF_SAVED = 186,           ///< rc, error.

    // Administration
    WCMD_COMMUNITY_OP = 179,       ///< b: the operation, text: its fields. -> WEVT_COMMUNITY_DONE.
    WEVT_COMMUNITY_DONE = 180,     ///< a, b as sent, rc, text: "key title" or the error, data: CommunityList.
    WCMD_CREATE_CHAT = 304,        ///< data: CreateChatRequest. -> WEVT_CHAT_CREATED.
    WEVT_CHAT_CREATED = 305,       ///< a: the new dialog, b: users not added; or rc and error.
    WCMD_CHANNEL_SETUP = 306,      ///< b: the step, text: a username. -> WEVT_CHANNEL_SETUP.
    WEVT_CHANNEL_SETUP = 307,      ///< a: dialog, b: the step, rc, text: the invite link or the error.
    WCMD_INVITE_TO_CHANNEL = 308,  ///< data: CreateChatRequest. -> WEVT_INVITED.
    WEVT_INVITED = 309,            ///< a: dialog, b: users not added, rc, error.
    WEVT_INVITE_RESTRICTED = 310,  ///< a: dialog, b: why, data: the ChatListRow of a user who could not be added.
    WEVT_INVITE_LINK_SHARED = 311, ///< Ends those rows. a: dialog, b: their number.
    WCMD_CHAT_SETTINGS = 315,      ///< Invite links. b: the operation, long text. -> WEVT_CHAT_SETTINGS, twice.
    WEVT_CHAT_SETTINGS = 316,      ///< a: dialog; first b: the operation, rc, error; then data: InviteLinkList.
    WCMD_USERNAMES = 317,          ///< b: the operation, long text. -> WEVT_USERNAMES.
    WEVT_USERNAMES = 318,          ///< a: dialog, b: the operation, rc, error, data: UsernameList.
    WCMD_DISCUSSION_GROUPS = 319,  ///< b: the operation, text: a dialog in decimal. -> WEVT_DISCUSSION_GROUPS.
    WEVT_DISCUSSION_GROUPS = 320,  ///< a, b as sent, rc, error, data: ChatPickList.
    WCMD_ADMIN_LOG = 321,          ///< b: tag, long text: filters and query. -> entries, WEVT_ADMIN_LOG_DONE.
    WEVT_ADMIN_LOG_ENTRY = 322,    ///< a, b as sent, data: CVChatMsg.
    WEVT_ADMIN_LOG_DONE = 323,     ///< a, b as sent, rc, text: counts and the range of event ids.
    WCMD_MEMBER_INFO = 324,        ///< Who joined by a link, or asks to. b: tag, long text. -> rows, WEVT_MEMBERS_DONE.
    WCMD_MEMBERS = 325,            ///< b: filter, text: "tag offset query". -> rows, WEVT_MEMBERS_DONE.
    WEVT_MEMBER_ROW = 326,         ///< a: dialog, b: tag, data: ChatListRow.
    WEVT_MEMBERS_DONE = 327,       ///< a: dialog, b: tag, text: "entries total", rc.
    WCMD_MEMBER_STATUS = 337,      ///< b: tag, text: a user id. -> WEVT_MEMBER_STATUS.
    WEVT_MEMBER_STATUS = 338,      ///< a, b as sent, text: "user kind rights until"; or rc and "user error".

    // Payments; all are answered under their own code, with a as sent
    WCMD_STAR_GIFTS = 287,       ///< a: GiftListKind, text: its page. Answer: StarGiftCatalogue or GiftList.
    WCMD_PAYMENT_FORM = 288,     ///< a: GiftPaymentStep, with its text.
    WCMD_SEND_PAYMENT = 289,     ///< a: CardPaymentStep, with its text or record. Also posted with a new balance.
    WCMD_CLEAR_SAVED_INFO = 347, ///< a: bit 0 saved credentials, bit 1 order information. Answer: rc, text: error.

    // Scripts
    WCMD_SCRIPT_REQUEST = 297, ///< a: ScriptOp, b: tag, data: ScriptRequest. -> WEVT_SCRIPT_REPLY.
    WEVT_SCRIPT_REPLY = 299,   ///< b: tag, rc, text: error or the number of rows, data: ScriptHistory or UserList.

    // The outbox: what the user sent and the service has not confirmed. Its messages have ids below 0.
    WEVT_OUTBOX_MESSAGE = 390, ///< Taken, or its state changed. a: dialog, b: its id, data: CVChatMsg.
    WEVT_OUTBOX_SENT = 391,    ///< The service has it. a: dialog, b: its outbox id.
    WCMD_OUTBOX_RETRY = 392,   ///< A failed one is sent again. a: dialog, b: its id.
    WCMD_OUTBOX_DELETE = 393,  ///< a: dialog, b: its id. -> WEVT_OUTBOX_SENT, as it is gone.

    /// A catch-up was too long to bring every message: a: the channel, or -1 for all chats. Their histories are stale.
    WEVT_HISTORY_STALE = 394,
    /// What could not be kept on disk, or was found damaged there. a: StorageNotice, b: IoError, text: a file.
    WEVT_STORAGE = 395,

    /// A topic action was refused or got no answer, and the topic stays as it was. a: the forum, b: topic id,
    /// rc: the TopicAction, text: the error; empty, the service did not answer.
    WEVT_TOPIC_ACTION_FAILED = 400,

    /// A group's permissions were saved, but the slow mode or the boosts that were asked for after them failed; the
    /// WEVT_PROFILE_ACTION_DONE that follows says why. a: the chat, b: the RightsFollowUp that failed.
    WEVT_RIGHTS_SAVED_IN_PART = 405,

    /// The chat's offer to translate it was not hidden or shown as asked, and stays as it was. a: the chat, b: 1 if
    /// it was to be hidden, rc, text: the error; rc API_ERR_TRANSPORT without an answer.
    WEVT_TRANSLATION_OFFER_FAILED = 410,
    /// A sub-chat of Saved Messages was not pinned or unpinned, or their order not saved; the list is loaded again.
    /// a: the account's own chat, b: the SubchatChange, rc, text: the error; rc API_ERR_TRANSPORT without an answer.
    WEVT_SUBCHAT_CHANGE_FAILED = 411,
    /// How a dragged order of the pinned chats ended. a: 1 for the archive, b: the tag that the order was sent with,
    /// rc: 0 once the service has it, text: the error.
    WEVT_PINNED_ORDER_SAVED = 412,
    /// Why a forward to one of several chats failed, before its WEVT_FORWARD_DONE. a: the chat, rc, text: the error.
    WEVT_FORWARD_FAILED = 413,

    /// A sticker set was installed from the picker, or why not (rc, text: the error); the installed sets follow a
    /// success.
    WEVT_STICKER_SET_INSTALLED = 420,

    /// A download that the service refused or did not answer, after the WEVT_DOWNLOAD_DONE that ended it. a: document
    /// key, rc: the ApiResult, text: the service's error.
    WEVT_DOWNLOAD_REFUSED = 430,
    /// A download that the worker did not take in, in place of a WEVT_DOWNLOAD_DONE: the file stays as it was before
    /// the click. a: document key, b: a DownloadNotTakenWhy.
    WEVT_DOWNLOAD_NOT_TAKEN = 431,

    /// How a chat's own auto-delete period that was asked for ended; the chat's row follows a change by itself. a: the
    /// chat, b: the period asked for, rc: 0 once the service has it, text: the error; rc API_ERR_TRANSPORT without an
    /// answer.
    WEVT_CHAT_TTL_SET = 440,

    /// The service took a poll that WCMD_SEND_POLL sent; its failure is a WEVT_POLL_FAILED. a: dialog.
    WEVT_POLL_SENT = 450,
    /// The running download has asked for a part and waits for it: at its start, and as its parts come while no
    /// percent says so. a: document key. The GUI says that the download waits for the service while the part is late.
    WEVT_DOWNLOAD_PART_ASKED = 451,
    /// A search of a forum's topics by title (WCMD_TOPIC_SEARCH) that the service refused or did not answer. a: the
    /// forum, rc: the ApiResult, API_ERR_TRANSPORT without an answer; text: the query as sent.
    WEVT_TOPIC_SEARCH_FAILED = 452,

    /// Where an edit of a message stands, for its bubble: a: dialog, b: the message id, rc: EditStage; data while it
    /// waits: a CVChatMsg with the new text and its entities as the service will have them.
    WEVT_EDIT_SHOWN = 455,

    /// Keeps on disk what the composer holds for chat a, a moment after typing stopped, until its draft is kept; b: 0
    /// when the chat's text was sent, and what was kept goes. Long text: the text with its markup.
    WCMD_KEEP_TYPED = 467,

    /// The account's own number was not shared with a chat as a contact, which a bot's button asked for. a: the chat,
    /// rc, text: the error; rc API_ERR_TRANSPORT without an answer, API_ERR_BAD_ARG when the account has no number.
    WEVT_PHONE_SHARE_FAILED = 470,
};

/// Codes run from 0 to one below this.
inline constexpr int32_t worker_code_count = 471;
