#include "crypto/master_key.h"

#include "crypto/aes_ige.h"
#include "crypto/guarded_file.h"
#include "crypto/sha256.h"
#include "platform/system/clock.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr std::string_view key_file_name = "key.bin";
constexpr std::string_view magic = "CVKY";
constexpr uint8_t file_version = 1;
constexpr size_t file_size = 108;

constexpr uint32_t pin_iterations_min = 2'000;
constexpr uint32_t pin_iterations_max = 100'000;

struct KeyFile {
    bool has_pin = false;
    uint32_t iterations = 1;
    std::array<uint8_t, 32> salt{};
    std::array<uint8_t, 64> wrapped_key{};
};

struct KeyState {
    KeyFile file;
    std::optional<MasterKey> key; ///< Present once it is loaded.
    /// A second copy behind a PIN that differs from the first: one of them was damaged, and only the PIN tells which.
    std::optional<KeyFile> other_copy;
};

/// The state is read and replaced as a whole, so that the GUI never sees half a key and never waits for a derivation.
class SharedKeyState {
public:
    KeyState get() const {
        const std::lock_guard lock(m_mutex);
        return m_state;
    }

    void set(const KeyState& state) {
        const std::lock_guard lock(m_mutex);
        m_state = state;
    }

private:
    mutable std::mutex m_mutex;
    KeyState m_state;
};

SharedKeyState key_state;

Bytes serialise(const KeyFile& file) {
    Bytes image = to_bytes(bytes_of(magic));
    append_be(image, file_version);
    append_be<uint8_t>(image, file.has_pin);
    append_be<uint16_t>(image, 0);
    append_be(image, file.iterations);
    append(image, file.salt);
    append(image, file.wrapped_key);
    return image;
}

FileVerdict parse(ByteView image, KeyFile& file) {
    ByteReader reader(image);
    if (image.size() < file_size || text_of(reader.take(magic.size())) != magic)
        return FileVerdict::damaged;
    if (const auto version = reader.be<uint8_t>(); version != file_version)
        return version > file_version ? FileVerdict::foreign : FileVerdict::damaged;

    file.has_pin = reader.be<uint8_t>() != 0;
    reader.be<uint16_t>();
    file.iterations = reader.be<uint32_t>();
    copy_bytes(file.salt, reader.take(file.salt.size()));
    copy_bytes(file.wrapped_key, reader.take(file.wrapped_key.size()));

    // We never write a larger count, and a damaged one could keep us deriving for hours.
    return file.iterations <= pin_iterations_max ? FileVerdict::usable : FileVerdict::damaged;
}

std::optional<IgeKey> store_key_derive(const KeyFile& file, std::string_view pin) {
    const Sha512Digest password = crypto_sha512({file.salt, bytes_of(pin), file.salt});
    const auto derived = crypto_pbkdf2_sha512(password, file.salt, std::max(file.iterations, 1U));
    if (!derived)
        return std::nullopt;
    IgeKey wrapping;
    copy_bytes(wrapping.key, ByteView(*derived).first(wrapping.key.size()));
    copy_bytes(wrapping.iv, ByteView(*derived).last(wrapping.iv.size()));
    return wrapping;
}

/// The key, half of its hash, and zeros: what tells the right PIN from a wrong one.
SecretArray<64> block_to_wrap(const MasterKey& key) {
    const Sha256Digest hash = crypto_sha256(key);
    SecretArray<64> block;
    copy_bytes(block, key);
    copy_bytes(ByteSpan(block).subspan(key.size()), ByteView(hash).first(hash.size() / 2));
    return block;
}

UnlockResult store_key_unwrap(const KeyFile& file, std::string_view pin, MasterKey& key) {
    const auto wrapping = store_key_derive(file, pin);
    if (!wrapping)
        return UnlockResult::failed;
    SecretArray<64> block;
    crypto_aes_ige_decrypt(file.wrapped_key, block, wrapping->key, wrapping->iv);
    copy_bytes(key, ByteView(block).first(key.size()));
    return equal_in_constant_time(block, block_to_wrap(key)) ? UnlockResult::unlocked : UnlockResult::wrong_pin;
}

/// The number of iterations that takes about 2.5 seconds on this machine.
uint32_t calibrate_iterations() {
    constexpr Duration wanted_time = 2500ms;
    constexpr Duration long_enough_to_measure = 300ms;
    constexpr uint32_t first_trial = 500;
    constexpr uint32_t last_trial = 128'000;
    const Bytes salt(32, 0x5A);

    for (uint32_t iterations = first_trial;; iterations *= 4) {
        const Duration start = GetUpTime();
        if (!crypto_pbkdf2_sha512(bytes_of("x"), salt, iterations))
            return pin_iterations_min;
        const Duration elapsed = std::max(GetUpTime() - start, Duration(1));
        if (elapsed >= long_enough_to_measure || iterations == last_trial) {
            const int64_t count = iterations * wanted_time / elapsed;
            return static_cast<uint32_t>(std::clamp<int64_t>(count, pin_iterations_min, pin_iterations_max));
        }
    }
}

/// The state changes only once the file is safely on disk.
bool store_key_write(const MasterKey& key, std::string_view pin) {
    KeyFile file{.has_pin = !pin.empty(), .iterations = pin.empty() ? 1 : calibrate_iterations()};
    const auto wrapping = cv_random(file.salt) ? store_key_derive(file, pin) : std::nullopt;
    if (!wrapping)
        return false;
    crypto_aes_ige_encrypt(block_to_wrap(key), file.wrapped_key, wrapping->key, wrapping->iv);
    if (!guarded_file_write(key_file_name, serialise(file)))
        return false;
    key_state.set({file, key});
    return true;
}

/// Without a PIN the key itself shows whether a file is whole; behind one, only its form.
bool is_whole(ByteView image) {
    KeyFile file;
    MasterKey key;
    return parse(image, file) == FileVerdict::usable
           && (file.has_pin || store_key_unwrap(file, {}, key) == UnlockResult::unlocked);
}

std::optional<KeyFile> other_copy_of(const KeyFile& file) {
    const std::optional<Bytes> image = guarded_file_second_copy(key_file_name, file_size);
    KeyFile other;
    if (!image || parse(*image, other) != FileVerdict::usable || !other.has_pin || serialise(other) == serialise(file))
        return std::nullopt;
    return other;
}

} // namespace

KeyOpenResult store_key_open() {
    KeyState state;
    bool derivation_failed = false;
    const auto judge = [&](ByteView image) {
        if (const FileVerdict parsed = parse(image, state.file); parsed != FileVerdict::usable || state.file.has_pin)
            return parsed;
        MasterKey key;
        const UnlockResult unwrapped = store_key_unwrap(state.file, {}, key);
        derivation_failed = unwrapped == UnlockResult::failed;
        if (unwrapped != UnlockResult::unlocked)
            return derivation_failed ? FileVerdict::foreign : FileVerdict::damaged;
        state.key = key;
        return FileVerdict::usable;
    };
    const FileVerdict verdict = guarded_file_read(key_file_name, file_size, judge, is_whole);

    if (verdict == FileVerdict::foreign)
        return derivation_failed ? KeyOpenResult::failed : KeyOpenResult::unreadable;
    if (verdict == FileVerdict::damaged)
        return store_key_reset() ? KeyOpenResult::loaded : KeyOpenResult::failed;
    if (state.file.has_pin)
        state.other_copy = other_copy_of(state.file);
    key_state.set(state);
    return state.key ? KeyOpenResult::loaded : KeyOpenResult::locked;
}

bool store_pin_is_set() {
    return key_state.get().file.has_pin;
}

bool store_key_loaded() {
    return store_master_key().has_value();
}

bool store_seal_enabled() {
    const KeyState state = key_state.get();
    return state.key && state.file.has_pin;
}

UnlockResult store_unlock(std::string_view pin) {
    KeyState state = key_state.get();
    if (!state.file.has_pin)
        return state.key ? UnlockResult::unlocked : UnlockResult::failed;

    MasterKey key;
    UnlockResult unwrapped = store_key_unwrap(state.file, pin, key);
    if (unwrapped == UnlockResult::wrong_pin && state.other_copy && !state.key) {
        // The PIN may be right, and this copy the damaged one.
        unwrapped = store_key_unwrap(*state.other_copy, pin, key);
        if (unwrapped == UnlockResult::unlocked && guarded_file_write(key_file_name, serialise(*state.other_copy)))
            state.file = *state.other_copy;
    }
    if (unwrapped != UnlockResult::unlocked)
        return unwrapped;
    if (state.key && !equal_in_constant_time(*state.key, key))
        return UnlockResult::wrong_pin;
    key_state.set({state.file, key, {}});
    return UnlockResult::unlocked;
}

bool store_set_pin(std::string_view pin) {
    const auto key = store_master_key();
    return key && store_key_write(*key, pin);
}

bool store_key_reset() {
    MasterKey key;
    return cv_random(key) && store_key_write(key, {});
}

void store_key_close() {
    key_state.set({});
}

std::optional<MasterKey> store_master_key() {
    return key_state.get().key;
}
