// The first-person view of a held item and the walk along the weapon
// chain.
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "engine/actor/InventoryActors.h"
#include "engine/framework/CanvasLink.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/PawnLink.h"
#include "engine/render/SceneViewLink.h"

#include <cstring>

namespace
{
	// Parameters of an event call built on the stack: larger declarations
	// (a script class from outside) are not called.
	constexpr INT MaxDrawOffsetParms = 64;

	// The pawn's "CalcDrawOffset" (Item) answer, or zero when its script
	// has no such event (or declares it in a shape native code cannot
	// fill: one object parameter, a vector result).
	FVector CalcDrawOffset(AActor* Pawn, AInventory* Item)
	{
		UFunction* Event = Pawn->FindScriptFunction(FName("CalcDrawOffset"));
		if (!Event || Event->ParamsSize > MaxDrawOffsetParms)
			return FVector(0.f, 0.f, 0.f);
		UObjectProperty* Parm = Cast<UObjectProperty>(Event->FirstChild);
		UProperty* Ret = Event->GetReturnProperty();
		const INT RetOffset = Ret ? Ret->Offset : -1;
		if (!Parm || Parm == Ret || Parm->Offset + (INT)sizeof(UObject*) > Event->ParamsSize || !Ret ||
			RetOffset + (INT)(3 * sizeof(FLOAT)) > Event->ParamsSize)
			return FVector(0.f, 0.f, 0.f);
		alignas(16) BYTE Parms[MaxDrawOffsetParms] = {};
		UObject* ItemObject = Item;
		memcpy(Parms + Parm->Offset, &ItemObject, sizeof(ItemObject));
		Pawn->CallEvent(Event, Parms);
		FLOAT V[3];
		memcpy(V, Parms + RetOffset, sizeof(V));
		return FVector(V[0], V[1], V[2]);
	}

	// The field of view of the player controller that the client's first
	// viewport looks through; 0 without one.
	FLOAT FirstViewportFov()
	{
		if (!ClientLink->HasClient() || ClientLink->GetViewportCount() <= 0)
			return 0.f;
		AActor* Viewer = ClientLink->GetViewportActor(ClientLink->GetViewport(0));
		return Viewer ? SceneViewLink->GetFieldOfView(Viewer) : 0.f;
	}
}

void AInventory::DrawViewOverlay(UObject* Canvas)
{
	AActor* P = PawnActor(Instigator);
	if (!P || !PawnLink->GetController(P))
		return;
	const FVector Offset = CalcDrawOffset(P, this);
	// The event may have taken the controller away, or destroyed the item.
	if (!PawnLink->GetController(P) || IsPendingDelete())
		return;
	if (OwningLevel)
	{
		OwningLevel->TeleportActor(this, P->Location + Offset, false, false, false);
		AActor* Controller = PawnLink->GetController(P);
		const FRotator View = (P->ActorFlags5 & bUseControllerRotation) && Controller ? Controller->Rotation : P->Rotation;
		FCheckResult Hit;
		OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), View, Hit);
	}
	CanvasLink->DrawActor(Canvas, this, 0, 0, FirstViewportFov());
}

AWeapon* AInventory::SelectNextWeapon(AWeapon* Choice, AWeapon* Current)
{
	// A chain from a damaged package may come back on itself: the walk
	// stops at the first item it is already passing through.
	if (!Inventory || ChainWalk.bInWalk)
		return Choice;
	ChainWalk.bInWalk = 1;
	AWeapon* Result = Inventory->SelectNextWeapon(Choice, Current);
	ChainWalk.bInWalk = 0;
	return Result;
}

bool AWeapon::ReplacesChoice(const AWeapon* Choice, const AWeapon* Current) const
{
	if (!Choice)
		return this != Current;
	const INT G = InventoryGroup, B = Choice->InventoryGroup;
	const INT C = Current ? Current->InventoryGroup : -1;
	if (G == B)
		return GroupOffset < Choice->GroupOffset && (G != C || (Current && GroupOffset > Current->GroupOffset));
	if (G < B)
		return C < G || B < C;
	return B < C && C < G;
}

AWeapon* AWeapon::SelectNextWeapon(AWeapon* Choice, AWeapon* Current)
{
	if (ChainWalk.bInWalk)
		return Choice;
	if (HasAmmo() && ReplacesChoice(Choice, Current))
		Choice = this;
	return AInventory::SelectNextWeapon(Choice, Current);
}
