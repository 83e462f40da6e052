// Sounds: their stored form by file type and archive version, lip-sync
// files, their sample data's load and duration, and the published audio
// subsystem they report to.
#include "core/serialize/MemoryArchive.h"
#include "devkit/audio/WaveWriter.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/audio/Cue.h"
#include "engine/audio/Sound.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/RecordingAudio.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace
{
	TArray<BYTE> BytesOf(std::initializer_list<BYTE> List)
	{
		TArray<BYTE> Out;
		for (BYTE B : List)
			Out.AddItem(B);
		return Out;
	}

	std::vector<BYTE> Vec(const TArray<BYTE>& A) { return std::vector<BYTE>(A.begin(), A.end()); }

	// The name is the sound's identity for the rest of a test: FindObject looks it up after a
	// load, the lip-sync path contains it and the recorded audio calls end in it.
	USound* NewSound(UObject* Outer, const TCHAR* Name, const TCHAR* Type)
	{
		USound* S = (USound*)UObject::ConstructObject(USound::GetClassObject(), Outer, FName(Name), OF_Importable);
		S->FileType = FName(Type);
		return S;
	}

	// Replaces the contents instead of appending, so a test can swap a sound's data or plant stale
	// bytes before a read.
	void SetBytes(TArray<BYTE>& Into, const TArray<BYTE>& From)
	{
		Into.Empty();
		for (BYTE B : From)
			Into.AddItem(B);
	}

	// The sounds and cues of the test package "Snd".
	struct FSoundSet
	{
		// Differs from the eight lip-sync bytes stored with Gen, so a size check tells the file's
		// bytes from the package's.
		static constexpr INT LipBytes = 24;

		// Builds one sound for each way of storing or measuring and returns the saved package as
		// bytes. The engine script package has to be loaded first, as both callers do. Load and
		// the checks repeat these names and values, so a change here has to be made there too.
		static std::string Write()
		{
			UPackage* Pkg = UObject::CreatePackage(nullptr, "Snd");
			USound* Voice = NewSound(Pkg, "Voice", "TumsaEvent");
			Voice->bHasLipSync = 1;
			Voice->PackageWord = 7;
			// Both 16-bit halves are non-zero, so an id cut to one half would not compare equal
			// after the load.
			Voice->EventId = 0x00030004;
			USound* Quiet = NewSound(Pkg, "Quiet", "TumsaEvent");
			Quiet->EventId = 5;
			USound* Mute = NewSound(Pkg, "Mute", "TumsaEvent");
			// Saved with the flag set, while Load supplies an empty file; the flag must therefore
			// come back as 0.
			Mute->bHasLipSync = 1;
			Mute->EventId = 6;
			USound* Gen = NewSound(Pkg, "Gen", "TumsaGen");
			SetBytes(Gen->Data, BytesOf({1, 2, 3}));
			Gen->PackageWord = 9;
			SetBytes(Gen->LipSyncData, BytesOf({1, 2, 3, 4, 5, 6, 7, 8}));
			USound* Wave = NewSound(Pkg, "Wave", "TUMSA");
			// One second of mono sound: 44100 bytes / (22050 samples * 2 bytes) = 1.
			SetBytes(Wave->Data, WriteWaveBytes(1, 16, 22050, 44100));
			USound* Other = NewSound(Pkg, "Other", "Ogg");
			SetBytes(Other->Data, BytesOf({9, 8, 7, 6}));
			// A negative word shows that the sign survives the round trip.
			Other->PackageWord = -2;
			const BYTE Modes[] = {0, 4, 1};
			for (INT m = 0; m < 3; m++)
			{
				// Named by mode, not by loop index: m = 1 makes "Cue4" and m = 2 makes "Cue1".
				UCue* Cue = (UCue*)UObject::ConstructObject(UCue::GetClassObject(), Pkg, FName(*FString::Printf("Cue%d", Modes[m])), OF_Importable);
				Cue->Mode = Modes[m];
				Cue->bRandomPitch = m == 1;
				Cue->bRandomVolume = m == 2;
				Cue->Pitch = 1.f + m;
				Cue->PitchLow = 0.25f;
				Cue->PitchHigh = 0.75f;
				Cue->Volume = -3.f;
				Cue->VolumeLowDb = -6.f;
				Cue->VolumeHighDb = 0.5f;
				USound* Sounds[] = {Voice, Wave, Other};
				// Cue m takes the first m + 1 sounds, so entry counts of 1, 2 and 3 are all saved.
				for (INT e = 0; e <= m; e++)
				{
					FCueEntry* Entry = new (Cue->Sounds.AddNew()) FCueEntry();
					Entry->Sound = Sounds[e];
					// Unique across all the cues: m = 2 gives 200, 201 and 202, so a swapped or
					// misplaced entry shows.
					Entry->EntryValue = 100 * m + e;
				}
			}
			return SavePackageToFile(Pkg, "Snd.u");
		}

		// The package loaded back in a fresh object system, with Voice's
		// lip-sync file holding LipBytes bytes and Mute's holding none.
		static UObject* Load(const std::string& Bytes)
		{
			if (!LoadEngineScriptPackage(EngineScriptPackageBytes()))
				return nullptr;
			PackageFiles().SetFile("Snd.u", Bytes);
			// The path is built from the package name and the sound's name; renaming either in
			// Write means renaming the file here.
			PackageFiles().SetFile("../LipSyncData/Snd/Voice.LS", std::string(LipBytes, 'L'));
			PackageFiles().SetFile("../LipSyncData/Snd/Mute.LS", std::string());
			UObject::BeginLoad();
			UObject* Pkg = UObject::LoadPackage(nullptr, "Snd.u", 0);
			UObject::EndLoad();
			return Pkg;
		}
	};

	struct SoundPackages : testing::Test
	{
		void SetUp() override
		{
			// GlobalAudio and the call list are shared by all tests in the process. A test that
			// wants a subsystem publishes its own.
			GlobalAudio = nullptr;
			URecordingAudio::Calls.clear();
		}
		void TearDown() override
		{
			// A destroyed sound reports to whatever GlobalAudio points at, so it is cleared before
			// the objects are torn down.
			GlobalAudio = nullptr;
			StopPackageSystem();
		}
	};
}

TEST_F(SoundPackages, EveryKindOfSoundAndEveryCueModeLoadsBackAsSaved)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	const std::string Bytes = FSoundSet::Write();
	ASSERT_FALSE(Bytes.empty());
	UObject* Pkg = FSoundSet::Load(Bytes);
	ASSERT_NE(Pkg, nullptr);
	auto Sound = [Pkg](const TCHAR* Name) { return FindObject<USound>(Pkg, Name); };
	USound* Voice = Sound("Voice");
	USound* Quiet = Sound("Quiet");
	USound* Mute = Sound("Mute");
	USound* Gen = Sound("Gen");
	USound* Wave = Sound("Wave");
	USound* Other = Sound("Other");
	ASSERT_TRUE(Voice && Quiet && Mute && Gen && Wave && Other);

	EXPECT_EQ(Voice->FileType, FName("TumsaEvent"));
	EXPECT_EQ(Voice->PackageWord, 7);
	EXPECT_EQ(Voice->EventId, 0x00030004);
	EXPECT_EQ(Voice->bHasLipSync, 1);
	EXPECT_EQ(Voice->GetLipSyncSize(), FSoundSet::LipBytes) << "the lip-sync file is read";
	EXPECT_EQ(Voice->Data.Num, 0) << "an event has no sample data";
	EXPECT_EQ(Quiet->EventId, 5);
	EXPECT_EQ(Quiet->bHasLipSync, 0);
	EXPECT_EQ(Quiet->LipSyncData.Num, 0);
	EXPECT_EQ(Mute->bHasLipSync, 0) << "an empty lip-sync file leaves the sound without lip sync";
	EXPECT_EQ(Mute->EventId, 6);

	EXPECT_EQ(Gen->FileType, FName("TumsaGen"));
	EXPECT_EQ(Vec(Gen->Data), (std::vector<BYTE>{1, 2, 3}));
	EXPECT_EQ(Gen->PackageWord, 9);
	EXPECT_EQ(Vec(Gen->LipSyncData), (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8}));
	// Gen never had an id, and its stored form carries none: a sound that is not an event reads
	// back as -1.
	EXPECT_EQ(Gen->EventId, -1);
	// The sample bytes plus the 44-byte header that WriteWaveBytes puts before them.
	EXPECT_EQ(Wave->Data.Num, 44100 + 44);
	EXPECT_FLOAT_EQ(Wave->Duration, 1.f) << "measured when its bytes came in";
	EXPECT_EQ(Vec(Other->Data), (std::vector<BYTE>{9, 8, 7, 6}));
	EXPECT_EQ(Other->FileType, FName("Ogg"));
	EXPECT_EQ(Other->PackageWord, -2);
	EXPECT_EQ(Other->Duration, 0.f) << "no published audio subsystem to ask";

	const BYTE Modes[] = {0, 4, 1};
	USound* Sounds[] = {Voice, Wave, Other};
	for (INT m = 0; m < 3; m++)
	{
		SCOPED_TRACE(m);
		UCue* Cue = FindObject<UCue>(Pkg, *FString::Printf("Cue%d", Modes[m]));
		ASSERT_NE(Cue, nullptr);
		EXPECT_EQ(Cue->Mode, Modes[m]);
		EXPECT_EQ(Cue->bRandomPitch, m == 1);
		EXPECT_EQ(Cue->bRandomVolume, m == 2);
		EXPECT_EQ(Cue->Pitch, 1.f + m);
		EXPECT_EQ(Cue->PitchLow, 0.25f);
		EXPECT_EQ(Cue->PitchHigh, 0.75f);
		EXPECT_EQ(Cue->Volume, -3.f);
		EXPECT_EQ(Cue->VolumeLowDb, -6.f);
		EXPECT_EQ(Cue->VolumeHighDb, 0.5f);
		// Picking progress is not something Write sets; a loaded cue must start with nothing
		// played.
		EXPECT_EQ(Cue->PickState, 0);
		EXPECT_EQ(Cue->PlayedCount, 0);
		ASSERT_EQ(Cue->Sounds.Num, m + 1);
		for (INT e = 0; e <= m; e++)
		{
			EXPECT_EQ(Cue->Sounds[e].Sound, Sounds[e]);
			EXPECT_EQ(Cue->Sounds[e].EntryValue, 100 * m + e);
		}
	}
}

// With an audio subsystem published, sample bytes that come in from the
// package are measured and registered; a sound without bytes has no
// length and registers all the same; bytes already in memory do nothing.
TEST_F(SoundPackages, SampleDataRegistersWithThePublishedSubsystemAsItLoads)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	const std::string Bytes = FSoundSet::Write();
	// Starts over after the save, so the sounds Write constructed are gone and the load has to
	// take its bytes from the file. The recording subsystem is created only after this restart.
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	URecordingAudio* Audio = NewRecordingAudio();
	Audio->SoundSeconds = 2.5f;
	// Published before the load because measuring and registering happen while the package is
	// read.
	GlobalAudio = Audio;
	URecordingAudio::Calls.clear();
	PackageFiles().SetFile("Snd.u", Bytes);
	UObject::BeginLoad();
	UObject* Pkg = UObject::LoadPackage(nullptr, "Snd.u", 0);
	UObject::EndLoad();
	ASSERT_NE(Pkg, nullptr);
	// Each sound measures, then registers (in the package's export order).
	std::vector<std::string> Want = {"GetSoundDuration Gen", "RegisterSound Gen", "RegisterSound Wave", "GetSoundDuration Other",
		"RegisterSound Other"};
	// The three events have no sample data and so appear nowhere in the list. Wave only registers,
	// since its length comes from its own header.
	std::vector<std::string> Got = URecordingAudio::Calls;
	// The order within each sound has to be checked here, before the sort below discards it. The
	// order between sounds is left open.
	for (const char* Name : {"Gen", "Wave", "Other"})
	{
		auto Registered = std::find(Got.begin(), Got.end(), std::string("RegisterSound ") + Name);
		ASSERT_NE(Registered, Got.end()) << Name;
		auto Measured = std::find(Got.begin(), Got.end(), std::string("GetSoundDuration ") + Name);
		if (std::string(Name) != "Wave")
		{
			EXPECT_EQ(Measured + 1, Registered) << Name;
		}
	}
	std::sort(Got.begin(), Got.end());
	std::sort(Want.begin(), Want.end());
	EXPECT_EQ(Got, Want);
	// 2.5 is the recording subsystem's answer; Wave keeps the 1 second of its header although the
	// same subsystem was published.
	EXPECT_EQ(FindObject<USound>(Pkg, "Other")->Duration, 2.5f);
	EXPECT_FLOAT_EQ(FindObject<USound>(Pkg, "Wave")->Duration, 1.f);

	URecordingAudio::Calls.clear();
	USound* Held = FindObject<USound>(Pkg, "Other");
	// A marker that neither the subsystem (2.5) nor a reset would produce, so a second measurement
	// would be noticed.
	Held->Duration = 9.f;
	Held->LoadData();
	EXPECT_TRUE(URecordingAudio::Calls.empty()) << "bytes in memory";
	EXPECT_EQ(Held->Duration, 9.f);
	USound* Empty = NewSound(Pkg, "Empty", "Ogg");
	Empty->LoadData();
	EXPECT_EQ(Empty->Duration, 0.f);
	EXPECT_EQ(URecordingAudio::Calls, (std::vector<std::string>{"RegisterSound Empty"}));

	URecordingAudio::Calls.clear();
	UObject::DestroyOnce(Empty);
	EXPECT_EQ(URecordingAudio::Calls, (std::vector<std::string>{"UnregisterSound Empty"}));
	// Withdrawn before Held is destroyed, so the same destruction that was reported for Empty now
	// has no one to report to.
	GlobalAudio = nullptr;
	URecordingAudio::Calls.clear();
	UObject::DestroyOnce(Held);
	EXPECT_TRUE(URecordingAudio::Calls.empty()) << "nothing published, nothing told";
}

// A thrown-away text stands before the data from version 35 on; other
// sounds store their lip-sync bytes from version 21 on. What a sound
// writes at a version it reads back at that version.
TEST_F(SoundPackages, TheTextAndTheLipSyncBytesFollowTheArchiveVersion)
{
	StartPackageSystem();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Ver");
	// The versions stand in pairs on either side of a threshold: 20 and 21 for the lip-sync bytes,
	// 34 and 35 for the text. The pairs also fall on both sides of version 33, where counts and
	// indices change width.
	const struct
	{
		INT Version;
		bool Text;
		bool LipSync;
	} Rows[] = {{20, false, false}, {21, false, true}, {34, false, true}, {35, true, true}};
	for (const TCHAR* Type : {"Ogg", "TumsaEvent"})
	{
		const bool Event = FName(Type) == USound::EventType();
		for (const auto& Row : Rows)
		{
			SCOPED_TRACE(std::string(Type) + " " + std::to_string(Row.Version));
			USound* Out = NewSound(Pkg, "Out", Type);
			// Every field is filled whatever the type, so a field the type does not store is
			// recognised by its absence after reading: an event loses these data bytes, another
			// sound loses the id 44.
			SetBytes(Out->Data, BytesOf({4, 5}));
			SetBytes(Out->LipSyncData, BytesOf({1, 2, 3, 4, 5, 6, 7, 8}));
			Out->PackageWord = 33;
			Out->EventId = 44;
			// Shared by both writers and the reader, so that an index written here resolves to the
			// same entry when read.
			FIndexTables Tables;
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, Tables);
			Writer.LicenseeVer = Row.Version;
			Out->Serialize(Writer);
			// After the object part and the type (an index): an event's
			// package word, lip-sync flag and id; another sound's data (its
			// end position, a count and two bytes) and package word. The
			// empty text is a count, the lip-sync array a count and its eight
			// bytes. Counts and indices take 4 bytes from version 33 on.
			TArray<BYTE> ObjectPart;
			// The object part is measured by writing it alone at the same version, which keeps its
			// size out of the expected numbers.
			FIndexedWriter PartWriter(ObjectPart, Tables);
			PartWriter.LicenseeVer = Row.Version;
			Out->UObject::Serialize(PartWriter);
			const INT Index = Row.Version >= 33 ? 4 : 1;
			// For "Ogg" at version 35, Fixed is 4 + (4 + 4 + 2 + 4) = 18 and Extra is 4 + (4 + 8)
			// = 16, 34 bytes in all. At version 20 it is 1 + (4 + 1 + 2 + 4) = 12 with nothing
			// extra.
			const INT Fixed = Index + (Event ? 12 : 4 + Index + 2 + 4);
			const INT Extra = (Row.Text ? Index : 0) + (!Event && Row.LipSync ? Index + 8 : 0);
			EXPECT_EQ(Bytes.Num, ObjectPart.Num + Fixed + Extra);

			USound* In = NewSound(Pkg, "In", "None");
			// A stale byte: where no lip-sync array is stored, reading must still leave the array
			// empty.
			SetBytes(In->LipSyncData, BytesOf({9}));
			FIndexedReader Reader(Bytes, Tables);
			Reader.LicenseeVer = Row.Version;
			In->Serialize(Reader);
			EXPECT_FALSE(Reader.IsError);
			// The read ends exactly at the last byte written, so neither side has a field the
			// other lacks.
			EXPECT_EQ(Reader.Tell(), Bytes.Num);
			EXPECT_EQ(In->FileType, FName(Type));
			EXPECT_EQ(In->PackageWord, 33);
			EXPECT_EQ(In->EventId, Event ? 44 : -1);
			EXPECT_EQ(Vec(In->Data), Event ? std::vector<BYTE>{} : (std::vector<BYTE>{4, 5}));
			EXPECT_EQ(In->LipSyncData.Num, !Event && Row.LipSync ? 8 : 0);
		}
	}
	StopPackageSystem();
}

// Durations: "TUMSA" data from its WAVE header, measured once; any other
// type asks the published subsystem.
TEST_F(SoundPackages, DurationsComeFromTheWaveHeaderOrThePublishedSubsystem)
{
	StartPackageSystem();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Len");
	// Seconds are bytes / (rate * channels * bits / 8): the second row is 44100 / (44100 * 2 * 2)
	// = 0.25, the third 5513 / 11025 = 0.500045. With no channels there is no byte rate to divide
	// by, and the length must be 0.
	const struct
	{
		INT Channels, Bits, Rate, Bytes;
		FLOAT Seconds;
	} Rows[] = {{1, 16, 22050, 44100, 1.f}, {2, 16, 44100, 44100, 0.25f}, {1, 8, 11025, 5513, 0.500045f}, {0, 16, 22050, 100, 0.f}};
	for (const auto& Row : Rows)
	{
		USound* S = NewSound(Pkg, "Wave", "TUMSA");
		SetBytes(S->Data, WriteWaveBytes(Row.Channels, Row.Bits, Row.Rate, Row.Bytes));
		EXPECT_NEAR(S->GetDuration(), Row.Seconds, 1e-4f) << Row.Rate;
	}

	USound* Once = NewSound(Pkg, "Once", "TUMSA");
	SetBytes(Once->Data, WriteWaveBytes(1, 16, 22050, 44100));
	EXPECT_FLOAT_EQ(Once->GetDuration(), 1.f);
	// Twice the data, yet the length stays at 1 because GetDuration keeps its first result and
	// does not notice changed bytes.
	SetBytes(Once->Data, WriteWaveBytes(1, 16, 22050, 88200));
	EXPECT_FLOAT_EQ(Once->GetDuration(), 1.f) << "measured once";
	// A negative duration means not measured yet, so the next call reads the new header: 88200 /
	// 44100 = 2.
	Once->SetDuration(-1.f);
	EXPECT_FLOAT_EQ(Once->GetDuration(), 2.f);

	USound* Other = NewSound(Pkg, "Other", "Ogg");
	SetBytes(Other->Data, BytesOf({1}));
	EXPECT_EQ(Other->GetDuration(), 0.f) << "nothing published";
	URecordingAudio* Audio = NewRecordingAudio();
	Audio->SoundSeconds = 3.f;
	GlobalAudio = Audio;
	// Back to unmeasured, so the next call asks the subsystem published just above and does not
	// depend on the earlier answer of 0.
	Other->SetDuration(-1.f);
	EXPECT_EQ(Other->GetDuration(), 3.f);
	// Asking for the length measures only; it does not register the sound as LoadData does.
	EXPECT_EQ(URecordingAudio::Calls, (std::vector<std::string>{"GetSoundDuration Other"}));
	StopPackageSystem();
}
