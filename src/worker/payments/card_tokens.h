#pragma once

// Trading a card for a token at its processor, so that the messaging service never sees the card.

#include "core/service_settings.h"
#include "worker/protocol/payments.h"

struct CardToken {
    CardTokenSource source = CardTokenSource::transport;
    std::string error{}; ///< Empty after a success.
    SecretText text{};   ///< The credentials as JSON, a line feed, and "brand *1234".
};

/// Blocks until the processor has answered.
CardToken worker_tokenize_card(const CardTokenRequest& card);

/// The server that the form names, if it lies in the processor's own domain; else the one of the settings.
Endpoint worker_smart_glocal_server(const CardProcessor& processor);
