#pragma once
#include "core/script/NativeOperands.h"
#include "engine/actor/Actor.h"
#include "game/ai/sight/SeeAndSuppressCache.h"

#include <cstring>

// The four outputs of a see-or-suppress native, read as out operands:
// the caller's variables go in (a query that leaves them keeps them)
// and come back with the answer.
struct FSightOutOperands
{
	BYTE* SeePoint = nullptr;
	BYTE* bCanSee = nullptr;
	BYTE* SuppressPoint = nullptr;
	BYTE* BlockedPoint = nullptr;

	void Read(FFrame& Stack)
	{
		SeePoint = ReadOutVariable(Stack, (INT)sizeof(FScriptVector));
		bCanSee = ReadOutVariable(Stack, (INT)sizeof(INT));
		SuppressPoint = ReadOutVariable(Stack, (INT)sizeof(FScriptVector));
		BlockedPoint = ReadOutVariable(Stack, (INT)sizeof(FScriptVector));
	}
	static FVector VectorAt(const BYTE* At)
	{
		FScriptVector V = {0.f, 0.f, 0.f};
		if (At)
			std::memcpy(&V, At, sizeof(V));
		return FVector(V.X, V.Y, V.Z);
	}
	FSeeOrSuppressAnswer In() const
	{
		FSeeOrSuppressAnswer Answer;
		Answer.SeePoint = VectorAt(SeePoint);
		Answer.SuppressPoint = VectorAt(SuppressPoint);
		Answer.BlockedPoint = VectorAt(BlockedPoint);
		INT Seen = 0;
		if (bCanSee)
			std::memcpy(&Seen, bCanSee, sizeof(Seen));
		Answer.bCanSee = Seen != 0;
		return Answer;
	}
	void Out(const FSeeOrSuppressAnswer& Answer) const
	{
		if (SeePoint)
			WriteVector(SeePoint, Answer.SeePoint);
		if (SuppressPoint)
			WriteVector(SuppressPoint, Answer.SuppressPoint);
		if (BlockedPoint)
			WriteVector(BlockedPoint, Answer.BlockedPoint);
		if (bCanSee)
		{
			const INT Seen = Answer.bCanSee ? 1 : 0;
			std::memcpy(bCanSee, &Seen, sizeof(Seen));
		}
	}
};

// The body of a see-or-suppress native: reads (Target, FromPoint when
// bFromPoint, the four outputs, optional int Posture = -1), lets
// Ask(Target, FromPoint or null, Answer, Posture) answer with the
// caller's variables in Answer, writes them back and puts the answer.
template<class FAsk> DWORD RunSeeOrSuppressNative(FFrame& Stack, void* Result, bool bFromPoint, FAsk&& Ask)
{
	AActor* Target = Cast<AActor>(Stack.ReadObjectParm());
	const FVector FromPoint = bFromPoint ? ReadVectorParm(Stack) : FVector(0.f, 0.f, 0.f);
	FSightOutOperands Outs;
	Outs.Read(Stack);
	const INT Posture = Stack.ReadIntParm(-1);
	Stack.SkipEndOfParms();
	FSeeOrSuppressAnswer Answer = Outs.In();
	const UBOOL bResult = Ask(Target, bFromPoint ? &FromPoint : nullptr, Answer, Posture);
	Outs.Out(Answer);
	return PutBool(Result, bResult != 0);
}
