// The player controller's key-action blocking: action types and groups set
// blocked flags in the first viewport's input object, the look and move
// actions are watched, block states are pushed and popped, and the key
// group stays within 0..4. Without a viewport nothing changes.
#include "engine/framework/Input.h"
#include "engine/game_engine/ClientLink.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cstring>

namespace
{
	// Each native needs its own number, because the number is what the assembled script calls. It
	// has to match the row that binds it in SetUp.
	constexpr INT NATIVE_BlockAction = 3301;
	constexpr INT NATIVE_UnBlockAction = 3302;
	constexpr INT NATIVE_BlockActionByType = 3303;
	constexpr INT NATIVE_UnBlockActionByType = 3304;
	constexpr INT NATIVE_LookAction = 3305;
	constexpr INT NATIVE_MoveAction = 3306;
	constexpr INT NATIVE_IsLookLocked = 3307;
	constexpr INT NATIVE_IsMoveLocked = 3308;
	constexpr INT NATIVE_PushBlockActionState = 3309;
	constexpr INT NATIVE_PopBlockActionState = 3310;
	constexpr INT NATIVE_ClearKeyDownTable = 3311;
	constexpr INT NATIVE_SetKeyGroup = 3312;
	constexpr INT NATIVE_GetKeyGroup = 3313;

	// Runs the controller's natives through small assembled scripts and reads the outcome directly
	// from the input object's tables. The client link connects the two by naming the viewport and
	// its input.
	struct PlayerKeyActions : ControllerWorld
	{
		FActionTablesClient Client;
		UInput* Input = nullptr;
		APlayerController* PC = nullptr;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			const struct
			{
				INT Number;
				const TCHAR* Name;
			} Natives[] = {
				{NATIVE_BlockAction, "intAPlayerControllerexecBlockAction"},
				{NATIVE_UnBlockAction, "intAPlayerControllerexecUnBlockAction"},
				{NATIVE_BlockActionByType, "intAPlayerControllerexecBlockActionByType"},
				{NATIVE_UnBlockActionByType, "intAPlayerControllerexecUnBlockActionByType"},
				{NATIVE_LookAction, "intAPlayerControllerexecLookAction"},
				{NATIVE_MoveAction, "intAPlayerControllerexecMoveAction"},
				{NATIVE_IsLookLocked, "intAPlayerControllerexecIsLookLocked"},
				{NATIVE_IsMoveLocked, "intAPlayerControllerexecIsMoveLocked"},
				{NATIVE_PushBlockActionState, "intAPlayerControllerexecPushBlockActionState"},
				{NATIVE_PopBlockActionState, "intAPlayerControllerexecPopBlockActionState"},
				{NATIVE_ClearKeyDownTable, "intAPlayerControllerexecClearKeyDownTable"},
				{NATIVE_SetKeyGroup, "intAPlayerControllerexecSetKeyGroup"},
				{NATIVE_GetKeyGroup, "intAPlayerControllerexecGetKeyGroup"},
			};
			// A failed binding ends SetUp here and names the native, before any script could call
			// an unbound number.
			for (const auto& N : Natives)
				ASSERT_TRUE(BindEngineNative(N.Number, N.Name)) << N.Name;
			Input = (UInput*)UObject::ConstructObject(UInput::GetClassObject(), Map, FName("ActionInput", FNAME_Add), 0);
			Client.Viewport = Map;
			Client.Input = Input;
			SetClientLink(&Client);
			// Recording InitKeyBindings lets the key-group tests see that a change of group
			// reaches script.
			UClass* Class = RecordingClass("KeyBindingsPlayer", APlayerController::GetClassObject(), {{"InitKeyBindings", nullptr}});
			PC = (APlayerController*)SpawnOf(Class, "Player");
			ASSERT_NE(PC, nullptr);
		}
		// The link refers to the Client member, so it is removed before the world and the fixture
		// go away.
		void TearDown() override
		{
			SetClientLink(nullptr);
			ControllerWorld::TearDown();
		}

		void RunWithName(INT Number, const TCHAR* Name)
		{
			FScriptAssembler Code;
			Code.Native(Number).NameConst(Name).EndParms();
			RunScriptStatements(PC, Map, Code);
		}
		void RunWithBool(INT Number, bool Value)
		{
			FScriptAssembler Code;
			Code.Native(Number).Token(Value ? Tok::True : Tok::False).EndParms();
			RunScriptStatements(PC, Map, Code);
		}
		INT RunForInt(INT Number)
		{
			// None of the tests expects -7, so a native that leaves its result unwritten cannot
			// pass by accident. Natives without a result are run through here too, and their
			// return is ignored.
			INT Result = -7;
			FScriptAssembler Code;
			Code.Native(Number).EndParms();
			RunScriptStatements(PC, Map, Code, 1, &Result, sizeof(Result));
			return Result;
		}
		// Tells three cases apart: 1 is blocked, 0 is listed but free, and -1 means the table has
		// no entry for the name.
		INT Blocked(const TCHAR* Action)
		{
			const INT* Flag = Input->BlockedActions.Find(FName(Action, FNAME_Add));
			return Flag ? *Flag : -1;
		}
		INT Intercepted(const TCHAR* Action)
		{
			const INT* Flag = Input->InterceptedActions.Find(FName(Action, FNAME_Add));
			return Flag ? *Flag : -1;
		}
		// Counts set flags and not entries, since a filled table lists every known action whether
		// blocked or not.
		INT BlockedCount()
		{
			INT Count = 0;
			for (INT i = 0; i < Input->BlockedActions.Pairs.Num; i++)
				Count += Input->BlockedActions.Pairs[i].Value ? 1 : 0;
			return Count;
		}
	};

	// The first block fills both tables with all known actions and then sets the flags of its
	// type. An unknown type sets none. ALTFIRE covers two actions and ORDER three, so after
	// ALTFIRE is released 2 + 3 - 2 = 3 remain.
	TEST_F(PlayerKeyActions, ActionTypesBlockTheirActionsInAFilledTable)
	{
		RunWithName(NATIVE_BlockAction, "ALTFIRE");
		EXPECT_EQ(Input->BlockedActions.Pairs.Num, APlayerController::KeyActionCount);
		EXPECT_EQ(Input->InterceptedActions.Pairs.Num, APlayerController::KeyActionCount);
		EXPECT_EQ(Blocked("AltFirePress"), 1);
		EXPECT_EQ(Blocked("AltFireRelease"), 1);
		EXPECT_EQ(BlockedCount(), 2);

		RunWithName(NATIVE_BlockAction, "NOSUCHTYPE");
		EXPECT_EQ(BlockedCount(), 2) << "a type outside the table names no action";
		EXPECT_EQ(Input->BlockedActions.Pairs.Num, APlayerController::KeyActionCount);

		RunWithName(NATIVE_BlockAction, "ORDER");
		EXPECT_EQ(Blocked("CommandPressd"), 1);
		EXPECT_EQ(Blocked("CommandLongPress"), 1);
		EXPECT_EQ(Blocked("CommandReleased"), 1);
		RunWithName(NATIVE_UnBlockAction, "ALTFIRE");
		EXPECT_EQ(Blocked("AltFirePress"), 0);
		EXPECT_EQ(BlockedCount(), 3);
	}

	// The bool picks a side of the table: false is the first GameKeyActionCount entries, ending
	// with PlayerBreak, and true is the rest. The sides do not overlap, so blocking both gives the
	// full count, and releasing the true side leaves exactly GameKeyActionCount.
	TEST_F(PlayerKeyActions, GroupsSplitTheTableAfterPlayerBreak)
	{
		RunWithBool(NATIVE_BlockActionByType, true);
		EXPECT_EQ(BlockedCount(), APlayerController::KeyActionCount - APlayerController::GameKeyActionCount);
		EXPECT_EQ(Blocked("ActivateOracle"), 1);
		EXPECT_EQ(Blocked("AXISMOVE"), 1);
		EXPECT_EQ(Blocked("PlayerBreak"), 0);

		RunWithBool(NATIVE_BlockActionByType, false);
		EXPECT_EQ(BlockedCount(), APlayerController::KeyActionCount);
		RunWithBool(NATIVE_UnBlockActionByType, true);
		EXPECT_EQ(BlockedCount(), APlayerController::GameKeyActionCount);
		EXPECT_EQ(Blocked("Fire"), 1);
		EXPECT_EQ(Blocked("NextOracleCamTarget"), 0);
	}

	// On empty tables the watch calls leave no trace and the lock queries answer 0. It takes a
	// block action to create the entries that a later watch can mark.
	TEST_F(PlayerKeyActions, LookAndMoveAreWatchedOnlyOnceTheTableIsFilled)
	{
		RunForInt(NATIVE_LookAction);
		RunForInt(NATIVE_MoveAction);
		EXPECT_EQ(Input->InterceptedActions.Pairs.Num, 0) << "watching does not fill the tables";
		EXPECT_EQ(RunForInt(NATIVE_IsLookLocked), 0);
		EXPECT_EQ(RunForInt(NATIVE_IsMoveLocked), 0);

		RunWithName(NATIVE_BlockAction, "LOOK");
		EXPECT_EQ(RunForInt(NATIVE_IsLookLocked), 1);
		EXPECT_EQ(RunForInt(NATIVE_IsMoveLocked), 0);
		RunForInt(NATIVE_MoveAction);
		// Watching does not depend on blocking: the move is marked though it is free. The look is
		// locked but unmarked, because its watch call came before the table was filled.
		EXPECT_EQ(Intercepted("AXISMOVE"), 1);
		EXPECT_EQ(Intercepted("AXISROTATE"), 0);
		EXPECT_TRUE(PC->IsActionIntercepted(FName(NAME_AXISMOVE)));

		PC->ClearInterceptedActions();
		// Clearing resets the flag and keeps the entry, hence 0 and not -1.
		EXPECT_EQ(Intercepted("AXISMOVE"), 0);
		PC->BlockAllActions();
		EXPECT_EQ(BlockedCount(), APlayerController::KeyActionCount);
		PC->UnblockAllActions();
		EXPECT_EQ(BlockedCount(), 0);
	}

	// The name is added to both tables with its flag at 0, so it is listed but neither blocked nor
	// marked. Asking about a name that is not listed gives false.
	TEST_F(PlayerKeyActions, InterceptingAddsNamesWithoutFillingTheTables)
	{
		TArray<FName> Names;
		Names.AddItem(FName("Jump", FNAME_Add));
		PC->InterceptActions(Names);
		EXPECT_EQ(Input->InterceptedActions.Pairs.Num, 1);
		EXPECT_EQ(Intercepted("Jump"), 0);
		EXPECT_EQ(Blocked("Jump"), 0);
		EXPECT_FALSE(PC->IsActionIntercepted(FName("Fire", FNAME_Add)));
	}

	TEST_F(PlayerKeyActions, PoppingRestoresTheSavedSetAndAnEmptyStackKeepsTheFlags)
	{
		RunWithName(NATIVE_BlockAction, "FIRE");
		// With nothing pushed, the pop leaves the current flags alone and does not clear them.
		RunForInt(NATIVE_PopBlockActionState);
		EXPECT_EQ(Blocked("Fire"), 1) << "nothing to pop";

		// The push saves the set with Fire blocked. The pop brings that set back as a whole: Fire
		// is blocked again, and the zoom block made in between is lost. The saved entry is removed
		// from the stack.
		RunForInt(NATIVE_PushBlockActionState);
		RunWithName(NATIVE_UnBlockAction, "FIRE");
		RunWithName(NATIVE_BlockAction, "ZOOM");
		RunForInt(NATIVE_PopBlockActionState);
		EXPECT_EQ(Blocked("Fire"), 1);
		EXPECT_EQ(Blocked("ZoomLongPress"), 0);
		EXPECT_EQ(Input->BlockActionStack.Num, 0);
	}

	TEST_F(PlayerKeyActions, KeyGroupStaysWithinItsRangeAndRebindsTheKeys)
	{
		const struct
		{
			INT Given;
			INT Stored;
		} Cases[] = {{3, 3}, {4, 4}, {5, 0}, {-1, 4}, {0, 0}};
		// A group past either end wraps to the other: 5 becomes 0 and -1 becomes 4. Each call
		// rebinds the keys exactly once, and reading the group back adds no event.
		for (const auto& C : Cases)
		{
			Heard.clear();
			FScriptAssembler Code;
			Code.Native(NATIVE_SetKeyGroup).IntConst(C.Given).EndParms();
			RunScriptStatements(PC, Map, Code);
			EXPECT_EQ(Input->KeyGroup, C.Stored) << C.Given;
			EXPECT_EQ(RunForInt(NATIVE_GetKeyGroup), C.Stored) << C.Given;
			EXPECT_EQ(Heard, std::vector<std::string>{"Player InitKeyBindings"}) << C.Given;
		}
	}

	TEST_F(PlayerKeyActions, KeyDownTableClears)
	{
		// Fills the table with nonzero values first, so that a call that did nothing would fail
		// the check.
		std::memset(Input->KeyDownTable, 1, sizeof(Input->KeyDownTable));
		RunForInt(NATIVE_ClearKeyDownTable);
		for (INT Key = 0; Key < INPUT_KEY_COUNT; Key++)
			ASSERT_EQ(Input->KeyDownTable[Key], 0) << Key;
	}

	// The input object still exists but cannot be reached without a viewport, so its tables stay
	// empty. The queries still write a result, 0 and not the preset -7, and setting the group
	// calls InitKeyBindings all the same.
	TEST_F(PlayerKeyActions, WithoutAViewportNothingChangesButTheKeysAreRebound)
	{
		Client.Viewport = nullptr;
		RunWithName(NATIVE_BlockAction, "FIRE");
		RunWithBool(NATIVE_BlockActionByType, true);
		EXPECT_EQ(Input->BlockedActions.Pairs.Num, 0);
		EXPECT_EQ(RunForInt(NATIVE_IsMoveLocked), 0);
		EXPECT_EQ(RunForInt(NATIVE_GetKeyGroup), 0);
		FScriptAssembler Code;
		Code.Native(NATIVE_SetKeyGroup).IntConst(2).EndParms();
		RunScriptStatements(PC, Map, Code);
		EXPECT_EQ(Heard, std::vector<std::string>{"Player InitKeyBindings"});
	}
}
