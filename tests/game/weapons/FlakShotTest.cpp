// The flak gun's work after a shot, on a gun armed in the running sample
// mission: its crew's controllers told, barrels 1 and 3 flashed at their
// bones along the gun's fire rotation (each flash started once), the timer
// and the shot flag.
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/mesh/MeshLink.h"
#include "engine/mesh/SkeletalMesh.h"
#include "game/effects/MuzzleFlash.h"
#include "tests/game/weapons/MountedGunRig.h"
#include "tests/game/weapons/WeaponClassRig.h"

using namespace WeaponClassRig;

namespace
{
	// The flak gun whose script agrees to every start and fires along
	// (1000, 2000, 0).
	UClass* FlakShotGunClass()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
		// Reusing the class by name matters because the package outlives a single test.
		if (UClass* Found = FindObject<UClass>(Package, "FlakShotGun"))
			return Found;
		UClass* Class = MakeScriptClass(Package, "FlakShotGun", AgreeingClass("AgreeingFlak", AWeapDEFlakvierling::GetClassObject()));
		UFunction* F = MakeFunction(Class, "GetFireRotation", FF_Event);
		UStruct* Rotator = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Rotator");
		// An EXPECT and not an ASSERT, because a fatal assertion returns without a value and this
		// function has to return a class.
		EXPECT_NE(Rotator, nullptr);
		AddStructProperty(F, "ReturnValue", Rotator, PF_Parm | PF_OutParm | PF_ReturnParm);
		LinkFunction(F);
		FScriptAssembler Code;
		// The whole body is one return of a constant rotation, which gives the flashes a direction
		// that can be checked exactly.
		Code.Return().RotationConst(1000, 2000, 0);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}
}

TEST_F(WeaponClasses, AFlakShotTellsItsCrewAndFlashesTheFirstBarrelPairAtTheirBones)
{
	auto [Gun, Mode] = Arm<AWeapDEFlakvierling, AFireDEFlakvierling>(FlakShotGunClass(), AFireDEFlakvierling::GetClassObject());
	UObject* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
	USkeletalMesh* Mesh = BuildSkeletalMesh(Package, "FlakShotMesh", 4, 1, 8);
	const TCHAR* Bones[] = {"Barrel1", "Barrel2", "Barrel3", "Barrel4"};
	NameSkeletonBones(Mesh, nullptr, Bones, 4);
	Gun->Mesh = Mesh;
	UClass* FlashClass = MountedGunRig::CountingEventClass("FlakShotFlash", AjexMuzzleFlash::GetClassObject(), "DrawMuzzleFlash", "Heard", "Visible");
	// The flashes start 500 units from the gun, so one moved to its bone is easily told from one
	// left in place.
	const FVector Away = Gun->Location + FVector(500.f, 0.f, 0.f);
	for (INT Barrel = 0; Barrel < 4; Barrel++)
	{
		AActor* Flash = World.Level->SpawnActor(FlashClass, FName(*FString::Printf("FlakShotFlash%d", Barrel), FNAME_Add), Away, FRotator());
		ASSERT_NE(Flash, nullptr);
		Made.push_back(Flash);
		Mode->BarrelFlashes[Barrel] = Flash;
		Mode->BarrelBones[Barrel] = FName(Bones[Barrel], FNAME_Add);
	}
	// The third barrel's bone is one the mesh lacks.
	Mode->BarrelBones[2] = FName("NoSuchBarrel", FNAME_Add);
	auto* Crew = Pawn("FlakShotCrew", 2);
	World.Possess(Crew, MountedGunRig::CountingEventClass("FlakShotCrewMind", AAIController::GetClassObject(), "NotifyBeginFiring", "Heard"));
	Made.push_back(Crew->Controller);
	// Slot 1 holds a pawn with a controller and slot 2 one that was never possessed, so the shot
	// must pass over a crew member without a controller.
	Gun->FlakCrew[1] = Crew;
	Gun->FlakCrew[2] = Pawn("FlakShotCrewAlone", 2);
	// Set beforehand so that finding it clear at the end proves the shot made the timer a single
	// one.
	Gun->ActorFlags2 |= AActor::bLoopTimer;

	// The second shot shows that each flash is drawn once more per shot, the count going from 1 to
	// 2, while its started flag and Visible state hold.
	for (INT Shot = 1; Shot <= 2; Shot++)
	{
		Gun->NotifyShotFired();
		EXPECT_EQ(ScriptValue<INT>(Crew->Controller, "Heard"), Shot) << "the controlled crew member only";
		for (INT Barrel = 0; Barrel < 4; Barrel++)
		{
			auto* Flash = (AjexMuzzleFlash*)Mode->BarrelFlashes[Barrel];
			// Indices 0 and 2 are the barrels numbered 1 and 3. Index 2 counts as shown although
			// its bone is missing: it is drawn and turned, only not moved.
			const bool Shown = Barrel == 0 || Barrel == 2;
			EXPECT_EQ(ScriptValue<INT>(Flash, "Heard"), Shown ? Shot : 0) << Barrel;
			EXPECT_EQ((Flash->MuzzleFlashFlags & AjexMuzzleFlash::bFlashStarted) != 0, Shown) << Barrel;
			EXPECT_EQ(Flash->GetStateName() == FName("Visible", FNAME_Add), Shown) << Barrel;
			if (Shown)
			{
				EXPECT_EQ(Flash->Rotation, FRotator(1000, 2000, 0)) << Barrel;
			}
		}
	}
	// The bone is read from the gun's own mesh instance, so its origin can be compared with the
	// flash's location directly, within 0.01.
	UObject* Instance = MeshLink->GetInstance(Mesh, Gun);
	FCoords Bone;
	ASSERT_TRUE(Instance && MeshLink->GetBoneCoords(Instance, FName("Barrel1", FNAME_Add), Bone));
	EXPECT_LT((Mode->BarrelFlashes[0]->Location - Bone.Origin).Size(), 0.01f) << "at its barrel";
	EXPECT_LT((Mode->BarrelFlashes[2]->Location - Away).Size(), 0.01f) << "a barrel the mesh lacks leaves its flash in place";
	EXPECT_FLOAT_EQ(Gun->TimerInterval, 0.2f);
	// The timer's count stands at zero after the second shot, with the full 0.2 seconds still to
	// run.
	EXPECT_EQ(Gun->TimerCounter, 0.f);
	EXPECT_FALSE(Gun->ActorFlags2 & AActor::bLoopTimer) << "one shot";
	EXPECT_TRUE(Gun->FlakFlags & AWeapDEFlakvierling::bShotFired);
}
