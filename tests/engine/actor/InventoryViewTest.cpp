// A held item's first-person view: placed at its owner's draw offset,
// turned to the owner's view and drawn with the first viewport's field of
// view; and the walk along the weapon chain, which ends at the chain's end
// or where the chain comes back on itself.
#include "engine/actor/InventoryActors.h"
#include "engine/framework/CanvasLink.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/render/SceneViewLink.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <string>
#include <vector>

namespace
{
	constexpr INT NATIVE_DestroyArg = 3293;

	// Destroys the actor it is given, as a script's Destroy does.
	DWORD execDestroyArg(UObject*, FFrame& Stack, void*)
	{
		AActor* Victim = Cast<AActor>(Stack.ReadObjectParm());
		Stack.SkipEndOfParms();
		if (Victim && Victim->OwningLevel)
			Victim->OwningLevel->DestroyActor(Victim, 0);
		return NR_NoValue;
	}

	struct FDrawn
	{
		UObject* Canvas;
		AActor* Actor;
		UBOOL bWireframe, bClearZ;
		FLOAT FOV;
	};
	struct FRecordingCanvas : FCanvasLink
	{
		std::vector<FDrawn> Drawn;
		void DrawActor(UObject* Canvas, AActor* Actor, UBOOL bWireframe, UBOOL bClearZ, FLOAT FOV) override
		{
			Drawn.push_back({Canvas, Actor, bWireframe, bClearZ, FOV});
		}
	};
	// One viewport, looked through by Viewer.
	struct FOneViewport : FClientLink
	{
		UObject* Viewport = nullptr;
		AActor* Viewer = nullptr;
		bool HasClient() override { return Viewport != nullptr; }
		INT GetViewportCount() override { return Viewport ? 1 : 0; }
		UObject* GetViewport(INT Index) override { return Index == 0 ? Viewport : nullptr; }
		AActor* GetViewportActor(UObject* V) override { return V == Viewport ? Viewer : nullptr; }
	};
	// The player's field of view.
	struct FFovViews : FSceneViewLink
	{
		AActor* Player = nullptr;
		FLOAT Fov = 0.f;
		FLOAT GetFieldOfView(AActor* Controller) override { return Controller == Player ? Fov : -1.f; }
	};

	// A weapon that becomes the choice when the walk reaches it, after
	// asking the rest of the chain.
	class AChainWeapon : public AWeapon
	{
		DECLARE_CLASS(AChainWeapon, AWeapon, UObject)
	public:
		AChainWeapon() {}
		AWeapon* SelectNextWeapon(AWeapon* Choice, AWeapon* Current) override
		{
			AWeapon* Rest = AInventory::SelectNextWeapon(Choice, Current);
			return Rest != Choice ? Rest : (this != Current ? this : Choice);
		}
	};
	IMPLEMENT_CLASS(AChainWeapon, "EngineTest", "ChainWeapon", 0)

	struct InventoryView : public ControllerWorld
	{
		FRecordingCanvas Canvas;
		FOneViewport Client;
		FFovViews Views;
		UObject* CanvasObject = nullptr;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			SetCanvasLink(&Canvas);
			SetClientLink(&Client);
			SetSceneViewLink(&Views);
			RegisterNative(NATIVE_DestroyArg, &execDestroyArg);
			CanvasObject = UObject::CreatePackage(nullptr, "Canvas");
		}
		void TearDown() override
		{
			SetCanvasLink(nullptr);
			SetClientLink(nullptr);
			SetSceneViewLink(nullptr);
			ControllerWorld::TearDown();
		}
		// A pawn class whose "CalcDrawOffset" (Item) answers Offset, having
		// destroyed the item first when Destroys.
		UClass* OffsetPawnClass(FVector Offset, bool Destroys = false)
		{
			UStruct* Vector = MakeStruct(Map, "Vector");
			for (const TCHAR* Axis : {"X", "Y", "Z"})
				AddProperty<UFloatProperty>(Vector, Axis);
			LinkStruct(Vector);
			UClass* Class = MakeScriptClass(Map, "OffsetPawn", APawn::GetClassObject());
			UFunction* F = MakeFunction(Class, "CalcDrawOffset", FF_Event);
			UObjectProperty* Inv = AddParm<UObjectProperty>(F, "Inv");
			Inv->ObjectClass = AInventory::GetClassObject();
			AddStructProperty(F, "ReturnValue", Vector, PF_Parm | PF_ReturnParm);
			FScriptAssembler Code;
			if (Destroys)
				Code.Native(NATIVE_DestroyArg).Local(Inv).EndParms();
			Code.Return().VectorConst(Offset.X, Offset.Y, Offset.Z);
			Code.Byte(0x53);
			LinkFunction(F);
			Code.InstallInto(F);
			FinishScriptClass(Class);
			return Class;
		}
	};
}

TEST_F(InventoryView, AnItemIsDrawnAtItsOwnersOffsetFacingItsView)
{
	APawn* Owner = (APawn*)SpawnOf(OffsetPawnClass(FVector(10.f, 0.f, -5.f)), "Owner");
	APlayerController* Player = Spawn<APlayerController>("Player");
	Owner->Controller = Player;
	Owner->Rotation = FRotator(0, 1000, 0);
	Player->Rotation = FRotator(200, 3000, 0);
	Owner->Location = FVector(100.f, 50.f, 20.f);
	Client.Viewport = Map;
	Client.Viewer = Player;
	Views.Player = Player;
	Views.Fov = 85.f;
	const struct
	{
		bool bUseControllerRotation;
		FRotator Expected;
	} Cases[] = {{false, FRotator(0, 1000, 0)}, {true, FRotator(200, 3000, 0)}};
	INT Made = 0;
	for (const auto& C : Cases)
	{
		AInventory* Item = Spawn<AInventory>(Made++ ? "Item2" : "Item1");
		ASSERT_NE(Item, nullptr);
		Item->ActorFlags3 |= AActor::bMovable;
		Item->Instigator = Owner;
		Owner->ActorFlags5 = C.bUseControllerRotation ? (Owner->ActorFlags5 | AActor::bUseControllerRotation) : (Owner->ActorFlags5 & ~AActor::bUseControllerRotation);
		Canvas.Drawn.clear();
		Item->DrawOverlay(CanvasObject);
		EXPECT_EQ(Item->Location, FVector(110.f, 50.f, 15.f));
		EXPECT_EQ(Item->Rotation, C.Expected) << C.bUseControllerRotation;
		ASSERT_EQ(Canvas.Drawn.size(), 1u);
		EXPECT_EQ(Canvas.Drawn[0].Canvas, CanvasObject);
		EXPECT_EQ(Canvas.Drawn[0].Actor, Item);
		EXPECT_EQ(Canvas.Drawn[0].bWireframe, 0);
		EXPECT_EQ(Canvas.Drawn[0].bClearZ, 0);
		EXPECT_EQ(Canvas.Drawn[0].FOV, 85.f);
	}

	// Without a viewport the field of view handed on is 0, which the
	// canvas treats as one it cannot project with.
	Client.Viewport = nullptr;
	AInventory* Item = Spawn<AInventory>("Loose");
	Item->ActorFlags3 |= AActor::bMovable;
	Item->Instigator = Owner;
	Canvas.Drawn.clear();
	Item->DrawOverlay(CanvasObject);
	ASSERT_EQ(Canvas.Drawn.size(), 1u);
	EXPECT_EQ(Canvas.Drawn[0].FOV, 0.f);
}

TEST_F(InventoryView, AnItemWithoutAControlledOwnerStaysAndIsNotDrawn)
{
	APawn* Dead = Spawn<APawn>("Dead");
	Dead->Location = FVector(300.f, 0.f, 0.f);
	AInventory* Held = Spawn<AInventory>("Held");
	AInventory* Dropped = Spawn<AInventory>("Dropped");
	Held->ActorFlags3 |= AActor::bMovable;
	Dropped->ActorFlags3 |= AActor::bMovable;
	Held->Location = FVector(5.f, 6.f, 7.f);
	Held->Instigator = Dead;
	for (AInventory* Item : {Held, Dropped})
	{
		const FVector Before = Item->Location;
		Item->DrawOverlay(CanvasObject);
		EXPECT_EQ(Item->Location, Before) << Item->GetName();
	}
	EXPECT_TRUE(Canvas.Drawn.empty());
	// A plain actor draws nothing either.
	Spawn<AActor>("Plain")->DrawOverlay(CanvasObject);
	EXPECT_TRUE(Canvas.Drawn.empty());
}

TEST_F(InventoryView, AnItemDestroyedByItsOwnersOffsetIsNotMovedOrDrawn)
{
	APawn* Owner = (APawn*)SpawnOf(OffsetPawnClass(FVector(10.f, 0.f, -5.f), true), "Owner");
	Owner->Controller = Spawn<APlayerController>("Player");
	Owner->Location = FVector(100.f, 50.f, 20.f);
	AInventory* Item = Spawn<AInventory>("Item");
	ASSERT_NE(Item, nullptr);
	Item->ActorFlags3 |= AActor::bMovable;
	Item->Instigator = Owner;
	const FVector Before = Item->Location;
	Item->DrawOverlay(CanvasObject);
	EXPECT_TRUE(Item->IsPendingDelete());
	EXPECT_EQ(Item->Location, Before);
	EXPECT_TRUE(Canvas.Drawn.empty());
}

TEST_F(InventoryView, TheWeaponChainIsAskedToItsEndOrUntilItComesBack)
{
	AInventory* Ammo = Spawn<AAmmunition>("Ammo");
	AInventory* Power = Spawn<APowerups>("Power");
	AInventory* Plain = Spawn<AInventory>("Plain");
	AWeapon* Start = Spawn<AWeapon>("Start");
	AChainWeapon* Rifle = Spawn<AChainWeapon>("Rifle");
	AChainWeapon* Pistol = Spawn<AChainWeapon>("Pistol");

	// Items only: the starting choice comes back, null or not.
	Ammo->Inventory = Power;
	Power->Inventory = Plain;
	EXPECT_EQ(Ammo->SelectNextWeapon(Start, nullptr), Start);
	EXPECT_EQ(Ammo->SelectNextWeapon(nullptr, nullptr), nullptr);

	// The chain's weapons add their choice; the last one asked wins here.
	Plain->Inventory = Rifle;
	Rifle->Inventory = Pistol;
	EXPECT_EQ(Ammo->SelectNextWeapon(nullptr, nullptr), Pistol);
	EXPECT_EQ(Ammo->SelectNextWeapon(nullptr, Pistol), Rifle);

	// A chain that comes back on itself (from a damaged package) is walked
	// once: to itself, and through several items.
	Plain->Inventory = Plain;
	EXPECT_EQ(Ammo->SelectNextWeapon(Start, nullptr), Start);
	Plain->Inventory = Rifle;
	Pistol->Inventory = Ammo;
	EXPECT_EQ(Ammo->SelectNextWeapon(nullptr, nullptr), Pistol);
	EXPECT_EQ(Rifle->SelectNextWeapon(nullptr, Pistol), Rifle);
	// The walk leaves no item marked: the same questions, the same answers.
	Pistol->Inventory = nullptr;
	EXPECT_EQ(Ammo->SelectNextWeapon(nullptr, nullptr), Pistol);
}

// Weapon cycling on plain engine weapons: the next group above the current
// weapon's, the lowest group when none is above, the lower offset within a
// group, empty weapons passed over; the chain's order decides ties.
TEST_F(InventoryView, CyclingPicksTheNextGroupUpOrTheLowest)
{
	struct FCycleGun
	{
		INT Group, Offset;
		bool bLoaded;
	};
	struct FCycleCase
	{
		const char* What;
		std::vector<FCycleGun> Chain;
		INT Current, Expected; // indices into Chain; -1 for none
	};
	const FCycleCase Cases[] = {
		{"from the first group to the second", {{1, 0, true}, {2, 0, true}, {3, 0, true}}, 0, 1},
		{"from the middle group up", {{1, 0, true}, {2, 0, true}, {3, 0, true}}, 1, 2},
		{"from the top group to the lowest", {{1, 0, true}, {2, 0, true}, {3, 0, true}}, 2, 0},
		{"the chain in reverse", {{3, 0, true}, {2, 0, true}, {1, 0, true}}, 2, 1},
		{"an empty weapon is passed over", {{1, 0, true}, {2, 0, false}, {3, 0, true}}, 0, 2},
		{"a group's other weapon while the choice is in it", {{1, 0, true}, {1, 1, true}, {2, 0, true}}, 0, 1},
		{"within the group the lowest offset above", {{1, 2, true}, {1, 1, true}, {1, 0, true}}, 2, 1},
		{"no current weapon: the lowest group and offset", {{2, 0, true}, {1, 1, true}, {1, 0, true}}, -1, 2},
		{"only the current weapon is loaded", {{1, 0, true}, {2, 0, false}}, 0, -1},
	};
	INT Made = 0;
	for (const FCycleCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		std::vector<AWeapon*> Guns;
		for (const FCycleGun& Gun : Case.Chain)
		{
			const std::string Tag = std::to_string(Made++);
			AWeapon* W = Spawn<AWeapon>(("CycleGun" + Tag).c_str());
			AWeaponFire* Mode = Spawn<AWeaponFire>(("CycleMode" + Tag).c_str());
			AAmmunition* Rounds = Spawn<AAmmunition>(("CycleRounds" + Tag).c_str());
			ASSERT_TRUE(W && Mode && Rounds);
			Mode->AmmoPerShot = 1;
			Rounds->AmmoAmount = Gun.bLoaded ? 5 : 0;
			W->FireModes[0] = Mode;
			W->Ammo[0] = Rounds;
			W->InventoryGroup = (BYTE)Gun.Group;
			W->GroupOffset = (BYTE)Gun.Offset;
			if (!Guns.empty())
				Guns.back()->Inventory = W;
			Guns.push_back(W);
		}
		AInventory* Head = Spawn<AAmmunition>(("CycleHead" + std::to_string(Made++)).c_str());
		Head->Inventory = Guns.front();
		AWeapon* Current = Case.Current >= 0 ? Guns[Case.Current] : nullptr;
		AWeapon* Expected = Case.Expected >= 0 ? Guns[Case.Expected] : nullptr;
		EXPECT_EQ(Head->SelectNextWeapon(nullptr, Current), Expected);
		// A chain that comes back on itself gives the same answer.
		Guns.back()->Inventory = Head;
		EXPECT_EQ(Head->SelectNextWeapon(nullptr, Current), Expected);
	}
}

// What a weapon's attached effects climb to: the weapon's holder, whatever
// the weapon's own base; the weapon itself while nobody holds it.
TEST_F(InventoryView, AWeaponsTopIsItsOwner)
{
	AWeapon* Gun = Spawn<AWeapon>("TopGun");
	AActor* Flash = Spawn<AActor>("TopFlash");
	APawn* Holder = Spawn<APawn>("TopHolder");
	ASSERT_TRUE(Gun && Flash && Holder);
	Gun->SetCollision(false, false, false);
	Flash->SetCollision(false, false, false);
	Flash->Base = Gun;
	EXPECT_EQ(Flash->GetTopOwner(), Gun);
	AActor* Mount = Spawn<AActor>("TopMount");
	ASSERT_NE(Mount, nullptr);
	Mount->SetCollision(false, false, false);
	Gun->Owner = Holder;
	Gun->Base = Mount;
	EXPECT_EQ(Flash->GetTopOwner(), Holder);
	EXPECT_EQ(Gun->GetTopOwner(), Holder);
}
