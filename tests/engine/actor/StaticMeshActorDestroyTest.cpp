// The destroyable static mesh's native, run from assembled bytecode: it
// swaps in the wreck or removes the mesh, smokes when asked, and has the
// cover points it shelters measure again.
#include "core/script/Script.h"
#include "devkit/mesh/StaticMeshBuilder.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/pawn/CoverPoint.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

namespace
{
	// Builds a room with two box meshes and a script class with one state of its own, then runs
	// the native on freshly constructed props and checks the mesh, player blocking and state it
	// leaves. A second pass gives three cover points different id lists and checks which lose
	// their blocked flag when prop 42 goes. SetUp has to bind the native number and make the class
	// and meshes before Prop and Destroy can use them.
	constexpr INT NATIVE_TestBeDestroyed = 3990;

	struct StaticMeshDestroyRoom : public PhysicsRoom
	{
		UClass* PropClass = nullptr;
		UStaticMesh* Intact = nullptr;
		UStaticMesh* Wreck = nullptr;
		void SetUp() override
		{
			PhysicsRoom::SetUp();
			ASSERT_TRUE(BindEngineNative(NATIVE_TestBeDestroyed, "intAStaticMeshActorDestroyexecBeDestroyedNative"));
			// A script class with the smoking state.
			PropClass = NewTestClass("SmokyProp", AStaticMeshActorDestroy::GetClassObject());
			MakeState(PropClass, "DestroyedWithSmoke");
			FinishTestClass(PropClass);
			FStaticMeshBuilder Box;
			Box.AddBox(FVector(-16.f, -16.f, 0.f), FVector(16.f, 16.f, 32.f));
			Intact = Box.Build(Map, "Intact");
			FStaticMeshBuilder Low;
			Low.AddBox(FVector(-16.f, -16.f, 0.f), FVector(16.f, 16.f, 8.f));
			Wreck = Low.Build(Map, "Wreck");
		}
		AStaticMeshActorDestroy* Prop(BYTE Mode, INT Events, UStaticMesh* WreckMesh)
		{
			auto* A = (AStaticMeshActorDestroy*)UObject::ConstructObject(PropClass, Map, FName(), 0);
			A->OwningLevel = Level;
			A->Level = Info;
			// The test reads the prop's state back, so it needs a state frame; one made during
			// construction is kept.
			if (!A->StateFrame)
				A->CreateStateFrame();
			A->StaticMesh = Intact;
			A->DrawType = 8;
			A->DrawScale = 1.f;
			A->DrawScale3D = FVector(1.f, 1.f, 1.f);
			// Set up front, so a cleared flag afterwards can only come from the native.
			A->ActorFlags4 |= AActor::bBlockPlayers;
			A->DestroyMode = Mode;
			A->DestroyEvents = Events;
			A->WreckMesh = WreckMesh;
			// The id that cover points are matched on through their DestructibleIds.
			A->CoverId = 42;
			return A;
		}
		void Destroy(AStaticMeshActorDestroy* A)
		{
			FScriptAssembler Code;
			Code.Native(NATIVE_TestBeDestroyed).EndParms();
			RunScriptStatements(A, PropClass, Code);
		}
	};
}

TEST_F(StaticMeshDestroyRoom, WreckRemovalSmokeAndCover)
{
	// Mode 2 swaps in the wreck and mode 0 removes the mesh. With mode 2 and no wreck, the mesh
	// and blocking go but the smoke stays; with mode 0, neither the wreck nor the smoke event
	// counts.
	const struct
	{
		const char* Name;
		BYTE Mode;
		INT Events;
		bool HasWreck;
		bool ExpectWreck, StillBlocks, Smokes;
	} Cases[] = {
		{"wreck with smoke", 2, 1, true, true, true, true},
		{"wreck without smoke", 2, 0, true, true, true, false},
		{"no wreck: bare but smoking", 2, 1, false, false, false, true},
		{"removal ignores the events", 0, 1, true, false, false, false},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		AStaticMeshActorDestroy* A = Prop(C.Mode, C.Events, C.HasWreck ? Wreck : nullptr);
		Destroy(A);
		EXPECT_EQ(A->StaticMesh, C.ExpectWreck ? Wreck : nullptr);
		EXPECT_EQ((A->ActorFlags4 & AActor::bBlockPlayers) != 0, C.StillBlocks);
		EXPECT_EQ(A->GetStateName() == FName("DestroyedWithSmoke", FNAME_Find), C.Smokes);
	}
	// The cover points that list the id (one of them twice) measure again
	// and are no longer blocked; the others keep their flag.
	auto* Listed = (ACoverPoint*)UObject::ConstructObject(ACoverPoint::GetClassObject(), Map, FName("Listed"), 0);
	auto* Twice = (ACoverPoint*)UObject::ConstructObject(ACoverPoint::GetClassObject(), Map, FName("Twice"), 0);
	auto* Other = (ACoverPoint*)UObject::ConstructObject(ACoverPoint::GetClassObject(), Map, FName("Other"), 0);
	for (ACoverPoint* P : {Listed, Twice, Other})
	{
		P->OwningLevel = Level;
		// All three share one place, so only their id lists can make the results differ.
		P->Location = FVector(256.f, 256.f, 40.f);
		P->NavFlags |= ANavigationPoint::bBlocked;
	}
	// An id in a later slot, so a search that stopped at the first entry would miss it.
	Listed->DestructibleIds[2] = 42;
	Twice->DestructibleIds[0] = Twice->DestructibleIds[3] = 42;
	Other->DestructibleIds[0] = 41;
	Destroy(Prop(0, 0, nullptr));
	EXPECT_FALSE(Listed->NavFlags & ANavigationPoint::bBlocked);
	EXPECT_FALSE(Twice->NavFlags & ANavigationPoint::bBlocked);
	EXPECT_TRUE(Other->NavFlags & ANavigationPoint::bBlocked);
}
