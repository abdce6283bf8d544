#pragma once

// What the domains may ask of the worker's loop.

/// Receives and applies the waiting updates. The loop calls it after every command; a handler may do so earlier.
void worker_after_command();

/// Has the loop come back to the updates as soon as it is free, for work that one run has left over.
void worker_pump_again();

/// Whether the GUI has sent something that the loop has yet to take.
bool worker_message_waiting();

/// While a command taken during a call is carried out (see `WorkerRegistry::take_during_calls`): it must neither call
/// the service nor wait for anything.
bool worker_in_call();

/// The GUI has asked the worker to quit, which ends the waits of calls (see `worker_end_call_waits`): a call that got
/// no answer since may have got none for that alone.
bool worker_quitting();

/// Ends the waits of the calls under way at once, as failures of their connection, and so every wait until the command
/// or the background step around them has returned. For a command taken during a call (see `worker_in_call`) that
/// makes the call's answer worthless, as the cancel of the download whose part it awaits: whoever made the call must
/// know its failure for what it is, neither retry it nor count it against the connection.
void worker_end_call_waits();
