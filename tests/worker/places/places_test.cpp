/*
 * Checks how typed text becomes a place: coordinates are parsed locally, and a name is looked up
 * at a geocoding service. The first tests call the parser and the answer reader directly. The
 * others send the search command to the worker and await its place event, with a local HTTPS
 * server as the geocoder where a lookup is expected.
 */
#include "worker/places/places.h"

#include "support/https/https_server.h"
#include "worker/messages/messages_test.h"

namespace {

TEST(PlaceReading, TellsCoordinatesFromOtherText) {
    // Covers the separators, the signs, and the limits of 90 and 180 themselves. In the last row
    // the digits after the ninth decimal are dropped.
    const std::tuple<const char*, double, double> coordinates[] = {
        {"52.52, 13.405", 52.52, 13.405},
        {"-33.9 ; 151.2 ", -33.9, 151.2},
        {"+90 -180.", 90, -180},
        {"45.1234567890123,.5", 45.123456789, 0.5},
    };
    for (const auto& [text, latitude, longitude] : coordinates) {
        const auto place = wk_place_parse_coordinates(text);
        ASSERT_TRUE(place) << text;
        // Compares exactly, without a tolerance, so the parser must arrive at the same double as
        // the compiler does for the literal.
        EXPECT_EQ(place->latitude, latitude);
        EXPECT_EQ(place->longitude, longitude);
    }
    for (const char* text : {"", "52.52", "52.52,,13.405", "1234 5", "52.52, 13.405 x", "90.1, 10", "1e1 2", ". ."})
        EXPECT_FALSE(wk_place_parse_coordinates(text)) << text;
}

TEST(PlaceReading, KeepsTheUsablePlacesBeforeAFault) {
    // The first entry has no name and takes it from the start of its display name; the bracket
    // inside its nested box must not end the list. A number in place of a string and a latitude of
    // 91 cost only their own entry. Missing and surplus commas are tolerated, and the entry that
    // is cut off is dropped.
    const auto places = wk_place_read_answer(R"([
        {"lat":"1","lon":"2","name":"","display_name":"Berlin, Deutschland","box":[{"name":"]"}]},
        {"lat":1,"lon":"2"}, {"lat":"91","lon":"2"}
        {"lat":"1" "lon":"2","name":"Ber","display_name":"Berlin,\nDeutschland",},
        {"lat":"1","lon":"2","name":"cut)");
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].name.view(), "Berlin");
    EXPECT_EQ(places[0].address.view(), "Deutschland");
    // The name Ber is only the beginning of the word Berlin, so nothing is taken off the address.
    // The line break in it becomes a space.
    EXPECT_EQ(places[1].address.view(), "Berlin, Deutschland");

    // The list is never closed, and holds more entries than a PlaceList takes.
    std::string many = "[";
    for (int i = 0; i < 15; ++i)
        many += R"({"lat":"1","lon":"2"},)";
    EXPECT_EQ(wk_place_read_answer(many).size(), PlaceList::most_places);
    for (const char* answer : {"", "[]", "{}", "<html>"})
        EXPECT_TRUE(wk_place_read_answer(answer).empty());
}

using PlacesTest = MessagesTest;

/// The clock stands still, so that a call to the stalled service never runs out of time.
class StalledPlaces : public MessagesTest {
protected:
    StalledPlaces() : MessagesTest(localdc::Population::accounts, ManualClock::Pace::frozen) {}
};

/// While a call waits for a service that reads nothing, typed coordinates are answered at once, so that the place can
/// be sent meanwhile; the text that the call carries goes once the service reads again.
TEST_F(StalledPlaces, TypedCoordinatesAreAnsweredWhileACallWaits) {
    server.world()->send_text(sam, robin, "Hello");
    log_in();
    // The row is looked up and the worker left to settle before the service stalls, so that the
    // message is the only call that waits.
    const DialogIndex chat = dialog_of(sam);
    settle();
    server.faults()->stall = true;
    send(WCMD_SEND_MESSAGE, chat, 0, "Where are you?"); // the worker waits in its call from now on
    await(WEVT_OUTBOX_MESSAGE);

    send(WCMD_PLACE_SEARCH, 4, 0, "47.5, -8.25");
    const Event found = await(WEVT_PLACES);
    EXPECT_EQ(found.a, 4);
    EXPECT_EQ(found.rc, 0);
    // The coordinates are always written with six decimals.
    EXPECT_EQ(found.record<PlaceList>().places.at(0).coordinate_text.view(), "47.500000, -8.250000");

    server.faults()->stall = false;
    // The waiting call loses its connection, and the message must still be sent over a new one.
    server.drop_connections();
    await(WEVT_OUTBOX_SENT);
}

TEST_F(PlacesTest, OnlyANameIsLookedUp) {
    HttpsServer geocoder;
    geocoder.make_trusted();
    ServiceSettings settings = service_settings();
    settings.place_host = geocoder.endpoint();
    set_service_settings(settings);
    log_in();

    send(WCMD_PLACE_SEARCH, 3, 0, "48.8584, 2.2945");
    const Event typed = await(WEVT_PLACES);
    EXPECT_EQ(typed.a, 3);
    EXPECT_EQ(typed.record<PlaceList>().places.at(0).coordinate_text.view(), "48.858400, 2.294500");
    EXPECT_NE(typed.record<PlaceList>().places.at(0).map_key, 0u);
    // Typed coordinates must not reach the geocoder.
    EXPECT_TRUE(geocoder.requests().empty());

    geocoder.answer(200, R"([{"lat":"47.37","lon":"8.54","name":"Caf\u00e9"}])");
    // The query goes out as UTF-8 with the space and the ampersand percent-encoded, while the name
    // in the answer comes back as the single byte E9.
    send_text(WCMD_PLACE_SEARCH, "Caf\xE9 & Z");
    EXPECT_EQ(await(WEVT_PLACES).record<PlaceList>().places.at(0).name.view(), "Caf\xE9");
    EXPECT_THAT(geocoder.requests(),
                ElementsAre(HasSubstr("GET /search?q=Caf%C3%A9%20%26%20Z&format=jsonv2&limit=10&")));

    // The body is a valid empty list, so the result 1 can come only from the status.
    geocoder.answer(503, "[]");
    send_text(WCMD_PLACE_SEARCH, "Bern");
    EXPECT_EQ(await(WEVT_PLACES).rc, 1);
    await_status("Ortssuche: keine Antwort");
}

} // namespace
