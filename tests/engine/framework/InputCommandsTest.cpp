// Key events through the input object: the bound command lines with their
// modifiers, the action tables, the input commands, aliases, the key-down
// table, held keys and the stick.
#include "tests/engine/framework/InputFixture.h"
#include "core/base/CoreGlobals.h"
#include "core/object/LayoutGeneration.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/pawn/Pawn.h"

#include <cmath>

namespace
{
	const char* const PadIni = "[Engine.Input]\n"
							   "Aliases[0]=(Alias=Leap,Command=\"Jump|Hop\")\n"
							   "Aliases[1]=(Alias=Hop,Command=\"Reload\")\n"
							   "Enter=Jump\n"
							   "Joy1Cross=Jump|BUTTON bFire|OnRelease Reload // comment\n"
							   "Joy1Circle=OnTap Reload\n"
							   "Joy1Triangle=onrelease Jump|OnReleased Reload\n"
							   "Joy1Square=OnHold COUNT bDuck|OnLongPress Jump\n"
							   "Joy1X=AXIS aStrafe SPEEDBASE=3 DEADZONE=0.2 SMOOTHINGEXPONENT=2\n"
							   "Joy1Y=AXIS aBaseY SPEEDBASE=2 DEADZONE=0.5 MAXSPEEDTHRESHOLD=0.5 INVERT=-1\n"
							   "Joy2X=AXIS aStrafe SPEEDBASE=1 DEADZONE=0.1 MINSPEED=0.4\n";
}

// One binding, each event: what reaches the player's script and the input
// commands.
TEST_F(InputTest, AKeyEventRunsTheLinesItsModifierSelects)
{
	MakeInput(PadIni);
	struct
	{
		INT Key, Action;
		std::vector<std::string> Script;
		BYTE Fire, Duck;
	} const Events[] = {
		// On press every line runs as written, the modifier word included
		// (no handler takes "OnRelease Reload").
		{IK_JoyCross, IET_Press, {"Jump"}, 1, 0},
		{IK_JoyCross, IET_Hold, {}, 0, 0},
		{IK_JoyCross, IET_Release, {"Reload"}, 0, 0},
		{IK_JoyCross, IET_Tap, {}, 0, 0},
		{IK_JoyCircle, IET_Tap, {"Reload"}, 0, 0},
		{IK_JoyCircle, IET_LongPress, {}, 0, 0},
		{IK_JoySquare, IET_Hold, {}, 0, 1},
		{IK_JoySquare, IET_LongPress, {"Jump"}, 0, 0},
		// Modifier words match without case, and only as whole words.
		{IK_JoyTriangle, IET_Release, {"Jump"}, 0, 0},
	};
	for (const auto& E : Events)
	{
		ScriptCalls().clear();
		InputByte("bFire") = 0;
		InputByte("bDuck") = 0;
		EXPECT_EQ(Input->RunKeyBinding(Out, E.Key, E.Action, Player, 0.1f), 1u) << E.Key << " " << E.Action;
		EXPECT_EQ(ScriptCalls(), E.Script) << E.Key << " " << E.Action;
		EXPECT_EQ(InputByte("bFire"), E.Fire) << E.Key << " " << E.Action;
		EXPECT_EQ(InputByte("bDuck"), E.Duck) << E.Key << " " << E.Action;
		EXPECT_EQ(KeyByte("KeySeen", E.Key), 1);
		EXPECT_EQ(Input->CurrentAction, 0);
	}
	Client.Lines.clear();
	Input->RunKeyBinding(Out, IK_JoyCross, IET_Press, Player, 0.f);
	EXPECT_EQ(Client.Lines, (std::vector<std::string>{"Jump", "BUTTON bFire", "OnRelease Reload "}));

	// No pad text: nothing runs and other handlers go on.
	struct
	{
		INT Key;
		INT Group;
	} const Unbound[] = {{IK_JoyStart, 0}, {IK_Enter, 0}, {255, 0}, {IK_JoyCross, 1}, {IK_JoyCross, 5}, {IK_JoyCross, -1}};
	for (const auto& U : Unbound)
	{
		ScriptCalls().clear();
		Input->KeyGroup = U.Group;
		EXPECT_EQ(Input->RunKeyBinding(Out, U.Key, IET_Press, Player, 0.f), 0u) << U.Key << " group " << U.Group;
		EXPECT_TRUE(ScriptCalls().empty());
	}
}

TEST_F(InputTest, ABlockedKeyIsConsumedWithoutRunning)
{
	MakeInput(PadIni);
	KeyByte("KeyBlocked", IK_JoyCross) = 1;
	EXPECT_EQ(Input->RunKeyBinding(Out, IK_JoyCross, IET_Press, Player, 0.f), 1u);
	EXPECT_TRUE(ScriptCalls().empty());
	EXPECT_EQ(KeyByte("KeySeen", IK_JoyCross), 1);
	// Without a controller the block is not looked at.
	EXPECT_EQ(Input->RunKeyBinding(Out, IK_JoyCross, IET_Press, nullptr, 0.f), 1u);
	EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Jump"}));
}

// Blocking and watching match the whole trimmed line, never a first word.
TEST_F(InputTest, ActionTablesMatchWholeLines)
{
	MakeInput("[Engine.Input]\nJoy1Cross=  Jump  |BUTTON bFire|Reload\n");
	Input->BlockedActions.Add(FName("Jump", FNAME_Add), 1);
	Input->BlockedActions.Add(FName("BUTTON", FNAME_Add), 1);
	Input->BlockedActions.Add(FName("Reload", FNAME_Add), 0);
	Input->InterceptedActions.Add(FName("Jump", FNAME_Add), 0);
	Input->InterceptedActions.Add(FName("BUTTON bFire", FNAME_Add), 0);
	Input->RunKeyBinding(Out, IK_JoyCross, IET_Press, Player, 0.f);
	EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Reload"})) << "a zero flag does not block";
	EXPECT_EQ(InputByte("bFire"), 1) << "a first word blocks nothing";
	EXPECT_EQ(*Input->InterceptedActions.Find(FName("Jump", FNAME_Find)), 1) << "watched even though blocked";
	EXPECT_EQ(*Input->InterceptedActions.Find(FName("BUTTON bFire", FNAME_Find)), 1);

	Input->BlockedActions.Add(FName("BUTTON bFire", FNAME_Add), 1);
	InputByte("bFire") = 0;
	Input->RunKeyBinding(Out, IK_JoyCross, IET_Press, Player, 0.f);
	EXPECT_EQ(InputByte("bFire"), 0);
}

TEST_F(InputTest, CommandLinesDoNotGrowTheNameTable)
{
	MakeInput("[Engine.Input]\nJoy1Cross=Jump 123456|Reload  77 \n");
	Input->RunKeyBinding(Out, IK_JoyCross, IET_Press, Player, 0.f);
	EXPECT_EQ(Client.Lines.size(), 2u);
	EXPECT_TRUE(FName("Jump 123456", FNAME_Find).IsNone());
	EXPECT_TRUE(FName("Reload  77", FNAME_Find).IsNone());
}

// The input commands on the controller's input values: each row starts
// from the same values and runs one command under one event.
TEST_F(InputTest, InputCommandsWriteTheControllersInputValues)
{
	MakeInput("");
	struct
	{
		INT Action;
		FLOAT Delta;
		const char* Command;
		BYTE Fire, Duck;
		FLOAT BaseY;
		const char* Output;
	} const Rows[] = {
		{IET_Press, 0.f, "BUTTON bFire", 1, 3, 1.f, ""},
		{IET_Release, 0.f, "button bFire", 0, 3, 1.f, ""},
		{IET_Hold, 0.f, "BUTTON bDuck", 2, 3, 1.f, ""},
		{IET_Release, 0.f, "PULSE bFire", 2, 3, 1.f, ""},
		{IET_Press, 0.f, "PULSE bDuck", 2, 1, 1.f, ""},
		{IET_Press, 0.f, "TOGGLE bDuck", 2, 0x83, 1.f, ""},
		{IET_Release, 0.f, "TOGGLE bDuck", 2, 3, 1.f, ""},
		{0, 0.f, "COUNT bDuck", 2, 4, 1.f, ""},
		{IET_Axis, 0.f, "AXIS aBaseY SPEED=0.5", 2, 3, 1.5f, ""},
		{IET_Hold, 0.f, "AXIS aBaseY SPEED=0.5 INVERT=-1", 2, 3, 0.5f, ""},
		{IET_Press, 0.f, "AXIS aBaseY SPEED=0.5", 2, 3, 1.f, ""},
		{0, 0.f, "AXIS aBaseY SPEED=0.5 SPEEDBASE=2 DEADZONE=0.5", 2, 3, 1.f, ""},
		{0, 0.f, "AXIS aBaseY SPEED=0.6 SPEEDBASE=3 DEADZONE=0.2 SMOOTHINGEXPONENT=2", 2, 3, 1.75f, ""},
		{0, 0.f, "AXIS aBaseY SPEED=-0.6 SPEEDBASE=2 DEADZONE=0.5 MAXSPEEDTHRESHOLD=0.5", 2, 3, -1.f, ""},
		{IET_Axis, 0.25f, "MOUSEAXIS aBaseY SPEED=2 INVERT=-1", 2, 3, 0.5f, ""},
		{IET_Press, 0.25f, "MOUSEAXIS aBaseY", 2, 3, 1.f, ""},
		{IET_Press, 0.f, "BUTTON bPlain", 2, 3, 1.f, "Bad Button command\n"},
		{IET_Press, 0.f, "BUTTON", 2, 3, 1.f, "Bad Button command\n"},
		{IET_Press, 0.f, "TOGGLE aBaseY", 2, 3, 1.f, "Bad Toggle command\n"},
		{0, 0.f, "COUNT nothing", 2, 3, 1.f, "nothing Bad Count command\n"},
		{0, 0.f, "AXIS bFire SPEED=2", 2, 3, 1.f, "bFire SPEED=2 Bad Axis command\n"},
		{IET_Axis, 0.f, "MOUSEAXIS nothing", 2, 3, 1.f, ""},
	};
	for (const auto& R : Rows)
	{
		InputByte("bFire") = 2;
		InputByte("bDuck") = 3;
		InputFloat("aBaseY") = 1.f;
		Out.Text = "";
		Input->CurrentAction = R.Action;
		Input->CurrentDelta = R.Delta;
		EXPECT_EQ(Input->Exec(R.Command, Out), 1u) << R.Command;
		EXPECT_EQ(InputByte("bFire"), R.Fire) << R.Command;
		EXPECT_EQ(InputByte("bDuck"), R.Duck) << R.Command;
		EXPECT_FLOAT_EQ(InputFloat("aBaseY"), R.BaseY) << R.Command;
		EXPECT_STREQ(*Out.Text, R.Output) << R.Command;
	}
	// BUTTON at 0 on release stays 0; without a controller every command
	// reports its error.
	Input->CurrentAction = IET_Press;
	Client.Actor = nullptr;
	Out.Text = "";
	EXPECT_EQ(Input->Exec("BUTTON bFire", Out), 1u);
	EXPECT_STREQ(*Out.Text, "Bad Button command\n");
}

// "BUTTON" and "PULSE" fall back on the controller's pawn; the other
// commands look at the controller only.
TEST_F(InputTest, ButtonsReachThePawnsInputValues)
{
	MakeInput("");
	UClass* PawnClass = MakeScriptClass(Map, "InputPawn", APawn::GetClassObject());
	AddProperty<UByteProperty>(PawnClass, "bWalk", PF_Input);
	FinishScriptClass(PawnClass);
	APawn* Pawn = (APawn*)UObject::ConstructObject(PawnClass, Map, FName("Walker", FNAME_Add), 0);
	ASSERT_NE(Pawn, nullptr);
	Player->Pawn = Pawn;
	BYTE& Walk = *((BYTE*)Pawn + FindField<UProperty>(PawnClass, "bWalk")->Offset);
	struct
	{
		INT Action;
		const char* Command;
		BYTE Before, After;
		const char* Output;
	} const Rows[] = {
		{IET_Press, "BUTTON bWalk", 0, 1, ""},
		{IET_Release, "BUTTON bWalk", 1, 0, ""},
		{IET_Press, "PULSE bWalk", 0, 1, ""},
		{IET_Press, "TOGGLE bWalk", 0, 0, "Bad Toggle command\n"},
		{0, "COUNT bWalk", 0, 0, "bWalk Bad Count command\n"},
	};
	for (const auto& R : Rows)
	{
		Walk = R.Before;
		Out.Text = "";
		Input->CurrentAction = R.Action;
		EXPECT_EQ(Input->Exec(R.Command, Out), 1u) << R.Command;
		EXPECT_EQ(Walk, R.After) << R.Command;
		EXPECT_STREQ(*Out.Text, R.Output) << R.Command;
	}
}

TEST_F(InputTest, QueriesAndTheBindingCommand)
{
	MakeInput(PadIni);
	struct
	{
		const char* Command;
		UBOOL Handled;
		const char* Output;
	} const Rows[] = {
		{"KEYNAME 13", 1, "Enter\n"},
		{"KEYNAME 300", 1, "\n"},
		// Codes past 32 bits saturate rather than wrap round to 13 and 1.
		{"KEYNAME 4294967309", 1, "\n"},
		{"LOCALIZEDKEYNAME 4294967309", 1, "\n"},
		{"PSPKEYBINDING 4294967297", 1, ""},
		{"LOCALIZEDKEYNAME 228", 1, "MouseX\n"},
		{"KEYBINDING enter", 1, "Jump\n"},
		{"KEYBINDING Space", 1, ""},
		{"KEYBINDING NoSuchKey", 1, ""},
		{"PSPKEYBINDING 1", 1, "OnTap Reload\n"},
		{"PSPKEYBINDING 0", 1, "onrelease Jump|OnReleased Reload\n"},
		{"PSPKEYBINDING 11", 1, ""},
		{"PSPKEYBINDING 40", 1, ""},
		{"PSPKEYBINDING -1", 1, ""},
		{"SETINPUT GAMEPAD_INDEX=1 KEY=Space BINDING=Reload", 0, ""},
		{"SETINPUT GAMEPAD_INDEX=0 KEY=NoSuchKey BINDING=Reload", 0, ""},
		{"SETINPUT GAMEPAD_INDEX=0 KEY=Space", 0, ""},
		{"SETINPUT GAMEPAD_INDEX=0 KEY=Space BINDING=Reload", 1, ""},
		{"KEYBINDING Space", 1, "Reload\n"},
		{"Dance", 0, ""},
	};
	for (const auto& R : Rows)
	{
		Out.Text = "";
		EXPECT_EQ(Input->Exec(R.Command, Out), R.Handled) << R.Command;
		EXPECT_STREQ(*Out.Text, R.Output) << R.Command;
	}
	Input->KeyGroup = 9;
	Out.Text = "";
	EXPECT_EQ(Input->Exec("PSPKEYBINDING 1", Out), 1u);
	EXPECT_STREQ(*Out.Text, "") << "a key group out of range has no bindings";
}

TEST_F(InputTest, AliasesRunTheirCommandOnceAndDoNotNest)
{
	MakeInput(PadIni);
	EXPECT_EQ(Input->Exec("Hop", Out), 1u);
	EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Reload"}));
	ScriptCalls().clear();
	Client.Lines.clear();
	EXPECT_EQ(Input->Exec("leap", Out), 1u);
	EXPECT_EQ(Client.Lines, (std::vector<std::string>{"Jump", "Hop"}));
	EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Jump"})) << "the inner alias is not expanded";
	EXPECT_EQ(Input->Exec("Hop", Out), 1u) << "the flag is down again";
	EXPECT_EQ(Input->Exec("None", Out), 0u) << "empty alias slots match nothing";
}

TEST_F(InputTest, TheKeyDownTableDecidesWhetherAnEventGoesOn)
{
	MakeInput("");
	struct
	{
		INT Key, Action;
		UBOOL Result;
	} const Steps[] = {
		{IK_Enter, IET_Hold, 0},
		{IK_Enter, IET_Press, 1},
		{IK_Enter, IET_Press, 0},
		{IK_Enter, IET_Hold, 1},
		{IK_Enter, IET_Axis, 1},
		{IK_Enter, IET_Release, 1},
		{IK_Enter, IET_Release, 0},
		{32, 5, 1},
		{254, IET_Press, 1},
		{254, IET_Hold, 1},
		// A handler may hand on key 255, one past the table.
		{255, IET_Press, 0},
		{255, IET_Release, 0},
		{255, IET_Hold, 0},
		{-3, IET_Press, 0},
	};
	for (const auto& S : Steps)
		EXPECT_EQ(Input->UpdateKeyDown(S.Key, S.Action), S.Result) << S.Key << " " << S.Action;
}

TEST_F(InputTest, HeldKeysRunOnlyWhileTheEngineRunsAndTheResetZeroesFloats)
{
	MakeInput("[Engine.Input]\nJoy1Square=OnHold COUNT bDuck\n");
	Input->KeyDownTable[IK_Enter] = 1;
	Input->KeyDownTable[IK_JoySquare] = 1;
	InputFloat("aBaseY") = 2.f;
	InputByte("bFire") = 1;
	EngineRunning = 0;
	Input->UpdateHeldKeys(-1.f);
	EXPECT_EQ(InputFloat("aBaseY"), 2.f);

	EngineRunning = 1;
	Input->UpdateHeldKeys(0.1f);
	EXPECT_EQ(InputByte("bDuck"), 0) << "pad keys are held by the engine's key event, not here";
	EXPECT_EQ(KeyByte("KeySeen", IK_Enter), 1);
	EXPECT_EQ(InputFloat("aBaseY"), 2.f);
	Input->UpdateHeldKeys(-1.f);
	EXPECT_EQ(InputFloat("aBaseY"), 0.f);
	EXPECT_EQ(InputByte("bFire"), 1);
}

// The stick's shaping by dead zone, threshold, exponent, speed base and
// minimum speed.
TEST(InputStickShape, StickValuesScaleByDeadZoneAndThreshold)
{
	struct
	{
		FLOAT Value, DeadZone, Threshold, Exponent, Base, Min, Result;
	} const Rows[] = {
		{0.6f, 0.2f, 1.f, 2.f, 3.f, 0.f, 0.75f},
		{-1.f, 0.2f, 1.f, 2.f, 3.f, 0.f, -3.f},
		{0.1f, 0.2f, 1.f, 2.f, 3.f, 0.f, 0.f},
		{0.2f, 0.2f, 1.f, 2.f, 3.f, 0.f, 0.f},
		{-0.2f, 0.2f, 1.f, 2.f, 3.f, 0.f, 0.f},
		{0.2001f, 0.2f, 1.f, 2.f, 3.f, 0.5f, 0.5f},
		{1.5f, 0.2f, 1.f, 1.f, 2.f, 0.f, 2.f},
		{-0.5f, 0.f, 1.f, 1.f, 1.f, 0.f, -0.5f},
		{0.6f, 0.f, 0.5f, 1.f, 4.f, 0.f, 4.f},
		// A threshold at or inside the dead zone saturates at once.
		{0.6f, 0.5f, 0.5f, 1.f, 2.f, 0.f, 2.f},
		{-0.6f, 0.5f, 0.5f, 1.f, 2.f, 0.f, -2.f},
		{0.6f, 0.5f, 0.3f, 1.f, 2.f, 0.f, 2.f},
		{-0.9f, 0.5f, 0.3f, 2.f, 2.f, 0.f, -2.f},
		// A negative exponent grows as the stick leaves the dead zone.
		{0.6f, 0.2f, 1.f, -1.f, 1.f, 0.f, 2.f},
	};
	for (const auto& R : Rows)
	{
		const FLOAT Got = ShapeStickAxis(R.Value, R.DeadZone, R.Threshold, R.Exponent, R.Base, R.Min);
		EXPECT_TRUE(std::isfinite(Got)) << R.Value;
		EXPECT_NEAR(Got, R.Result, 1e-5f) << R.Value << " dead zone " << R.DeadZone << " threshold " << R.Threshold;
	}
}

TEST_F(InputTest, TheStickDrivesItsBoundValue)
{
	MakeInput(PadIni);
	struct
	{
		INT Group, Key;
		FLOAT Value;
		const TCHAR* Target;
		FLOAT Gain;
	} const Rows[] = {
		{0, IK_JoyX, 0.6f, "aStrafe", 0.75f},
		{0, IK_JoyX, -1.f, "aStrafe", -3.f},
		{0, IK_JoyX, 0.2f, "aStrafe", 0.f},
		{0, IK_JoyY, 0.7f, "aBaseY", -2.f},
		{0, IK_JoyY, -0.7f, "aBaseY", 2.f},
		{1, IK_JoyX, 0.11f, "aStrafe", 0.4f},
		{1, IK_JoyY, 0.9f, "aBaseY", 0.f},
		{2, IK_JoyX, 0.9f, "aStrafe", 0.f},
	};
	for (const auto& R : Rows)
	{
		Input->KeyGroup = R.Group;
		InputFloat(R.Target) = 1.f;
		EXPECT_EQ(Input->ApplyStickAxis(R.Key, R.Value, 0.016f), 0u);
		EXPECT_NEAR(InputFloat(R.Target), 1.f + R.Gain, 1e-5f) << R.Group << " " << R.Key << " " << R.Value;
	}

	// Read once: a later change of the text waits for the flag.
	Input->KeyGroup = 0;
	Input->PadCommands[0][IK_JoyX - IK_JoyTriangle] = "AXIS aBaseY SPEEDBASE=100";
	InputFloat("aStrafe") = 0.f;
	Input->ApplyStickAxis(IK_JoyX, 0.6f, 0.f);
	EXPECT_NEAR(InputFloat("aStrafe"), 0.75f, 1e-5f);

	// Menus hold the stick; a blocked key too. Both still mark it seen.
	InputByte("MenuInputFocus") = 1;
	KeyByte("KeySeen", IK_JoyY) = 0;
	InputFloat("aBaseY") = 0.f;
	Input->ApplyStickAxis(IK_JoyY, 0.9f, 0.f);
	EXPECT_EQ(InputFloat("aBaseY"), 0.f);
	EXPECT_EQ(KeyByte("KeySeen", IK_JoyY), 1);
	InputByte("MenuInputFocus") = 0;
	KeyByte("KeyBlocked", IK_JoyY) = 1;
	Input->ApplyStickAxis(IK_JoyY, 0.9f, 0.f);
	EXPECT_EQ(InputFloat("aBaseY"), 0.f);

	// Key groups the script set out of range, and keys that are no stick.
	for (INT Group : {-1, 5, 1000})
	{
		Input->KeyGroup = Group;
		EXPECT_EQ(Input->ApplyStickAxis(IK_JoyX, 0.9f, 0.f), 0u) << Group;
	}
	Input->KeyGroup = 0;
	EXPECT_EQ(Input->ApplyStickAxis(IK_JoyCross, 0.9f, 0.f), 0u);
	EXPECT_EQ(Input->ApplyStickAxis(255, 0.9f, 0.f), 0u);
}

TEST_F(InputTest, AStickEntryWithoutAControllerIsNotStored)
{
	MakeInput(PadIni);
	Client.Actor = nullptr;
	EXPECT_EQ(Input->ApplyStickAxis(IK_JoyX, 0.6f, 0.f), 1u);
	EXPECT_EQ(Input->AxisParsed[0], 0);
	Input->PadCommands[0][IK_JoyY - IK_JoyTriangle] = "BUTTON bFire";
	EXPECT_EQ(Input->ApplyStickAxis(IK_JoyY, 0.6f, 0.f), 0u);
	Client.Actor = Player;
	Input->PadCommands[0][IK_JoyY - IK_JoyTriangle] = "AXIS bFire";
	EXPECT_EQ(Input->ApplyStickAxis(IK_JoyY, 0.6f, 0.f), 0u) << "the target must be a float input value";
	EXPECT_EQ(Input->AxisParsed[1], 0);
}

// The key bytes and input values the input reads each frame are found once
// per class: a view actor of another class, the class laid out again and
// the class destroyed must each bring the fields of the class as it is now.
TEST_F(InputTest, TheControllersFieldsFollowItsClassAsItChanges)
{
	MakeInput(PadIni);
	EngineRunning = 1;
	auto ByteAt = [](AActor* A, const TCHAR* Name, INT Index = 0) -> BYTE& {
		UProperty* P = FindField<UProperty>(A->GetClass(), Name);
		EXPECT_NE(P, nullptr) << Name;
		return *((BYTE*)A + P->Offset + Index);
	};
	auto FloatAt = [](AActor* A, const TCHAR* Name) -> FLOAT& {
		UProperty* P = FindField<UProperty>(A->GetClass(), Name);
		EXPECT_NE(P, nullptr) << Name;
		return *(FLOAT*)((BYTE*)A + P->Offset);
	};
	auto MakePlayer = [&](UClass* Class, const TCHAR* Name) {
		auto* A = (APlayerController*)UObject::ConstructObject(Class, Map, FName(Name, FNAME_Add), 0);
		A->Level = Info;
		A->OwningLevel = Level;
		A->ActorFlags3 |= AActor::bIsPlayerController;
		return A;
	};
	// One frame's reads: a key event, the stick, then the frame's end that
	// zeroes the float input values. Gives what the stick's target value
	// (Target) held before the frame's end.
	auto Frame = [&](AActor* A, const TCHAR* Target = "aStrafe") {
		Client.Actor = A;
		Input->RunKeyBinding(Out, IK_JoyCross, IET_Press, A, 0.f);
		Input->ApplyStickAxis(IK_JoyX, 0.9f, 0.f);
		const FLOAT Driven = FloatAt(A, Target);
		Input->UpdateHeldKeys(-1.f);
		return Driven;
	};
	const FLOAT Stick = ShapeStickAxis(0.9f, 0.2f, 1.f, 2.f, 3.f, 0.f);

	// Another class whose key bytes and input values lie elsewhere: two
	// more input floats first, and no menu-focus byte.
	UClass* Other = MakeScriptClass(Map, "OtherPlayer", APlayerController::GetClassObject());
	AddProperty<UFloatProperty>(Other, "aLead", PF_Input);
	AddProperty<UFloatProperty>(Other, "aStrafe", PF_Input);
	AddProperty<UByteProperty>(Other, "bFire", PF_Input);
	AddProperty<UByteProperty>(Other, "KeyBlocked", 0, 256);
	AddProperty<UByteProperty>(Other, "KeySeen", 0, 256);
	AddProperty<UFloatProperty>(Other, "aBaseY", PF_Input);
	FinishScriptClass(Other);
	APlayerController* OtherPlayer = MakePlayer(Other, "OtherPlayer0");

	EXPECT_EQ(Frame(Player), Stick);
	EXPECT_EQ(KeyByte("KeySeen", IK_JoyCross), 1);
	EXPECT_EQ(KeyByte("KeySeen", IK_JoyX), 1);

	FloatAt(OtherPlayer, "aLead") = 3.f;
	ByteAt(OtherPlayer, "KeyBlocked", IK_JoyX) = 1;
	EXPECT_EQ(Frame(OtherPlayer), 0.f) << "its stick is blocked";
	EXPECT_EQ(ByteAt(OtherPlayer, "bFire"), 1) << "the cross is not blocked";
	ByteAt(OtherPlayer, "KeyBlocked", IK_JoyX) = 0;
	EXPECT_EQ(Frame(OtherPlayer), Stick);
	EXPECT_EQ(ByteAt(OtherPlayer, "KeySeen", IK_JoyCross), 1);
	EXPECT_EQ(ByteAt(OtherPlayer, "KeySeen", IK_JoyX), 1);
	EXPECT_EQ(FloatAt(OtherPlayer, "aStrafe"), 0.f) << "the blocked stick leaves its value";
	EXPECT_EQ(FloatAt(OtherPlayer, "aLead"), 0.f);
	// Its own key bytes only: the first class's place of them is its
	// blocked table here.
	EXPECT_EQ(ByteAt(OtherPlayer, "KeyBlocked", IK_JoyCross), 0);

	// The first class laid out again with a float input value and a byte
	// ahead of the rest, just after a frame of it: every later field moves.
	EXPECT_EQ(Frame(Player), Stick);
	ASSERT_NE(InsertScriptProperty(PlayerClass, "bFire", UFloatProperty::GetClassObject(), "aInserted", PF_Input), nullptr);
	ASSERT_NE(InsertScriptProperty(PlayerClass, "bFire", UByteProperty::GetClassObject(), "bInserted", 0), nullptr);
	FinishScriptClass(PlayerClass);
	APlayerController* Relaid = MakePlayer(PlayerClass, "Relaid0");
	FloatAt(Relaid, "aInserted") = 5.f;
	FloatAt(Relaid, "aBaseY") = 5.f;
	EXPECT_EQ(Frame(Relaid), Stick);
	EXPECT_EQ(ByteAt(Relaid, "KeySeen", IK_JoyCross), 1);
	EXPECT_EQ(ByteAt(Relaid, "KeySeen", IK_JoyX), 1);
	EXPECT_EQ(ByteAt(Relaid, "bInserted"), 0);
	EXPECT_EQ(FloatAt(Relaid, "aInserted"), 0.f);
	EXPECT_EQ(FloatAt(Relaid, "aBaseY"), 0.f);
	ByteAt(Relaid, "MenuInputFocus") = 1;
	EXPECT_EQ(Frame(Relaid), 0.f) << "the menus hold the stick";
	ByteAt(Relaid, "MenuInputFocus") = 0;

	// The stick's target named anew: the value of that name is driven.
	Input->AxisTarget[0] = "aBaseY";
	EXPECT_EQ(Frame(Relaid, "aBaseY"), Stick);
	Input->AxisTarget[0] = "aMissing";
	EXPECT_EQ(Frame(Relaid), 0.f);

	// A struct destroyed (a package's classes going away) moves the count
	// the fields are held under, whatever class takes its place.
	const DWORD Before = GetStructLayoutGeneration();
	UStruct* Gone = MakeStruct(Map, "Gone");
	UObject::DeleteObject(Gone);
	EXPECT_NE(GetStructLayoutGeneration(), Before);
}

// A class with more input values of a kind than the held list takes is
// walked field by field: every one of them still goes to zero.
TEST_F(InputTest, TheFrameEndZeroesEveryInputValueOfALargeClass)
{
	MakeInput(PadIni);
	EngineRunning = 1;
	UClass* Large = MakeScriptClass(Map, "LargePlayer", APlayerController::GetClassObject());
	const INT Count = FInputClassFields::MAX_LISTED + 3;
	for (INT i = 0; i < Count; i++)
		AddProperty<UFloatProperty>(Large, *FString::Printf("aValue%d", i), PF_Input);
	FinishScriptClass(Large);
	auto* A = (APlayerController*)UObject::ConstructObject(Large, Map, FName("Large0", FNAME_Add), 0);
	A->ActorFlags3 |= AActor::bIsPlayerController;
	for (FFieldIterator It(Large); It; ++It)
		if (It->PropFlags & PF_Input)
			*(FLOAT*)((BYTE*)A + It->Offset) = 1.f;
	Client.Actor = A;
	Input->UpdateHeldKeys(-1.f);
	INT Zeroed = 0;
	for (FFieldIterator It(Large); It; ++It)
		if (It->PropFlags & PF_Input)
			Zeroed += *(FLOAT*)((BYTE*)A + It->Offset) == 0.f;
	EXPECT_EQ(Zeroed, Count);
	EXPECT_FALSE(InputClassFieldsOf(Large).Listed);
}
