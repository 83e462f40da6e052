// The triggered script's control over the player's keys and buttons on the
// mission as the executables run it: pad events of a recorded input go
// through the sample's bindings and the player's input while two
// triggered scripts of the test block, unblock, ask and wait (their
// natives called as script calls them, their polls run after each frame
// as the state code's runner runs them).
#include "tests/launch/SampleRunFixture.h"
#include "core/object/Class.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Input.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/rules/WargamePlayerController.h"
#include "game/scripts/TriggeredScript.h"
#include "launch/RepeatableRun.h"
#include "tests/game/GameScriptCall.h"

#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace
{
	using FScriptedInputRunTest = FSampleRunTest;

	constexpr uint32_t PadSelectBit = 0x0001;
	constexpr INT SelectKey = 146, StickXKey = 152, StickYKey = 153;
	constexpr INT FirstButtonKey = 136, LastButtonKey = 147;

	// A recorded input: Buttons(frame) and the stick's Y byte (frame).
	std::string WriteInput(const std::string& Path, INT Frames, const std::function<uint32_t(INT)>& Buttons, const std::function<INT(INT)>& StickY)
	{
		std::ofstream Out(Path, std::ios::trunc);
		Out << "qor-input 1\n";
		for (INT i = 0; i < Frames; i++)
		{
			char Line[96];
			snprintf(Line, sizeof(Line), "%d 0.0166666675 0x%08x 0 128 %d\n", i, Buttons(i), StickY(i));
			Out << Line;
		}
		return Path;
	}

	// A triggered script of the test in the running level, and its natives
	// and polls.
	struct FInputScript
	{
		ATriggeredScript* Script = nullptr;

		template<class T = INT> T Call(const TCHAR* Name, const std::function<void(FScriptAssembler&)>& Operands = nullptr)
		{
			UFunction* Native = FindObject<UFunction>(ATriggeredScript::GetClassObject(), Name);
			EXPECT_NE(Native, nullptr) << Name;
			FScriptAssembler Code;
			Code.FinalCall(Native);
			if (Operands)
				Operands(Code);
			Code.EndParms();
			return RunScriptCall<T>(Script, Code);
		}
		INT Latent() const { return Script->StateFrame ? Script->StateFrame->LatentAction : -1; }
		void Poll()
		{
			if (Latent() <= 0)
				return;
			FFrame Frame(Script);
			BYTE Result[16] = {};
			NativeTable[Latent()](Script, Frame, Result);
		}
	};

	AWargamePlayerController* PlayerOf(UGameEngine* Engine)
	{
		return Cast<AWargamePlayerController>(Engine->Client->Viewports[0]->Actor);
	}
	BYTE* KeyBytes(APlayerController* PC, const char* Name)
	{
		UByteProperty* P = FindField<UByteProperty>(PC->GetClass(), Name);
		return P && P->ArrayCount >= 256 ? (BYTE*)PC + P->Offset : nullptr;
	}
	FName Action(const char* Name) { return FName(Name, FNAME_Add); }
}

TEST_F(FScriptedInputRunTest, ActionKeysAndButtonsBlockAndWaitThroughThePlayersInput)
{
	// Select at 190 (its action blocked while a key wait waits for it) and
	// at 250 (unblocked: the toggle runs); the stick pushed forward from
	// 330 to 420, its axes blocked until 390.
	constexpr INT Frames = 640, SelectBlocked = 190, SelectFree = 250, StickFrom = 330, StickUnblocked = 390, StickTo = 420;
	const std::string Input = WriteInput(
		IdleInput, Frames,
		[](INT i) { return (i == SelectBlocked || i == SelectFree) ? PadSelectBit : 0u; },
		[](INT i) { return i >= StickFrom && i < StickTo ? 0 : 128; });

	FInputScript Keys, Timed, Buttons, Held, Loose;
	APlayerController* PC = nullptr;
	std::map<INT, std::function<void()>> At;
	// Every frame: the polls of the waits that run.
	struct FRecord
	{
		std::string Weapon;
		FVector PawnAt;
		INT KeysLatent = 0, TimedLatent = 0, ButtonsLatent = 0, HeldLatent = 0, LooseLatent = 0;
		INT TimedKeys = 0, KeysKeys = 0;
		INT Marker = 0;
		FLOAT RealTime = 0.f;
	};
	// By the watch's frame number.
	std::vector<FRecord> Seen(Frames);

	At[180] = [&] {
		// Blocking by mask: 0x8 both alternate-fire names, -1 all 31, and
		// back; waits for no named action start none; -1 asks nothing.
		Keys.Call("ACTION_ClearInterceptedActionKeys");
		// The mission's own script blocks Fire until the squad's command.
		EXPECT_TRUE(PC->IsActionBlocked(Action("Fire")));
		Keys.Call("ACTION_UnblockActionKeys", [](FScriptAssembler& C) { C.IntConst(0x80); });
		Keys.Call("ACTION_BlockActionKeys", [](FScriptAssembler& C) { C.IntConst(0x8); });
		EXPECT_TRUE(PC->IsActionBlocked(Action("AltFirePress")));
		EXPECT_TRUE(PC->IsActionBlocked(Action("AltFireRelease")));
		EXPECT_FALSE(PC->IsActionBlocked(Action("Fire")));
		Keys.Call("ACTION_UnblockActionKeys", [](FScriptAssembler& C) { C.IntConst(0x8); });
		EXPECT_FALSE(PC->IsActionBlocked(Action("AltFirePress")));
		Keys.Call("ACTION_BlockActionKeys", [](FScriptAssembler& C) { C.IntConst(-1); });
		for (INT i = 0; i < APlayerController::KeyActionCount; i++)
			EXPECT_TRUE(PC->IsActionBlocked(APlayerController::KeyActionName(i))) << i;
		Keys.Call("ACTION_UnblockActionKeys", [](FScriptAssembler& C) { C.IntConst(-1); });
		for (INT i = 0; i < APlayerController::KeyActionCount; i++)
			EXPECT_FALSE(PC->IsActionBlocked(APlayerController::KeyActionName(i))) << i;
		for (INT Mask : {0, 0x3, 0x800})
		{
			Keys.Call("ACTION_WaitForInterceptedActionKeys", [&](FScriptAssembler& C) { C.IntConst(Mask).FloatConst(0.f); });
			EXPECT_EQ(Keys.Latent(), 0) << Mask;
		}
		// The 0x8 wait ends on "AltFireRelease" only.
		Keys.Call("ACTION_WaitForInterceptedActionKeys", [](FScriptAssembler& C) { C.IntConst(0x8).FloatConst(0.f); });
		EXPECT_EQ(Keys.Latent(), LATENT_ScriptWaitForInterceptedKeys);
		PC->MarkActionIntercepted(Action("AltFirePress"));
		Keys.Poll();
		EXPECT_EQ(Keys.Latent(), LATENT_ScriptWaitForInterceptedKeys) << "the press does not end it";
		PC->MarkActionIntercepted(Action("AltFireRelease"));
		Keys.Poll();
		EXPECT_EQ(Keys.Latent(), 0);
		EXPECT_EQ(Keys.Script->InterceptKeys, 0);
		EXPECT_FALSE(Keys.Call<UBOOL>("ACTION_CheckForInterceptedActionKeys", [](FScriptAssembler& C) { C.IntConst(-1); }));
		EXPECT_TRUE(Keys.Call<UBOOL>("ACTION_CheckForInterceptedActionKeys", [](FScriptAssembler& C) { C.IntConst(0x8); }));
		// The toggle blocked, and a wait for it.
		Keys.Call("ACTION_ClearInterceptedActionKeys");
		EXPECT_FALSE(Keys.Call<UBOOL>("ACTION_CheckForInterceptedActionKeys", [](FScriptAssembler& C) { C.IntConst(0x8); }));
		Keys.Call("ACTION_BlockActionKeys", [](FScriptAssembler& C) { C.IntConst(0x10); });
		Keys.Call("ACTION_WaitForInterceptedActionKeys", [](FScriptAssembler& C) { C.IntConst(0x10).FloatConst(0.f); });
		EXPECT_EQ(Keys.Latent(), LATENT_ScriptWaitForInterceptedKeys);
	};
	// A pad event of a frame's input reaches the game in the next frame.
	At[SelectBlocked + 1] = [&] {
		EXPECT_EQ(Keys.Latent(), 0) << "the blocked action's key ended the wait";
		EXPECT_EQ(Keys.Script->InterceptKeys, 0);
		EXPECT_TRUE(Keys.Call<UBOOL>("ACTION_CheckForInterceptedActionKeys", [](FScriptAssembler& C) { C.IntConst(0x10); }));
		BYTE* Seen = KeyBytes(PC, "KeySeen");
		ASSERT_NE(Seen, nullptr);
		EXPECT_EQ(Seen[SelectKey], 1);
		Keys.Call("ACTION_ClearInterceptedActionKeys");
		EXPECT_EQ(Seen[SelectKey], 0);
		EXPECT_FALSE(Keys.Call<UBOOL>("ACTION_CheckForInterceptedActionKeys", [](FScriptAssembler& C) { C.IntConst(0x10); }));
		Keys.Call("ACTION_UnblockActionKeys", [](FScriptAssembler& C) { C.IntConst(0x10); });
		// A key wait of 2 s for a Fire nobody presses.
		Timed.Call("ACTION_WaitForInterceptedActionKeys", [](FScriptAssembler& C) { C.IntConst(0x80).FloatConst(2.f); });
		EXPECT_EQ(Timed.Latent(), LATENT_ScriptWaitForInterceptedKeys);
		EXPECT_FLOAT_EQ(Timed.Script->InterceptDeadline, GameEngineObject->CurrentLevel->GetLevelInfo()->UndilatedTime + 2.f);
	};
	At[StickFrom - 1] = [&] {
		Keys.Call("ACTION_BlockPSPButtons", [](FScriptAssembler& C) { C.IntConst(0x3000); });
		BYTE* Blocked = KeyBytes(PC, "KeyBlocked");
		ASSERT_NE(Blocked, nullptr);
		EXPECT_EQ(Blocked[StickXKey], 1);
		EXPECT_EQ(Blocked[StickYKey], 1);
		for (INT Key = FirstButtonKey; Key <= LastButtonKey; Key++)
			EXPECT_EQ(Blocked[Key], 0) << Key;
	};
	At[StickUnblocked - 1] = [&] { Keys.Call("ACTION_UnblockPSPButtons", [](FScriptAssembler& C) { C.IntConst(0x3000); }); };
	// Button 0 held from 430 (before the wait starts) to 440, within the
	// wait's first 0.25 s: not counted. Held again from 470 to 500, then
	// released: the wait ends.
	// Button 1 held from 515 through the first 0.25 s of a wait started
	// at 520 to 560: its release ends that wait. (The waits share one
	// table of previous samples, so one runs at a time here.)
	auto Hold = [&](INT Button, INT From, INT To) {
		At[From] = [&, Button, Prev = At[From]] {
			if (Prev)
				Prev();
			PC->ButtonHeld[Button] = 1;
		};
		At[To] = [&, Button, Prev = At[To]] {
			if (Prev)
				Prev();
			PC->ButtonHeld[Button] = 0;
		};
	};
	Hold(0, 430, 440);
	Hold(0, 470, 500);
	Hold(1, 515, 560);
	At[431] = [&] {
		Buttons.Script->ScriptFlags |= ATriggeredScript::ButtonMask0;
		Buttons.Call("ACTION_WaitForButtons", [&](FScriptAssembler& C) { C.ObjectConst(PC).FloatConst(0.f).Token(Tok::Nothing); });
		EXPECT_EQ(Buttons.Latent(), LATENT_ScriptWaitForButtons);
		EXPECT_EQ(PlayerOf(GameEngineObject)->ButtonWaitMarker, 1);
		// Timeout 1, minimum 3: the minimum holds it (it samples first
		// when it ends).
		Timed.Call("ACTION_WaitForButtons", [&](FScriptAssembler& C) { C.ObjectConst(PC).FloatConst(1.f).FloatConst(3.f); });
		// A wait of no controller with a timeout of half a second.
		Loose.Call("ACTION_WaitForButtons", [](FScriptAssembler& C) { C.Token(Tok::NoObject).FloatConst(0.5f).Token(Tok::Nothing); });
		EXPECT_EQ(Loose.Latent(), LATENT_ScriptWaitForButtons);
	};
	At[520] = [&] {
		Held.Script->ScriptFlags |= ATriggeredScript::ButtonMask1;
		Held.Call("ACTION_WaitForButtons", [&](FScriptAssembler& C) { C.ObjectConst(PC).FloatConst(0.f).Token(Tok::Nothing); });
		// No controller, no timeout: over at its first poll.
		Loose.Call("ACTION_WaitForButtons", [](FScriptAssembler& C) { C.Token(Tok::NoObject).FloatConst(0.f).Token(Tok::Nothing); });
	};

	struct FWatch : FRunFrameWatch
	{
		std::function<void(INT)> After;
		void AfterFrame(INT Frame) override { After(Frame); }
	} Watch;
	Watch.After = [&](INT Frame) {
		ULevel* Level = GameEngineObject->CurrentLevel;
		if (!PC)
		{
			PC = PlayerOf(GameEngineObject);
			for (FInputScript* S : {&Keys, &Timed, &Buttons, &Held, &Loose})
			{
				S->Script = (ATriggeredScript*)Level->SpawnActor(ATriggeredScript::GetClassObject(), FName(), FVector(100.f, 400.f, 64.f), FRotator());
				ASSERT_NE(S->Script, nullptr);
			}
		}
		for (FInputScript* S : {&Keys, &Timed, &Buttons, &Held, &Loose})
			S->Poll();
		if (auto It = At.find(Frame); It != At.end())
			It->second();
		if (Frame < 0 || Frame >= (INT)Seen.size())
			return;
		FRecord& R = Seen[Frame];
		R.Weapon = PC->Pawn && PC->Pawn->Weapon ? PC->Pawn->Weapon->GetClass()->GetName() : "none";
		R.PawnAt = PC->Pawn ? PC->Pawn->Location : FVector(0.f, 0.f, 0.f);
		R.KeysLatent = Keys.Latent();
		R.TimedLatent = Timed.Latent();
		R.ButtonsLatent = Buttons.Latent();
		R.HeldLatent = Held.Latent();
		R.LooseLatent = Loose.Latent();
		R.TimedKeys = Timed.Script->InterceptKeys;
		R.Marker = PlayerOf(GameEngineObject)->ButtonWaitMarker;
		R.RealTime = Level->GetLevelInfo()->UndilatedTime;
	};
	// What the checks read is the game's state: the frames go undrawn.
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	SetRunFrameWatch(&Watch);
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", Input, Frames);
	SetRunFrameWatch(nullptr);
	ASSERT_NE(Engine, nullptr) << LastOutput;
	if (HasFailure())
		std::cout << LastOutput;

	// The blocked Select toggled nothing; the free one did.
	EXPECT_EQ(Seen[SelectBlocked + 1].Weapon, "WeapUSM1_");
	EXPECT_EQ(Seen[SelectFree + 1].Weapon, "WeapUSM1Carbine");

	// The 2 s wait ends on the first poll past 2 s of real time, its keys
	// kept.
	const FLOAT Started = Seen[SelectBlocked + 1].RealTime;
	INT Ended = SelectBlocked + 2;
	while (Ended < Frames && Seen[Ended].TimedLatent)
		Ended++;
	ASSERT_LT(Ended, Frames);
	EXPECT_GT(Seen[Ended].RealTime - Started, 2.f) << "polled past 2 s";
	EXPECT_LE(Seen[Ended - 1].RealTime - Started, 2.f) << "not before";
	EXPECT_EQ(Seen[Ended].TimedKeys, 0x80);

	// The stick moves the pawn only once its axes are unblocked.
	EXPECT_EQ(Seen[StickUnblocked - 2].PawnAt, Seen[StickFrom - 1].PawnAt) << "blocked axes";
	EXPECT_GT((Seen[StickTo - 1].PawnAt - Seen[StickUnblocked].PawnAt).Size(), 10.f);

	// Button 0: the press within the first 0.25 s does not count; the
	// later release (its poll the frame after) ends the wait, the marker
	// with it.
	for (INT i = 432; i <= 500; i++)
		EXPECT_EQ(Seen[i].ButtonsLatent, LATENT_ScriptWaitForButtons) << i;
	EXPECT_EQ(Seen[501].ButtonsLatent, 0);
	for (INT i = 520; i <= 560; i++)
		EXPECT_EQ(Seen[i].HeldLatent, LATENT_ScriptWaitForButtons) << i;
	EXPECT_EQ(Seen[561].HeldLatent, 0) << "held through the minimum, then released";
	// No controller, timeout 0.5 s: over after 30 frames. The end of any
	// button wait takes the player's marker down.
	INT LooseEnd = 432;
	while (LooseEnd < 520 && Seen[LooseEnd].LooseLatent)
		LooseEnd++;
	EXPECT_NEAR(LooseEnd - 431, 30, 1);
	EXPECT_EQ(Seen[LooseEnd - 1].Marker, 1);
	EXPECT_EQ(Seen[LooseEnd].Marker, 0);
	// Timeout 1 and minimum 3: over at the first poll after 3 s, not at 1.
	INT MinEnd = 432;
	while (MinEnd < Frames && Seen[MinEnd].TimedLatent)
		MinEnd++;
	EXPECT_NEAR(MinEnd - 431, 180, 1);
	EXPECT_EQ(Seen[521].LooseLatent, 0) << "no controller, no timeout: over at once";
}
