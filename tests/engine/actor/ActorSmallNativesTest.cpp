// The actor's colour operators, profiling clocks and debug line run from
// assembled script, and the climb of GetTopOwner along the base chain.
#include "core/base/PlatformTime.h"
#include "core/math/Color.h"
#include "engine/game_engine/EngineClasses.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cmath>
#include <cstring>

namespace
{
	// A plain actor for the natives to run on.
	class ASmallNativesActor : public AActor
	{
		DECLARE_CLASS(ASmallNativesActor, AActor, UObject)
	public:
		ASmallNativesActor() {}
	};
	IMPLEMENT_CLASS(ASmallNativesActor, "EngineTest", "SmallNativesActor", 0)

	enum : INT
	{
		NATIVE_Multiply_ColorFloat = 3360,
		NATIVE_Multiply_FloatColor,
		NATIVE_Add_ColorColor,
		NATIVE_Subtract_ColorColor,
		NATIVE_Clock,
		NATIVE_UnClock,
		NATIVE_Perf_Begin,
		NATIVE_Perf_End,
		NATIVE_Perf_End_us,
		NATIVE_DrawDebugLine,
	};

	// A colour operand as the int of its four bytes.
	INT ColorBits(BYTE R, BYTE G, BYTE B, BYTE A)
	{
		const FColor C(R, G, B, A);
		INT Bits;
		memcpy(&Bits, &C, sizeof(Bits));
		return Bits;
	}

	struct ActorSmallNatives : public ControllerWorld
	{
		AActor* Self = nullptr;
		void SetUp() override
		{
			ControllerWorld::SetUp();
			const struct
			{
				INT Number;
				const TCHAR* Name;
			} Natives[] = {
				{NATIVE_Multiply_ColorFloat, "intAActorexecMultiply_ColorFloat"},
				{NATIVE_Multiply_FloatColor, "intAActorexecMultiply_FloatColor"},
				{NATIVE_Add_ColorColor, "intAActorexecAdd_ColorColor"},
				{NATIVE_Subtract_ColorColor, "intAActorexecSubtract_ColorColor"},
				{NATIVE_Clock, "intAActorexecClock"},
				{NATIVE_UnClock, "intAActorexecUnClock"},
				{NATIVE_Perf_Begin, "intAActorexecPerf_Begin"},
				{NATIVE_Perf_End, "intAActorexecPerf_End"},
				{NATIVE_Perf_End_us, "intAActorexecPerf_End_us"},
				{NATIVE_DrawDebugLine, "intAActorexecDrawDebugLine"},
			};
			for (const auto& N : Natives)
				ASSERT_TRUE(BindEngineNative(N.Number, N.Name)) << N.Name;
			Self = Spawn<ASmallNativesActor>("Self");
			ASSERT_NE(Self, nullptr);
		}
		FColor RunColor(FScriptAssembler& Code, INT Statements = 1)
		{
			FColor C(1, 2, 3, 4);
			RunScriptStatements(Self, Map, Code, Statements, &C, sizeof(C));
			return C;
		}
		// A float variable of the actor for the clocks' out operand.
		UProperty* FloatVariable()
		{
			UProperty* P = FindField<UProperty>(AActor::GetClassObject(), "LightBrightness");
			EXPECT_NE(P, nullptr);
			return P;
		}
	};
}

TEST_F(ActorSmallNatives, ColourArithmeticWrapsEachChannelAndLeavesTheFourthByte)
{
	const FLOAT Huge = 1e20f;
	const struct
	{
		INT Native;
		FColor A;
		FLOAT Factor; // for the products
		FColor B;     // for the sums and differences
		BYTE R, G, Bl;
	} Cases[] = {
		{NATIVE_Add_ColorColor, FColor(200, 200, 200, 255), 0.f, FColor(100, 0, 0, 255), 44, 200, 200},
		{NATIVE_Subtract_ColorColor, FColor(10, 20, 255, 7), 0.f, FColor(20, 20, 0, 9), 246, 0, 255},
		{NATIVE_Multiply_ColorFloat, FColor(200, 100, 1, 255), 2.f, FColor(), 144, 200, 2},
		{NATIVE_Multiply_FloatColor, FColor(200, 100, 1, 255), 2.f, FColor(), 144, 200, 2},
		// Truncated toward zero: 1.5 x 3 = 4.5 gives 4, -1.5 x 3 = -4.5
		// gives -4 (252); 200 x -1.5 = -300 keeps its low byte, 212.
		{NATIVE_Multiply_ColorFloat, FColor(3, 200, 0, 0), 1.5f, FColor(), 4, 44, 0},
		{NATIVE_Multiply_ColorFloat, FColor(3, 200, 0, 0), -1.5f, FColor(), 252, 212, 0},
		// A product beyond the 32-bit range saturates first: 0x7fffffff
		// keeps 255, -0x80000000 keeps 0; NaN gives 0.
		{NATIVE_Multiply_ColorFloat, FColor(1, 200, 0, 0), Huge, FColor(), 255, 255, 0},
		{NATIVE_Multiply_FloatColor, FColor(1, 200, 0, 0), -Huge, FColor(), 0, 0, 0},
		{NATIVE_Multiply_ColorFloat, FColor(9, 9, 9, 0), std::nanf(""), FColor(), 0, 0, 0},
	};
	for (const auto& C : Cases)
	{
		FScriptAssembler Code;
		Code.Native(C.Native);
		const INT A = ColorBits(C.A.R, C.A.G, C.A.B, C.A.A);
		if (C.Native == NATIVE_Multiply_FloatColor)
			Code.FloatConst(C.Factor).IntConst(A);
		else if (C.Native == NATIVE_Multiply_ColorFloat)
			Code.IntConst(A).FloatConst(C.Factor);
		else
			Code.IntConst(A).IntConst(ColorBits(C.B.R, C.B.G, C.B.B, C.B.A));
		Code.EndParms();
		const FColor Out = RunColor(Code);
		EXPECT_EQ(Out.R, C.R) << C.Native << " factor " << C.Factor;
		EXPECT_EQ(Out.G, C.G) << C.Native << " factor " << C.Factor;
		EXPECT_EQ(Out.B, C.Bl) << C.Native << " factor " << C.Factor;
		EXPECT_EQ(Out.A, 0) << "the result's fourth byte is not written";
	}
}

TEST_F(ActorSmallNatives, UnClockTurnsCyclesIntoMilliseconds)
{
	UProperty* Time = FloatVariable();
	ASSERT_NE(Time, nullptr);
	const FLOAT Spc = SecondsPerCycle;
	SecondsPerCycle = 1.f / 333000000.f;

	// Clock, then UnClock, on 0 leaves 0.
	Self->LightBrightness = 0.f;
	FScriptAssembler Zero;
	Zero.Native(NATIVE_Clock).Instance(Time).EndParms();
	Zero.Native(NATIVE_UnClock).Instance(Time).EndParms();
	RunScriptStatements(Self, Map, Zero, 2);
	EXPECT_EQ(Self->LightBrightness, 0.f);

	Self->LightBrightness = 1000.f;
	FScriptAssembler Cycles;
	Cycles.Native(NATIVE_UnClock).Instance(Time).EndParms();
	RunScriptStatements(Self, Map, Cycles);
	EXPECT_FLOAT_EQ(Self->LightBrightness, 1000.f * SecondsPerCycle * 1000.f);

	// An operand that is no variable is passed over, and so is a variable
	// too small for a float: its neighbours keep their values.
	FScriptAssembler Constant;
	Constant.Native(NATIVE_UnClock).FloatConst(5.f).EndParms();
	RunScriptStatements(Self, Map, Constant);
	UProperty* Role = FindField<UProperty>(AActor::GetClassObject(), "Role");
	ASSERT_NE(Role, nullptr);
	BYTE* const Bytes = (BYTE*)Self + Role->Offset;
	const BYTE Held[4] = {4, 5, 6, 7};
	memcpy(Bytes, Held, sizeof(Held));
	FScriptAssembler Small;
	Small.Native(NATIVE_UnClock).Instance(Role).EndParms();
	RunScriptStatements(Self, Map, Small);
	EXPECT_EQ(memcmp(Bytes, Held, sizeof(Held)), 0);
	SecondsPerCycle = Spc;
}

TEST_F(ActorSmallNatives, ProfilingAndDebugNativesReadEveryOperand)
{
	// Each statement must leave the code at the next one: the last
	// statement's product proves the stream was read in step.
	FScriptAssembler Code;
	Code.Native(NATIVE_Perf_Begin).StringConst("frame").EndParms();
	Code.Native(NATIVE_DrawDebugLine).VectorConst(1.f, 2.f, 3.f).VectorConst(4.f, 5.f, 6.f).ByteConst(255).ByteConst(0).ByteConst(9);
	Code.EndParms();
	Code.Native(NATIVE_Perf_End).EndParms();
	Code.Native(NATIVE_Perf_End_us).EndParms();
	Code.Native(NATIVE_Multiply_ColorFloat).IntConst(ColorBits(10, 20, 30, 0)).FloatConst(3.f).EndParms();
	const FColor Out = RunColor(Code, 5);
	EXPECT_EQ(Out, FColor(30, 60, 90, 0));
}

TEST_F(ActorSmallNatives, GetTopOwnerClimbsTheBaseChainToACollidingActor)
{
	AActor* Pawn = Spawn<ASmallNativesActor>("Pawn");
	AActor* Weapon = Spawn<ASmallNativesActor>("Weapon");
	AActor* Flash = Spawn<ASmallNativesActor>("Flash");
	Pawn->SetCollision(true, true, true);
	Weapon->SetCollision(false, false, false);
	Flash->SetCollision(false, false, false);
	Flash->Base = Weapon;
	Weapon->Base = Pawn;
	Pawn->Base = Self;
	EXPECT_EQ(Flash->GetTopOwner(), Pawn) << "the climb stops at the colliding pawn";
	EXPECT_EQ(Pawn->GetTopOwner(), Pawn);
	Self->Base = nullptr;
	EXPECT_EQ(Self->GetTopOwner(), Self) << "no base";

	// Bases that come back on themselves (a damaged package): the actor
	// asked answers for itself.
	Pawn->SetCollision(false, false, false);
	Pawn->Base = Flash;
	EXPECT_EQ(Flash->GetTopOwner(), Flash);
	EXPECT_EQ(Weapon->GetTopOwner(), Weapon);
	// A chain that leads into such a loop.
	Self->SetCollision(false, false, false);
	Self->Base = Weapon;
	EXPECT_EQ(Self->GetTopOwner(), Self);
	Pawn->Base = nullptr;
	Weapon->Base = nullptr;
	Flash->Base = nullptr;
	Self->Base = nullptr;
}
