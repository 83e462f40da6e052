/*
 * Feeds arbitrary bytes to the package loader as "Fuzz.u", in a package system started anew for
 * each input that is not too large. Whatever loads is then named, garbage collected and dropped
 * with its loaders, so those paths run on damaged data too.
 */
#include "tests/fuzz/FuzzTargets.h"
#include "engine/audio/Cue.h"
#include "devkit/script/ScriptPartWriter.h"
#include "engine/audio/Sound.h"
#include "tests/support/PackageFixture.h"

#include <string>

void StartFuzzSoundClasses()
{
	USound::GetClassObject()->NativeMembers = &USound::MemberList;
	UClass* Cue = UCue::GetClassObject();
	Cue->NativeMembers = &UCue::MemberList;
	AddScriptPart(Cue, Cue->GetOuter());
}

int FuzzPackageLoad(const uint8_t* Data, size_t Size)
{
	// Inputs above 1 MiB (1,048,576 bytes) are passed over before any setup.
	if (Size > (1u << 20))
		return 0;
	FMemoryFileManager& Files = StartPackageSystem();
	// Sounds and cues of the engine's package load through their own
	// serialisers; a sound's lip-sync file is there.
	StartFuzzSoundClasses();
	// Files are added after the start, which switches to an emptied manager.
	Files.SetFile("Engine", EmptyPackageFile());
	Files.SetFile("../LipSyncData/Snd/Voice.LS", std::string(24, 'L'));
	Files.SetFile("Fuzz.u", std::string((const char*)Data, Size));
	UObject* Package = UObject::LoadPackage(nullptr, "Fuzz.u", LOAD_Forgiving);
	if (Package)
	{
		// Freed slots in the table are null. The names are discarded; building them is the point.
		for (INT i = 0; i < ObjectTable.Num; i++)
			if (ObjectTable[i])
				ObjectTable[i]->GetFullName();
	}
	UObject::CollectGarbage(OF_Native);
	StopPackageSystem();
	return 0;
}
