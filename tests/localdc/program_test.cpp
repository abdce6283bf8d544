// The program from outside, as another client meets it: it starts it, reads the files that it writes for clients,
// makes a key by the Diffie-Hellman exchange in each transport, and calls with that key.

#include "framings.h"
#include "handshake.h"

#include "localdc/codec/codec.h"
#include "support/local_service/local_service_program.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace localdc {
namespace {

using namespace framings;

// A file that cannot be opened reads as an empty string, not as an error. For service.conf the
// failure then shows as port 0.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

/// The port of a data centre in service.conf, whose lines are `dcN=127.0.0.1:PORT`.
uint16_t port_in(const std::string& conf, int dc) {
    // The "=" belongs to the key, so a search for data centre 1 does not stop at a line for data
    // centre 10.
    const std::string key = "dc" + std::to_string(dc) + "=127.0.0.1:";
    const size_t at = conf.find(key);
    return at == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(conf.substr(at + key.size())));
}

// Gives the body of a gzip_packed object whose bytes are a zlib stream, the format that compress()
// writes, and not a gzip one.
std::string zlib_packed(const Json& request) {
    const std::string bytes = Writer().value(request).bytes();
    uLongf size = compressBound(bytes.size());
    std::string packed(size, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                       bytes.size()),
              Z_OK);
    // compress() has put the true length in size, which was the upper bound until then. Without
    // the cut, unused zero bytes would follow the stream.
    packed.resize(size);
    return Writer().int32(gzip_packed_id).string(packed).bytes();
}

TEST(Program, TakesAClientFromOutsideInEachTransport) {
    // The process id keeps runs at the same time apart, and the removal clears what an earlier
    // process with the same id may have left.
    const std::string directory = testing::TempDir() + "localdc_outside_" + std::to_string(getpid());
    std::filesystem::remove_all(directory);
    {
        // The inner block ends the life of the program before its directory is removed.
        LocalServiceProgram program(directory);
        ASSERT_THAT(program.greeting(), testing::StartsWith("ready"));
        const std::string conf = file_text(directory + "/service.conf");
        const PublicKey rsa = PublicKey::from_pem(file_text(directory + "/public.pem"));
        const uint16_t port = port_in(conf, default_dc);
        ASSERT_NE(port, 0);

        // The framing is a factory and not an object, since each client takes over a framing of
        // its own.
        struct Way {
            std::string_view name;
            std::function<std::unique_ptr<Framing>()> framing;
            bool obfuscated;
        };
        // Full framing comes once, with the flag false; the other three come with both values of
        // it.
        const Way ways[] = {
            {"abridged", [] { return std::make_unique<Abridged>(); }, false},
            {"intermediate", [] { return std::make_unique<Framing>(); }, false},
            {"padded intermediate", [] { return std::make_unique<PaddedIntermediate>(); }, false},
            {"full", [] { return std::make_unique<Full>(); }, false},
            {"obfuscated abridged", [] { return std::make_unique<Abridged>(); }, true},
            {"obfuscated intermediate", [] { return std::make_unique<Framing>(); }, true},
            {"obfuscated padded intermediate", [] { return std::make_unique<PaddedIntermediate>(); }, true},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            // The client starts with an empty key, as the exchange itself runs unencrypted. Only
            // use_key() lets it make encrypted calls.
            Client client(port, AuthKey{}, public_schema(), way.framing(), way.obfuscated);
            uint64_t salt = 0;
            std::string key = make_key(client, rsa, default_dc, salt);
            client.use_key(std::move(key), salt);
            const Json config = client.call(
                make("invokeWithLayer", {{"layer", public_layer},
                                         {"query", make("initConnection", {{"api_id", api_id},
                                                                           {"device_model", "Outside"},
                                                                           {"system_version", "1"},
                                                                           {"app_version", "1"},
                                                                           {"system_lang_code", "en"},
                                                                           {"lang_code", "en"},
                                                                           {"query", make("help.getConfig")}})}}));
            ASSERT_EQ(name_of(config), "config") << describe(config);
            EXPECT_EQ(config["this_dc"], default_dc);
            // The ports told over the wire must be those in the file; a data centre missing from
            // the file would compare with 0.
            for (const Json& option : config["dc_options"])
                EXPECT_EQ(option["port"], port_in(conf, option["id"]));
            // A request packed as one common library packs it, with a zlib stream.
            client.send(client.message(zlib_packed(make("help.getNearestDc"))));
            EXPECT_EQ(name_of(client.receive()["result"]), "nearestDc");
            // The new key works but no user has logged in with it, so a method that needs an
            // account is refused.
            EXPECT_EQ(client.error_of(make("updates.getState")), "AUTH_KEY_UNREGISTERED");
        }
    }
    std::filesystem::remove_all(directory);
}

} // namespace
} // namespace localdc
