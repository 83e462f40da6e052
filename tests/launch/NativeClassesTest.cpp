#include "launch/NativeClasses.h"
#include "engine/game_engine/EngineClasses.h"
#include "frontend/saves/SaveGameNatives.h"
#include "game/ai/AIPackage.h"
#include "game/glue/GamePackages.h"
#include "game/glue/JexBaseNatives.h"
#include "game/glue/JexInventoryNatives.h"
#include "game/hud/HudPackage.h"
#include "game/pawns/WargamePawn.h"
#include "game/rules/GameplayPackage.h"
#include "game/scripts/ScriptedPackage.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"
#include "net/NetLink.h"
#include "net/channel/ActorChannel.h"
#include "net/channel/ControlChannel.h"
#include "net/channel/FileChannel.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"
#include "net/service/GameServiceRef.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
	class UTestBase : public UObject
	{
		DECLARE_CLASS(UTestBase, UObject, UObject)
	public:
		UTestBase() {}
	};
	IMPLEMENT_CLASS(UTestBase, "LaunchTest", "TestBase", 0)

	class UTestDerived : public UTestBase
	{
		DECLARE_CLASS(UTestDerived, UTestBase, UObject)
	public:
		UTestDerived() {}
	};
	IMPLEMENT_CLASS(UTestDerived, "LaunchTest", "TestDerived", 0)

	DWORD execTestNative(UObject*, FFrame&, void*)
	{
		return NR_NoValue;
	}
	FNativeRow BaseRows[] = {{"intUTestBaseexecFire", &execTestNative, nullptr}, {nullptr, nullptr, nullptr}};
	FNativeRow DerivedRows[] = {{"intUTestDerivedexecAim", &execTestNative, nullptr}, {nullptr, nullptr, nullptr}};
	FNativeRow* FindTestBaseNative(const TCHAR* Name) { return FindNativeRow(BaseRows, Name); }
	FNativeRow* FindTestDerivedNative(const TCHAR* Name) { return FindNativeRow(DerivedRows, Name); }

	// The derived class comes first, as a package may list a class before
	// its base.
	const FClassAccessor TestClasses[] = {&UTestDerived::GetClassObject, &UTestBase::GetClassObject, &UTestDerived::GetClassObject};
	const FNativeLookup TestFinders[] = {&FindTestBaseNative, &FindTestDerivedNative};
	const FNativePackage TestPackage = {TestClasses, 3, TestFinders, 2};
	const FNativePackage NoNatives = {TestClasses, 1, nullptr, 0};

	struct NativeClasses : public testing::Test
	{
		void SetUp() override
		{
			if (ObjectSystemInitialized)
				UObject::ExitObjectSystem();
			StartEngineMemory();
			FName::StaticInit();
		}
		void TearDown() override
		{
			if (ObjectSystemInitialized)
				UObject::ExitObjectSystem();
			ClearNativeRegistry();
			BuildConfig = BUILD_Online;
			StartEngineMemory();
		}
	};

	std::vector<std::string> PackagesOf(EBuildConfig Build)
	{
		std::vector<std::string> Names;
		for (INT i = 0; i < NativePackageCount; i++)
			if (NativePackageOrder[i].Builds & (Build == BUILD_Online ? NATIVE_Online : NATIVE_Offline))
				Names.push_back(NativePackageOrder[i].Name);
		return Names;
	}
}

TEST_F(NativeClasses, CoreFindersFirstThenEachPackageWithoutGaps)
{
	for (INT Pass = 0; Pass < 2; Pass++)
	{
		// A second registration (the next boot) starts from an empty table.
		RegisterNativeClasses();
		FNativeLookup* Slots = NativeRegistry();
		EXPECT_EQ(Slots[0], &FindObjectNative);
		EXPECT_EQ(Slots[1], &FindCommandletNative);
		// The engine package's natives (the engine's, the game's classes of
		// the package, then the front end's saved-game natives of the level
		// info), then the game base package's, the AI package's, the
		// scripted package's, the inventory package's, the soldiers' (the
		// squad HUD's), the gameplay package's and the HUD package's; no
		// other package has any yet.
		EXPECT_EQ(Slots[2], &FindEngineNative);
		EXPECT_EQ(Slots[3], &FindGameEngineNative);
		EXPECT_EQ(Slots[4], &FindSaveGameNative);
		for (INT i = 0; i < JexBaseLookupCount; i++)
			EXPECT_EQ(Slots[5 + i], JexBaseNativeLookups[i]) << i;
		for (INT i = 0; i < AIPackageLookupCount; i++)
			EXPECT_EQ(Slots[5 + JexBaseLookupCount + i], AIPackageNativeLookups[i]) << i;
		EXPECT_EQ(Slots[5 + JexBaseLookupCount + AIPackageLookupCount], &FindJexScriptedNative);
		for (INT i = 0; i < JexInventoryLookupCount; i++)
			EXPECT_EQ(Slots[6 + JexBaseLookupCount + AIPackageLookupCount + i], JexInventoryNativeLookups[i]) << i;
		EXPECT_EQ(Slots[6 + JexBaseLookupCount + AIPackageLookupCount + JexInventoryLookupCount], &FindWargamePawnNative);
		EXPECT_EQ(Slots[7 + JexBaseLookupCount + AIPackageLookupCount + JexInventoryLookupCount], &FindJexGameplayNative);
		EXPECT_EQ(Slots[8 + JexBaseLookupCount + AIPackageLookupCount + JexInventoryLookupCount], &FindJexHUDNative);
		for (INT i = 9 + JexBaseLookupCount + AIPackageLookupCount + JexInventoryLookupCount; i < NATIVE_REGISTRY_SLOTS; i++)
			EXPECT_EQ(Slots[i], nullptr) << i;
	}

	// A package without natives adds no slot; the next one's finders follow.
	ASSERT_TRUE(RegisterNativePackage(NoNatives));
	ASSERT_TRUE(RegisterNativePackage(TestPackage));
	FNativeLookup* Slots = NativeRegistry();
	const INT Next = 9 + JexBaseLookupCount + AIPackageLookupCount + JexInventoryLookupCount;
	EXPECT_EQ(Slots[Next], &FindTestBaseNative);
	EXPECT_EQ(Slots[Next + 1], &FindTestDerivedNative);
	EXPECT_EQ(Slots[Next + 2], nullptr);

	// Both classes exist once, linked, and wait for the object system.
	UClass* Base = UTestBase::PrivateStaticClass;
	UClass* Derived = UTestDerived::PrivateStaticClass;
	ASSERT_NE(Base, nullptr);
	ASSERT_NE(Derived, nullptr);
	EXPECT_EQ(UTestBase::GetClassObject(), Base);
	EXPECT_EQ(Derived->GetSuperClass(), Base);
	INT SeenBase = 0, SeenDerived = 0;
	for (UObject* P = PendingRegistrants; P; P = P->PendingNext)
	{
		SeenBase += P == Base;
		SeenDerived += P == Derived;
	}
	EXPECT_EQ(SeenBase, 1);
	EXPECT_EQ(SeenDerived, 1);

	// Once the object system runs, natives are found by their exact text
	// through the slots in order.
	UObject::InitObjectSystem();
	EXPECT_STREQ(Base->GetName(), "TestBase");
	EXPECT_EQ(UObject::FindNativeFunction("intUTestDerivedexecAim", 0), &DerivedRows[0]);
	EXPECT_EQ(UObject::FindNativeFunction("intUTestBaseexecFire", 0), &BaseRows[0]);
	EXPECT_EQ(UObject::FindNativeFunction("intUTestBaseexecfire", 0), nullptr);
	EXPECT_EQ(UObject::FindNativeFunction("intUTestBaseexecFireX", 0), nullptr);
}

// The online build registers the network classes with the engine's and
// installs networking's link; the offline build has neither.
TEST_F(NativeClasses, OnlineBuildRegistersTheNetworkClasses)
{
	BuildConfig = BUILD_Offline;
	SetNetDriverLink(nullptr);
	RegisterNativeClasses();
	EXPECT_NE(NetDriverLink, GetNetworkLink());
	BuildConfig = BUILD_Online;
	RegisterNativeClasses();
	EXPECT_EQ(NetDriverLink, GetNetworkLink());
	EXPECT_NE(UNetDriver::PrivateStaticClass, nullptr);
	EXPECT_NE(UNetConnection::PrivateStaticClass, nullptr);
	EXPECT_EQ(ChannelClassTable[CHANNEL_Control], UControlChannel::PrivateStaticClass);
	EXPECT_TRUE(IsKnownChannelType(CHANNEL_Control));
	EXPECT_EQ(ChannelClassTable[CHANNEL_Actor], UActorChannel::PrivateStaticClass);
	EXPECT_EQ(ChannelClassTable[CHANNEL_File], UFileChannel::PrivateStaticClass);
	EXPECT_TRUE(IsKnownChannelType(CHANNEL_File));
	EXPECT_NE(UChannelDownload::PrivateStaticClass, nullptr);
	SetNetDriverLink(nullptr);
}

// Both builds register the online game service's natives under the game
// base package, one row for each native of the service's list.
TEST_F(NativeClasses, BothBuildsRegisterTheGameServiceNatives)
{
	for (EBuildConfig Build : {BUILD_Online, BUILD_Offline})
	{
		BuildConfig = Build;
		RegisterNativeClasses();
		INT Found = 0;
#define SERVICE_OPERATION(Slot, Name, Form, ResultType, ...) \
	SERVICE_IF_NATIVE_##Form({ \
		FNativeRow* Row = UObject::FindNativeFunction("intUGameServiceRefexec" #Name, 0); \
		ASSERT_NE(Row, nullptr) << #Name; \
		EXPECT_EQ(Row->Routine, &UGameServiceRef::exec##Name); \
		Found++; \
	})
#include "engine/game_engine/GameServiceOperations.inc"
#undef SERVICE_OPERATION
		EXPECT_EQ(Found, 205);
		EXPECT_EQ(UObject::FindNativeFunction("intUGameServiceRefexecReservedOperation", 0), nullptr);
	}
	BuildConfig = BUILD_Online;
	SetNetDriverLink(nullptr);
}

TEST_F(NativeClasses, RegistryFullIsReported)
{
	ClearNativeRegistry();
	std::vector<FNativeLookup> Many(NATIVE_REGISTRY_SLOTS + 1, &FindTestBaseNative);
	FNativePackage Big = {nullptr, 0, Many.data(), (INT)Many.size()};
	EXPECT_FALSE(RegisterNativePackage(Big));
	EXPECT_EQ(NativeRegistry()[NATIVE_REGISTRY_SLOTS - 1], &FindTestBaseNative);
}

TEST_F(NativeClasses, PackageOrderOfEachBuild)
{
	std::vector<std::string> Online = {"Engine", "PSPDrv", "TumsaAudio", "PSPRender", "Gameplay", "IpDrv", "PDPDrv", "jexBase",
		"jexAI", "jexScripted", "jexInventory", "jexCharacters", "jexEffects", "jexGameplay", "jexHUD"};
	std::vector<std::string> Offline = {"Engine", "PSPDrv", "TumsaAudio", "PSPRender", "Gameplay", "jexBase", "jexAI", "jexScripted",
		"jexInventory", "jexCharacters", "jexVehicles", "jexEffects", "jexGameplay", "jexHUD"};
	EXPECT_EQ(PackagesOf(BUILD_Online), Online);
	EXPECT_EQ(PackagesOf(BUILD_Offline), Offline);
}
