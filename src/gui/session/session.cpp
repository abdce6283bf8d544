/*
 * Passes the command's code and filler on to the worker link.
 */
#include "gui/session/session.h"

#include "gui/app/worker_link.h"

bool Session::send_filled(WorkerCode code, const std::function<void(WorkerMsg&)>& fill) {
    return gui_send_filled(code, fill);
}
