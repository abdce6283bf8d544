#pragma once

#include "localdc/mtproto/endpoint.h"
#include "localdc/world/world.h"

namespace localdc {

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Key, bytes, dc, salt, future_salts, salt_since, previous_salt,
                                                expires_at, perm_key_id)

/// Replaces a file in one step, readable by its owner alone, making its directory if need be.
void write_file(const std::string& path, std::string_view contents);

/// The directory in which a server outlives its process. With an empty name nothing is kept.
class Store {
public:
    explicit Store(std::string directory);

    bool is_lasting() const { return !m_directory.empty(); }

    /// The kept key pair, or a new one.
    RsaKey rsa_key() const;
    /// The kept ports, or zeros.
    Ports ports() const;
    /// Returns false when nothing was saved yet. `extras` gets what `save` was given as such; null from older saves.
    bool load(World& world, Endpoint& endpoint, Json& extras);
    void save(const World& world, const Endpoint& endpoint, const Ports& ports, const Json& extras);

private:
    std::string file_path(Id file) const;

    std::string m_directory;
    Json m_saved;              // between construction and `load`
    std::set<Id> m_kept_files; // a file's contents never change, so each is written once
};

} // namespace localdc
