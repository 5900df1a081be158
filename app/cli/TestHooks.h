#pragma once

// The test variant of the command-line tool (talvane-cli-test) only: ends the process by SIGKILL, as a
// power cut would, at the point its environment names. TALVANE_TEST_KILL_AFTER_RENAMES=N: right after the
// N-th file of a declaration set takes its final name. TALVANE_TEST_KILL_IN_SCHEMA_STEP=N: when step N of
// the schema upgrade has done its work, before it commits. TALVANE_TEST_PAUSE_BEFORE_COMMIT=FILE: not a kill
// but a pause: right before the work of a unit of work is made durable, FILE is created and the process
// waits until it is removed. TALVANE_TEST_KILL_AT_TEJ_COMMIT=N: at stage N of a TEJ file's run (1: before
// the commit of its record, 2: its file in place, before the commit that marks it written).
// TALVANE_TEST_FREEZE_AT_TEJ_COMMIT=N:PID: at that stage, stops the Firebird server of that process id
// (SIGSTOP) instead, as a server that freezes would.
void installTestHooks();
