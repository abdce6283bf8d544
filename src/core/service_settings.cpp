/*
 * Builds the service's settings from built-in defaults and a file of "key=value" lines, and holds
 * the copy in force. read_service_settings lays each value from the file over the defaults, then
 * adapts them to a local service, and finally withdraws the application if anything was wrong. Its
 * result takes effect only when handed to set_service_settings. Since data_centre gives nothing
 * without an application, a faulty file yields no data centre to connect to.
 */
#include "core/service_settings.h"

#include "base/ascii.h"
#include "base/format.h"
#include "core/prefs.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

#include <algorithm>

namespace {

// Used unless "rsa_key" names another file.
constexpr std::string_view public_rsa_key = R"(-----BEGIN RSA PUBLIC KEY-----
MIIBCgKCAQEA6LszBcC1LGzyr992NzE0ieY+BSaOW622Aa9Bd4ZHLl+TuFQ4lo4g
5nKaMBwK/BIb9xUfg0Q29/2mgIR6Zr9krM7HjuIcCzFvDtr+L0GQjae9H0pRB2OO
62cECs5HKhT5DZ98K33vmWiLowc621dQuwKWSQKjWf50XYFw42h21P2KXUGyp2y/
+aEyZ+uVgLLQbRA1dEjSDZ2iGRy12Mk5gpYc397aYp438fsJoHIgJ2lgMv5h7WY9
t6N/byY9Nw9p21Og3AoXSL2q/2IJ1WRUhebgAdGVMlV1fkuOQoEzR7EdpqtQD9Cs
5+bfo3Nhmcyvk5ftB0WkJ9z6bNZ7yxrP8wIDAQAB
-----END RSA PUBLIC KEY-----
)";

constexpr size_t largest_key_file = 16384;

/// Overrides the defaults with what one file says, and gathers what is wrong with it.
class SettingsReader {
public:
    // A file that is not there is no problem and leaves the defaults; any other failure to read is
    // one. The reader keeps a view of the path and a reference to the list, so both must outlive
    // it.
    SettingsReader(std::string_view path, std::vector<std::string>& problems) : m_path(path), m_problems(problems) {
        if (!prefs_read_file(m_store, path) && IoErr() != IoError::not_found)
            m_problems.emplace_back("The file cannot be read.");
    }

    // An empty value counts as a missing one here and in the other readers, so "map_host=" keeps
    // the default.
    void read_text(std::string_view key, std::string& text) const {
        if (!value(key).empty())
            text = value(key);
    }

    // A bad address leaves the old endpoint in place, but the complaint makes
    // read_service_settings take the application away.
    void read_endpoint(std::string_view key, Endpoint& endpoint) {
        if (const auto parsed = parse_endpoint(value(key)))
            endpoint = *parsed;
        else if (!value(key).empty())
            complain(key, "must be host or host:port");
    }

    bool has(std::string_view key) const { return !value(key).empty(); }

    // Blank items are dropped: "a, ,b" gives "a" and "b". A value of commas alone keeps the old
    // list, so link_hosts is never emptied, which link_host() relies on.
    void read_list(std::string_view key, std::vector<std::string>& list) const {
        std::vector<std::string> items;
        for (const std::string_view item : split(value(key), ',')) {
            if (!trim(item).empty())
                items.emplace_back(trim(item));
        }
        if (!items.empty())
            list = std::move(items);
    }

    // Leaving out "api_id" is allowed and means no application, without a complaint. A value such
    // as "-5" is complained about, and so is a positive number without a hash.
    void read_application(ServiceSettings& settings) {
        settings.api_id = prefs_get_int(m_store, "api_id", 0);
        settings.api_hash = value("api_hash");
        if (settings.api_id <= 0 && !value("api_id").empty())
            complain("api_id", "must be a positive number");
        if (settings.api_id > 0 && settings.api_hash.empty())
            complain("api_hash", "is missing");
    }

    // An unreadable key file becomes an empty text, which then fails the same test as a file of
    // another format. Only the PEM heading is looked for; the key itself is not parsed here.
    void read_files(ServiceSettings& settings) {
        if (!value("rsa_key").empty()) {
            settings.rsa_key_pem = text_of(read_file(path_of("rsa_key"), largest_key_file).value_or(Bytes{}));
            if (!contains(settings.rsa_key_pem, "-----BEGIN RSA PUBLIC KEY-----"))
                complain("rsa_key", "must name a readable file with an RSA public key (PKCS#1 PEM)");
        }
        if (!value("ca_file").empty()) {
            settings.ca_file = path_of("ca_file");
            if (!file_exists(settings.ca_file))
                complain("ca_file", "names a file that is not there");
        }
    }

private:
    // The view points into m_store, which does not change after the constructor.
    std::string_view value(std::string_view key) const { return prefs_get(m_store, key); }

    // A path that is still relative after program_path is joined to the folder of the settings
    // file, not to the current directory.
    std::string path_of(std::string_view key) const {
        const std::string path = program_path(value(key));
        return path.starts_with('/') ? path : AddPart(PathPart(m_path), path);
    }

    // Makes a whole sentence, such as "dc2 must be host or host:port."
    void complain(std::string_view key, std::string_view complaint) {
        m_problems.push_back(format_text("%s %s.", key, complaint));
    }

    std::string_view m_path;
    std::vector<std::string>& m_problems;
    PrefsStore m_store;
};

bool is_loopback(std::string_view host) {
    const bool is_address = std::ranges::all_of(host, [](char c) { return is_digit(c) || c == '.'; });
    return host == "localhost" || host == "::1" || (is_address && host.starts_with("127."));
}

/// A local service comes with its own stand-ins for the web services, if any: what the file leaves out must not fall
/// back on a public host.
void keep_local(ServiceSettings& settings, const SettingsReader& reader) {
    // One data centre elsewhere is enough to make the service public, so a local setup has to name
    // all five, from "dc1" to "dc5".
    if (!std::ranges::all_of(settings.data_centres, [](const Endpoint& dc) { return is_loopback(dc.host); }))
        return;
    const std::pair<std::string_view, Endpoint*> web_services[] = {
        {"place_host", &settings.place_host},
        {"stripe_host", &settings.stripe_host},
        {"smartglocal_host", &settings.smartglocal_host},
        {"smartglocal_test_host", &settings.smartglocal_test_host},
    };
    // A host that the file does name is kept, even a public one.
    for (const auto& [key, endpoint] : web_services) {
        if (!reader.has(key))
            *endpoint = Endpoint{.host = {}, .port = 0}; // an empty host is never asked
    }
    if (!reader.has("smartglocal_domain"))
        settings.smartglocal_domain = ".localhost";
}

// Built on first use, so it is ready whichever caller comes first.
ServiceSettings& settings_in_force() {
    static ServiceSettings settings = default_service_settings();
    return settings;
}

} // namespace

// Splits at the first colon: "localhost:8443" gives port 8443, and "localhost" alone gives 443.
// Port 0 stands for every bad port, so "host:", "host:0" and "host:70000" are all refused. "::1"
// is refused too, since nothing precedes its first colon.
std::optional<Endpoint> parse_endpoint(std::string_view text) {
    const size_t colon = text.find(':');
    const std::string_view host = text.substr(0, colon);
    const auto port = colon == text.npos ? https_port : parse_integer<uint16_t>(text.substr(colon + 1)).value_or(0);
    const auto is_host_character = [](char c) { return is_alnum(c) || c == '.' || c == '-' || c == '_'; };
    if (host.empty() || port == 0 || !std::ranges::all_of(host, is_host_character))
        return std::nullopt;
    return Endpoint{std::string(host), port};
}

// Numbers start at 1, so 2 gives data_centres[1].
std::optional<Endpoint> ServiceSettings::data_centre(int number) const {
    if (!has_application() || number < 1 || number > data_centre_count)
        return std::nullopt;
    return data_centres[number - 1];
}

// Endpoints given by host alone take https_port from their member default. The fields not named
// here, api_id, api_hash and ca_file, stay zero or empty.
ServiceSettings default_service_settings() {
    return {
        .data_centres =
            {{{"149.154.175.53"}, {"149.154.167.51"}, {"149.154.175.100"}, {"149.154.167.91"}, {"91.108.56.130"}}},
        .rsa_key_pem = std::string(public_rsa_key),
        .link_hosts = {"t.me", "telegram.me", "telegram.dog"},
        .map_host = "maps.google.com",
        .place_host = {"nominatim.openstreetmap.org"},
        .stripe_host = {"api.stripe.com"},
        .smartglocal_host = {"tgb.smart-glocal.com"},
        .smartglocal_test_host = {"tgb-playground.smart-glocal.com"},
        .smartglocal_domain = ".smart-glocal.com",
        .opener = "xdg-open",
    };
}

ServiceSettingsFile read_service_settings(std::string_view path) {
    ServiceSettingsFile file{default_service_settings()};
    ServiceSettings& settings = file.settings;
    SettingsReader reader(path, file.problems);

    reader.read_application(settings);
    for (int number = 1; number <= data_centre_count; ++number)
        reader.read_endpoint(format_text("dc%d", number), settings.data_centres[number - 1]);
    reader.read_files(settings);
    reader.read_list("link_hosts", settings.link_hosts);
    reader.read_text("map_host", settings.map_host);
    reader.read_endpoint("place_host", settings.place_host);
    reader.read_endpoint("stripe_host", settings.stripe_host);
    reader.read_endpoint("smartglocal_host", settings.smartglocal_host);
    reader.read_endpoint("smartglocal_test_host", settings.smartglocal_test_host);
    reader.read_text("smartglocal_domain", settings.smartglocal_domain);
    reader.read_text("opener", settings.opener);
    // Has to follow the reading of the data centres, whose final hosts decide whether the service
    // is local.
    keep_local(settings, reader);

    // A mistyped address must not send the program to the default one.
    if (!file.problems.empty())
        settings.api_id = 0;
    return file;
}

const ServiceSettings& service_settings() {
    return settings_in_force();
}

// The object stays the same and its contents are replaced: references from service_settings() see
// the new values, but views into the old strings must not be kept.
void set_service_settings(ServiceSettings settings) {
    settings_in_force() = std::move(settings);
}
