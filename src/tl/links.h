#pragma once

struct TlMessage;

/// Adds entities for the web and e-mail addresses, mentions, hashtags and bot commands in the message's text, except
/// where it has an entity already.
void tl_find_links(TlMessage& message);
