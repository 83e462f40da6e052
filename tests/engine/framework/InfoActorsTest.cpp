// The three small info actors of the framework: the file log's natives
// take their operands and write nothing; the statistics actor answers the
// map's file name and its fixed identifier.
#include "core/base/OutputDevice.h"
#include "core/script/NativeOperands.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/framework/FileLog.h"
#include "engine/framework/GameStats.h"
#include "engine/framework/ScoreBoard.h"
#include "engine/level/Level.h"
#include "tests/engine/ScriptRun.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// Each test assembles its script calls from these numbers, and SetUp ties every number to an
	// exec function. The interpreter therefore runs the native itself, operand decoding included,
	// instead of a direct C++ call.
	constexpr INT NATIVE_TestOpenLog = 3241;
	constexpr INT NATIVE_TestCloseLog = 3242;
	constexpr INT NATIVE_TestLogf = 3243;
	constexpr INT NATIVE_TestMapFileName = 3244;
	constexpr INT NATIVE_TestStatsIdentifier = 3245;

	// Collects each logged text followed by a line break and drops the name it came with. An empty
	// Lines therefore means that nothing at all was logged while this device stood in for
	// GlobalLog.
	struct FInfoLogLines : public FOutputDevice
	{
		std::string Lines;
		void Serialize(const TCHAR* Text, EName) override { Lines += std::string(Text) + "\n"; }
	};

	struct InfoActorsTest : public testing::Test
	{
		UPackage* Pkg = nullptr;
		FInfoLogLines Log;
		FOutputDevice* SavedLog = nullptr;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			RegisterNative(NATIVE_TestOpenLog, &AFileLog::execOpenLog);
			RegisterNative(NATIVE_TestCloseLog, &AFileLog::execCloseLog);
			RegisterNative(NATIVE_TestLogf, &AFileLog::execLogf);
			RegisterNative(NATIVE_TestMapFileName, &AGameStats::execGetMapFileName);
			RegisterNative(NATIVE_TestStatsIdentifier, &AGameStats::execGetStatsIdentifier);
			Pkg = UObject::CreatePackage(nullptr, "InfoActorsTest");
			// Log is a member of the fixture, so the former device has to be kept here and put
			// back in TearDown. Otherwise GlobalLog would point into a destroyed object once the
			// test ends.
			SavedLog = GlobalLog;
			GlobalLog = &Log;
		}
		void TearDown() override
		{
			// The former device returns before the package system stops, so anything logged during
			// the stop no longer reaches Log.
			GlobalLog = SavedLog;
			StopPackageSystem();
		}
		// Runs a single statement and receives its value through a raw address and size. The
		// statement must therefore yield a string; one with another result type would be written
		// over an FString.
		FString RunForText(UObject* Self, FScriptAssembler& Code)
		{
			FString Text;
			RunScriptStatements(Self, Pkg, Code, 1, &Text, sizeof(Text));
			return Text;
		}
	};
}

TEST_F(InfoActorsTest, TheNativesAreFoundByTheirNames)
{
	// The looked-up text joins "int", the class with its prefix letter and the exec function's
	// name, as in "int" + "AFileLog" + "execOpenLog".
	for (const TCHAR* Name : {"intAFileLogexecOpenLog", "intAFileLogexecCloseLog", "intAFileLogexecLogf", "intAGameStatsexecGetMapFileName",
			 "intAGameStatsexecGetStatsIdentifier", "intUInteractionexecInitialize", "intUInteractionexecConsoleCommand", "intUInteractionexecWorldToScreen",
			 "intUInteractionexecScreenToWorld", "intUInteractionexecToggleJoysticAdaptor", "intUInteractionMasterexecTravel"})
		EXPECT_NE(FindEngineNative(Name), nullptr) << Name;
}

TEST_F(InfoActorsTest, TheFileLogTakesItsOperandsAndWritesNothing)
{
	AFileLog* FileLog = (AFileLog*)UObject::ConstructObject(AFileLog::GetClassObject(), Pkg, FName("FileLog"), 0);
	// The handle and the name get values that OpenLog and CloseLog would have to overwrite if they
	// kept any state. Finding 12 and "Kept.log" afterwards shows that neither member was touched.
	FileLog->LogHandle = 12;
	FileLog->LogName = "Kept.log";
	// The size is compared before and after, so the check does not depend on what the file held at
	// the start.
	const size_t FilesBefore = PackageFiles().GetFile("Stats.log").size();
	// Logf before OpenLog, with an empty text, after CloseLog; then a
	// statement of its own, which runs only when each native stepped
	// exactly past its operands.
	FScriptAssembler Code;
	Code.Native(NATIVE_TestLogf).StringConst("before").EndParms();
	Code.Native(NATIVE_TestOpenLog).StringConst("Stats.log").EndParms();
	Code.Native(NATIVE_TestLogf).StringConst("").EndParms();
	Code.Native(NATIVE_TestLogf).StringConst("line").EndParms();
	Code.Native(NATIVE_TestCloseLog).EndParms();
	Code.Native(NATIVE_TestLogf).StringConst("after").EndParms();
	Code.IntConst(77);
	INT Last = 0;
	// Seven counts the six native calls and the constant. Last starts at 0, so 77 can only come
	// from the seventh statement.
	RunScriptStatements(FileLog, Pkg, Code, 7, &Last, sizeof(Last));
	EXPECT_EQ(Last, 77);
	EXPECT_EQ(Log.Lines, "");
	EXPECT_EQ(PackageFiles().GetFile("Stats.log").size(), FilesBefore);
	EXPECT_EQ(FileLog->LogHandle, 12);
	EXPECT_STREQ(*FileLog->LogName, "Kept.log");
}

TEST_F(InfoActorsTest, StatsIdentifierIsTwoTabsForAnyObject)
{
	AGameStats* Stats = (AGameStats*)UObject::ConstructObject(AGameStats::GetClassObject(), Pkg, FName("Stats"), 0);
	FScriptAssembler WithNone;
	// The object operand is given once as the none token and once as a real object. Both forms
	// must be consumed, and neither changes the answer.
	WithNone.Native(NATIVE_TestStatsIdentifier).Token(Tok::NoObject).EndParms();
	EXPECT_STREQ(*RunForText(Stats, WithNone), "\t\t");
	FScriptAssembler WithObject;
	WithObject.Native(NATIVE_TestStatsIdentifier).ObjectConst(Pkg).EndParms();
	EXPECT_STREQ(*RunForText(Stats, WithObject), "\t\t");
}

TEST_F(InfoActorsTest, MapFileNameComesFromTheLevelsURL)
{
	AGameStats* Stats = (AGameStats*)UObject::ConstructObject(AGameStats::GetClassObject(), Pkg, FName("Stats"), 0);
	FScriptAssembler NoLevel;
	NoLevel.Native(NATIVE_TestMapFileName).EndParms();
	// No OwningLevel has been assigned yet, and the native answers an empty text instead of
	// failing.
	EXPECT_STREQ(*RunForText(Stats, NoLevel), "");

	ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Pkg, FName("Level"), 0);
	Stats->OwningLevel = Level;
	FScriptAssembler EmptyMap;
	EmptyMap.Native(NATIVE_TestMapFileName).EndParms();
	EXPECT_STREQ(*RunForText(Stats, EmptyMap), "");
	// Only the URL changes between this run and the one before, so the name is read from the level
	// at each call. It comes back whole, with its extension.
	Level->URL.Map = "M01_BEACH.jexmap";
	FScriptAssembler Named;
	Named.Native(NATIVE_TestMapFileName).EndParms();
	EXPECT_STREQ(*RunForText(Stats, Named), "M01_BEACH.jexmap");
	Stats->OwningLevel = nullptr;
}

TEST_F(InfoActorsTest, TheScoreboardsMessageFlagIsItsFirstBit)
{
	AScoreBoard* Board = (AScoreBoard*)UObject::ConstructObject(AScoreBoard::GetClassObject(), Pkg, FName("Board"), 0);
	const FNativeMember* Flag = AScoreBoard::MemberList.Find("bDisplayMessages");
	ASSERT_NE(Flag, nullptr);
	// Bit is compared as a mask, not as a bit index, and Offset is that of the whole flag word.
	// Script and C++ thus reach the same bit of ScoreBoardFlags.
	EXPECT_EQ(Flag->Bit, 1u);
	EXPECT_EQ(Flag->Offset, (INT)offsetof(AScoreBoard, ScoreBoardFlags));
	EXPECT_FALSE(Board->ScoreBoardFlags & AScoreBoard::bDisplayMessages);
}
