#pragma once
#include "sound/tumsa/base/SndError.h"

#include <mutex>
#include <string>
#include <vector>

// Records the sound engine's breaks and reports while it exists (it
// installs itself as the report hook and puts the previous hook back when
// it goes). Safe to report into from several threads.
class CSndReportRecorder : public CSndReportHook
{
public:
	struct FEntry
	{
		INT Code;
		std::string Text;
		bool IsBreak;
	};

	CSndReportRecorder();
	~CSndReportRecorder() override;
	CSndReportRecorder(const CSndReportRecorder&) = delete;
	CSndReportRecorder& operator=(const CSndReportRecorder&) = delete;

	void OnReport(INT Code, const char* Text, bool IsBreak) override;

	// A copy of what was recorded, in order.
	std::vector<FEntry> Entries() const;
	// How many entries have the code (and, when given, exactly the text).
	int Count(INT Code, const char* Text = nullptr) const;
	int Total() const;
	void Clear();

private:
	CSndReportHook* Previous;
	mutable std::mutex Mutex;
	std::vector<FEntry> Recorded;
};
