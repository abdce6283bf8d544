// The local service's program as scripts/run starts it, and the client's own web requests against what it writes.

#include "core/service_settings.h"
#include "mtproto/https.h"
#include "platform/system/paths.h"
#include "support/local_service/local_service_program.h"
#include "worker/payments/card_tokens.h"
#include "worker/places/places.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <unistd.h>

namespace {

TEST(LocalServiceProgram, NamesItsStandInsAndTheClientFindsPlacesAndGetsCardTokensThere) {
    // The process id keeps test runs side by side out of each other's directory. Ids come round
    // again, so what an earlier run left under the same name is removed first.
    const std::string directory = testing::TempDir() + "localdc_program_" + std::to_string(getpid());
    std::filesystem::remove_all(directory);
    {
        // The program lives only inside these braces, so it has ended before its directory is
        // deleted at the end of the test.
        LocalServiceProgram program(directory);
        ASSERT_THAT(program.greeting(), testing::StartsWith("ready"));

        const ServiceSettingsFile file = read_service_settings(program_path(directory + "/service.conf"));
        // The first problem is read only when the check fails, which is when the list has one.
        ASSERT_TRUE(file.problems.empty()) << file.problems.front();
        const ServiceSettings& settings = file.settings;
        for (int dc = 1; dc <= data_centre_count; ++dc)
            EXPECT_EQ(settings.data_centre(dc)->host, "127.0.0.1");
        for (const Endpoint& web :
             {settings.place_host, settings.stripe_host, settings.smartglocal_host, settings.smartglocal_test_host})
            EXPECT_EQ(web.host, "localhost");
        set_service_settings(settings);

        const auto answer = http_get(settings.place_host, "/search?q=Wien&format=jsonv2&limit=10", 65'536);
        ASSERT_TRUE(answer);
        const std::vector<PlaceEntry> places = wk_place_read_answer(*answer);
        ASSERT_EQ(places.size(), 1u);
        EXPECT_EQ(places[0].name.view(), "Wien");
        EXPECT_NEAR(places[0].latitude, 48.2082, 1e-9);

        // Only the processor, its parameters and the number vary; the expiry stays December 2039,
        // so a differing error comes from one of those three.
        const auto card = [](std::string_view processor, std::string_view parameters, std::string_view number) {
            return worker_tokenize_card({{processor, std::string(parameters), true},
                                         SecretText(number),
                                         SecretText("737"),
                                         {},
                                         {},
                                         "DE",
                                         12,
                                         2039});
        };
        const std::string_view form_key = R"({"publishable_key":"pk_test_local"})";
        const CardToken granted = card("stripe", form_key, "4242424242424242");
        EXPECT_EQ(granted.error, "");
        EXPECT_THAT(std::string(granted.text.reveal()), testing::HasSubstr("tok_localdc_"));
        // The granted text has two parts with a newline between them: the token data, then a label
        // of the brand and the number's last four digits.
        EXPECT_THAT(std::string(granted.text.reveal()), testing::EndsWith("\nvisa *4242"));
        EXPECT_EQ(card("stripe", form_key, "4000000000000002").error, "CardDeclined");
        // The last digit is 1 instead of 2, which makes the Luhn sum 79 rather than 80. The
        // declined number above has a sum of 10 and is well formed, so the two errors tell a
        // mistyped card from a refused one.
        EXPECT_EQ(card("stripe", form_key, "4242424242424241").error, "IncorrectNumber");
        EXPECT_EQ(card("smartglocal", R"({"public_token":"pt"})", "4242424242424242").error, "");
        EXPECT_EQ(card("smartglocal", R"({"public_token":"pt"})", "4000000000000002").error, "card_declined");
    }
    // The settings in force still name a program that has ended, and tests that run later in this
    // process would inherit them.
    set_service_settings(default_service_settings());
    std::filesystem::remove_all(directory);
}

} // namespace
