#pragma once
#include "core/base/Types.h"

// How the sound engine reports its failures: the failing code composes a
// text and passes it with an error code to the break hook or to the error
// report. Neither shows anything; the caller goes on with its own failure
// result either way.

// Codes the engine uses (the text says the rest).
enum : INT
{
	SND_ERR_INVALID_STATE = 0,  // not valid now, bad position or sub-block
	SND_ERR_SYNCHRO = 3,        // failure inside the per-frame step
	SND_ERR_LOCK_UNCREATED = 4, // an engine lock used before it was created
	SND_ERR_FAILED = 8,         // invalid handle, not found, too many ...
	SND_ERR_BANK_VERSION = 9,   // a bank file of another version
	SND_ERR_MEMORY = 10,        // an allocation failed
	SND_ERR_BUFFER_TOO_SMALL = 11,
	SND_ERR_FILE_NOT_FOUND = 12,
	SND_ERR_FILE_READ = 13, // read or seek error, corrupt or short file
	SND_ERR_EVENT_PLAY = 21,
	SND_ERR_RESOURCE_PLAY = 22,
	SND_ERR_NO_HANDLE = 23,
	SND_ERR_INVALID_TYPE = 24, // resource or decoder type
	SND_ERR_OUT_OF_RANGE = 29,
	SND_ERR_INVALID_VALUE = 30,
	SND_ERR_LOCK_NULL = 31, // an engine lock used after it was deleted
	SND_ERR_HARDWARE_PART = 32,
	SND_ERR_DIRECTORY = 47,
};

// The report's severity; every caller passes this one.
constexpr INT SND_SEVERITY_ERROR = 3;

// One break switch per error code; all off, and nothing in the system turns
// one on (a debugger may).
constexpr INT SND_ERROR_CODE_COUNT = 64;
extern INT SndBreakSwitch[SND_ERROR_CODE_COUNT];

// The break hook: where a debugger stops on a sound error. Does nothing.
void SndBreak(INT Code, const char* Text);
// The error report: breaks when the code's switch is on, else nothing.
// A code outside the switch table only reaches the hook below.
void SndReportError(INT Code, const char* Text, INT Severity);

// The engine's debug trace: warnings and refusals that carry no error
// code. Reaches the hook below with the code SND_TRACE; shows nothing.
constexpr INT SND_TRACE = -1;
void SND_fn_vDebugTrace(const char* Text);

// Sees every break and report as it is made (tests record them here; the
// devkit's CSndReportRecorder is one). Called on the reporting thread, so
// an implementation must take its own care of threads.
class CSndReportHook
{
public:
	virtual ~CSndReportHook() = default;
	// IsBreak: through SndBreak directly (a report that breaks is seen
	// twice: as a report, then as a break).
	virtual void OnReport(INT Code, const char* Text, bool IsBreak) = 0;
};

// Installs a hook (null: none). Install and remove it while no sound
// thread reports.
void SndSetReportHook(CSndReportHook* Hook);
CSndReportHook* SndGetReportHook();
