#pragma once

// Files live on any of the data centres. Beside the main connection there is one more, to the last of them that was
// asked for a file.

#include "base/bytes.h"
#include "mtproto/result.h"

#include <functional>

struct MtpConnection;
class WorkerRegistry;

/// The result when the file's data centre could not be reached, which has been reported.
inline constexpr ApiResult no_media_connection{-1};

/// The result when what came could not be stored.
inline constexpr ApiResult file_write_failed{206};

/// Also for a file that names none.
bool worker_is_main_dc(int32_t dc);

/// Brings a whole file as `Bytes`, or a part of one as the `ByteView` that the part request gives.
template <typename Value>
using FileRequest = std::function<ApiValue<Value>(MtpConnection&)>;

/// Makes the request at that data centre, and again after a broken media connection or a refused key. When the
/// service sends us on to another, `dc` follows.
template <typename Value>
ApiValue<Value> worker_dc_get_file(int32_t& dc, const FileRequest<Value>& request);

/// Reports a failed request as "`what`: DC4 ...".
void worker_report_file_failure(std::string_view what, int32_t dc, const ApiStatus& status);

void register_media_connection(WorkerRegistry& registry);
