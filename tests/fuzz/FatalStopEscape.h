#pragma once
// For libFuzzer targets whose input may end in a fatal stop of the engine
// (a damaged package): the stop leaves the input by a long jump through the
// core host, and the next input starts afresh. The jump skips the input's
// host destructors, so such targets run without leak detection.
#include "core/base/CoreHost.h"
#include "core/base/FatalError.h"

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

// Runs Input; answers false when a fatal stop left it (the error flag is
// cleared again), true when it ran to its end.
template<class F> bool RunEscapingFatalStops(F&& Input)
{
	SetCoreHost(&FatalStopEscape::Host);
	if (setjmp(FatalStopEscape::Escape) == 0)
	{
		Input();
		return true;
	}
	CriticalError = 0;
	return false;
}
