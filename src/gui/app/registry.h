#pragma once

#include "gui/app/hook.h"
#include "gui/app/ranks.h"
#include "gui/app/return_ids.h"
#include "gui/draw/redraw_set.h"
#include "platform/system/task.h"
#include "worker/protocol/codes.h"
#include "worker/protocol/seam.h"

#include <map>
#include <memory>

struct WorkerMsg;

/// Pictures have arrived: tells each feature which of its views to draw again.
struct PictureRefresh {
    RedrawList list;

    /// False for null.
    bool concerns(const mui::Area* view) const;
};

/// What the features do, and when. Each feature has one function that fills in its part:
///
///     void register_pinned(Registry& app) {
///         app.owns(state);
///         app.on_build(Rank::dialog_window, build_pinned_window);
///         app.on_id(RID_PINNED_JUMP, jump_to_pinned);
///         app.on_event(WEVT_PINNED_LIST, fill_pinned_list);
///     }
class Registry {
public:
    using Step = std::function<void()>;
    using EventHandler = std::function<void(WorkerMsg& event)>;

    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry();

    /// An id or an event has one handler. An event's handler may take the attached record; the pump replies.
    void on_id(ReturnId id, Step handler);
    void on_event(WorkerCode code, EventHandler handler);

    /// A typed event (worker/protocol/seam.h): `app.on<PinnedPage>(take_page)`. Records that share a code are told
    /// apart by their selector, each with one handler; the code then has no untyped handler.
    template <SeamEvent Record>
    void on(std::function<void(Record&)> handler) {
        on_record(Record::binding, [handler = std::move(handler)](WorkerMsg& event) {
            Record record = seam_read<Record>(event);
            handler(record);
        });
    }

    bool handles(ReturnId id) const { return m_ids.contains(id); }
    bool handles(WorkerCode code) const { return m_events.contains(code); }

    // The phases, in the order of a run.

    /// The worker has started, or failed to (`gui_has_worker`), and the settings and the catalog are read; there is no
    /// screen yet, as the desktop starts after this phase. Commands may be sent, and their answers wait until the loop
    /// runs, but nothing may be drawn or shown.
    void on_worker_up(Rank rank, Step step) { m_worker_up.emplace(rank, std::move(step)); }
    /// The screen is there, and there is no window yet.
    void on_start(Rank rank, Step step) { m_start.emplace(rank, std::move(step)); }
    /// Make windows, closed, and give them to `app_add_window`.
    void on_build(Rank rank, Step step) { m_build.emplace(rank, std::move(step)); }
    /// Every window exists, and no window is open yet. `gui_has_worker` tells whether it did start.
    void on_worker_start(Rank rank, Step step) { m_worker_start.emplace(rank, std::move(step)); }
    /// The first window opens; the worker is on its way meanwhile.
    void on_open(Rank rank, Step step) { m_open.emplace(rank, std::move(step)); }

    /// After every input call, with or without a return id.
    void on_after_input(Rank rank, Step step) { m_after_input.emplace(rank, std::move(step)); }
    /// The user asks the program to quit: each says whether it may, in their order, and one that refuses ends the quit.
    void on_quit_asked(Rank rank, std::function<bool()> may_quit) { m_quit_asked.emplace(rank, std::move(may_quit)); }
    /// The handler says whether it took the key; see `app_escape`.
    void on_escape(Rank rank, std::function<bool()> handler) { m_escape.emplace(rank, std::move(handler)); }
    /// The timer of gui_timer.h has come back.
    void on_tick(Rank rank, Step step) { m_tick.emplace(rank, std::move(step)); }
    /// The loop also waits for `signals()`, which may be 0, and then calls `handler`.
    void on_signal(std::function<SignalMask()> signals, Step handler);

    /// Around each batch of worker events.
    void on_batch_begin(Rank rank, Step step) { m_batch_begin.emplace(rank, std::move(step)); }
    void on_batch_end(Rank rank, Step step) { m_batch_end.emplace(rank, std::move(step)); }
    void on_pictures(Rank rank, std::function<void(const PictureRefresh&)> redraw) {
        m_pictures.emplace(rank, std::move(redraw));
    }

    /// The windows and the worker are still there.
    void on_shutdown(Rank rank, Step step) { m_shutdown.emplace(rank, std::move(step)); }
    /// The worker has ended and the windows are gone.
    void on_exit(Rank rank, Step step) { m_exit.emplace(rank, std::move(step)); }

    /// Joins in at another feature's hook, which is empty again when the program ends.
    template <typename Signature>
    void on(Hook<Signature>& hook, typename Hook<Signature>::Function function) {
        if (!hook.m_joined) {
            auto joined = std::make_shared<typename Hook<Signature>::Joined>();
            hook.m_joined = joined.get();
            m_hooks_joined.push_back(std::move(joined));
            m_resets.emplace_back([&hook] { hook.m_joined = nullptr; });
        }
        hook.add(std::move(function));
    }

    /// Makes a feature's state as new when the program ends, after the windows that may point into it are gone.
    template <typename State>
    void owns(State& state) {
        m_resets.emplace_back([&state] {
            std::destroy_at(&state);
            std::construct_at(&state);
        });
    }

private:
    friend class Program;

    void on_record(SeamBinding binding, EventHandler handler);
    void dispatch_selected(WorkerMsg& event) const;

    template <typename Function>
    using Ranked = std::multimap<Rank, Function>;

    struct SignalSource {
        std::function<SignalMask()> signals;
        Step handler;
    };

    std::map<int32_t, Step> m_ids;
    std::map<WorkerCode, EventHandler> m_events;
    std::multimap<WorkerCode, std::pair<SeamBinding, EventHandler>> m_selected; ///< Typed records that share a code.
    Ranked<Step> m_start, m_worker_up, m_build, m_open, m_worker_start;
    Ranked<Step> m_after_input, m_tick, m_batch_begin, m_batch_end;
    Ranked<Step> m_shutdown, m_exit;
    Ranked<std::function<bool()>> m_escape;
    Ranked<std::function<bool()>> m_quit_asked;
    Ranked<std::function<void(const PictureRefresh&)>> m_pictures;
    std::vector<SignalSource> m_signal_sources;
    std::vector<Step> m_resets;
    std::vector<std::shared_ptr<void>> m_hooks_joined; ///< What the hooks hold, for as long as they hold it.
};
