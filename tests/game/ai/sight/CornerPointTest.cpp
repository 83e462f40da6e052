// Corner points: the octants their cover bytes mark, and the two octants
// beside the one behind them when that one is marked; a posture without a
// cover byte is never covered; the tank corner's bytes set as script gives
// them; both natives as script calls them through the disc's JEXBASE.U.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "devkit/script/ScriptBuilder.h"
#include "tests/game/GameScriptCall.h"
#include "game/ai/sight/CornerPoint.h"
#include "tests/game/GamePawnFixture.h"

#include <cmath>

namespace
{
	struct CornerPoints : public FGamePawnTest
	{
		ACornerPoint* Corner(UClass* Class, INT Yaw, BYTE Band1)
		{
			auto* P = (ACornerPoint*)UObject::ConstructObject(Class, UObject::GetTransientPackage(), FName(), 0);
			P->Location = FVector(500.f, 500.f, 45.f);
			P->Rotation = FRotator(0, Yaw, 0);
			P->CoverBits[0] = P->CoverBits[2] = 0;
			P->CoverBits[1] = Band1;
			return P;
		}
	};

	// A threat 200 units from Point at the given yaw (rotation units).
	FVector Toward(const ANavigationPoint* Point, INT Yaw)
	{
		const FLOAT Angle = (FLOAT)Yaw * 6.28318530718f / 65536.f;
		return Point->Location + FVector(cosf(Angle), sinf(Angle), 0.f) * 200.f;
	}

	// One script call of a native on Self: the result's first bytes.
	template<class T, class FArgs> T CallNative(UObject* Self, UFunction* F, FArgs&& Args)
	{
		FScriptAssembler Code;
		Code.FinalCall(F);
		Args(Code);
		Code.EndParms();
		return RunScriptCall<T>(Self, Code);
	}
}

TEST_F(CornerPoints, TheBackOctantCoversItsTwoNeighboursWhenItIsMarked)
{
	// The corner's facing, and the octant behind it: (-1, 0, 0) turned by
	// the rotation.
	const struct
	{
		INT Yaw;
		INT Back;
	} Facings[] = {{0, 4}, {8192, 5}, {16384, 6}, {-16384, 2}, {32768 + 1000, 0}};
	for (const auto& F : Facings)
	{
		SCOPED_TRACE(testing::Message() << "facing " << F.Yaw);
		ACornerPoint* P = Corner(ACornerPoint::GetClassObject(), F.Yaw, 0);
		EXPECT_EQ(P->BackOctant(), F.Back);
		const INT Before = (F.Back + 7) & 7, After = (F.Back + 1) & 7;
		const struct
		{
			const char* Name;
			BYTE Mask;
			// The octants covered, one bit each.
			BYTE Covered;
		} Masks[] = {
			{"only the back octant", (BYTE)(1 << F.Back), (BYTE)((1 << Before) | (1 << F.Back) | (1 << After))},
			{"one octant beside the back", (BYTE)(1 << After), (BYTE)(1 << After)},
			{"two octants off the back", (BYTE)(1 << ((F.Back + 2) & 7)), (BYTE)(1 << ((F.Back + 2) & 7))},
			{"all but the back", (BYTE) ~(1 << F.Back), (BYTE) ~(1 << F.Back)},
			{"none", 0, 0},
		};
		for (const auto& M : Masks)
		{
			SCOPED_TRACE(M.Name);
			P->CoverBits[1] = M.Mask;
			for (INT Octant = 0; Octant < 8; Octant++)
			{
				const FVector From = Toward(P, Octant * 8192);
				const bool Want = (M.Covered >> Octant) & 1;
				EXPECT_EQ(P->ProvidesCoverFrom(From, 1) != 0, Want) << "octant " << Octant;
				EXPECT_EQ(P->ProvidesDoubleCoverFrom(From, 1) != 0, Want) << "octant " << Octant;
				EXPECT_FALSE(P->ProvidesCoverFrom(From, 0)) << "posture 0 has its own byte";
			}
		}
	}
}

TEST_F(CornerPoints, APostureWithoutACoverByteIsNeverCovered)
{
	ACornerPoint* P = Corner(ACornerPoint::GetClassObject(), 0, 0xff);
	P->CoverBits[0] = P->CoverBits[2] = 0xff;
	const FVector From = Toward(P, 32768);
	for (INT Posture : {0, 1, 2})
		EXPECT_TRUE(P->ProvidesCoverFrom(From, Posture)) << Posture;
	for (INT Posture : {-1, 3, 7, 1 << 20})
	{
		EXPECT_FALSE(P->ProvidesCoverFrom(From, Posture)) << Posture;
		EXPECT_FALSE(P->ProvidesDoubleCoverFrom(From, Posture)) << Posture;
	}
}

TEST_F(CornerPoints, AThreatAtYaw61440FallsInOctantZero)
{
	// Facing +Y, so that the back octant (6) and its neighbours stay out of
	// the way.
	ACornerPoint* P = Corner(ACornerPoint::GetClassObject(), 16384, 1 << 0);
	const FVector From = Toward(P, 61440);
	EXPECT_TRUE(P->ProvidesCoverFrom(From, 1));
	P->CoverBits[1] = 1 << 7;
	EXPECT_FALSE(P->ProvidesCoverFrom(From, 1));
	// A plain navigation point with the back octant alone covers that
	// octant only; the corner covers its neighbours too.
	auto* Plain = (ANavigationPoint*)UObject::ConstructObject(APathNode::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Plain->Location = P->Location;
	Plain->CoverBits[1] = P->CoverBits[1] = 1 << 6;
	EXPECT_FALSE(Plain->ProvidesCoverFrom(Toward(P, 5 * 8192), 1));
	EXPECT_TRUE(P->ProvidesCoverFrom(Toward(P, 5 * 8192), 1));
}

TEST_F(CornerPoints, TheNativesAsScriptCallsThem)
{
	UFunction* Provides = FindObject<UFunction>(ACornerPoint::GetClassObject(), "ProvidesCoverFrom");
	UFunction* SetBits = FindObject<UFunction>(ATankCornerPoint::GetClassObject(), "SetCoverBits");
	ASSERT_TRUE(Provides && Provides->NativeEntry);
	ASSERT_TRUE(SetBits && SetBits->NativeEntry);
	EXPECT_NE(ACornerPoint::GetClassObject()->Loader, nullptr) << "loaded from the disc's game base package";

	// The tank corner stores any three bytes as they are given...
	ACornerPoint* Tank = Corner(ATankCornerPoint::GetClassObject(), 0, 0);
	CallNative<INT>(Tank, SetBits, [](FScriptAssembler& Code) { Code.ByteConst(0xff).ByteConst(1 << 4).ByteConst(0x81); });
	EXPECT_EQ(Tank->CoverBits[0], 0xff);
	EXPECT_EQ(Tank->CoverBits[1], 1 << 4);
	EXPECT_EQ(Tank->CoverBits[2], 0x81);
	// ...and answers as a corner: behind it (octant 4) and beside it.
	const struct
	{
		INT Yaw;
		INT Posture;
		bool bCovered;
	} Asks[] = {{4 * 8192, 1, true}, {3 * 8192, 1, true}, {5 * 8192, 1, true}, {2 * 8192, 1, false}, {0, 1, false}, {0, 2, true},
		{7 * 8192, 2, true}, {6 * 8192, 2, false}, {4 * 8192, 3, false}, {4 * 8192, -1, false}};
	for (const auto& A : Asks)
	{
		const FVector From = Toward(Tank, A.Yaw);
		const UBOOL Covered = CallNative<UBOOL>(Tank, Provides, [&](FScriptAssembler& Code) { Code.VectorConst(From.X, From.Y, From.Z).IntConst(A.Posture); });
		EXPECT_EQ(Covered != 0, A.bCovered) << A.Yaw << " " << A.Posture;
	}
}
