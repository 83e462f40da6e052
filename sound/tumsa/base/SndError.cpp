/*
 * Sends breaks, reports and traces through one helper to the single installed hook, whose pointer
 * is stored with release and loaded with acquire so a reporting thread sees the hook fully built.
 */
#include "sound/tumsa/base/SndError.h"

#include <atomic>

INT SndBreakSwitch[SND_ERROR_CODE_COUNT] = {};

namespace
{
	std::atomic<CSndReportHook*> ReportHook{nullptr};

	void Tell(INT Code, const char* Text, bool IsBreak)
	{
		if (CSndReportHook* Hook = ReportHook.load(std::memory_order_acquire))
			Hook->OnReport(Code, Text ? Text : "", IsBreak);
	}
}

void SndBreak(INT Code, const char* Text)
{
	Tell(Code, Text, true);
}

void SndReportError(INT Code, const char* Text, INT Severity)
{
	(void)Severity;
	Tell(Code, Text, false);
	// The range test must come before the lookup: SND_TRACE (-1) would index before the table.
	if (Code >= 0 && Code < SND_ERROR_CODE_COUNT && SndBreakSwitch[Code])
		SndBreak(Code, Text);
}

void SND_fn_vDebugTrace(const char* Text)
{
	Tell(SND_TRACE, Text, false);
}

void SndSetReportHook(CSndReportHook* Hook)
{
	ReportHook.store(Hook, std::memory_order_release);
}

CSndReportHook* SndGetReportHook()
{
	return ReportHook.load(std::memory_order_acquire);
}
