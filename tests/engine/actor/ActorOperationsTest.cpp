// The actor's small operations with their base behaviour, on actors built
// from the engine classes (no script part needed).
#include "core/base/CoreGlobals.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

namespace
{
	// Starts the package system and registers the engine classes, but makes no level. Actors come
	// from NewActor with Level unset, and a test that needs a level info assigns one itself.
	struct ActorOperations : public testing::Test
	{
		UPackage* Map = nullptr;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "OpsMap");
		}
		void TearDown() override
		{
			// Some tests switch to the offline build; the global must not carry over into the next
			// test.
			BuildConfig = BUILD_Online;
			StopPackageSystem();
		}
		AActor* NewActor() { return (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Map, FName(), 0); }
	};
}

TEST_F(ActorOperations, BrightnessLightRadiusAndNetPriority)
{
	AActor* A = NewActor();
	A->SoundVolume = 255;
	A->ActorFlags4 |= AActor::bFullBrightness;
	EXPECT_EQ(A->GetBrightness(0.25f), 1.f) << "full brightness ignores the scale";
	A->ActorFlags4 &= ~AActor::bFullBrightness;
	EXPECT_EQ(A->GetBrightness(0.5f), 0.5f);

	const struct
	{
		// The world radius is 25 * (LightRadius + 1): 0 gives 25 and 3 gives 100.
		FLOAT LightRadius, World;
	} Radii[] = {{0.f, 25.f}, {3.f, 100.f}};
	for (const auto& R : Radii)
	{
		A->LightRadius = R.LightRadius;
		EXPECT_EQ(A->GetWorldLightRadius(), R.World);
	}

	const struct
	{
		// Unscaled, the priority is the time 3 times NetPriority 2, which is 6. With the flag, an
		// update rate of 5 halves it to 3, while 20 leaves it at 6 and does not raise it.
		bool Scaled;
		FLOAT UpdateRate, Priority;
	} Priorities[] = {{false, 5.f, 6.f}, {true, 5.f, 3.f}, {true, 20.f, 6.f}};
	A->NetPriority = 2.f;
	for (const auto& P : Priorities)
	{
		A->NetUpdateRate = P.UpdateRate;
		// Sets or clears the flag for each case, so that no case depends on the one before.
		A->ActorFlags2 = P.Scaled ? (A->ActorFlags2 | AActor::bScaleNetPriority) : (A->ActorFlags2 & ~AActor::bScaleNetPriority);
		EXPECT_EQ(A->GetNetPriority(3.f, nullptr, 0.f), P.Priority) << P.Scaled << " " << P.UpdateRate;
	}
	// The offline build has no network priority.
	BuildConfig = BUILD_Offline;
	// The same actor and arguments gave 6 in the last online case, so the 0 comes from the build
	// alone.
	EXPECT_EQ(A->GetNetPriority(3.f, nullptr, 0.f), 0.f);
}

TEST_F(ActorOperations, SkinsPrimitiveAttachedAndFlaggedActor)
{
	AActor* A = NewActor();
	AActor* B = NewActor();
	AActor* C = NewActor();
	UMaterial* Skin = (UMaterial*)B; // any object stands for a material here
	A->Skins.AddItem(Skin);
	EXPECT_EQ(A->GetSkin(0), Skin);
	// An index equal to the count and a negative one both answer null instead of reading outside
	// the array.
	EXPECT_EQ(A->GetSkin(1), nullptr);
	EXPECT_EQ(A->GetSkin(-1), nullptr);

	// Mesh before static mesh; the alternate mesh only when asked and set.
	UStaticMesh* Mesh = (UStaticMesh*)B;
	UStaticMesh* Alt = (UStaticMesh*)C;
	EXPECT_EQ(A->GetPrimitive(0), nullptr);
	A->StaticMesh = Mesh;
	// The alternate was asked for but is not set yet, so the static mesh is the answer.
	EXPECT_EQ(A->GetPrimitive(1), (UPrimitive*)Mesh);
	A->AltStaticMesh = Alt;
	EXPECT_EQ(A->GetPrimitive(1), (UPrimitive*)Alt);
	EXPECT_EQ(A->GetPrimitive(0), (UPrimitive*)Mesh);
	A->Mesh = (UMesh*)C;
	EXPECT_EQ(A->GetPrimitive(1), (UPrimitive*)C);

	// Null entries leave Attached in order, and the render data goes stale.
	A->Attached.AddItem(nullptr);
	A->Attached.AddItem(B);
	A->Attached.AddItem(nullptr);
	A->Attached.AddItem(C);
	const BYTE Revision = A->RenderRevision;
	A->PostEditChange();
	// A fatal check, since the two reads below would run past the array if fewer entries were
	// left.
	ASSERT_EQ(A->Attached.Num, 2);
	EXPECT_EQ(A->Attached[0], B);
	EXPECT_EQ(A->Attached[1], C);
	// The cast matters at the wrap: Revision + 1 is computed as an int, so 255 would give 256,
	// while the byte field goes to 0.
	EXPECT_EQ(A->RenderRevision, (BYTE)(Revision + 1));

	EXPECT_EQ(A->AsFlaggedActor(), nullptr);
	EXPECT_FALSE(A->IsWorldGeometryActor(A));
	A->ActorFlags2 |= AActor::bWorldGeometry;
	EXPECT_EQ(A->AsFlaggedActor(), A);
	EXPECT_TRUE(A->IsWorldGeometryActor(A));
	EXPECT_FALSE(A->IsWorldGeometryActor(B));
	A->ActorFlags2 |= AActor::bDeleted;
	EXPECT_TRUE(A->IsPendingDelete());
}

TEST_F(ActorOperations, PlayBeginsWithTheLevelInfoFlag)
{
	AActor* A = NewActor();
	EXPECT_FALSE(A->HasPlayBegun()) << "no level info";
	ALevelInfo* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName(), 0);
	A->Level = Info;
	EXPECT_FALSE(A->HasPlayBegun());
	// The flag is set after the actor got its level info, which shows that the answer is read from
	// there at each call and not stored in the actor.
	Info->LevelFlags |= ALevelInfo::bBegunPlay;
	EXPECT_TRUE(A->HasPlayBegun());
}

TEST_F(ActorOperations, BasedOnAlongTheChainAndByGroupStoppingOnLoops)
{
	AActor* A = NewActor();
	AActor* B = NewActor();
	AActor* C = NewActor();
	AActor* D = NewActor();
	// The chain is A on B on C, and D stands apart. Being based runs down the chain only, so C is
	// not based on A, but an actor counts as based on itself.
	A->Base = B;
	B->Base = C;
	const struct
	{
		AActor* From;
		AActor* Other;
		bool Based;
	} Cases[] = {{A, C, true}, {A, B, true}, {C, A, false}, {A, A, true}, {A, D, false}};
	for (const auto& K : Cases)
		EXPECT_EQ(K.From->IsBasedOn(K.Other), K.Based) << K.From->GetName() << " on " << K.Other->GetName();
	// A shared non-zero attach group counts; zero does not.
	EXPECT_FALSE(D->IsBasedOn(A));
	D->AttachGroup = A->AttachGroup = 0;
	EXPECT_FALSE(D->IsBasedOn(A));
	// D still has no base, so the equal group number alone makes the answer true.
	D->AttachGroup = A->AttachGroup = 7;
	EXPECT_TRUE(D->IsBasedOn(A));
	// A loop of bases, as a damaged package may hold, ends the walk.
	C->Base = A;
	// D is replaced by a new actor because the old one shares group 7 with A and would match at
	// once. With no match possible, the walk has to recognise the loop A, B, C, A to end.
	EXPECT_FALSE(A->IsBasedOn(D = NewActor()));
	// Now B and C form the loop and A only leads into it. A check that merely waited to meet the
	// starting actor again would never stop.
	C->Base = B;
	EXPECT_FALSE(A->IsBasedOn(D));
}

TEST_F(ActorOperations, SetOwnerRefusesAnOwnerCycle)
{
	AActor* A = NewActor();
	AActor* B = NewActor();
	AActor* C = NewActor();
	EXPECT_TRUE(B->SetOwner(A));
	EXPECT_TRUE(C->SetOwner(B));
	EXPECT_EQ(C->Owner, B);
	EXPECT_TRUE(C->ActorFlags2 & AActor::bNetDirty);
	// Accepting would close the ring A, C, B, A. The refusal leaves the old owner in place, here
	// null.
	EXPECT_FALSE(A->SetOwner(C)) << "C is owned by B, which A owns";
	EXPECT_EQ(A->Owner, nullptr);
	EXPECT_FALSE(A->SetOwner(A));
	EXPECT_TRUE(C->SetOwner(nullptr));
	EXPECT_EQ(C->Owner, nullptr);
	// A loop already among other actors does not hang the check.
	AActor* D = NewActor();
	AActor* E = NewActor();
	// The loop is made by writing Owner directly, since SetOwner would refuse to close it. A is
	// not part of it, so D is a valid owner, provided that the check stops by itself.
	D->Owner = E;
	E->Owner = D;
	EXPECT_TRUE(A->SetOwner(D));
}

TEST_F(ActorOperations, NetworkOperationsAreOffInTheOfflineBuild)
{
	AActor* A = NewActor();
	UProperty* Replicated = (UProperty*)UObject::ConstructObject(UIntProperty::GetClassObject(), Map, FName("Replicated"), 0);
	UProperty* Local = (UProperty*)UObject::ConstructObject(UIntProperty::GetClassObject(), Map, FName("Local"), 0);
	Replicated->PropFlags |= PF_Net;
	INT Cursor[4] = {};
	for (EBuildConfig Build : {BUILD_Online, BUILD_Offline})
	{
		BuildConfig = Build;
		// The online round leaves the flag set, so it is cleared before the offline round is
		// judged.
		A->ActorFlags2 &= ~AActor::bNetDirty;
		A->MarkNetDirty(Local);
		A->MarkNetDirty(nullptr);
		EXPECT_FALSE(A->ActorFlags2 & AActor::bNetDirty) << Build;
		A->MarkNetDirty(Replicated);
		EXPECT_EQ((A->ActorFlags2 & AActor::bNetDirty) != 0, Build == BUILD_Online);
		// Getting the same pointer back means that no entry was appended at the cursor.
		EXPECT_EQ(A->GetOptimizedRepList(nullptr, nullptr, Cursor, nullptr, nullptr), Cursor) << "nothing listed";
		EXPECT_FALSE(A->CallRemoteFunction(nullptr, nullptr, nullptr)) << "nothing absorbed";
	}
}
