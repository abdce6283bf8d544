/*
 * Keeps a server's state in a directory: the key pair, one file with ports, keys, extras and
 * world, and one file for the contents of each world file. Construction reads the state, so that
 * key and ports can be asked for before `load` hands the rest to the world and the endpoint.
 * Without a directory, nothing is read or written.
 */
#include "localdc/store.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace localdc {

namespace {

namespace fs = std::filesystem;

constexpr const char* key_file = "/private.pem";
constexpr const char* state_file = "/state.cbor"; // not JSON text, which cannot hold raw bytes

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void write_cbor(const std::string& path, const Json& value) {
    std::string bytes;
    Json::to_cbor(value, bytes);
    write_file(path, bytes);
}

} // namespace

void write_file(const std::string& path, std::string_view contents) {
    fs::create_directories(fs::path(path).parent_path());
    const std::string unfinished = path + ".part";
    std::ofstream file(unfinished, std::ios::binary);
    // Restricted while still empty, so that a private key is at no time readable by others.
    if (file)
        fs::permissions(unfinished, fs::perms::owner_read | fs::perms::owner_write);
    if (!(file << contents).flush())
        throw std::runtime_error("cannot write " + path);
    // Until here the old file is untouched, so a failed write leaves it whole.
    fs::rename(unfinished, path);
}

Store::Store(std::string directory) : m_directory(std::move(directory)) {
    if (is_lasting() && fs::exists(m_directory + state_file))
        m_saved = Json::from_cbor(read_file(m_directory + state_file));
}

RsaKey Store::rsa_key() const {
    if (!is_lasting())
        return RsaKey::from_pem(throwaway_key_pem);
    if (!fs::exists(m_directory + key_file))
        write_file(m_directory + key_file, RsaKey::generate().private_pem());
    return RsaKey::from_pem(read_file(m_directory + key_file));
}

Ports Store::ports() const {
    return m_saved.is_null() ? Ports{} : m_saved.at("ports").get<Ports>();
}

bool Store::load(World& world, Endpoint& endpoint, Json& extras) {
    if (m_saved.is_null())
        return false;
    // Frees the saved copy; a second `load` would return false.
    const Json saved = std::exchange(m_saved, nullptr);
    extras = saved.value("extras", Json());
    world_from_json(world, saved.at("world"));
    for (const Json& key : saved.at("keys"))
        endpoint.add_key(key.get<Key>());
    for (auto& [id, file] : world.files) {
        // The contents are not in the state itself, only in their own files.
        Json::from_cbor(read_file(file_path(id))).get_to(file.contents);
        m_kept_files.insert(id);
    }
    return true;
}

void Store::save(const World& world, const Endpoint& endpoint, const Ports& ports, const Json& extras) {
    if (!is_lasting())
        return;
    for (const auto& [id, file] : world.files) {
        if (!m_kept_files.contains(id))
            write_cbor(file_path(id), file.contents);
        m_kept_files.insert(id);
    }
    Json state = {{"ports", ports}, {"keys", endpoint.keys()}, {"extras", extras}};
    state["world"] = world_to_json(world);
    // Written after the contents, so a state on disk does not name a file that has yet to be
    // written.
    write_cbor(m_directory + state_file, state);
}

std::string Store::file_path(Id file) const {
    return m_directory + "/files/" + std::to_string(file) + ".cbor";
}

} // namespace localdc
