/*
 * Checks how the master key is kept in key.bin and its copy, with and without a PIN, and how it
 * seals and opens blobs. Opening either loads the key, creating one if there is no file, or
 * reports it locked until store_unlock() is given the PIN. The key, its cost setting and the count
 * of failed tries are state of the whole process, so the fixture closes the key first and
 * restart() stands in for a new start of the program. Many tests put damaged, cut or half-written
 * files in place, restart, and check that the same key comes back.
 */
#include "crypto/master_key.h"

#include "base/verify.h"
#include "crypto/library.h"
#include "crypto/pin_tries.h"
#include "crypto/sealed_blob.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "support/file_steps/killed_at_step.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

// Made with another implementation: the key 00 01 .. 1f under the PIN "1234", and a text sealed with it.
const Bytes known_key_file =
    *from_hex("43564b5901010000000007d01111111111111111111111111111111111111111111111111111111111111111"
              "270b4d20ad2f6a7bb05c64aa4270903579eba62348cc33dd9686477ff97dc133"
              "bea59200e904055875a28f93533b16e45c23bf72e70a0b86115969a98bcfee1c");
const Bytes known_blob = *from_hex("4356454300000011781bfbc42e9bad29633a8bc0adf34245"
                                   "d974c35607ce7b592a36067687f5c8f4b007474e78599b48348126e18bf10a40");

// 256 KiB, and no time to aim for, so that the many derivations in these tests stay quick.
constexpr KeyCost cheap_cost{.memory = 256 << 10, .time = {}};

class KeyFile : public testing::Test {
protected:
    KeyFile() {
        store_key_close();
        store_set_key_cost(cheap_cost);
    }

    // A file that is missing or cannot be read gives empty bytes, so a comparison with real
    // contents fails and nothing throws.
    static Bytes contents(std::string_view name) { return read_file(name, 1000).value_or(Bytes()); }

    // Forgets everything held in memory about the key, so that what follows rests on the files
    // alone.
    static KeyOpenResult restart() {
        store_key_close();
        return store_key_open();
    }

    // The three scrypt numbers stand big-endian at bytes 8, 12 and 16 of a version 2 file.
    static ScryptCost cost_in(ByteView file) {
        return {.cost = load_be<uint32_t>(file, 8),
                .block_size = load_be<uint32_t>(file, 12),
                .parallelism = load_be<uint32_t>(file, 16)};
    }
};

TEST_F(KeyFile, TheStoredFormatsAreRead) {
    ASSERT_TRUE(write_file("key.bin", known_key_file));
    ASSERT_EQ(store_key_open(), KeyOpenResult::locked);
    // While the key is locked, sealing and opening both fail.
    EXPECT_FALSE(store_unseal(known_blob));
    EXPECT_FALSE(store_seal(known_blob));
    EXPECT_EQ(store_unlock("4321"), UnlockResult::wrong_pin);
    EXPECT_FALSE(store_key_loaded());

    ASSERT_EQ(store_unlock("1234"), UnlockResult::unlocked);
    EXPECT_TRUE(store_seal_enabled());
    EXPECT_EQ(text_of(store_unseal(known_blob).value()), "seventeen letters");
    // Sealing has no random part: the same text under the same key gives the same blob.
    EXPECT_EQ(store_seal(bytes_of("seventeen letters")), known_blob);
    EXPECT_EQ(store_unlock("4321"), UnlockResult::wrong_pin);
    // A wrong PIN after a right one does not take the loaded key away.
    EXPECT_TRUE(store_key_loaded());

    // Once the PIN was entered, the file of the first version, which PBKDF2 protected, is written anew with scrypt.
    const Bytes rewritten = contents("key.bin");
    ASSERT_EQ(rewritten.size(), 116U);
    // Four bytes of mark, then version 2, then 1 for a PIN that is set.
    EXPECT_EQ(to_hex(rewritten).substr(0, 12), "43564b590201");
    EXPECT_EQ(contents("key.bin.copy"), rewritten);
    ASSERT_EQ(restart(), KeyOpenResult::locked);
    EXPECT_EQ(store_unlock("4321"), UnlockResult::wrong_pin);
    ASSERT_EQ(store_unlock("1234"), UnlockResult::unlocked);
    EXPECT_EQ(text_of(store_unseal(known_blob).value()), "seventeen letters");
    // The second unlocking finds version 2 already and leaves the file as it is.
    EXPECT_EQ(contents("key.bin"), rewritten);
}

TEST_F(KeyFile, TheFileKeepsTheCostThatItWasWrittenWith) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    store_set_key_cost({.memory = 1 << 20, .time = {}});
    ASSERT_TRUE(store_set_pin("sesame"));
    // scrypt needs 128 * cost * block size bytes, so 1 MiB with blocks of 8 gives 128 * 8 * 1024
    // and a cost of 1024.
    EXPECT_EQ(cost_in(contents("key.bin")), (ScryptCost{.cost = 1024, .block_size = 8, .parallelism = 1}));

    // The setting applies to files written from now on; the PIN is still checked with the cost of
    // 1024 that the file names.
    store_set_key_cost(cheap_cost);
    ASSERT_EQ(restart(), KeyOpenResult::locked);
    EXPECT_EQ(store_unlock("sesame"), UnlockResult::unlocked);

    // A cost that would derive for hours, or take all memory, is damage; so is one that is no power of two.
    for (const uint32_t damaged : {uint32_t{1} << 31, 1000U, 1U}) {
        Bytes file = contents("key.bin");
        store_be(file, 8, damaged);
        // Both copies are damaged, as a good one would be used instead.
        ASSERT_TRUE(write_file("key.bin", file) && write_file("key.bin.copy", file));
        // With no usable copy left a new key is made, which has no PIN. That is why the loop sets
        // one again for its next round.
        EXPECT_EQ(restart(), KeyOpenResult::loaded) << damaged;
        EXPECT_FALSE(store_pin_is_set());
        ASSERT_TRUE(store_set_pin("sesame"));
    }
}

// The real cost: a guess from the files alone takes at least 64 MiB, and about half a second here.
TEST_F(KeyFile, AFreshPinCostsAGuessAtLeastTheFloor) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    store_set_key_cost(KeyCost{});
    ASSERT_TRUE(store_set_pin("2468"));
    const ScryptCost cost = cost_in(contents("key.bin"));
    EXPECT_GE(cost.memory(), uint64_t{64} << 20);
    EXPECT_GE(cost.parallelism, 1U);
    EXPECT_LE(cost.parallelism, 16U);
}

TEST_F(KeyFile, APinComesAndGoesWhileTheKeyStays) {
    EXPECT_FALSE(store_set_pin("1"));
    // Set to the opposite of what is expected, so that opening a key without a PIN has to clear
    // it.
    set_last_word_private(true); // as at a start
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    EXPECT_FALSE(store_seal_enabled());
    EXPECT_FALSE(last_word_is_private()) << "a failure may say what it was";
    const auto key = store_master_key();

    // Behind the PIN, from the moment it is set, a failure keeps its words to itself; a closed key changes nothing.
    ASSERT_TRUE(store_set_pin("sesame"));
    EXPECT_TRUE(last_word_is_private());
    // Version 2, then 1 for the PIN, then two zero bytes.
    EXPECT_EQ(to_hex(contents("key.bin")).substr(8, 8), "02010000");
    set_last_word_private(false);
    ASSERT_EQ(restart(), KeyOpenResult::locked);
    EXPECT_TRUE(last_word_is_private()) << "known from the file, before the PIN is given";
    ASSERT_EQ(store_unlock("sesame"), UnlockResult::unlocked);
    store_key_close();
    EXPECT_TRUE(last_word_is_private());
    ASSERT_EQ(restart(), KeyOpenResult::locked);
    ASSERT_EQ(store_unlock("sesame"), UnlockResult::unlocked);

    // An empty PIN takes the PIN away and keeps the key.
    ASSERT_TRUE(store_set_pin(""));
    EXPECT_FALSE(last_word_is_private());
    // The PIN byte is 0 and the cost is 2, 1, 1, the least that scrypt allows: without a PIN there
    // is nothing to guess.
    EXPECT_EQ(to_hex(contents("key.bin")).substr(8, 32), "02000000000000020000000100000001");
    ASSERT_EQ(restart(), KeyOpenResult::loaded);
    EXPECT_EQ(store_master_key(), key);

    // An empty text can be sealed too, and opening it gives an empty result, which differs from a
    // failure.
    EXPECT_EQ(store_unseal(store_seal({}).value()), SecretBytes());
    const Bytes blob = store_seal(bytes_of("x")).value();
    EXPECT_TRUE(store_unseal(blob));
    // A reset makes a new key, so whatever the old one sealed is lost.
    ASSERT_TRUE(store_key_reset());
    EXPECT_FALSE(store_unseal(blob));
}

TEST_F(KeyFile, FailedTriesOutliveARestartButNotANewPin) {
    ManualClock clock;
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    ASSERT_TRUE(store_set_pin("1234"));
    store_note_pin_try(false);
    clock.advance(3s);
    store_note_pin_try(false);
    const Duration last = CurrentTime();
    EXPECT_FALSE(text_of(contents("tries.bin")).empty());

    store_key_close();
    // The count belongs to an opened key file; it comes back with the next opening, even while the
    // key is still locked.
    EXPECT_EQ(store_pin_tries().failures, 0); // nothing is known without the key file
    ASSERT_EQ(store_key_open(), KeyOpenResult::locked);
    EXPECT_EQ(store_pin_tries().failures, 2);
    EXPECT_EQ(store_pin_tries().last_failure, last);

    // A clock set back does not make the wait endless.
    clock.set_date(last - 1h);
    // The last failure would now lie an hour ahead, so the present time is reported in its place.
    EXPECT_EQ(store_pin_tries().last_failure, CurrentTime());

    ASSERT_EQ(store_unlock("1234"), UnlockResult::unlocked);
    // Unlocking does not clear the count by itself here; the successful try is reported
    // separately, which also deletes the file.
    store_note_pin_try(true);
    EXPECT_EQ(store_pin_tries().failures, 0);
    EXPECT_FALSE(file_exists("tries.bin"));

    store_note_pin_try(false);
    ASSERT_TRUE(store_set_pin("5678"));
    EXPECT_EQ(store_pin_tries().failures, 0);
}

TEST_F(KeyFile, EveryChangeToABlobIsNoticed) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    const Bytes blob = store_seal(Bytes(40, 7)).value();
    for (size_t i = 0; i < blob.size(); ++i) {
        Bytes changed = blob;
        changed[i] ^= 1;
        EXPECT_FALSE(store_unseal(changed)) << i;
        // Every shorter length is refused as well, down to the empty blob.
        EXPECT_FALSE(store_unseal(ByteView(blob).first(i))) << i;
    }
}

TEST_F(KeyFile, ASaveInterruptedAtAnyStepKeepsTheKey) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    const auto key = store_master_key();
    const Bytes before = contents("key.bin");
    // Saves the same key a second time, so that before and after are two valid files for it and
    // either may win below.
    ASSERT_TRUE(store_set_pin(""));
    const Bytes after = contents("key.bin");
    // A write that stopped after 50 bytes. The garbled file has its full length and only its last
    // byte is wrong, so checking the size alone would accept it.
    const Bytes torn(after.begin(), after.begin() + 50);
    Bytes garbled = after;
    garbled.back() ^= 1;

    using Files = std::vector<std::pair<std::string_view, Bytes>>;
    // The states follow a save: the new file is written under the name ending in .part, the
    // present one steps aside as .old, and the new one takes its name. In the last state only the
    // old file is still good.
    const Files states[] = {
        {{"key.bin", before}, {"key.bin.part", {}}},
        {{"key.bin", before}, {"key.bin.part", torn}},
        {{"key.bin", before}, {"key.bin.part", after}},
        {{"key.bin.old", before}, {"key.bin.part", after}},
        {{"key.bin.old", before}, {"key.bin.part", torn}},
        {{"key.bin.old", before}, {"key.bin", after}},
        {{"key.bin.old", before}, {"key.bin", torn}},
        {{"key.bin.old", before}, {"key.bin", garbled}, {"key.bin.part", garbled}},
    };
    for (const Files& files : states) {
        SCOPED_TRACE(&files - states);
        DeleteFile("key.bin");
        for (const auto& [name, bytes] : files)
            ASSERT_TRUE(write_file(name, bytes));
        EXPECT_EQ(restart(), KeyOpenResult::loaded);
        EXPECT_EQ(store_master_key(), key);
        EXPECT_TRUE(contents("key.bin") == before || contents("key.bin") == after);
        // Leftovers of the interrupted save are cleared away by the next opening.
        EXPECT_FALSE(file_exists("key.bin.part") || file_exists("key.bin.old"));
    }
}

TEST_F(KeyFile, OnlyAHopelessFileIsReplaced) {
    Bytes newer = known_key_file;
    // Byte 4 is the version. A file of an unknown, higher version is reported unreadable and left
    // alone, even with a readable older file beside it, because replacing it would lose a key that
    // may be good.
    newer[4] = 3;
    ASSERT_TRUE(write_file("key.bin", newer) && write_file("key.bin.old", known_key_file));
    EXPECT_EQ(store_key_open(), KeyOpenResult::unreadable);
    EXPECT_EQ(contents("key.bin"), newer);

    // A file cut short and without any other copy cannot be saved, so a new key of version 2 takes
    // its place.
    ASSERT_TRUE(DeleteFile("key.bin.old") && write_file("key.bin", ByteView(known_key_file).first(107)));
    EXPECT_EQ(store_key_open(), KeyOpenResult::loaded);
    EXPECT_EQ(contents("key.bin").size(), 116U);
}

TEST_F(KeyFile, OnlyItsOwnerMayReadIt) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    struct stat status {};
    ASSERT_EQ(stat(host_path("key.bin").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
}

TEST_F(KeyFile, AFailedWriteChangesNothing) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    const auto key = store_master_key();
    const Bytes before = contents("key.bin");
    // A directory that is not empty now stands where the new file would be written. It can be
    // neither opened as a file nor simply deleted, so every save fails at its start.
    ASSERT_TRUE(CreateDir("key.bin.part/in the way"));

    EXPECT_FALSE(store_set_pin("sesame"));
    EXPECT_FALSE(store_key_reset());
    EXPECT_FALSE(store_pin_is_set());
    EXPECT_EQ(store_master_key(), key);
    EXPECT_EQ(contents("key.bin"), before);
}

/// One copy may be damaged in any way; the other serves, and the damaged one is set aside and replaced.
TEST_F(KeyFile, EitherCopyServesAlone) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    const auto key = store_master_key();
    const Bytes whole = contents("key.bin");
    ASSERT_EQ(contents("key.bin.copy"), whole);

    Bytes flipped = whole;
    // One bit is wrong and the length is right, so only a check of the contents can find it.
    flipped[60] ^= 0x04;
    const Bytes cut(whole.begin(), whole.begin() + 30);
    for (const std::string_view damaged : {"key.bin", "key.bin.copy"}) {
        for (const Bytes& damage : {flipped, cut, Bytes()}) {
            SCOPED_TRACE(std::string(damaged) + " with " + std::to_string(damage.size()) + " bytes");
            // Empty damage stands for a copy that is missing altogether.
            ASSERT_TRUE(damage.empty() ? DeleteFile(damaged) : write_file(damaged, damage));
            EXPECT_EQ(restart(), KeyOpenResult::loaded);
            EXPECT_EQ(store_master_key(), key);
            EXPECT_EQ(contents("key.bin"), whole);
            EXPECT_EQ(contents("key.bin.copy"), whole);
            // Only a file that existed can be set aside. It is deleted at the end of the round so
            // that the next one sees its own.
            EXPECT_EQ(file_exists("key.bin.damaged"), !damage.empty());
            DeleteFile("key.bin.damaged");
        }
    }
}

TEST_F(KeyFile, BehindAPinTheCopyThatOpensIsTheRightOne) {
    ASSERT_TRUE(write_file("key.bin", known_key_file));
    ASSERT_EQ(store_key_open(), KeyOpenResult::locked);
    ASSERT_EQ(store_unlock("1234"), UnlockResult::unlocked);
    const Bytes current = contents("key.bin");
    struct Form {
        const Bytes& file;
        // The wrapped key lies further back in the current form than in the first one, hence two
        // positions.
        size_t in_wrapped_key; ///< which only the PIN can check
    };
    for (const Form& form : {Form{known_key_file, 50}, Form{current, 60}}) {
        Bytes flipped = form.file;
        flipped[form.in_wrapped_key] ^= 0x01;
        for (const std::string_view damaged : {"key.bin", "key.bin.copy"}) {
            SCOPED_TRACE(std::string(damaged) + " of version " + std::to_string(form.file[4]));
            ASSERT_TRUE(write_file("key.bin", form.file) && write_file("key.bin.copy", form.file));
            ASSERT_TRUE(write_file(damaged, flipped));
            // The damage is not noticed yet: the key counts as locked, and only the right PIN
            // shows which copy opens.
            ASSERT_EQ(restart(), KeyOpenResult::locked);
            EXPECT_EQ(store_unlock("4321"), UnlockResult::wrong_pin);
            ASSERT_EQ(store_unlock("1234"), UnlockResult::unlocked);
            EXPECT_EQ(text_of(store_unseal(known_blob).value()), "seventeen letters");
            // Once more, to see that the repair was written to the files and did not only happen
            // in memory.
            EXPECT_EQ(restart(), KeyOpenResult::locked);
            EXPECT_EQ(store_unlock("1234"), UnlockResult::unlocked);
            // The first version is written anew, in both copies.
            if (&form.file == &current)
                EXPECT_EQ(contents("key.bin"), current);
            else
                EXPECT_TRUE(contents("key.bin")[4] == 2 && contents("key.bin.copy") == contents("key.bin"));
        }
    }
}

/// Whatever step of setting a PIN a kill or a full disk cuts off, no copy of the key file is left that opens without
/// it once the PIN is set, and a PIN that the user was told is set holds after a restart.
TEST_F(KeyFile, NoCopyOutlivesANewPinWithoutIt) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    const auto key = store_master_key();
    // Byte 5 tells whether a PIN is set. at() throws for a missing file, whose contents are empty,
    // so that cannot pass for a file without a PIN.
    const auto pin_in = [](std::string_view name) { return contents(name).at(5) != 0; };
    // After a kill either outcome is allowed, so the result is compared with itself. Only when
    // store_set_pin() reported success must the key be locked.
    const auto check_restart = [&](bool told_set) {
        const KeyOpenResult opened = restart();
        ASSERT_EQ(opened, told_set ? KeyOpenResult::locked : opened);
        if (opened == KeyOpenResult::locked) {
            EXPECT_TRUE(pin_in("key.bin.copy"));
            ASSERT_EQ(store_unlock("sesame"), UnlockResult::unlocked);
        }
        EXPECT_EQ(store_master_key(), key);
        // Takes the PIN away again, so that the next round starts from the same state.
        ASSERT_TRUE(store_set_pin(""));
        ASSERT_FALSE(pin_in("key.bin") || pin_in("key.bin.copy"));
    };

    bool killed = true;
    // Kills the save one step later each round, until it runs to its end before the step is
    // reached.
    for (int step = 0; killed; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        killed = killed_at_step(step, [] { static_cast<void>(store_set_pin("sesame")); });
        check_restart(false);
    }

    // Static, so that the hook can reach them without capturing anything.
    static int steps_left;
    static std::optional<FullDisk> full;
    set_file_step_hook([](FileStep) {
        // True exactly once: with 2 steps left, the third step fills the disk. After that the
        // number is negative and stays so.
        if (steps_left-- == 0)
            full.emplace("");
    });
    for (int step = 0;; ++step) {
        SCOPED_TRACE("full from step " + std::to_string(step));
        steps_left = step;
        const bool set = store_set_pin("sesame");
        // Disarms the hook, as the restart below writes files too.
        steps_left = -1;
        const bool filled = full.has_value();
        // Gives the space back before the check, which has to save. Whether the disk was filled
        // must be noted first.
        full.reset();
        if (set) {
            // The copy may be missing after a full disk, but it must not be one that opens without
            // the PIN.
            EXPECT_TRUE(pin_in("key.bin") && (!file_exists("key.bin.copy") || pin_in("key.bin.copy")));
        }
        check_restart(set);
        // The save finished before the chosen step came, so every step has had its turn.
        if (!filled)
            break;
    }
    set_file_step_hook(nullptr);
}

/// A change of PIN that a kill cut off leaves either PIN in force, but once the new one has opened the key, the old
/// one opens nothing.
TEST_F(KeyFile, TheOldPinGoesOnceTheNewOneOpens) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    const auto key = store_master_key();
    bool killed = true;
    for (int step = 0; killed; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        ASSERT_TRUE(store_set_pin("sesame"));
        killed = killed_at_step(step, [] { static_cast<void>(store_set_pin("open")); });
        ASSERT_EQ(restart(), KeyOpenResult::locked);
        const UnlockResult opened = store_unlock("open");
        // Which PIN holds depends on the step of the kill, so it is found by trying. The other one
        // must then fail.
        const std::string_view in_force = opened == UnlockResult::unlocked ? "open" : "sesame";
        const std::string_view gone = opened == UnlockResult::unlocked ? "sesame" : "open";
        ASSERT_EQ(store_unlock(in_force), UnlockResult::unlocked);
        EXPECT_EQ(store_master_key(), key);
        // The PIN that is gone is tried first, straight after the restart and before the right one
        // can change any file. The second start sees the files as the first one left them.
        for (int start = 0; start < 2; ++start) {
            ASSERT_EQ(restart(), KeyOpenResult::locked);
            EXPECT_EQ(store_unlock(gone), UnlockResult::wrong_pin) << start;
            EXPECT_EQ(store_unlock(in_force), UnlockResult::unlocked) << start;
        }
    }
}

} // namespace
