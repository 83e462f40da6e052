#pragma once
#include "core/Types.h"

// Taking and giving back the volatile memory block around suspends and
// system dialogs.

// Set while a system dialog that owns the volatile memory runs (the
// save-data dialog, the network configuration dialog): a resume then
// leaves the block with the dialog.
extern BYTE VolatileMemoryDialogActive;

// Takes the block. Unless NoWait is set, while the block is not held and a
// suspend is pending, waits in 0.5 s steps (running the system's callbacks;
// an exit request ends the game) until the resume completes or the block is
// held. Answers 0, or -1 when
// the system refused the block.
INT AcquireVolatileMemory(BYTE NoWait);

// Clears the resume-complete flag and gives the block back when it is
// held (everything allocated in it is forgotten). Answers 0.
INT ReleaseVolatileMemory(BYTE ForSuspend);
