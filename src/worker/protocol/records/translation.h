#pragma once

// Translating messages, or a free text, into another language.

#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"
#include "worker/protocol/translation.h"

#include <memory>
#include <string>

/// Asks for the translations of a chat's messages, or of the request's text. -> Translations with the request's tag.
struct Translate {
    static constexpr SeamBinding binding{WCMD_TRANSLATE};

    DialogIndex chat = no_dialog;
    TranslateRequest request;

    static constexpr SeamFields fields{in_a(&Translate::chat), attached(&Translate::request)};
};

struct Translations {
    static constexpr SeamBinding binding{WEVT_TRANSLATIONS};

    DialogIndex chat = no_dialog;
    int32_t tag = 0; ///< The request's.
    int32_t rc = 0;
    std::string error;
    std::unique_ptr<TranslationSet> set; ///< Null after a failure.

    static constexpr SeamFields fields{in_a(&Translations::chat), in_b(&Translations::tag), in_rc(&Translations::rc),
                                       in_text(&Translations::error), attached(&Translations::set)};
};

/// Hides a chat's offer to translate it, or shows it again. No answer.
struct HideTranslationOffer {
    static constexpr SeamBinding binding{WCMD_TOGGLE_TRANSLATIONS};

    DialogIndex chat = no_dialog;
    bool hidden = false;

    static constexpr SeamFields fields{in_a(&HideTranslationOffer::chat), in_b(&HideTranslationOffer::hidden)};
};

/// The service refused to hide or show the chat's offer to translate it, or did not answer.
struct TranslationOfferNotChanged {
    static constexpr SeamBinding binding{WEVT_TRANSLATION_OFFER_FAILED};

    DialogIndex chat = no_dialog;
    bool hidden = false; ///< As it was asked.
    int32_t rc = 0;      ///< API_ERR_TRANSPORT without an answer.
    std::string error;

    static constexpr SeamFields fields{
        in_a(&TranslationOfferNotChanged::chat), in_b(&TranslationOfferNotChanged::hidden),
        in_rc(&TranslationOfferNotChanged::rc), in_text(&TranslationOfferNotChanged::error)};
};
