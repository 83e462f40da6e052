#include "engine/actor/Actor.h"

void AActor::SendEvent(FName Name, void* Parms)
{
	if (UFunction* F = FindFunction(Name))
		CallEvent(F, Parms);
}

void AActor::SendObjectEvent(FName Name, UObject* Parm)
{
	struct
	{
		UObject* Parm;
	} Parms = {Parm};
	SendEvent(Name, &Parms);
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

namespace
{
	// Walks the Base chain from From for Other; with bGroups an actor of
	// the chain that shares Other's non-zero AttachGroup counts too.
	bool FindOnBaseChain(const AActor* From, const AActor* Other, bool bGroups)
	{
		const AActor* Slow = From;
		INT Steps = 0;
		for (const AActor* C = From; C; C = C->Base)
		{
			if (C == Other || (bGroups && Other && C->AttachGroup != 0 && C->AttachGroup == Other->AttachGroup))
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
}

bool AActor::IsBasedOn(const AActor* Other) const
{
	return FindOnBaseChain(this, Other, true);
}

bool AActor::IsOnBaseChain(const AActor* Other) const
{
	return FindOnBaseChain(this, Other, false);
}
