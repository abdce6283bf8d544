/*
 * Checks that a SharedObject hands out the functions its library has and remembers a failed
 * lookup, with the C library as the one that is there.
 */
#include "platform/system/shared_object.h"

#include <gtest/gtest.h>

namespace {

using Absolute = int(int);

} // namespace

TEST(SharedObject, FindsWhatItHasAndSaysWhenItLacksSomething) {
    SharedObject library("libc.so.6");
    Absolute* absolute = library.find<Absolute>("abs");
    ASSERT_TRUE(absolute);
    EXPECT_EQ(absolute(-7), 7);
    EXPECT_TRUE(library.complete());

    EXPECT_FALSE(library.find<Absolute>("no_such_function_here"));
    EXPECT_FALSE(library.complete()) << "one function missing is enough";
    EXPECT_TRUE(library.find<Absolute>("abs")) << "what is there can still be found";
}

TEST(SharedObject, AMissingLibraryHasNothing) {
    // The constructor is expected to return even so; the lack shows only in find() and complete().
    SharedObject missing("libcorvalen-none.so.0");
    EXPECT_FALSE(missing.find<Absolute>("abs"));
    EXPECT_FALSE(missing.complete());
}
