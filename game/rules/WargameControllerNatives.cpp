// The wargame player controller's natives, bound by name through the
// gameplay package's lookup (GameplayPackage.cpp): the class tick rates
// here; the zoom, the weapon toggle and the view restore in
// ZoomAndToggle.cpp.
#include "game/rules/WargamePlayerController.h"
#include "core/script/Script.h"
#include "engine/level/Level.h"

void AWargamePlayerController::AssignTickRate(FName ClassName, BYTE Rate, FName ActorTag)
{
	ULevel* Where = OwningLevel;
	if (!Where)
		return;
	const INT First = Where->FirstDynamicActor > 0 ? Where->FirstDynamicActor : 0;
	for (INT i = First; i < Where->Actors.Num; i++)
	{
		AActor* A = Where->Actors[i];
		if (!A || (!ActorTag.IsNone() && A->Tag != ActorTag))
			continue;
		for (UClass* C = A->GetClass(); C; C = C->GetSuperClass())
			if (C->GetFName() == ClassName)
				A->InterlacedTick = (BYTE)((A->InterlacedTick & 0xf0) | (Rate & 0x0f));
	}
	Where->ReconfigureInterlacedTicks();
}

// AssignTickRate (name ClassName, byte Rate, name ActorTag): the operands
// the script leaves out read as None and 0.
DWORD AWargamePlayerController::execAssignTickRate(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FName ClassName = Stack.ReadNameParm();
	const BYTE Rate = Stack.ReadByteParm();
	const FName ActorTag = Stack.ReadNameParm();
	Stack.SkipEndOfParms();
	((AWargamePlayerController*)Context)->AssignTickRate(ClassName, Rate, ActorTag);
	return NR_NoValue;
}
