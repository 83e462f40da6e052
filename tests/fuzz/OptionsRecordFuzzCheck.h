#pragma once
// The checks the options-record fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a record from outside: its
// first 256 bytes (short inputs padded with zeros) become the launcher's
// boot copy, which a new menu manager takes (the record check) and applies
// (the volume test). Afterwards every text must end within its field,
// every volume and index the pages use lie in its range, the record check
// find nothing more to put back, and the boot copy be unchanged.
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"

#include <cstdint>
#include <cstring>

namespace OptionsRecordFuzz
{
	class FBootHost : public FFrontEndHost
	{
	public:
		BYTE Boot[sizeof(FOptionsRecord)] = {};
		const BYTE* GetOptionsBootCopy() override { return Boot; }
	};

	template<size_t N> bool Ends(const char (&Text)[N])
	{
		return memchr(Text, 0, N) != nullptr;
	}

	inline bool In(INT Value, INT Low, INT High)
	{
		return Value >= Low && Value <= High;
	}
}

// Null when the input passes, else what went wrong.
inline const char* RunOptionsRecordFuzzInput(const uint8_t* Data, size_t Size)
{
	using namespace OptionsRecordFuzz;
	FBootHost Host;
	memcpy(Host.Boot, Data, Size < sizeof(Host.Boot) ? Size : sizeof(Host.Boot));
	BYTE Given[sizeof(Host.Boot)];
	memcpy(Given, Host.Boot, sizeof(Given));
	FFrontEndHost* Saved = FrontEndHost;
	SetFrontEndHost(&Host);
	const char* Fault = nullptr;
	{
		FMenuManager Manager;
		Manager.RestoreOptionsFromBoot();
		Manager.ApplyOptions();
		FOptionsRecord& R = Manager.Options;
		if (!Ends(R.SaveTitle) || !Ends(R.SaveName) || !Ends(R.LastMissionTitle) || !Ends(R.ProfileName))
			Fault = "a text runs past its field";
		else if (!IsVolumeLevel(R.MusicVolume) || !IsVolumeLevel(R.DialogVolume) || !IsVolumeLevel(R.EffectsVolume))
			Fault = "a volume is out of range";
		else if (!In(R.HighestStoryMission, -1, 19) || !In(R.UnlockedChapter, 0, 19) || !In(R.Difficulty, 0, 3) ||
			!In(R.TourProgress[0], 0, 5) || !In(R.TourProgress[1], 6, 11) || !In(R.LastMission, 0, 19))
			Fault = "an index is out of range";
		for (INT Chapter : R.ChapterDifficulty)
			if (!Fault && !In(Chapter, -1, 3))
				Fault = "a chapter's difficulty is out of range";
		FOptionsRecord Again = R;
		if (!Fault && CheckOptionsRecord(Again) != 0)
			Fault = "the record check puts back a field of a checked record";
	}
	SetFrontEndHost(Saved);
	if (!Fault && memcmp(Given, Host.Boot, sizeof(Given)) != 0)
		Fault = "the boot copy changed";
	return Fault;
}
