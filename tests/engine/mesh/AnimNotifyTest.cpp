// The stock notifies in a level: effects placed at the owner, at a bone
// (offset along the bone's axes) or hung on the bone with their offsets,
// tags and draw scales; the destroy notify's walk that kills emitters and
// destroys other tagged actors of the owner; edits counted; script
// notifies fired by a channel's update calling the owner's function or
// delegate, and a scripted notify's own event.
#include "core/math/MathGlobals.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/audio/Sound.h"
#include "engine/effects/Emitter.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/support/RecordingAudio.h"
#include "engine/matinee/MatObjects.h"
#include "engine/matinee/SceneManager.h"
#include "engine/mesh/AnimNotify.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	std::vector<std::string> NotifySounds;
	// A pawn that writes the sounds it is asked to broadcast.
	class ANotifySoundPawn : public APawn
	{
		DECLARE_CLASS(ANotifySoundPawn, APawn, UObject)
	public:
		ANotifySoundPawn() {}
		INT BroadcastSound(USound* Sound, BYTE Slot, DWORD WordA, DWORD WordB, DWORD WordC, FLOAT Volume, FLOAT Radius, FLOAT Pitch) override
		{
			char Text[160];
			std::snprintf(Text, sizeof(Text), "%s %s %d %u%u%u %.2f %.1f %.1f", GetName(), Sound->GetName(), Slot, WordA, WordB, WordC, Volume,
				Radius, Pitch);
			NotifySounds.push_back(Text);
			return 0;
		}
	};
	IMPLEMENT_CLASS(ANotifySoundPawn, "EngineTest", "NotifySoundPawn", 0)

	struct AnimNotifyRoom : public PhysicsRoom
	{
		void StartObjects() override { ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr); }
		AActor* Owner = nullptr;
		USkeletalMeshInstance* I = nullptr;
		void SetUp() override
		{
			PhysicsRoom::SetUp();
			// Three bones 12 units apart along Z; the tag "Hand" is bone 2.
			USkeletalMesh* Mesh = BuildSkeletalMesh(Map, "NotifyBody", 3, 1, 8);
			Mesh->DefaultAnim = nullptr;
			Mesh->Offset = FVector(0.f, 0.f, 0.f);
			Mesh->Rotation = FRotator(0, 0, 0);
			Mesh->AttachAliases.Empty();
			Mesh->AttachBoneNames.Empty();
			Mesh->AttachCoords.Empty();
			Mesh->AttachAliases.AddItem(FName("Hand"));
			Mesh->AttachBoneNames.AddItem(FName("Bone2"));
			Mesh->AttachCoords.AddItem(GlobalMath.UnitCoords);
			Owner = Level->SpawnActor(AActor::GetClassObject(), FName(), FVector(100.f, 50.f, 64.f), FRotator(0, 16384, 0), nullptr, 1);
			ASSERT_NE(Owner, nullptr);
			Owner->Mesh = Mesh;
			Owner->DrawType = 2;
			Owner->DrawScale = 1.f;
			Owner->DrawScale3D = FVector(1.f, 1.f, 1.f);
			I = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Owner));
			ASSERT_NE(I, nullptr);
		}
		UAnimNotify_Effect* Effect(FName Bone, bool Attach)
		{
			auto* N = (UAnimNotify_Effect*)UObject::ConstructObject(UAnimNotify_Effect::GetClassObject(), Map, FName(), 0);
			N->SpawnClass = AActor::GetClassObject();
			N->EffectBone = Bone;
			N->EffectFlags = Attach ? UAnimNotify_Effect::bAttachToBone : 0;
			N->SpawnOffset = FVector(5.f, 0.f, 0.f);
			N->SpawnRotation = FRotator(0, 0, 0);
			N->SpawnDrawScale = 0.5f;
			N->SpawnDrawScale3D = FVector(1.f, 2.f, 3.f);
			return N;
		}
		// The actor the last notify spawned.
		AActor* Spawned(INT Before) { return Level->Actors.Num > Before ? Level->Actors[Level->Actors.Num - 1] : nullptr; }
	};
	void ExpectNearVector(const FVector& A, const FVector& B)
	{
		EXPECT_NEAR(A.X, B.X, 1e-3f);
		EXPECT_NEAR(A.Y, B.Y, 1e-3f);
		EXPECT_NEAR(A.Z, B.Z, 1e-3f);
	}
}

TEST_F(AnimNotifyRoom, EffectsAtTheOwnerAndAtBones)
{
	// No bone: the offset turned by the owner (a quarter turn: X goes to Y).
	INT Before = Level->Actors.Num;
	UAnimNotify_Effect* AtOwner = Effect(FName(), true);
	AtOwner->SpawnTag = FName("Spark");
	AtOwner->Notify(I, Owner);
	AActor* A = Spawned(Before);
	ASSERT_NE(A, nullptr);
	ExpectNearVector(A->Location, Owner->Location + FVector(0.f, 5.f, 0.f));
	EXPECT_EQ(A->Owner, Owner);
	EXPECT_EQ(A->Tag, FName("Spark"));
	EXPECT_EQ(A->DrawScale, 0.5f);
	EXPECT_EQ(A->DrawScale3D, FVector(1.f, 2.f, 3.f));
	EXPECT_EQ(A->Base, nullptr) << "without a bone nothing attaches";

	// At the hand: the bone's origin plus the offset along its X axis.
	const FCoords Hand = I->GetBoneCoords(2);
	Before = Level->Actors.Num;
	Effect(FName("Hand"), false)->Notify(I, Owner);
	A = Spawned(Before);
	ASSERT_NE(A, nullptr);
	ExpectNearVector(A->Location, Hand.Origin + Hand.XAxis * 5.f);
	EXPECT_NE(A->Tag, FName("Spark"));

	// Hung on the bone: spawned at the owner, the offsets kept as relative.
	Before = Level->Actors.Num;
	Effect(FName("Bone2"), true)->Notify(I, Owner);
	A = Spawned(Before);
	ASSERT_NE(A, nullptr);
	EXPECT_EQ(A->Base, Owner);
	EXPECT_EQ(A->AttachmentBone, FName("Bone2"));
	EXPECT_EQ(A->RelativeLocation, FVector(5.f, 0.f, 0.f));

	// An instance that is not skeletal: the owner's exact placement.
	Before = Level->Actors.Num;
	Effect(FName("Bone2"), false)->Notify(nullptr, Owner);
	A = Spawned(Before);
	ASSERT_NE(A, nullptr);
	EXPECT_EQ(A->Location, Owner->Location);
	EXPECT_EQ(A->Rotation, Owner->Rotation);

	UAnimNotify_Effect* None = Effect(FName(), false);
	None->SpawnClass = nullptr;
	Before = Level->Actors.Num;
	None->Notify(I, Owner);
	EXPECT_EQ(Level->Actors.Num, Before);
	None->PostEditChange();
	None->PostEditChange();
	EXPECT_EQ(None->EditCount, 2);
}

TEST_F(AnimNotifyRoom, DestroyEffectsOfTheOwner)
{
	auto Tagged = [&](UClass* Class, AActor* Of) {
		AActor* A = Level->SpawnActor(Class, FName(), FVector(100.f, 100.f, 64.f), FRotator(0, 0, 0), nullptr, 1, 0, Of);
		EXPECT_NE(A, nullptr);
		A->Tag = FName("Smoke");
		return A;
	};
	AActor* Plain = Tagged(AActor::GetClassObject(), Owner);
	auto* Emitter = (AEmitter*)Tagged(AEmitter::GetClassObject(), Owner);
	AActor* Other = Tagged(AActor::GetClassObject(), nullptr);
	auto* N = (UAnimNotify_DestroyEffect*)UObject::ConstructObject(UAnimNotify_DestroyEffect::GetClassObject(), Map, FName(), 0);
	N->TargetTag = FName("Smoke");
	N->DestroyFlags = UAnimNotify_DestroyEffect::bKillEmitters;
	N->Notify(I, Owner);
	EXPECT_TRUE(Plain->IsPendingDelete());
	EXPECT_FALSE(Emitter->IsPendingDelete()) << "an emitter is killed, to fade out";
	EXPECT_NE(Emitter->EmitterActorFlags & AEmitter::bAutoDestroy, 0u);
	EXPECT_FALSE(Other->IsPendingDelete()) << "another owner's actor stays";
	N->DestroyFlags = 0;
	N->Notify(I, Owner);
	EXPECT_TRUE(Emitter->IsPendingDelete());
}

// A sub-action started on the first running scene manager: its window from
// the scene's present time over its duration, running, in the active list.
TEST_F(AnimNotifyRoom, ASubActionStartsOnTheRunningScene)
{
	auto* Idle = (ASceneManager*)Level->SpawnActor(ASceneManager::GetClassObject(), FName(), FVector(0.f, 0.f, 64.f), FRotator(0, 0, 0), nullptr, 1);
	auto* Running = (ASceneManager*)Level->SpawnActor(ASceneManager::GetClassObject(), FName(), FVector(0.f, 0.f, 64.f), FRotator(0, 0, 0), nullptr, 1);
	ASSERT_TRUE(Idle && Running);
	Running->SceneFlags |= ASceneManager::bSceneRunning;
	Running->SceneTime = 3.f;
	Running->TotalSceneTime = 10.f;
	auto* Sub = (UMatSubAction*)UObject::ConstructObject(UMatSubAction::GetClassObject(), Map, FName(), 0);
	Sub->Duration = 2.f;
	auto* N = (UAnimNotify_MatSubAction*)UObject::ConstructObject(UAnimNotify_MatSubAction::GetClassObject(), Map, FName(), 0);
	N->SubActionToStart = Sub;
	N->Notify(I, Owner);
	ASSERT_EQ(Running->ActiveSubActions.Num, 1);
	EXPECT_EQ(Running->ActiveSubActions[0], Sub);
	EXPECT_EQ(Idle->ActiveSubActions.Num, 0);
	EXPECT_FLOAT_EQ(Sub->StartPct, 0.3f);
	EXPECT_FLOAT_EQ(Sub->EndPct, 0.5f);
	EXPECT_FLOAT_EQ(Sub->SpanPct, 0.2f);
	EXPECT_EQ(Sub->Status, SASTATUS_Running);
	Running->SceneFlags &= ~ASceneManager::bSceneRunning;
	N->Notify(I, Owner);
	EXPECT_EQ(Running->ActiveSubActions.Num, 1) << "no running scene: nothing starts";
}

// A sound notify plays from the owner in slot 11 over its radius (80 for
// none), only while the level's sound is on; the local player's weapon
// sounds from the player's pawn.
TEST_F(AnimNotifyRoom, SoundsFromTheOwnerOrThePlayersPawn)
{
	FRecordingAudioLink Audio;
	Audio.Audio = NewRecordingAudio();
	SetEngineAudioLink(&Audio);
	Level->Engine = Map;
	NotifySounds.clear();
	auto* Pawn = (APawn*)Level->SpawnActor(ANotifySoundPawn::GetClassObject(), FName("Walker"), FVector(200.f, 200.f, 64.f), FRotator(0, 0, 0), nullptr, 1);
	ASSERT_NE(Pawn, nullptr);
	auto* N = (UAnimNotify_Sound*)UObject::ConstructObject(UAnimNotify_Sound::GetClassObject(), Map, FName(), 0);
	N->SoundToPlay = (USound*)UObject::ConstructObject(USound::GetClassObject(), Map, FName("Step"), 0);
	N->Loudness = 0.5f;
	N->Notify(I, Pawn);
	EXPECT_TRUE(NotifySounds.empty()) << "the level's sound is off";
	Info->LevelFlags |= ALevelInfo::bSoundEnabled;
	N->Notify(I, Pawn);
	N->HearingRadius = 120;
	N->Notify(I, Pawn);

	auto* PC = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Map, FName(), 0);
	PC->Pawn = Pawn;
	Info->LocalPlayerController = PC;
	AActor* Weapon = Level->SpawnActor(AWeapon::GetClassObject(), FName(), FVector(200.f, 200.f, 64.f), FRotator(0, 0, 0), nullptr, 1, 0, Pawn);
	ASSERT_NE(Weapon, nullptr);
	N->Notify(I, Weapon);
	EXPECT_EQ(NotifySounds, (std::vector<std::string>{"Walker Step 11 000 0.50 80.0 1.0", "Walker Step 11 000 0.50 120.0 1.0", "Walker Step 11 000 0.50 120.0 1.0"}));
	Info->LocalPlayerController = nullptr;
	Level->Engine = nullptr;
	SetEngineAudioLink(nullptr);
}

namespace
{
	// Functions that stand for a delegate property.
	constexpr DWORD DelegateFunction = 0x100000;

	// A walker whose script hears its notifies: "Stepped" sets Heard to 1;
	// the delegate "OnStep" sets it to 2 by its own body and is held in
	// "__OnStep__Delegate", which "Bind" points at "Bound" (setting 3).
	// A scripted notify class whose "Notify" event keeps the owner it gets.
	struct ScriptNotifyRoom : public AnimNotifyRoom
	{
		UClass* WalkerClass = nullptr;
		UClass* StepClass = nullptr;
		UIntProperty* Heard = nullptr;
		UObjectProperty* HeardOwner = nullptr;
		AActor* Walker = nullptr;
		void SetUp() override
		{
			AnimNotifyRoom::SetUp();
			WalkerClass = MakeScriptClass(Map, "ScriptWalker", AActor::GetClassObject());
			Heard = AddProperty<UIntProperty>(WalkerClass, "Heard");
			UDelegateProperty* Held = AddProperty<UDelegateProperty>(WalkerClass, "__OnStep__Delegate");
			const struct
			{
				const TCHAR* Name;
				DWORD Flags;
				INT Value;
			} Setters[] = {{"Stepped", 0, 1}, {"OnStep", DelegateFunction, 2}, {"Bound", 0, 3}};
			for (const auto& F : Setters)
			{
				UFunction* Function = MakeFunction(WalkerClass, F.Name, F.Flags);
				LinkFunction(Function);
				FScriptAssembler Code;
				Code.Token(Tok::Let).Instance(Heard).IntConst(F.Value);
				Code.ReturnNothing().Byte(0x53);
				Code.InstallInto(Function);
			}
			UFunction* Bind = MakeFunction(WalkerClass, "Bind");
			LinkFunction(Bind);
			FScriptAssembler BindCode;
			BindCode.Token(Tok::LetDelegate).Instance(Held).Token(Tok::DelegateFromName).Name("Bound");
			BindCode.ReturnNothing().Byte(0x53);
			BindCode.InstallInto(Bind);
			FinishScriptClass(WalkerClass);

			StepClass = MakeScriptClass(Map, "StepNotify", UAnimNotify_Scripted::GetClassObject());
			HeardOwner = AddProperty<UObjectProperty>(StepClass, "HeardOwner");
			HeardOwner->ObjectClass = AActor::GetClassObject();
			UFunction* Event = MakeFunction(StepClass, "Notify", FF_Event);
			UObjectProperty* Parm = AddParm<UObjectProperty>(Event, "Owner");
			Parm->ObjectClass = AActor::GetClassObject();
			LinkFunction(Event);
			FScriptAssembler EventCode;
			EventCode.Token(Tok::Let).Instance(HeardOwner).Local(Parm);
			EventCode.ReturnNothing().Byte(0x53);
			EventCode.InstallInto(Event);
			FinishScriptClass(StepClass);

			// Idle: ten frames at 30 a second, its notify half way.
			USkeletalMesh* Mesh = (USkeletalMesh*)Owner->Mesh;
			Mesh->DefaultAnim = BuildMeshAnimation(Map, "StepMoves", 3, 2, 4);
			for (FAnimSequenceRecord& S : Mesh->DefaultAnim->SequenceRecords)
			{
				S.NumFrames = 10;
				S.Rate = 30.f;
				S.Notifys.Empty();
			}
		}
		// Idle's one notify; a new walker (its delegate bound by script
		// when asked) plays Idle and steps a fifth of a second, over the
		// notify once.
		void StepOver(UAnimNotify* Notify, bool Bind = false)
		{
			USkeletalMesh* Mesh = (USkeletalMesh*)Owner->Mesh;
			TArray<FAnimNotifyEntry>& N = Mesh->DefaultAnim->SequenceRecords[0].Notifys;
			N.Empty();
			FAnimNotifyEntry* E = new (N.AddNew()) FAnimNotifyEntry();
			E->Time = 0.5f;
			E->Notify = Notify;
			Walker = Level->SpawnActor(WalkerClass, FName(), FVector(150.f, 50.f, 64.f), FRotator(0, 0, 0), nullptr, 1);
			ASSERT_NE(Walker, nullptr);
			Walker->Mesh = Mesh;
			Walker->DrawType = 2;
			if (Bind)
				Walker->CallEvent(Walker->FindFunctionStrict(FName("Bind")), nullptr);
			ASSERT_TRUE(Walker->PlayAnim(0, FName("Idle"), 1, 0, 0, 1.f, 0.f));
			Walker->AdvanceAnimation(0.2f);
		}
		INT& HeardValue() { return *(INT*)((BYTE*)Walker + Heard->Offset); }
		UAnimNotify_Script* ScriptNotify(const TCHAR* Function)
		{
			auto* N = (UAnimNotify_Script*)UObject::ConstructObject(UAnimNotify_Script::GetClassObject(), Map, FName(), 0);
			N->FunctionName = FName(Function, FNAME_Add);
			return N;
		}
	};
}

// A script notify passed by the walker's channel calls the function it
// names; a delegate's own body runs until script binds the delegate,
// then the bound function; a name the walker lacks, or none, does nothing.
TEST_F(ScriptNotifyRoom, ScriptNotifiesCallTheOwnersFunctionOrDelegate)
{
	const struct
	{
		const TCHAR* Function;
		bool Bind;
		INT Heard;
	} Cases[] = {{"Stepped", false, 1}, {"OnStep", false, 2}, {"OnStep", true, 3}, {"NoSuchStep", false, 0}, {"None", false, 0}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Function);
		StepOver(ScriptNotify(C.Function), C.Bind);
		EXPECT_EQ(HeardValue(), C.Heard);
	}
}

// A scripted notify's subclass gives "Notify" a body: passed by the
// channel, it runs with the walker as its owner.
TEST_F(ScriptNotifyRoom, AScriptedNotifyRunsItsOwnEvent)
{
	UObject* Step = UObject::ConstructObject(StepClass, Map, FName(), 0);
	StepOver((UAnimNotify*)Step);
	EXPECT_EQ(*(UObject**)((BYTE*)Step + HeardOwner->Offset), Walker);
	EXPECT_EQ(HeardValue(), 0);
	// The stock class has no body: nothing runs.
	StepOver((UAnimNotify*)UObject::ConstructObject(UAnimNotify_Scripted::GetClassObject(), Map, FName(), 0));
	EXPECT_EQ(HeardValue(), 0);
}
