#include "worker/protocol/records/downloads.h"

#include "worker/protocol/message.h"

void DownloadFile::write(WorkerMsg& command) const {
    command.a = static_cast<int32_t>(file);
}

void CancelDownload::write(WorkerMsg& command) const {
    command.a = static_cast<int32_t>(file);
}

DownloadProgress DownloadProgress::read(WorkerMsg& event) {
    return {.file = static_cast<DocumentKey>(event.a),
            .percent = event.b,
            .path = std::string(event.text.view()),
            .io_error = event.rc};
}

void FetchPhoto::write(WorkerMsg& command) const {
    command.a = static_cast<int32_t>(photo);
}

template <WorkerCode code>
PictureReady<code> PictureReady<code>::read(WorkerMsg& event) {
    const bool cached = event.rc == to_underlying(FetchResult::cached);
    return {.key = static_cast<uint32_t>(event.a), .path = cached ? std::string(event.text.view()) : std::string()};
}

template struct PictureReady<WEVT_AVATAR_READY>;
template struct PictureReady<WEVT_PHOTO_READY>;

PaletteArrived PaletteArrived::read(WorkerMsg& event) {
    return {.palette = event.data.take<ColorPalette>()};
}

PeerLook PeerLook::read(WorkerMsg& event) {
    return {.look = event.data.take<PeerAppearance>()};
}
