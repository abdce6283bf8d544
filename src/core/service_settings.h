#pragma once

// Where the service is and who we are to it, from "service.conf"; docs/settings.md describes the file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view service_settings_path = "ENVARC:service.conf";
inline constexpr int data_centre_count = 5;
inline constexpr uint16_t https_port = 443;

struct Endpoint {
    std::string host;
    uint16_t port = https_port;

    bool operator==(const Endpoint&) const = default;
};

/// Reads "host" or "host:port".
std::optional<Endpoint> parse_endpoint(std::string_view text);

struct ServiceSettings {
    /// Without these two nothing may connect anywhere.
    int32_t api_id = 0;
    std::string api_hash;

    std::array<Endpoint, data_centre_count> data_centres; ///< the first is number 1
    std::string rsa_key_pem;                              ///< PKCS#1
    std::string ca_file;                                  ///< a program path; empty for the host's authorities

    std::vector<std::string> link_hosts; ///< never empty; links that we make use the first
    std::string map_host;
    Endpoint place_host;
    Endpoint stripe_host;
    Endpoint smartglocal_host;
    Endpoint smartglocal_test_host;
    std::string smartglocal_domain; ///< a tokeniser that an invoice names must lie below it

    std::string opener; ///< the program that opens addresses and views files

    bool has_application() const { return api_id > 0 && !api_hash.empty(); }
    const std::string& link_host() const { return link_hosts.front(); }

    /// Nothing unless `number` is 1 to 5 and there is an application to connect as.
    std::optional<Endpoint> data_centre(int number) const;
};

/// The public service, with no application.
ServiceSettings default_service_settings();

struct ServiceSettingsFile {
    ServiceSettings settings;
    std::vector<std::string> problems; ///< a sentence each; with any, the settings have no application
};

/// A missing file gives the defaults. Relative paths in the file start from its folder.
ServiceSettingsFile read_service_settings(std::string_view path = service_settings_path);

/// The settings in force: the defaults, until others are set. They change only while no other thread runs.
const ServiceSettings& service_settings();
void set_service_settings(ServiceSettings settings);
