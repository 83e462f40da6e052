#pragma once
// For libFuzzer targets whose input may end in a fatal stop of the engine
// (a damaged package): the stop leaves the input by a long jump through the
// core host, and the next input starts afresh. The jump skips the input's
// host destructors, so such targets run without leak detection.
#include "core/base/CoreHost.h"
#include "core/base/FatalError.h"
#include "core/base/PlatformTime.h"

#include <csetjmp>

namespace FatalStopEscape
{
	inline jmp_buf Escape;

	class FEscapingCoreHost : public FCoreHost
	{
	public:
		void BeforeFatalExit() override { longjmp(Escape, 1); }
	};
	inline FEscapingCoreHost Host;
}

// Runs Input; answers false when a fatal stop left it, true when it ran to
// its end. Either way the error flag and the exit request an error raised
// are cleared again: the next input is a boot of its own, and one that ran
// with the flag set would keep deleted objects in the object table.
template<class F> bool RunEscapingFatalStops(F&& Input)
{
	SetCoreHost(&FatalStopEscape::Host);
	bool Ended = false;
	if (setjmp(FatalStopEscape::Escape) == 0)
	{
		Input();
		Ended = true;
	}
	CriticalError = 0;
	ExitRequested.store(0);
	return Ended;
}
