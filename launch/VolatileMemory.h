#pragma once
#include "core/base/Types.h"

// Taking and giving back the volatile memory block around suspends and
// system dialogs, in step with the system state (launch/SystemState.h).

// Set while a system dialog that owns the volatile memory runs (the
// save-data dialog, the network configuration dialog): a resume then
// leaves the block with the dialog.
extern BYTE VolatileMemoryDialogActive;

// Takes the block:
// 1. unless NoWait is set, while the block is not held and a suspend is
//    pending: waits in 0.5 s steps running the system's callbacks (an exit
//    request ends the game) until the block is held (answers 0) or the
//    resume completes;
// 2. nothing happens (answers 0) when the block is held, or when the
//    system state is enabled and in neither of the states resumed,
//    released, suspended or initial;
// 3. otherwise locks the block (a failure answers -1 and changes
//    nothing), resets the bump area and resumes the system state.
INT AcquireVolatileMemory(BYTE NoWait);

// Clears the resume-complete flag; gives the block back when the system
// state is disabled or in the states ready, reloading or resumed (else,
// for a suspend, the state becomes "suspended" and nothing is given
// back). Giving back suspends the system state first and forgets every
// allocation in the block. Answers 0, or -1 when the system refused the
// unlock (the block then stays held).
INT ReleaseVolatileMemory(BYTE ForSuspend);
