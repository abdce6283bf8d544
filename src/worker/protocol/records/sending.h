#pragma once

// Sending messages: text, files, stickers, forwards, and the options that hold for the next sends.

#include "base/flags.h"
#include "core/time.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"
#include "worker/protocol/sending.h"
#include "worker/protocol/stickers.h"

#include <memory>
#include <string>
#include <vector>

/// A text with its markup, as the compose bar writes it, as a reply where `reply_to` names a message. It goes through
/// the outbox (WEVT_OUTBOX_MESSAGE).
struct SendText {
    static constexpr SeamBinding binding{WCMD_SEND_MESSAGE};

    DialogIndex chat = no_dialog;
    int32_t reply_to = 0; ///< 0 for none.
    std::string text;

    static constexpr SeamFields fields{in_a(&SendText::chat), in_b(&SendText::reply_to), in_long_text(&SendText::text)};
};

/// Gives a message a new text with its markup. -> EditFailed when it fails.
struct EditText {
    static constexpr SeamBinding binding{WCMD_EDIT_MESSAGE};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::string text;

    static constexpr SeamFields fields{in_a(&EditText::chat), in_b(&EditText::message), in_long_text(&EditText::text)};
};

/// An edit was refused, or got no answer: the message keeps its text.
struct EditFailed {
    static constexpr SeamBinding binding{WEVT_EDIT_FAILED};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    /// The result, `API_ERR_NOT_SENT` when the request never left; 0 from a sender that does not tell it.
    int32_t rc = 0;
    std::string error; ///< Empty when the service did not answer.

    static constexpr SeamFields fields{in_a(&EditFailed::chat), in_b(&EditFailed::message), in_rc(&EditFailed::rc),
                                       in_text(&EditFailed::error)};
};

/// Where an edit stands: it waits for the service from the moment it is kept until the service has answered it, or it
/// is let go without an answer.
enum class EditStage : uint8_t {
    waits = 0,    ///< Shown with its new text and the clock of a waiting message.
    made = 1,     ///< The service has the new text.
    not_made = 2, ///< Refused, never sent, or let go without an answer: the message keeps what the service had.
};

/// An edit that waits, or its end.
struct EditShown {
    static constexpr SeamBinding binding{WEVT_EDIT_SHOWN};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    EditStage stage = EditStage::waits;
    std::unique_ptr<CVChatMsg> shown; ///< While it waits: its text and entities; the rest is not filled.

    static constexpr SeamFields fields{in_a(&EditShown::chat), in_b(&EditShown::message), in_rc(&EditShown::stage),
                                       attached(&EditShown::shown)};
};

/// A part of a message's text as it is shown, which a reply quotes.
struct ReplyQuote {
    size_t offset = 0; ///< In bytes of the shown text.
    std::string text;  ///< Empty for no quote.
};

/// Tells the worker the quote of the next reply, which it keeps until the next of these; one without a quote (or
/// without a message) forgets it.
struct QuoteReply {
    static constexpr SeamBinding binding{WCMD_QUOTE_REPLY};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    ReplyQuote quote;

    void write(WorkerMsg& command) const;
};

/// Forwards one message to another chat.
struct ForwardMessage {
    static constexpr SeamBinding binding{WCMD_FORWARD};

    DialogIndex source = no_dialog;
    int32_t message = 0;
    DialogIndex target = no_dialog;

    static constexpr SeamFields fields{in_a(&ForwardMessage::source), in_b(&ForwardMessage::message),
                                       in_words(&ForwardMessage::target)};
};

/// Forwards several messages of a chat to another.
struct ForwardListed {
    static constexpr SeamBinding binding{WCMD_FORWARD_LISTED};

    DialogIndex source = no_dialog;
    DialogIndex target = no_dialog;
    std::vector<int32_t> ids;

    void write(WorkerMsg& command) const;
};

/// Forwards messages of one chat to several. -> ForwardDone.
struct ForwardMessages {
    static constexpr SeamBinding binding{WCMD_FORWARD_BLOCK};

    ForwardRequest request;

    static constexpr SeamFields fields{attached(&ForwardMessages::request)};
};

/// Why the forward to one of several chats failed; the ForwardDone that ends the forward follows.
struct ForwardFailed {
    static constexpr SeamBinding binding{WEVT_FORWARD_FAILED};

    DialogIndex chat = no_dialog;
    int32_t rc = 0; ///< API_ERR_TRANSPORT without an answer.
    std::string error;

    static constexpr SeamFields fields{in_a(&ForwardFailed::chat), in_rc(&ForwardFailed::rc),
                                       in_text(&ForwardFailed::error)};
};

/// How a forward to several chats ended.
struct ForwardDone {
    static constexpr SeamBinding binding{WEVT_FORWARD_DONE};

    int32_t failed = 0; ///< The number of chats that got nothing.

    static constexpr SeamFields fields{in_a(&ForwardDone::failed)};
};

/// How the following sends go, until the next of these: without a sound, or scheduled.
struct SetSendOptions {
    static constexpr SeamBinding binding{WCMD_SET_SEND_OPTIONS};

    bool silent = false;
    UnixTime schedule_date = 0; ///< 0 for at once.

    static constexpr SeamFields fields{in_a(&SetSendOptions::silent), in_b(&SetSendOptions::schedule_date)};
};

/// Tells the chat that the account is typing, or has stopped.
struct SetTyping {
    static constexpr SeamBinding binding{WCMD_SET_TYPING};

    DialogIndex chat = no_dialog;
    bool typing = false;

    static constexpr SeamFields fields{in_a(&SetTyping::chat), in_b(&SetTyping::typing)};
};

/// Sends a sticker or a GIF of the worker's document table. -> StickerFailed when it fails.
struct SendSticker {
    static constexpr SeamBinding binding{WCMD_SEND_STICKER};

    DialogIndex chat = no_dialog;
    int32_t reply_to = 0;
    DocHandle sticker;

    static constexpr SeamFields fields{in_a(&SendSticker::chat), in_b(&SendSticker::reply_to),
                                       attached(&SendSticker::sticker)};
};

/// Sending a sticker or GIF failed.
struct StickerFailed {
    static constexpr SeamBinding binding{WEVT_STICKER_FAILED};

    DialogIndex chat = no_dialog;
    bool is_gif = false; ///< The handle had a width.
    int32_t rc = 0;
    std::string error;

    static constexpr SeamFields fields{in_a(&StickerFailed::chat), in_b(&StickerFailed::is_gif),
                                       in_rc(&StickerFailed::rc), in_text(&StickerFailed::error)};
};

/// Sends the account's own phone number as a contact. -> PhoneShareFailed when it fails.
struct SharePhone {
    static constexpr SeamBinding binding{WCMD_SHARE_PHONE};

    DialogIndex chat = no_dialog;
    int32_t reply_to = 0;

    static constexpr SeamFields fields{in_a(&SharePhone::chat), in_b(&SharePhone::reply_to)};
};

/// The account's own number did not reach the chat.
struct PhoneShareFailed {
    static constexpr SeamBinding binding{WEVT_PHONE_SHARE_FAILED};

    DialogIndex chat = no_dialog;
    int32_t rc = 0;
    std::string error;

    static constexpr SeamFields fields{in_a(&PhoneShareFailed::chat), in_rc(&PhoneShareFailed::rc),
                                       in_text(&PhoneShareFailed::error)};
};

/// Sends one file, with a caption with its markup. -> SendProgress.
struct SendFile {
    static constexpr SeamBinding binding{WCMD_SEND_FILE};

    DialogIndex chat = no_dialog;
    Flags<SendFileFlag> flags;
    int32_t reply_to = 0;
    std::string path;
    std::string caption; ///< Empty for none.

    void write(WorkerMsg& command) const;
};

/// Sends up to `AlbumRequest::most_files` pictures as one album. Of the flags only `caption_above` and
/// `large_pictures` count. -> SendProgress.
struct SendAlbum {
    static constexpr SeamBinding binding{WCMD_SEND_ALBUM};

    DialogIndex chat = no_dialog;
    Flags<SendFileFlag> flags;
    int32_t reply_to = 0;
    AlbumRequest album;

    void write(WorkerMsg& command) const;
};

/// How far an upload into a chat has come.
struct SendProgress {
    static constexpr SeamBinding binding{WEVT_PROGRESS};

    DialogIndex chat = no_dialog; ///< Or `profile_photo_transfer`.
    int32_t percent = 0;          ///< Or `transfer_done` or `transfer_failed`.
    ProgressSource source = ProgressSource::upload;

    bool ended() const { return percent == transfer_done || percent == transfer_failed; }

    static constexpr SeamFields fields{in_a(&SendProgress::chat), in_b(&SendProgress::percent),
                                       in_rc(&SendProgress::source)};
};

/// Sending a place failed.
struct LocationFailed {
    static constexpr SeamBinding binding{WEVT_LOCATION_FAILED};

    DialogIndex chat = no_dialog;
    int32_t rc = 0;
    std::string error;

    static constexpr SeamFields fields{in_a(&LocationFailed::chat), in_rc(&LocationFailed::rc),
                                       in_text(&LocationFailed::error)};
};
