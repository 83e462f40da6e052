/*
 * Builds three packages with the object system and the saver, and uses them as seeds for the
 * package fuzz target. One test loads the seeds back, another writes them and damaged copies of
 * them to the corpus folder, and another replays what that folder holds. The seed builders need a
 * started package system, since they create live objects in it. Writing the corpus and running a
 * single input are skipped unless their environment variables are set.
 */
#include "core/script/ScriptTokens.h"
#include "devkit/audio/WaveWriter.h"
#include "engine/audio/Cue.h"
#include "engine/audio/Sound.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
	namespace fs = std::filesystem;

	fs::path CorpusFolder()
	{
		return FuzzCorpusFolder("PackageLoad");
	}

	// The saver-written packages the corpus grows from.
	std::string ThingsPackage()
	{
		// B lies inside A and the two refer onwards, A to B and B to a native class, so the file
		// holds a nested export, a reference between exports and a reference to something outside
		// the package.
		UPackage* Pkg = UObject::CreatePackage(nullptr, "Things");
		UPkgThing* A = NewThing(Pkg, "Alpha", 3);
		UPkgThing* B = NewThing(A, "Marker12", 4);
		A->Label = "some text";
		A->Tag = FName("Marker7");
		A->Ref = B;
		B->Ref = UPkgThing::GetClassObject();
		for (INT i = 0; i < 5; i++)
			B->Values.AddItem(i * 1000);
		return SavePackageToFile(Pkg, "Things.u");
	}

	std::string ScriptPackage()
	{
		UPackage* Pkg = UObject::CreatePackage(nullptr, "Script");
		UClass* C = (UClass*)UObject::ConstructObject(UClass::GetClassObject(), Pkg, FName("Widget"), OF_Importable);
		C->Super = UObject::GetClassObject();
		UIntProperty* Count = (UIntProperty*)UObject::ConstructObject(UIntProperty::GetClassObject(), C, FName("Count"), OF_Importable);
		UArrayProperty* Names = (UArrayProperty*)UObject::ConstructObject(UArrayProperty::GetClassObject(), C, FName("Names"), OF_Importable);
		Names->ElementProperty = (UProperty*)UObject::ConstructObject(UNameProperty::GetClassObject(), Names, FName("NameProperty0"), OF_Importable);
		UFunction* Run = (UFunction*)UObject::ConstructObject(UFunction::GetClassObject(), C, FName("Run"), OF_Importable);
		// The members hang on one list from FirstChild: Count, Names, Run. The list must be
		// complete before C is linked.
		C->FirstChild = Count;
		Count->Next = Names;
		Names->Next = Run;
		// Operands stand inline after their token: EX_IntConst is followed by the four bytes of 1,
		// low byte first, and EX_StringConst by its text and a zero.
		const BYTE Code[] = {EX_Let, EX_IntConst, 1, 0, 0, 0, EX_IntConstByte, 9, EX_StringConst, 'o', 'k', 0, 0x04, EX_Nothing, 0x53};
		// Code is a local array, so the function gets a copy of its own that outlives this call.
		Run->Script = (BYTE*)SmallBlockPool.Malloc(sizeof(Code));
		Run->ScriptSize = (INT)sizeof(Code);
		memcpy(Run->Script, Code, sizeof(Code));
		FArchive Plain;
		Run->Link(Plain, 1);
		C->Link(Plain, 1);
		// The size of the defaults is known only after linking, and the defaults must exist before
		// an instance is made from the class.
		C->DefaultsSize = C->GetDataSize();
		C->Defaults = (BYTE*)ObjectPool.Malloc((DWORD)C->DefaultsSize);
		UObject::InitDefaultObject(C->Defaults, C, 0);
		C->Bind();
		// The class has no C++ type, so the instance's fields are reached through the offsets of
		// its properties, which are valid only after Link.
		UObject* W = UObject::ConstructObject(C, Pkg, FName("Instance"), OF_Importable);
		*(INT*)((BYTE*)W + Count->Offset) = 42;
		new (((TArray<FName>*)((BYTE*)W + Names->Offset))->AddNew()) FName("Marker3");
		return SavePackageToFile(Pkg, "Script.u");
	}

	// Sounds of every kind and cues of three modes.
	std::string SoundsPackage()
	{
		StartFuzzSoundClasses();
		UPackage* Pkg = UObject::CreatePackage(nullptr, "Snd");
		auto Sound = [Pkg](const TCHAR* Name, const TCHAR* Type) {
			USound* S = (USound*)UObject::ConstructObject(USound::GetClassObject(), Pkg, FName(Name), OF_Importable);
			S->FileType = FName(Type);
			return S;
		};
		USound* Voice = Sound("Voice", "TumsaEvent");
		Voice->bHasLipSync = 1;
		Voice->EventId = 0x00010002;
		USound* Wave = Sound("Wave", "TUMSA");
		const TArray<BYTE> WaveBytes = WriteWaveBytes(1, 16, 8000, 40);
		for (BYTE B : WaveBytes)
			Wave->Data.AddItem(B);
		USound* Other = Sound("Other", "TumsaGen");
		Other->Data.AddItem(7);
		Other->LipSyncData.AddItem(3);
		USound* Entries[] = {Voice, Wave, Other};
		// The three cues share the same sounds, and their entries carry the cue's mode as value;
		// Cue4 therefore has EntryValue 4 throughout.
		for (BYTE Mode : {0, 4, 1})
		{
			UCue* Cue = (UCue*)UObject::ConstructObject(UCue::GetClassObject(), Pkg, FName(*FString::Printf("Cue%d", Mode)), OF_Importable);
			Cue->Mode = Mode;
			Cue->Pitch = 1.f;
			for (USound* S : Entries)
				new (Cue->Sounds.AddNew()) FCueEntry{S, Mode};
		}
		return SavePackageToFile(Pkg, "Snd.u");
	}

	void WriteFile(const fs::path& Path, const std::string& Bytes)
	{
		// Binary mode keeps the bytes as they are on platforms that translate line ends.
		std::ofstream Out(Path, std::ios::binary);
		Out.write(Bytes.data(), (std::streamsize)Bytes.size());
	}

	void PutWord(std::string& Bytes, size_t At, INT Value)
	{
		// A word that would not fit whole is left out, so the string never grows.
		if (At + 4 <= Bytes.size())
			memcpy(&Bytes[At], &Value, 4);
	}
}

// Replays the seed corpus of the package fuzz target.
TEST(FuzzCorpus, PackageLoad)
{
	std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("PackageLoad");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		EXPECT_TRUE(RunsInOrderInChild([&Input] { FuzzPackageLoad(Input.Bytes.data(), Input.Bytes.size()); }));
	}
	// With an empty folder the loop above would pass without running anything.
	EXPECT_GT(Inputs.size(), 10u) << CorpusFolder();
}

// The clean seeds load without an error.
TEST(FuzzCorpus, PackageSeedsLoadCleanly)
{
	StartPackageSystem();
	std::string Seeds[] = {ThingsPackage(), ScriptPackage(), SoundsPackage()};
	for (const std::string& Seed : Seeds)
	{
		// Building the seeds left objects behind, and the seeds are all loaded under the one name
		// Seed.u, so the system is started again for each.
		StartPackageSystem();
		StartFuzzSoundClasses();
		PackageFiles().SetFile("Engine", EmptyPackageFile());
		PackageFiles().SetFile("Seed.u", Seed);
		EXPECT_NE(UObject::LoadPackage(nullptr, "Seed.u", 0), nullptr);
	}
	// The sounds and cues come back with their fields.
	UObject* Pkg = FindObject<UPackage>(nullptr, "Seed");
	USound* Voice = Pkg ? FindObject<USound>(Pkg, "Voice") : nullptr;
	UCue* Cue = Pkg ? FindObject<UCue>(Pkg, "Cue4") : nullptr;
	ASSERT_TRUE(Voice && Cue);
	EXPECT_EQ(Voice->EventId, 0x00010002);
	EXPECT_EQ(Cue->Mode, 4);
	ASSERT_EQ(Cue->Sounds.Num, 3);
	EXPECT_EQ(Cue->Sounds[0].Sound, Voice);
	EXPECT_EQ(Cue->Sounds[2].EntryValue, 4);
	StopPackageSystem();
}

// Writes the corpus: the seeds and mutations of them. Run with
// QOR_WRITE_PACKAGE_CORPUS=1 to refresh tests/fuzz/corpus/PackageLoad.
TEST(FuzzCorpus, WritePackageCorpus)
{
	if (!getenv("QOR_WRITE_PACKAGE_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_PACKAGE_CORPUS to write the corpus";
	fs::path Folder = CorpusFolder();
	// Files already in the folder are overwritten but not removed. The cut files carry their
	// length in the name, so a seed of another size leaves the old ones beside the new.
	fs::create_directories(Folder);
	StartPackageSystem();
	std::string Seeds[] = {ThingsPackage(), ScriptPackage(), SoundsPackage()};
	// A fixed start value gives the same mutations on each run for the same seeds. The shift drops
	// the low bits, which repeat after short cycles in a generator of this kind.
	DWORD Random = 12345;
	auto Next = [&Random]() { Random = Random * 1103515245u + 12345u; return Random >> 8; };
	const char* Bases[] = {"things-", "script-", "sounds-"};
	for (int s = 0; s < 3; s++)
	{
		const std::string& Seed = Seeds[s];
		std::string Base = Bases[s];
		WriteFile(Folder / (Base + "valid"), Seed);
		for (size_t Cut : {(size_t)20, (size_t)60, Seed.size() / 2, Seed.size() - 3})
			WriteFile(Folder / (Base + "cut-" + std::to_string(Cut)), Seed.substr(0, Cut));
		// Words 3 to 8 of the summary are the name, export and import counts and offsets in turn.
		// Odd words are counts and get 0x7FFFFFF0, even ones are offsets and get 30000; word 3,
		// the name count, starts at byte 12.
		for (int Field = 3; Field <= 8; Field++)
		{
			std::string Big = Seed;
			PutWord(Big, (size_t)Field * 4, Field % 2 ? 0x7FFFFFF0 : 30000);
			WriteFile(Folder / (Base + "summary-" + std::to_string(Field)), Big);
		}
		for (int Flip = 0; Flip < 12; Flip++)
		{
			std::string Mutated = Seed;
			// One to four changes are made, for example four for Flip 7. The mask runs from 1 to
			// 255, so a change always alters its byte. The right side of ^= is evaluated first, so
			// the mask is drawn before the position; another order would give other files.
			for (int k = 0; k < 1 + Flip % 4; k++)
				Mutated[Next() % Mutated.size()] ^= (char)(1 + Next() % 255);
			WriteFile(Folder / (Base + "flip-" + std::to_string(Flip)), Mutated);
		}
	}
	StopPackageSystem();
}

// Runs one input in this process (for a debugger): QOR_PACKAGE_INPUT=path.
TEST(FuzzCorpus, PackageLoadOne)
{
	const char* Path = getenv("QOR_PACKAGE_INPUT");
	if (!Path)
		GTEST_SKIP() << "set QOR_PACKAGE_INPUT to run one input";
	const std::string File = ReadWholeFile(Path);
	std::vector<uint8_t> Bytes(File.begin(), File.end());
	FuzzPackageLoad(Bytes.data(), Bytes.size());
}
