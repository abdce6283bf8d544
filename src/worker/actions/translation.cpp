#include "api/translation.h"

#include "api/chat_settings.h"
#include "worker/actions/actions.h"
#include "worker/request.h"
#include "worker/text/received_text.h"

namespace {

ApiValue<Translations> ask_service(DialogIndex dialog, const TranslateRequest& request) {
    if (!worker_connected())
        return API_ERR_BAD_ARG;
    if (request.ids.empty()) {
        const std::string_view text = tl_cut_text(request.text, TranslateRequest::longest_text);
        return api_messages_translate_text(main_connection(), text, request.language);
    }
    return api_messages_translate_text(main_connection(), request_peer(dialog).value_or(RawInputPeer()), request.ids,
                                       request.language);
}

void translate(WorkerMsg& command) {
    TranslateRequest* request = command.data.get<TranslateRequest>();
    if (!request)
        return;
    request->ids.resize(std::min(request->ids.size(), TranslateRequest::most_ids));
    const ApiValue<Translations> texts = ask_service(command.a, *request);
    if (worker_report_failure("translateText", texts))
        return worker_post_event(WEVT_TRANSLATIONS,
                                 {.a = command.a, .b = request->tag, .rc = texts.rc, .text = texts.error});

    TranslationSet set;
    for (const int32_t id : request->ids)
        set.items.push_back({id, nullptr});
    if (request->ids.empty())
        set.items.emplace_back();
    for (size_t index = 0; index < texts.value.size(); ++index)
        wk_hist_translation_item(set, index, texts.value[index]);
    worker_post_event(WEVT_TRANSLATIONS, {.a = command.a, .b = request->tag, .data = attach(std::move(set))});
}

/// A failure is told, as the chat view hid or showed the offer when it was asked.
void toggle_translations(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    const ApiStatus status =
        peer ? ApiStatus(api_messages_toggle_peer_translations(main_connection(), *peer, command.b != 0))
             : ApiStatus(worker_unusable_result());
    if (status.ok())
        return;
    worker_report("warn: togglePeerTranslations fehlgeschlagen");
    worker_post_event(WEVT_TRANSLATION_OFFER_FAILED,
                      {.a = command.a, .b = command.b != 0, .rc = status.rc, .text = status.error});
}

} // namespace

void register_translation(WorkerRegistry& registry) {
    registry.on_command(WCMD_TRANSLATE, translate);
    registry.on_command(WCMD_TOGGLE_TRANSLATIONS, toggle_translations);
}
