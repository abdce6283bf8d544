#include "worker/protocol/records/translation.h"

#include "worker/protocol/chat_message.h"
#include "worker/protocol/message.h"

void Translate::write(WorkerMsg& command) const {
    command.a = chat;
    command.data = attach(TranslateRequest(request));
}

Translations Translations::read(WorkerMsg& event) {
    return {.chat = event.a,
            .tag = event.b,
            .rc = event.rc,
            .error = std::string(event.text.view()),
            .set = event.data.take<TranslationSet>()};
}

void HideTranslationOffer::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = hidden ? 1 : 0;
}
