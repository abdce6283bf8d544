#pragma once

#include <cstdint>
#include <string_view>

namespace localdc {

/// Users, groups and channels share one space of ids, so an id alone names a peer.
using Id = int64_t;

inline constexpr int dc_count = 5;
inline constexpr int default_dc = 2;

/// The only access hash that the service accepts for a user, channel, photo or document.
constexpr int64_t access_hash_of(Id id) {
    return static_cast<int64_t>((static_cast<uint64_t>(id) ^ 0x5bd1e995a3c59ac3) * 0x9e3779b97f4a7c15);
}

struct Account {
    Id id;
    std::string_view phone;
    std::string_view first_name;
    std::string_view last_name;
    std::string_view username;
};

/// Every world has these three, at home on data centre 2. Any other valid number can sign up.
inline constexpr Account first_account{1001, "+15550100", "Robin", "Hale", "robinhale"};
inline constexpr Account second_account{1002, "+15550101", "Sam", "Okafor", "samokafor"};
inline constexpr Account password_account{1003, "+15550102", "Noor", "Haddad", "noorhaddad"};

/// The service's anti-spam account, which the app configuration names: the recent actions mark what it deleted.
inline constexpr Id antispam_account_id = 1090;

inline constexpr std::string_view login_code = "22222";
inline constexpr std::string_view cloud_password = "corvalen"; ///< of `password_account`
inline constexpr std::string_view email_code = "333333";       ///< every code that would be sent by e-mail

/// The application identity that `service.conf` hands to the client.
inline constexpr int api_id = 1;
inline constexpr std::string_view api_hash = "00000000000000000000000000000001";

} // namespace localdc
