// The engine's init (its script names, memory, root set, the script parts
// of the native classes) and its own console commands.
#include "core/base/CoreGlobals.h"
#include "core/base/CoreHost.h"
#include "core/base/Random.h"
#include "core/base/MemCache.h"
#include "core/config/URL.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/game_engine/GlobalTempObjects.h"
#include "engine/level/Primitive.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/game_engine/EngineTestEngine.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstddef>
#include <cstring>
#include <string>

namespace
{
	class EngineInitTest : public testing::Test
	{
	protected:
		UEngineTestEngine* Engine = nullptr;

		// A fresh object system whose "Engine" package file holds the script
		// parts devkit writes, and an engine that has run its init.
		void StartEngine()
		{
			const std::string& Bytes = EngineScriptPackageBytes();
			ASSERT_FALSE(Bytes.empty());
			StartPackageSystem();
			PackageFiles().SetFile("Engine", Bytes);
			RegisterEngineClasses();
			UEngine::GetClassObject();
			Engine = NewEngineTestEngine();
			ASSERT_NE(Engine, nullptr);
			Engine->Init();
		}
		void TearDown() override
		{
			GlobalMemCache.Exit(1);
			// The defaults' texts live in the heap the next test clears.
			FURL::StaticExit();
			FURL::ForgetDefaults();
			StopPackageSystem();
		}
		static bool IsRooted(UObject* Object)
		{
			for (INT i = 0; i < RootSet.Num; i++)
				if (RootSet[i] == Object)
					return true;
			return false;
		}
	};
}

TEST_F(EngineInitTest, RegistersEveryScriptNameAtItsText)
{
	ASSERT_NO_FATAL_FAILURE(StartEngine());
	// Names native code relies on, typos of the script packages kept.
	const struct
	{
		INT Index;
		const char* Text;
		FName* Global;
	} Spots[] = {
		{0, "AIHearSound", &ENGINE_AIHearSound},
		{57, "Desireability", &ENGINE_Desireability},
		{102, "GetPLayerCharacterName", &ENGINE_GetPLayerCharacterName},
		{277, "Tick", &ENGINE_Tick},
		{301, "WalkingProcessMove_PlayerController_CPP", &ENGINE_WalkingProcessMove_PlayerController_CPP},
		{305, "ZoneChange", &ENGINE_ZoneChange},
	};
	for (const auto& S : Spots)
	{
		EXPECT_STREQ(EngineNameTexts[S.Index], S.Text);
		EXPECT_EQ(EngineNameGlobals[S.Index], S.Global) << S.Text;
		EXPECT_STREQ(S.Global->ToText(), S.Text);
	}
	for (INT i = 0; i < EngineNameCount; i++)
	{
		SCOPED_TRACE(EngineNameTexts[i]);
		EXPECT_FALSE(EngineNameGlobals[i]->IsNone());
		EXPECT_STREQ(EngineNameGlobals[i]->ToText(), EngineNameTexts[i]);
		EXPECT_EQ(*EngineNameGlobals[i], FName(EngineNameTexts[i], FNAME_Find));
		// Registered in the ASCII order of the texts, each once.
		if (i > 0)
		{
			EXPECT_LT(std::strcmp(EngineNameTexts[i - 1], EngineNameTexts[i]), 0);
		}
	}
	// Registering again finds the same names.
	const FName Tick = ENGINE_Tick;
	RegisterEngineNames();
	EXPECT_EQ(ENGINE_Tick, Tick);
}

TEST_F(EngineInitTest, SeedsTheRandomGeneratorWithTheHostsSeed)
{
	// A host that fixes the seed, as a repeatable run's launcher does.
	struct FEngineInitSeedHost : public FCoreHost
	{
		DWORD RandomSeed() override { return 4242u; }
	} Host;
	SetCoreHost(&Host);
	StartEngine();
	SetCoreHost(nullptr);
	EXPECT_EQ(CRandom(), (INT)((4242u * 1103515245u + 12345u) & 0x7FFFFFFFu));
}

TEST_F(EngineInitTest, SetsUpMemoryRootSetAndPrimitive)
{
	ASSERT_NO_FATAL_FAILURE(StartEngine());
	EXPECT_TRUE(GlobalMemCache.Initialized);
	EXPECT_EQ(GlobalMemCache.MemSize, 102400);
	EXPECT_EQ(GlobalMemCache.NumItems, 1024);
	EXPECT_EQ(EngineMemStack.DefaultChunkSize, 65536);
	ASSERT_NE(Engine->CylinderPrimitive, nullptr);
	EXPECT_EQ(Engine->CylinderPrimitive->Class, UPrimitive::GetClassObject());
	EXPECT_EQ(Engine->CylinderPrimitive->GetOuter(), UObject::GetTransientPackage());
	EXPECT_EQ(Engine->CylinderPrimitive->BoundingBox.IsValid, 0);
	EXPECT_EQ(Engine->CylinderPrimitive->BoundingSphere.W, 0.f);
	EXPECT_TRUE(IsRooted(Engine));
	ASSERT_NE(GlobalTempObjects, nullptr);
	EXPECT_TRUE(IsRooted(GlobalTempObjects));
	EXPECT_EQ(GlobalTempObjects->GlobalObjects.Num, 0);

	// A collection's reference walk empties the registered globals.
	UObject* Service = UObject::ConstructObject(UPrimitive::GetClassObject(), UObject::GetTransientPackage(), FName("Service", FNAME_Add), 0);
	static UObject* EngineInitServiceGlobal;
	EngineInitServiceGlobal = Service;
	AddGlobalTempObject(&EngineInitServiceGlobal);
	UObject::CollectGarbage(0);
	EXPECT_EQ(EngineInitServiceGlobal, nullptr);

	// Destroying the engine takes it out of the root set and ends the cache.
	UObject::DestroyOnce(Engine);
	EXPECT_FALSE(IsRooted(Engine));
	EXPECT_FALSE(GlobalMemCache.Initialized);
}

TEST_F(EngineInitTest, LoadsTheScriptPartOfEveryNativeClassItCan)
{
	ASSERT_NO_FATAL_FAILURE(StartEngine());
	// Classes of the written package now have their script part.
	for (UClass* Class : {AActor::GetClassObject(), UPrimitive::GetClassObject(), UEngine::GetClassObject()})
	{
		SCOPED_TRACE(Class->GetName());
		EXPECT_NE(Class->Loader, nullptr);
	}
	EXPECT_NE(FindField<UProperty>(AActor::GetClassObject(), "Location"), nullptr);
	// The test engine's class is in no package file: it stays native only,
	// and the engine runs on.
	EXPECT_EQ(UEngineTestEngine::GetClassObject()->Loader, nullptr);
	EXPECT_EQ(Engine->Class, UEngineTestEngine::GetClassObject());
	// The one native configuration property of the engine class.
	UProperty* CacheSize = FindField<UProperty>(UEngine::GetClassObject(), "CacheSizeMegs");
	ASSERT_NE(CacheSize, nullptr);
	EXPECT_EQ(CacheSize->Offset, (INT)offsetof(UEngine, CacheSizeMegs));
	EXPECT_TRUE(CacheSize->PropFlags & PF_Config);
	// The script sees the engine's members where the native code keeps them.
	for (const char* Name : {"Client", "Audio", "RenderDevice", "MeasuredTickRate", "StartMode"})
		EXPECT_NE(FindField<UProperty>(UEngine::GetClassObject(), Name), nullptr) << Name;
}

TEST_F(EngineInitTest, ExecRunsFlushAndCracksUrls)
{
	ASSERT_NO_FATAL_FAILURE(StartEngine());
	// The URL defaults the game's ini would give.
	FURL::Defaults.Protocol = "qor";
	FURL::Defaults.MapExt = "jexmap";
	FURL::Defaults.Map = "Entry.jexmap";
	FURL::Defaults.Port = 7777;
	struct
	{
		const char* Command;
		UBOOL Handled;
		const char* Output;
	} const Cases[] = {
		{"flush", 1, "Flushed engine caches\n"},
		{"FLUSHALL", 0, ""},
		{"CRACKURL Menumap01.jexmap/Start/More", 1, "BAD URL\n"},
		{"NOSUCHCOMMAND", 0, ""},
	};
	for (const auto& C : Cases)
	{
		FCollectingDevice Out;
		EXPECT_EQ(Engine->Exec(C.Command, Out), C.Handled) << C.Command;
		EXPECT_STREQ(*Out.Text, C.Output) << C.Command;
	}

	// Two options: nine lines, the options numbered from 0.
	FCollectingDevice Out;
	ASSERT_TRUE(Engine->Exec("CRACKURL Menumap01.jexmap?QTP=0?Diff=2#Start", Out));
	EXPECT_EQ(Out.Lines, 9);
	const std::string Text = *Out.Text;
	for (const char* Line : {"          Map: Menumap01.jexmap\n", "   NumOptions: 2\n", "     Option 0: QTP=0\n",
			 "     Option 1: Diff=2\n", "       Portal: Start\n"})
		EXPECT_NE(Text.find(Line), std::string::npos) << Line << Text;
	EXPECT_EQ(Text.find("     Protocol: qor\n         Host: \n         Port: 7777\n"), 0u) << Text;
	EXPECT_NE(Text.find("       String: '"), std::string::npos) << Text;
	// Through the command interface as well.
	FCollectingDevice ViaExec;
	FExec* AsExec = Engine;
	EXPECT_TRUE(AsExec->Exec("FLUSH", ViaExec));
}
