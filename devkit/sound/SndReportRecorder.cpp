/*
 * Collects reports under a mutex while installed as the hook. Each recorder restores the hook it
 * found, so nested recorders must be destroyed in reverse order.
 */
#include "devkit/sound/SndReportRecorder.h"

CSndReportRecorder::CSndReportRecorder() : Previous(SndGetReportHook())
{
	SndSetReportHook(this);
}

CSndReportRecorder::~CSndReportRecorder()
{
	SndSetReportHook(Previous);
}

void CSndReportRecorder::OnReport(INT Code, const char* Text, bool IsBreak)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	// A null text is stored as an empty string.
	Recorded.push_back({Code, Text ? Text : "", IsBreak});
}

std::vector<CSndReportRecorder::FEntry> CSndReportRecorder::Entries() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	// The copy is made before the lock is released.
	return Recorded;
}

int CSndReportRecorder::Count(INT Code, const char* Text) const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	int N = 0;
	for (const FEntry& E : Recorded)
		if (E.Code == Code && (!Text || E.Text == Text))
			N++;
	return N;
}

int CSndReportRecorder::Total() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return (int)Recorded.size();
}

void CSndReportRecorder::Clear()
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Recorded.clear();
}
