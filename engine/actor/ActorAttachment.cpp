#include "engine/actor/Actor.h"

void AActor::SendEvent(FName Name, void* Parms)
{
	if (UFunction* F = FindFunction(Name))
		CallEvent(F, Parms);
}

bool AActor::SetOwner(AActor* NewOwner)
{
	// Walk the new owner's chain with a second pointer at half speed, so
	// that a loop among other actors ends the walk too.
	const AActor* Slow = NewOwner;
	INT Steps = 0;
	for (const AActor* A = NewOwner; A; A = A->Owner)
	{
		if (A == this)
			return false;
		if (++Steps % 2 == 0)
		{
			Slow = Slow->Owner;
			if (Slow == A->Owner && A->Owner)
				break;
		}
	}
	struct
	{
		AActor* Child;
	} Parms = {this};
	if (Owner)
		Owner->SendEvent(NAME_LostChild, &Parms);
	Owner = NewOwner;
	if (NewOwner)
		NewOwner->SendEvent(NAME_GainedChild, &Parms);
	SetNetDirty();
	return true;
}

bool AActor::IsBasedOn(const AActor* Other) const
{
	const AActor* Slow = this;
	INT Steps = 0;
	for (const AActor* C = this; C; C = C->Base)
	{
		if (C == Other || (Other && C->AttachGroup != 0 && C->AttachGroup == Other->AttachGroup))
			return true;
		if (++Steps % 2 == 0)
		{
			Slow = Slow->Base;
			if (Slow == C->Base && C->Base)
				return false;
		}
	}
	return false;
}
