#pragma once

// The service's own links: a public username or post opens that chat, an invite link asks the worker about the
// invitation, and a private post jumps to its message or into its forum topic.

#include <optional>
#include <span>
#include <string>
#include <string_view>

class Registry;

void register_service_links(Registry& app);

/// The value of `name=` in a URL query, up to "&", "#" or the end; nothing when it is absent or empty.
std::optional<std::string> gui_link_query_param(std::string_view query, std::string_view name);

/// What a link of the service asks for.
struct ServiceLink {
    enum class Kind { invite, private_post, username };
    Kind kind = Kind::username;
    std::string value;   ///< The invite hash, the private post's path ("c/..."), or the username.
    int32_t post = 0;    ///< Of a username link.
    int32_t comment = 0; ///< A comment on that post, in its discussion.
};

/// Reads `link` against the service's link hosts. Nothing for a link that belongs to the browser.
std::optional<ServiceLink> gui_parse_service_link(std::string_view link, std::span<const std::string> hosts);
