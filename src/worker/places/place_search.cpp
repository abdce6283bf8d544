#include "mtproto/https.h"
#include "worker/files/image_jobs.h"
#include "worker/places/places.h"
#include "worker/request.h"
#include "worker/text/formats.h"

namespace {

constexpr size_t query_size = 384;
constexpr size_t answer_size_max = 65'536;

/// Nothing when the server does not answer.
std::optional<std::vector<PlaceEntry>> find_places(std::string_view text) {
    if (const auto place = wk_place_parse_coordinates(text))
        return std::vector{*place};
    if (!worker_connected())
        return std::nullopt;
    const std::string path = format_text("/search?q=%s&format=jsonv2&limit=%d&accept-language=de",
                                         worker_percent_encode(txt_to_utf8(text, query_size)), PlaceList::most_places);
    const auto answer = http_get(service_settings().place_host, path, answer_size_max);
    return answer ? std::optional(wk_place_read_answer(*answer)) : std::nullopt;
}

void wk_place_search(WorkerMsg& command) {
    const auto found = find_places(command.text);
    PlaceList list;
    if (found)
        list.places = *found;
    else
        worker_report_line("Ortssuche: keine Antwort");
    for (PlaceEntry& place : list.places) {
        place.coordinate_text = format_text("%s, %s", wk_text_fixed6(place.latitude), wk_text_fixed6(place.longitude));
        place.map_key = worker_map_job_add({place.latitude, place.longitude});
    }
    worker_post_event(WEVT_PLACES, {.a = command.a, .rc = !found, .data = attach(std::move(list))});
}

} // namespace

void register_places(WorkerRegistry& registry) {
    registry.on_command(WCMD_PLACE_SEARCH, wk_place_search);
    // Typed coordinates need no server: they are answered at once, also while a call waits for a slow service, so
    // that a place can be sent meanwhile. Only a name waits for its turn.
    registry.take_during_calls(WCMD_PLACE_SEARCH, [](const WorkerMsg& command) {
        return wk_place_parse_coordinates(command.text).has_value();
    });
}
