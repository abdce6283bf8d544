#include "crypto/master_key.h"

#include "base/verify.h"
#include "crypto/aes_ige.h"
#include "crypto/guarded_file.h"
#include "crypto/sha256.h"
#include "platform/system/clock.h"

#include <algorithm>
#include <bit>
#include <mutex>

namespace {

constexpr std::string_view key_file_name = "key.bin";
constexpr std::string_view magic = "CVKY";
/// Version 1 derived the wrapping key with PBKDF2, version 2 with scrypt, whose parameters it keeps.
constexpr uint8_t pbkdf2_version = 1;
constexpr uint8_t file_version = 2;
constexpr size_t pbkdf2_file_size = 108;
constexpr size_t file_size = 116;

constexpr uint32_t pin_iterations_max = 100'000;
/// Without a PIN there is nothing to guess, and a derivation only costs time.
constexpr ScryptCost cost_without_pin{.cost = 2, .block_size = 1, .parallelism = 1};
constexpr uint32_t block_size = 8;
constexpr uint32_t most_passes = 16;

struct KeyFile {
    uint8_t version = file_version;
    bool has_pin = false;
    uint32_t iterations = 1; ///< Of PBKDF2, in version 1.
    ScryptCost cost = cost_without_pin;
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

    /// A state that comes from the key file tells the last word whether a passcode keeps the program's data;
    /// the empty one of a closed key says nothing new.
    void set(const KeyState& state) {
        const std::lock_guard lock(m_mutex);
        m_state = state;
        if (state.key || state.file.has_pin)
            set_last_word_private(state.file.has_pin);
    }

    KeyCost cost() const {
        const std::lock_guard lock(m_mutex);
        return m_cost;
    }

    void set_cost(const KeyCost& cost) {
        const std::lock_guard lock(m_mutex);
        m_cost = cost;
    }

private:
    mutable std::mutex m_mutex;
    KeyState m_state;
    KeyCost m_cost;
};

SharedKeyState key_state;

Bytes serialise(const KeyFile& file) {
    Bytes image = to_bytes(bytes_of(magic));
    append_be(image, file.version);
    append_be<uint8_t>(image, file.has_pin);
    append_be<uint16_t>(image, 0);
    if (file.version == pbkdf2_version) {
        append_be(image, file.iterations);
    } else {
        append_be(image, static_cast<uint32_t>(file.cost.cost));
        append_be(image, file.cost.block_size);
        append_be(image, file.cost.parallelism);
    }
    append(image, file.salt);
    append(image, file.wrapped_key);
    return image;
}

/// We never write more, and a damaged value could keep us deriving for hours or take all memory.
bool is_sane(const ScryptCost& cost) {
    return cost.cost >= 2 && std::has_single_bit(cost.cost) && cost.block_size >= 1 && cost.block_size <= 64
           && cost.parallelism >= 1 && cost.parallelism <= most_passes && cost.memory() <= uint64_t{1} << 30;
}

FileVerdict parse(ByteView image, KeyFile& file) {
    ByteReader reader(image);
    if (image.size() < pbkdf2_file_size || text_of(reader.take(magic.size())) != magic)
        return FileVerdict::damaged;
    file.version = reader.be<uint8_t>();
    if (file.version > file_version)
        return FileVerdict::foreign;
    if (file.version == 0 || (file.version == file_version && image.size() < file_size))
        return FileVerdict::damaged;

    file.has_pin = reader.be<uint8_t>() != 0;
    reader.be<uint16_t>();
    if (file.version == pbkdf2_version) {
        file.iterations = reader.be<uint32_t>();
    } else {
        file.cost.cost = reader.be<uint32_t>();
        file.cost.block_size = reader.be<uint32_t>();
        file.cost.parallelism = reader.be<uint32_t>();
    }
    copy_bytes(file.salt, reader.take(file.salt.size()));
    copy_bytes(file.wrapped_key, reader.take(file.wrapped_key.size()));
    const bool sane = file.version == pbkdf2_version ? file.iterations <= pin_iterations_max : is_sane(file.cost);
    return sane ? FileVerdict::usable : FileVerdict::damaged;
}

std::optional<IgeKey> store_key_derive(const KeyFile& file, std::string_view pin) {
    const Sha512Digest password = crypto_sha512({file.salt, bytes_of(pin), file.salt});
    const auto derived = file.version == pbkdf2_version
                             ? crypto_pbkdf2_sha512(password, file.salt, std::max(file.iterations, 1U))
                             : crypto_scrypt(password, file.salt, file.cost);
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

/// Parameters that take the memory asked for and at least about the time asked for on this machine. Work is measured
/// in processor time, so that a busy machine does not make it look dearer than a guesser with the machine to himself
/// would find it. A guesser also keeps the memory from one guess to the next, and a pass in memory that is already
/// there is what one pass costs him: one pass and two are measured, and the second pass is the price.
ScryptCost calibrate(const KeyCost& wanted) {
    ScryptCost cost{.cost = std::bit_ceil(std::max<uint64_t>(wanted.memory / (128 * block_size), 2)),
                    .block_size = block_size};
    if (wanted.time <= Duration())
        return cost;
    const Bytes salt(32, 0x5A);
    const auto work = [&](uint32_t passes) -> std::optional<Duration> {
        ScryptCost trial = cost;
        trial.parallelism = passes;
        const Duration start = thread_cpu_time();
        if (!crypto_scrypt(bytes_of("x"), salt, trial))
            return std::nullopt;
        return thread_cpu_time() - start;
    };
    const std::optional<Duration> one = work(1);
    const std::optional<Duration> two = one ? work(2) : std::nullopt;
    if (!two || *one <= Duration())
        return cost;
    // Taking the memory costs less than a pass; a measure beyond these bounds is the machine's noise.
    const Duration pass = std::clamp(*two - *one, *one / 2, *one);
    const int64_t passes = (wanted.time.count() + pass.count() - 1) / pass.count();
    cost.parallelism = static_cast<uint32_t>(std::clamp<int64_t>(passes, 1, most_passes));
    return cost;
}

/// The state changes only once the file is safely on disk.
bool store_key_write(const MasterKey& key, std::string_view pin) {
    KeyFile file{.has_pin = !pin.empty(), .cost = pin.empty() ? cost_without_pin : calibrate(key_state.cost())};
    const auto wrapping = cv_random(file.salt) ? store_key_derive(file, pin) : std::nullopt;
    if (!wrapping)
        return false;
    crypto_aes_ige_encrypt(block_to_wrap(key), file.wrapped_key, wrapping->key, wrapping->iv);
    if (!guarded_file_write(key_file_name, serialise(file)))
        return false;
    key_state.set({file, key});
    return true;
}

/// Whether a second copy that differs from the usable file may stay, as the right one where the file's check cannot
/// tell: only one behind a PIN. A copy without one is what a change of PIN that was cut off left, or an older key;
/// beside a file with a PIN it would open the key to anyone.
bool is_whole(ByteView image) {
    KeyFile file;
    return parse(image, file) == FileVerdict::usable && file.has_pin;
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
    } else if (unwrapped == UnlockResult::unlocked && state.other_copy && !state.key) {
        // The file is the right one, and the other copy is what a change of PIN that was cut off left: the PIN
        // before it would still open the key. Should the write fail, the next unlock tries again.
        (void)guarded_file_write(key_file_name, serialise(state.file));
    }
    if (unwrapped != UnlockResult::unlocked)
        return unwrapped;
    if (state.key && !equal_in_constant_time(*state.key, key))
        return UnlockResult::wrong_pin;
    key_state.set({state.file, key, {}});
    // A file of the older form is guessed too cheaply; the PIN is at hand to write it anew. Should that fail, the
    // older file still serves.
    if (state.file.version != file_version)
        (void)store_key_write(key, pin);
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

void store_set_key_cost(const KeyCost& cost) {
    key_state.set_cost(cost);
}

std::optional<SecretArray<32>> store_key_file_mark() {
    const KeyState state = key_state.get();
    if (!state.key && !state.file.has_pin)
        return std::nullopt;
    SecretArray<32> mark;
    copy_bytes(mark, crypto_sha256({bytes_of("tries"), serialise(state.file)}));
    return mark;
}
