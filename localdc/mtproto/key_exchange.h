#pragma once

#include "localdc/codec/json.h"
#include "localdc/faults.h"
#include "localdc/mtproto/crypto.h"

#include <optional>

namespace localdc {

class Journal;

/// An authorisation key, and the salts of its sessions. `salt` is the current one, valid from `salt_since` (0 until
/// the key is first used) for a salt period; `future_salts` follow it, one period each, and `previous_salt` stays
/// valid for a while after its period has ended. A temporary key ends at `expires_at`; once bound, it stands for the
/// permanent key `perm_key_id` and its login.
struct Key {
    std::string bytes;
    int dc = 0;
    uint64_t salt = 0;
    std::vector<uint64_t> future_salts = {};
    int32_t salt_since = 0;
    uint64_t previous_salt = 0;
    int32_t expires_at = 0; ///< 0 for a permanent key
    uint64_t perm_key_id = 0;

    bool is_temporary() const { return expires_at != 0; }

    uint64_t id() const { return long_at(sha1(bytes).substr(12)); }
};

/// The server's side of one Diffie-Hellman exchange.
class KeyExchange {
public:
    KeyExchange(const RsaKey& rsa, const Faults& faults, Journal& journal, int dc)
        : m_rsa(rsa), m_faults(faults), m_journal(journal), m_dc(dc) {}

    /// Answers an unencrypted request. Throws for one that is wrong or out of turn.
    Json answer(const Json& request, int32_t now);

    /// The new key, once, after the exchange has succeeded.
    std::optional<Key> take_key() { return std::exchange(m_key, std::nullopt); }

private:
    Json offer_factors(const Json& request);
    Json offer_group(const Json& request, int32_t now);
    Json agree(const Json& request);

    Json open_inner_data(std::string_view encrypted) const;
    void check_nonces(const Json& object) const;
    Json with_nonces(std::string_view constructor, Json fields) const;
    IgeKey temporary_key() const;

    const RsaKey& m_rsa;
    const Faults& m_faults;
    Journal& m_journal;
    int m_dc;
    std::string m_nonce;
    std::string m_server_nonce;
    std::string m_new_nonce;
    int32_t m_expires_at = 0; ///< of a temporary key, as its inner data asked
    BigNumber m_p;
    BigNumber m_q;
    BigNumber m_secret;
    std::optional<Key> m_key;
};

} // namespace localdc
