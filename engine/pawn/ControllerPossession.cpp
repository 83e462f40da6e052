// Possession, the level's controller chains and a controller's end.
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

namespace
{
	// The chains come from the level's data and may be damaged: a walk
	// stops after this many links, so that a chain that loops back on
	// itself cannot keep it going.
	constexpr INT MaxChainLinks = 1 << 16;

	// Unlinks every occurrence of Item from the chain starting at Head,
	// following Next; answers whether one was found. With bFirstOnly the
	// walk stops after the first.
	template<class T, class FNext> bool Unlink(T*& Head, T* Item, FNext Next, bool bFirstOnly)
	{
		bool Found = false;
		T** Link = &Head;
		for (INT Steps = 0; *Link && Steps < MaxChainLinks; Steps++)
		{
			if (*Link == Item)
			{
				*Link = Next(Item);
				Found = true;
				if (bFirstOnly)
					return true;
				// A controller that links to itself would come back.
				if (*Link == Item)
					*Link = nullptr;
				continue;
			}
			Link = &Next(*Link);
		}
		return Found;
	}
}

void AController::Possess(APawn* NewPawn)
{
	if (!NewPawn)
	{
		UnPossess();
		return;
	}
	if (NewPawn == Pawn && NewPawn->Controller == this)
		return;
	UnPossess();
	if (AController* Previous = NewPawn->Controller)
		if (Previous != this)
			Previous->UnPossess();
	// Another controller may still name the pawn without being named
	// back; it keeps its reference until it lets go, but the pawn is ours.
	Pawn = NewPawn;
	NewPawn->Controller = this;
	NewPawn->SetNetDirty();
	SetNetDirty();
}

void AController::UnPossess()
{
	APawn* Old = Pawn;
	Pawn = nullptr;
	if (!Old)
		return;
	SetNetDirty();
	if (Old->Controller == this)
	{
		Old->Controller = nullptr;
		Old->SetNetDirty();
	}
}

bool AController::IsInControllerChain()
{
	if (!Level)
		return false;
	INT Steps = 0;
	for (AController* C = Level->FirstController; C && Steps < MaxChainLinks; C = C->NextControllerLink, Steps++)
		if (C == this)
			return true;
	return false;
}

void AController::AddController()
{
	if (!Level || IsInControllerChain())
		return;
	NextControllerLink = Level->FirstController;
	Level->FirstController = this;
}

void AController::RemoveController()
{
	if (Level)
		Unlink(
			Level->FirstController, (AController*)this, [](AController* C) -> AController*& { return C->NextControllerLink; }, true);
}

void AController::Destroy()
{
	// The level clears the references to a destroyed actor later, which
	// would leave whoever linked to this controller at the end of the
	// chain: the controllers behind it are linked past it now.
	if (Level && !Level->IsPendingDelete())
	{
		Unlink(
			Level->FirstController, (AController*)this, [](AController* C) -> AController*& { return C->NextControllerLink; }, false);
		if (APlayerController* Self = Cast<APlayerController>(this))
			Unlink(
				Level->FirstPlayerController, Self, [](APlayerController* C) -> APlayerController*& { return C->NextPlayerControllerLink; }, false);
	}
	NextControllerLink = nullptr;
	UnPossess();
	AActor::Destroy();
}

void APawn::Destroy()
{
	if (Controller && Controller->Pawn == this)
		Controller->UnPossess();
	Controller = nullptr;
	AActor::Destroy();
}

void APawn::SetAnchor(AActor* NewAnchor)
{
	Anchor = NewAnchor;
	if (!NewAnchor)
		return;
	LastAnchor = NewAnchor;
	if (Level)
		LastAnchorTime = Level->TimeSeconds;
}
