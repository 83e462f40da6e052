// The input object's configuration, key names, the blocked-action stack and
// the input state kept across a saved game.
#include "tests/engine/framework/InputFixture.h"

#include <cmath>
#include <string>

namespace
{
	// The number in a "Joy" name counts key groups from one, while PadCommands counts them from
	// zero: "Joy3Cross" lands in PadCommands[2][2] and "Joy5Y" in PadCommands[4][17]. The alias
	// command holds a "|" and must come through as one unsplit text.
	const char* const BindingsIni = "[Engine.Input]\n"
									"Aliases[0]=(Alias=Leap,Command=\"Jump | Reload\")\n"
									"Enter=Jump\n"
									"Space=BUTTON bFire\n"
									"Code138=Reload\n"
									"Joy1Cross=Jump\n"
									"Joy3Cross=Reload\n"
									"Joy5Y=AXIS aBaseY SPEEDBASE=2\n";
}

TEST_F(InputTest, TheUserIniBindsEachKeyToItsCommand)
{
	MakeInput(BindingsIni);
	struct
	{
		INT Key;
		const char* Command;
	} const Keys[] = {
		{IK_Enter, "Jump"},
		{32, "BUTTON bFire"},
		// Pad codes are bound per key group only, through the "Joy" names.
		{IK_JoyCross, ""},
		{1, ""},
	};
	for (const auto& K : Keys)
		EXPECT_STREQ(*Input->KeyCommands[K.Key], K.Command) << K.Key;
	struct
	{
		// Group 1 has no "Joy2Cross" line and must stay empty, which shows that a binding of one
		// group does not spill into its neighbours.
		INT Group, Pad;
		const char* Command;
	} const Pads[] = {
		{0, 2, "Jump"},
		{2, 2, "Reload"},
		{1, 2, ""},
		{4, 17, "AXIS aBaseY SPEEDBASE=2"},
	};
	for (const auto& P : Pads)
		EXPECT_STREQ(*Input->PadCommands[P.Group][P.Pad], P.Command) << P.Group << " " << P.Pad;
	EXPECT_EQ(Input->Aliases[0].Alias, FName("Leap", FNAME_Find));
	EXPECT_STREQ(*Input->Aliases[0].Command, "Jump | Reload");
	EXPECT_TRUE(Input->Aliases[1].Alias.IsNone());
	EXPECT_EQ(Input->InputKeyEnum, UInput::FindInputKeyEnum());
	EXPECT_EQ(Input->KeyGroup, 0);

	// Declaring again adds nothing; a second object reads the same.
	UInput::DeclareConfigProperties();
	// The count is taken after the second declaration, so a property declared twice would raise it
	// above the expected sum.
	INT Configured = 0;
	for (FFieldIterator It(UInput::GetClassObject()); It; ++It)
		if (It->PropFlags & PF_Config)
		{
			Configured++;
			// Searching backwards from position 0 can match only at the start, so this tests for a
			// prefix.
			EXPECT_NE(std::string(It->GetName()).rfind("StrProperty", 0), 0u) << "no made-up key";
		}
	// Aliases, 90 pad names and the named keys outside the pad's codes
	// (code 1's bare prefix and code 0's "None" name none).
	EXPECT_EQ(Configured, 1 + 90 + (INPUT_KEY_COUNT - INPUT_PAD_KEYS - 2));
	// The second object is only constructed, with no further call by the test, so construction
	// alone must fill its bindings.
	UInput* Second = (UInput*)UObject::ConstructObject(UInput::GetClassObject(), Map, FName("Input1", FNAME_Add), 0);
	EXPECT_STREQ(*Second->PadCommands[2][2], "Reload");
}

TEST_F(InputTest, KeyNamesComeFromTheScriptEnumeration)
{
	MakeInput("");
	struct
	{
		INT Key;
		const char* Name;
	} const Names[] = {{IK_Enter, "Enter"}, {IK_MouseX, "MouseX"}, {1, ""}, {-1, ""}, {255, ""}, {1000, ""}};
	// Codes without a name, negative ones and ones past the table answer an empty text. It must
	// not be null, because EXPECT_STREQ tells a null pointer from "".
	for (const auto& N : Names)
	{
		EXPECT_STREQ(Input->KeyCodeToName(N.Key), N.Name) << N.Key;
		EXPECT_STREQ(*Input->KeyCodeToDisplayName(N.Key), N.Name) << N.Key;
	}
	INT Key = -1;
	EXPECT_TRUE(Input->KeyNameToCode("Enter", Key));
	EXPECT_EQ(Key, IK_Enter);
	EXPECT_TRUE(Input->KeyNameToCode("space", Key)) << "names match without case";
	EXPECT_EQ(Key, 32);
	EXPECT_FALSE(Input->KeyNameToCode("NoSuchKey", Key));
	// FNAME_Find is essential here: FNAME_Add would create the very name whose absence is being
	// checked.
	EXPECT_TRUE(FName("IK_NoSuchKey", FNAME_Find).IsNone()) << "the look-up adds no name";
}

TEST_F(InputTest, PushingTwiceAndPoppingOnceGivesBackTheBlockedSet)
{
	MakeInput("");
	const FName Fire("Fire", FNAME_Add), Jump("Jump", FNAME_Add), Crouch("Crouch", FNAME_Add);
	Input->BlockedActions.Add(Fire, 1);
	Input->BlockedActions.Add(Jump, 0);
	// Nothing changes between the two pushes, so the stack holds two equal snapshots. The first
	// pop can then be checked while one snapshot remains for the second.
	Input->PushBlockedActions();
	Input->PushBlockedActions();
	ASSERT_EQ(Input->BlockActionStack.Num, 2);
	// Jump is in the map with flag 0 and is left out of the snapshot, so being absent from a
	// snapshot means unblocked.
	EXPECT_EQ(Input->BlockActionStack[0].Num, 1) << "only names with a flag";

	*Input->BlockedActions.Find(Fire) = 0;
	*Input->BlockedActions.Find(Jump) = 1;
	Input->BlockedActions.Add(Crouch, 1);
	// The pop sets the names in the snapshot to 1 and the other names in the map to 0. Jump goes
	// from 1 back to 0, and Crouch keeps its entry but loses its flag.
	Input->PopBlockedActions();
	EXPECT_EQ(*Input->BlockedActions.Find(Fire), 1);
	EXPECT_EQ(*Input->BlockedActions.Find(Jump), 0);
	EXPECT_EQ(*Input->BlockedActions.Find(Crouch), 0) << "blocked after the push: unblocked again";
	EXPECT_EQ(Input->BlockActionStack.Num, 1);

	// A name the map lost since the push comes back blocked.
	Input->BlockedActions.RemoveKey(Fire);
	Input->PopBlockedActions();
	ASSERT_NE(Input->BlockedActions.Find(Fire), nullptr);
	EXPECT_EQ(*Input->BlockedActions.Find(Fire), 1);
	EXPECT_EQ(Input->BlockActionStack.Num, 0);
	Input->PopBlockedActions();
	EXPECT_EQ(*Input->BlockedActions.Find(Fire), 1) << "an empty stack changes nothing";
}

TEST_F(InputTest, TheStashGivesBackBindingsAndHeldKeysAcrossASave)
{
	MakeInput(BindingsIni);
	const FName Fire("Fire", FNAME_Add), Jump("Jump", FNAME_Add), Gone("Gone", FNAME_Add);
	Input->BlockedActions.Add(Fire, 1);
	Input->BlockedActions.Add(Jump, 0);
	Input->BlockedActions.Add(Gone, 1);
	Input->PushBlockedActions();
	Input->KeyDownTable[IK_Enter] = 1;
	Input->ButtonHeld[2] = 1;
	// Hold times come back as whole seconds between 0 and 255. The fraction is cut, not rounded,
	// so 254.9 gives 254; 256 and 100000 are held at 255, and -1 becomes 0.
	struct
	{
		INT Key;
		FLOAT Held, Restored;
	} const Times[] = {{136, 0.75f, 0.f}, {137, 2.5f, 2.f}, {138, 254.9f, 254.f}, {139, 256.f, 255.f}, {140, 100000.f, 255.f}, {141, -1.f, 0.f}};
	for (const auto& T : Times)
		Input->KeyHoldTime[T.Key] = T.Held;

	FInputStash Stash;
	Input->StashInputState(Stash);
	// What a load does to the live object.
	Input->BlockedActions.Empty();
	// The flags are the reverse of the stashed ones and the names go in in another order, so the
	// restore passes only if it matches entries by name. Gone is left out on purpose.
	Input->BlockedActions.Add(Jump, 1);
	Input->BlockedActions.Add(Fire, 0);
	Input->BlockActionStack.Empty();
	Input->ClearInputState();
	// ClearInputState leaves hold times alone, so they are overwritten here by hand. Enter, which
	// was never given a time, must read 0 again afterwards, so the restore covers more than the
	// keys listed in Times.
	for (INT Key = 0; Key < INPUT_KEY_COUNT; Key++)
		Input->KeyHoldTime[Key] = 9.f;
	Input->KeyCommands[IK_Enter] = "Dance";

	Input->RestoreStashedInputState(Stash);
	EXPECT_EQ(*Input->BlockedActions.Find(Fire), 1);
	EXPECT_EQ(*Input->BlockedActions.Find(Jump), 0);
	EXPECT_EQ(Input->BlockedActions.Find(Gone), nullptr) << "names gone from the map are skipped";
	ASSERT_EQ(Input->BlockActionStack.Num, 1);
	// The stacked snapshot still holds both Fire and Gone. Names missing from the live map are
	// skipped for the map's flags but are not filtered out of the stack.
	EXPECT_EQ(Input->BlockActionStack[0].Num, 2);
	EXPECT_EQ(Input->KeyDownTable[IK_Enter], 1);
	EXPECT_EQ(Input->KeyDownTable[32], 0);
	EXPECT_EQ(Input->ButtonHeld[2], 1);
	for (const auto& T : Times)
		EXPECT_EQ(Input->KeyHoldTime[T.Key], T.Restored) << T.Held;
	EXPECT_EQ(Input->KeyHoldTime[IK_Enter], 0.f);
	EXPECT_STREQ(*Input->PadCommands[0][2], "Jump") << "the bindings are the configuration's";
}

TEST_F(InputTest, ClearingTheStateZeroesInputValuesButKeepsHoldTimes)
{
	MakeInput("");
	// Both byte variables are set, but only bFire is expected to be cleared. The reset must
	// therefore pick input variables and not zero every byte of the object.
	InputByte("bFire") = 1;
	InputByte("bPlain") = 7;
	InputFloat("aBaseY") = 2.5f;
	Input->KeyDownTable[IK_Enter] = 1;
	Input->ButtonHeld[15] = 1;
	// Hold times are the exception to the reset: this one must outlive the call, while the key and
	// button tables and the current event go to zero.
	Input->KeyHoldTime[IK_JoyCross] = 0.2f;
	Input->CurrentAction = IET_Press;
	Input->CurrentDelta = 1.f;
	Input->ClearInputState();
	EXPECT_EQ(InputByte("bFire"), 0);
	EXPECT_EQ(InputByte("bPlain"), 7) << "not an input value";
	EXPECT_EQ(InputFloat("aBaseY"), 0.f);
	EXPECT_EQ(Input->KeyDownTable[IK_Enter], 0);
	EXPECT_EQ(Input->ButtonHeld[15], 0);
	EXPECT_EQ(Input->CurrentAction, 0);
	EXPECT_EQ(Input->CurrentDelta, 0.f);
	EXPECT_FLOAT_EQ(Input->KeyHoldTime[IK_JoyCross], 0.2f);
}
