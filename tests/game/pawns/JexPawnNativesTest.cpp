// The natives of the game pawn and the pawn list called as script calls
// them, through the functions the disc's game package declares: their
// parameters read in order (an optional one left out takes its default),
// the out pawn written into the caller's variable, the result returned.
#include "core/script/NativeOperands.h"
#include "devkit/script/ScriptBuilder.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	// One call assembled into a struct with one object local ("Found", for
	// the out pawn), run on an object of the world.
	struct FNativeCall
	{
		UStruct* Holder;
		UProperty* Found;
		FScriptAssembler Code;
		alignas(16) BYTE Locals[64] = {};

		FNativeCall()
		{
			Holder = MakeStruct(UObject::GetTransientPackage(), "NativeCall");
			Found = AddScriptProperty(Holder, UObjectProperty::GetClassObject(), "Found");
			LinkStruct(Holder);
		}
		APawn* FoundPawn() const
		{
			APawn* P;
			memcpy(&P, Locals + Found->Offset, sizeof(P));
			return P;
		}
		template<class T> T Run(UObject* Self) { return RunScriptCall<T>(Self, Holder, Code, Locals); }
	};

	struct JexPawnNatives : public FGamePawnTest
	{
		void TearDown() override
		{
			World.PawnList->AmericanPawns.Empty();
			FGamePawnTest::TearDown();
		}
	};

	UFunction* Native(UClass* Class, const TCHAR* Name)
	{
		UFunction* F = FindObject<UFunction>(Class, Name);
		EXPECT_NE(F, nullptr) << Name;
		EXPECT_TRUE(F && F->NativeEntry) << Name;
		return F;
	}
}

TEST_F(JexPawnNatives, TheSearchesWriteTheFoundPawnIntoTheCallersVariable)
{
	AjexPawn* Me = Pawn("NativeMe", 1);
	AjexPawn* Mate = Pawn("NativeMate", 1);
	World.PawnList->AmericanPawns.Empty();
	World.PawnList->AmericanPawns.AddItem(Me);
	World.PawnList->AmericanPawns.AddItem(Mate);
	{
		// GetNextTeammateByTeam(1, 0, Found) passes over the pawn itself.
		FNativeCall Call;
		Call.Code.FinalCall(Native(AjexPawn::GetClassObject(), "GetNextTeammateByTeam")).IntConst(1).IntConst(0).Local(Call.Found).EndParms();
		EXPECT_EQ(Call.Run<INT>(Me), 2);
		EXPECT_EQ(Call.FoundPawn(), Mate);
	}
	{
		// The list's GetJexPawnByTeam reads its first operand and drops it.
		FNativeCall Call;
		Call.Code.FinalCall(Native(AjexPawnList::GetClassObject(), "GetJexPawnByTeam")).IntConst(77).IntConst(1).IntConst(1).Local(Call.Found).EndParms();
		EXPECT_EQ(Call.Run<INT>(World.PawnList), 2);
		EXPECT_EQ(Call.FoundPawn(), Mate);
	}
	{
		// Team 0 finds nothing and leaves the variable.
		FNativeCall Call;
		memcpy(Call.Locals + Call.Found->Offset, &Me, sizeof(Me));
		Call.Code.FinalCall(Native(AjexPawnList::GetClassObject(), "GetJexPawnByTeam")).IntConst(0).IntConst(0).IntConst(0).Local(Call.Found).EndParms();
		EXPECT_EQ(Call.Run<INT>(World.PawnList), -1);
		EXPECT_EQ(Call.FoundPawn(), Me);
	}
	{
		// Past the end: -1 and none.
		FNativeCall Call;
		memcpy(Call.Locals + Call.Found->Offset, &Me, sizeof(Me));
		Call.Code.FinalCall(Native(AjexPawnList::GetClassObject(), "GetAmerican")).IntConst(2).Local(Call.Found).EndParms();
		EXPECT_EQ(Call.Run<INT>(World.PawnList), -1);
		EXPECT_EQ(Call.FoundPawn(), nullptr);
	}
}

TEST_F(JexPawnNatives, TheEyePointTakesThePawnsLocationWhenLeftOut)
{
	AjexPawn* Me = Pawn("NativeEyes");
	FNativeCall Call;
	Call.Code.FinalCall(Native(AjexPawn::GetClassObject(), "GetEyePointAtPosture")).IntConst(1).Token(Tok::Nothing).Token(Tok::Nothing).EndParms();
	const FScriptVector Eye = Call.Run<FScriptVector>(Me);
	EXPECT_FLOAT_EQ(Eye.X, Me->Location.X);
	EXPECT_FLOAT_EQ(Eye.Y, Me->Location.Y);
	EXPECT_FLOAT_EQ(Eye.Z, Me->Location.Z + Me->BaseEyeHeight - Me->CrouchEyeHeightDelta);

	FNativeCall Lowered;
	Lowered.Code.FinalCall(Native(AjexPawn::GetClassObject(), "GetEyePointAtPosture")).IntConst(0).VectorConst(1.f, 2.f, 3.f).Token(Tok::True).EndParms();
	const FScriptVector At = Lowered.Run<FScriptVector>(Me);
	EXPECT_FLOAT_EQ(At.X, 1.f);
	EXPECT_FLOAT_EQ(At.Z, 3.f + Me->BaseEyeHeight - Me->EyeHeightLowering);

	// RestoreViews and CanFireWeapon through their functions.
	Me->ViewOffset = FVector(10.f, 0.f, 0.f);
	Me->ViewRestoreRate[0] = 100.f;
	FNativeCall Restore;
	Restore.Code.FinalCall(Native(AjexPawn::GetClassObject(), "RestoreViews")).FloatConst(0.05f).EndParms();
	Restore.Run<INT>(Me);
	EXPECT_FLOAT_EQ(Me->ViewOffset.X, 5.f);
	FNativeCall Fire;
	Fire.Code.FinalCall(Native(AjexPawn::GetClassObject(), "CanFireWeapon")).EndParms();
	EXPECT_EQ(Fire.Run<UBOOL>(Me), 0);
}
