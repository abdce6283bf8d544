/*
 * Seals generated bytes into a file of separately sealed parts and reads them back through
 * StoredFileReader, expecting either the exact bytes or a refusal. The fixture makes a new key and
 * PIN for a test, and seal() leaves both the plain source and its sealed copy on disk. The tests
 * then vary the piece size, the form asked for, the sealed bytes or the key. For read_through() a
 * refusal at opening and one at a later piece give the same empty result.
 */
#include "crypto/sealed_parts.h"

#include "crypto/library.h"
#include "platform/system/files.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t part = 1024;
constexpr size_t head = 52;
constexpr size_t sealed_part = part + 16;

// The third term keeps the parts from being alike: index * 31 alone repeats every 256 bytes, so
// bytes 0 and 1024 would both equal the seed, while with index / 251 the second is seed + 4.
// Without it a swap of parts would exchange equal plain bytes.
Bytes pattern(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t index = 0; index < size; ++index)
        bytes[index] = static_cast<uint8_t>(index * 31 + seed + index / 251);
    return bytes;
}

/// All that the reader gives, read in pieces of `step` bytes; nothing when it refuses a piece or the file.
std::optional<Bytes> read_through(std::string_view path, size_t step, StoredForm form = StoredForm::by_head) {
    std::optional<StoredFileReader> reader = StoredFileReader::open(path, form);
    if (!reader)
        return std::nullopt;
    Bytes all;
    while (all.size() < reader->size()) {
        Bytes piece(std::min<uint64_t>(step, reader->size() - all.size()));
        if (!reader->read_exactly(piece))
            return std::nullopt;
        append(all, piece);
    }
    return all;
}

class SealedParts : public testing::Test {
protected:
    // A key still open is closed before key.bin goes, and the cost is set before the PIN. Failures
    // are noted with EXPECT, since ASSERT returns from its function and cannot stand in a
    // constructor.
    SealedParts() {
        store_key_close();
        store_set_key_cost({.memory = 256 << 10, .time = {}});
        DeleteFile("key.bin");
        EXPECT_EQ(store_key_open(), KeyOpenResult::loaded);
        EXPECT_TRUE(store_set_pin("1234"));
    }
    ~SealedParts() override { store_key_close(); }

    static Bytes seal(std::string_view name, ByteView plain) {
        const std::string source = std::string(name) + ".plain";
        EXPECT_TRUE(write_file(source, plain));
        EXPECT_TRUE(store_write_sealed_copy(source, name, false, part));
        return read_file(name, 1 << 20).value_or(Bytes());
    }
};

TEST_F(SealedParts, RoundTripInAnyStepAndNoPlainPartOnDisk) {
    for (const size_t size : {size_t{1}, size_t{part - 1}, size_t{part}, size_t{part * 3}, size_t{part * 3 + 17}}) {
        SCOPED_TRACE(size);
        const Bytes plain = pattern(size, 7);
        // Sealing refuses a name that exists, so the copy of the size before has to go first.
        DeleteFile("a");
        const Bytes sealed = seal("a", plain);
        ASSERT_TRUE(store_is_sealed_in_parts(sealed));
        // A byte or two of plain text may turn up among sealed bytes by chance; sixteen may not.
        if (size >= 16) {
            const auto probe = ByteView(plain).first(16);
            EXPECT_EQ(std::search(sealed.begin(), sealed.end(), probe.begin(), probe.end()), sealed.end());
        }
        EXPECT_FALSE(file_exists("a.sealing"));
        // 1000 stops 24 bytes short of the first part's end, so the second piece takes from two
        // parts; 5000 is more than the whole file.
        for (const size_t step : {size_t{1000}, size_t{part}, size_t{5000}})
            EXPECT_EQ(read_through("a", step), plain);
    }
    // A plain file reads as it is.
    EXPECT_EQ(read_through("a.plain", 100), pattern(part * 3 + 17, 7));
    // Never over a name that is taken.
    EXPECT_FALSE(store_write_sealed_copy("a.plain", "a", false, part));
}

/// What the writer knows of a file overrides its first bytes: a plain file that begins like a sealed one reads whole as
/// plain, and a file to be read sealed whose head is not one is refused.
TEST_F(SealedParts, TheFormThatTheWriterKnowsOverridesTheHead) {
    DeleteFile("s");
    const Bytes sealed = seal("s", pattern(part, 4));
    Bytes looks_sealed = pattern(part * 2, 3);
    // p starts with a complete sealed file and goes on with other bytes, so its head is genuine
    // but its length does not fit.
    copy_bytes(ByteSpan(looks_sealed).first(sealed.size()), sealed);
    ASSERT_TRUE(write_file("p", looks_sealed));
    const Bytes plain = pattern(part, 5);
    ASSERT_TRUE(write_file("q", plain));

    struct Case {
        std::string_view path;
        StoredForm form;
        std::optional<Bytes> expected;
    };
    for (const Case& c : {Case{"p", StoredForm::plain, looks_sealed}, Case{"p", StoredForm::by_head, std::nullopt},
                          Case{"s", StoredForm::sealed, pattern(part, 4)}, Case{"s", StoredForm::plain, sealed},
                          Case{"q", StoredForm::sealed, std::nullopt}, Case{"q", StoredForm::by_head, plain}}) {
        SCOPED_TRACE(testing::Message() << c.path << " " << static_cast<int>(c.form));
        EXPECT_EQ(read_through(c.path, 700, c.form), c.expected);
    }
}

TEST_F(SealedParts, ChangedSwappedReorderedOrCutPartsAreRefused) {
    const Bytes a = seal("a", pattern(part * 3 + 100, 1));
    const Bytes b = seal("b", pattern(part * 3 + 100, 1)); // the same plain bytes under another id
    // 52 for the head, three parts of 1040, and a last part whose 100 bytes take 112 plus 16 for
    // its check: 3300.
    ASSERT_EQ(a.size(), head + 3 * sealed_part + 112 + 16);
    const auto part_at = [](ByteView file, size_t index) {
        return file.subspan(head + index * sealed_part, sealed_part);
    };

    struct Case {
        const char* what;
        std::function<Bytes()> make;
    };
    const Case cases[] = {
        {"a bit of a part",
         [&] {
             Bytes x = a;
             x[head + sealed_part + 5] ^= 1;
             return x;
         }},
        {"a part's check",
         [&] {
             Bytes x = a;
             x[head + sealed_part - 1] ^= 1;
             return x;
         }},
        {"the plain length",
         [&] {
             Bytes x = a;
             // The lowest byte of the eight that hold the length from offset 12: 3172 becomes
             // 3173, still four parts.
             x[19] ^= 1;
             return x;
         }},
        {"two parts swapped",
         [&] {
             Bytes x = a;
             copy_bytes(ByteSpan(x).subspan(head, sealed_part), part_at(a, 1));
             copy_bytes(ByteSpan(x).subspan(head + sealed_part, sealed_part), part_at(a, 0));
             return x;
         }},
        {"a part from another file",
         [&] {
             Bytes x = a;
             copy_bytes(ByteSpan(x).subspan(head + sealed_part, sealed_part), part_at(b, 1));
             return x;
         }},
        {"cut after whole parts", [&] { return Bytes(a.begin(), a.begin() + head + 2 * sealed_part); }},
        {"cut in a part", [&] { return Bytes(a.begin(), a.end() - 3); }},
        {"the last part dropped and the head shortened",
         [&] {
             // Head and size agree here, three whole parts for a length of 3072, so counting bytes
             // does not give the cut away.
             Bytes x(a.begin(), a.begin() + head + 3 * sealed_part);
             store_be(x, 12, uint64_t{part * 3});
             return x;
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ASSERT_TRUE(write_file("x", test.make()));
        EXPECT_EQ(read_through("x", part), std::nullopt);
    }
    // And with another key, nothing at all.
    ASSERT_TRUE(write_file("x", a));
    // x is whole again, so only the new key can be the reason for the refusal, and it comes at the
    // opening.
    ASSERT_TRUE(store_key_reset());
    EXPECT_EQ(StoredFileReader::open("x"), std::nullopt);
}

TEST_F(SealedParts, WithoutTheKeyNothingIsWritten) {
    ASSERT_TRUE(write_file("p", pattern(10, 0)));
    store_key_close();
    // The names on disk are checked as well as the result: a failed call may leave neither the
    // copy nor its working file.
    EXPECT_FALSE(store_write_sealed_copy("p", "q"));
    EXPECT_FALSE(file_exists("q"));
    EXPECT_FALSE(file_exists("q.sealing"));
}

} // namespace
