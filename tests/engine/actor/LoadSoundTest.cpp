// The actor's native "LoadSound", called from assembled script: a sound's
// name "Package.Name" finds its cue in the package "EVERYTHING" (the first
// '.' made '_'), loaded from a saved package file.
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ActorNativeFinders.h"
#include "engine/audio/Cue.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/EngineClasses.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
	// The cue package: group Pkg_Group with the cue Snd and the sound Noise.
	std::string CuePackageBytes()
	{
		// The engine package is loaded before any cue or sound is made; the empty result on
		// failure is what SetUp checks for.
		if (!LoadEngineScriptPackage(EngineScriptPackageBytes()))
			return std::string();
		UPackage* Everything = UObject::CreatePackage(nullptr, "EVERYTHING");
		// The group's name already holds the underscore, so the cue's path is
		// "EVERYTHING.Pkg_Group.Snd", the form a converted sound name takes.
		UPackage* Group = UObject::CreatePackage(Everything, "Pkg_Group");
		UObject::ConstructObject(UCue::GetClassObject(), Group, FName("Snd"), OF_Importable);
		UObject::ConstructObject(USound::GetClassObject(), Group, FName("Noise"), OF_Importable);
		return SavePackageToFile(Everything, "EVERYTHING");
	}

	struct LoadSoundTest : testing::Test
	{
		UFunction* Find = nullptr;
		UObject* Finder = nullptr;

		void SetUp() override
		{
			const std::string Cues = CuePackageBytes();
			ASSERT_FALSE(Cues.empty());
			UObject* Engine = LoadEngineScriptPackage(EngineScriptPackageBytes());
			ASSERT_NE(Engine, nullptr);
			// The file has to be in place before the script runs, because the cue is looked up and
			// loaded during the call.
			PackageFiles().SetFile("EVERYTHING", Cues);
			// The lookup is added before Bind, which fills in the native entry; without it the
			// check below would find none.
			AddNativeLookup(&FindEngineNative);
			UFunction* LoadSound = FindObject<UFunction>(AActor::GetClassObject(), "LoadSound");
			ASSERT_NE(LoadSound, nullptr) << "the actor's script part declares it";
			LoadSound->Bind();
			ASSERT_NE(LoadSound->NativeEntry, nullptr);

			// function Object Find(string Name) { return LoadSound(Name); }
			UPackage* Pkg = UObject::CreatePackage(nullptr, "SoundScript");
			UClass* Class = MakeScriptClass(Pkg, "SoundFinder", AActor::GetClassObject());
			Find = MakeFunction(Class, "Find");
			// The order of these parameters is the layout of the struct that Run passes, so the
			// two must change together. Linking comes after both have been added.
			UStrProperty* Name = AddParm<UStrProperty>(Find, "Name");
			UObjectProperty* Return = AddParm<UObjectProperty>(Find, "ReturnValue", PF_OutParm | PF_ReturnParm);
			Return->ObjectClass = UObject::GetClassObject();
			LinkFunction(Find);
			FScriptAssembler Code;
			// The call is the operand of the return, so what LoadSound answers becomes the result
			// of Find.
			Code.Return().FinalCall(LoadSound).Local(Name).EndParms();
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(Find);
			FinishScriptClass(Class);
			Finder = UObject::ConstructObject(Class, Pkg, FName("Finder"), 0);
			// Scripting is switched on last, once the function, its class and the object to call
			// it on are complete.
			ScriptingEnabled = 1;
		}
		void TearDown() override
		{
			ScriptingEnabled = 0;
			StopPackageSystem();
		}

		UObject* Run(const TCHAR* SoundName)
		{
			// The call reads the name and writes the result straight into this struct. Result
			// starts as null, so a call that writes nothing also reads as not found.
			struct
			{
				FString Name;
				UObject* Result = nullptr;
			} Parms;
			Parms.Name = SoundName;
			// The actor has no level whose play began: its function runs
			// as the object's own.
			Finder->UObject::CallEvent(Find, &Parms);
			return Parms.Result;
		}
	};
}

TEST_F(LoadSoundTest, ASoundsNameFindsItsCueInTheCuePackage)
{
	UObject* Cue = Run("Pkg.Group.Snd");
	// This check stops the test, since the lines after it use the cue.
	ASSERT_NE(Cue, nullptr);
	EXPECT_EQ(Cue->GetClass(), UCue::GetClassObject());
	EXPECT_STREQ(Cue->GetPathName(), "EVERYTHING.Pkg_Group.Snd");
	// "Noise" does exist in the group, so the null comes from its class and not from a wrong path.
	EXPECT_EQ(Run("Pkg.Group.Noise"), nullptr) << "a sound is not a cue";
	EXPECT_EQ(Run("Pkg.Group.Missing"), nullptr);
	EXPECT_EQ(Run(""), nullptr);
}

TEST(CueNames, OnlyTheFirstDotOfTheSoundsNameChanges)
{
	// With a single dot the whole name becomes one word, so the cue lies directly in the package
	// with no group between.
	EXPECT_STREQ(*CueNameOfSound("Weapons.Shot"), "EVERYTHING.Weapons_Shot");
	EXPECT_STREQ(*CueNameOfSound("Pkg.Group.Snd"), "EVERYTHING.Pkg_Group.Snd");
	// A name without a dot is dropped entirely, which leaves the package and its dot with no
	// object name behind them.
	EXPECT_STREQ(*CueNameOfSound("Plain"), "EVERYTHING.");
}
