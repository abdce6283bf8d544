#pragma once

#include "base/format.h"
#include "core/emoji.h"
#include "core/text_encoding.h"
#include "localdc/world/world.h"
#include "support/worker/worker_test.h"
#include "worker/protocol/chat_message.h"

using localdc::Json;
using localdc::make;
using testing::ElementsAre;
using testing::HasSubstr;

/// Robin's worker. Sam acts from another device.
class MessagesTest : public WorkerTest {
protected:
    static constexpr localdc::Id robin = localdc::first_account.id;
    static constexpr localdc::Id sam = localdc::second_account.id;
    static constexpr localdc::Id noor = localdc::password_account.id;

    explicit MessagesTest(localdc::Population population = localdc::Population::accounts,
                          ManualClock::Pace pace = ManualClock::Pace::running)
        : WorkerTest({.population = population}, pace) {
        txt_emoji_load();
    }

    /// Logs in with a chat with Sam, whose one message has the id 1.
    void meet_sam() {
        server.world()->send_text(sam, robin, "Hello");
        log_in();
        chat = dialog_of(sam);
        settle();
        forget_events();
    }

    void open(std::string_view name) {
        if (!worker_port)
            log_in();
        const localdc::Id peer = server.world()->named(name);
        chat = dialog_of(peer);
        settle();
        forget_events();
    }

    std::vector<CVChatMsg> take_messages(WorkerCode code = WEVT_HISTORY_MSG) {
        std::vector<CVChatMsg> messages;
        for (const Event& event : take_all(code))
            messages.push_back(event.record<CVChatMsg>());
        return messages;
    }

    CVChatMsg await_message(WorkerCode code = WEVT_HISTORY_MSG) { return await(code).record<CVChatMsg>(); }

    std::vector<CVChatMsg> history() {
        settle();
        forget_events();
        send(WCMD_GET_HISTORY, chat);
        return take_messages();
    }

    /// The chat as Sam's own client shows it. Robin's worker has ended then.
    std::vector<CVChatMsg> history_seen_by_sam() {
        settle();
        stop_worker();
        log_in(sam);
        chat = dialog_of(robin);
        return history();
    }

    Json as_sam(std::string_view method, Json fields) {
        fields["peer"] = server.world()->input_peer(robin);
        return server.call_as(sam, make(method, std::move(fields)));
    }

    DialogIndex chat = no_dialog;
};
