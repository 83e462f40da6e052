/*
 * Finds the event's return property by its offset, runs the event on a zeroed parameter block and
 * copies the value out; every check comes before the call.
 */
#include "engine/pawn/EventAnswers.h"
#include "core/containers/Array.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "engine/pawn/Controllers.h"

#include <cstring>

bool AskEventValue(UObject* Receiver, FName Name, UClass* ReturnClass, void* Out, INT Size)
{
	if (!Receiver || !StateListensTo(Receiver, Name))
		return false;
	UFunction* F = Receiver->FindFunction(Name);
	if (!F || F->ReturnValueOffset == 0xFFFF)
		return false;
	UProperty* Return = nullptr;
	for (FFieldIterator It(F); It; ++It)
		if ((It->PropFlags & PF_ReturnParm) && It->Offset == F->ReturnValueOffset)
			Return = *It;
	// The class must match exactly, so a subclass of ReturnClass is refused. The last test keeps
	// the copy inside the function's parameters.
	if (!Return || Return->GetClass() != ReturnClass || Return->GetSize() < Size || Return->Offset + Size > F->ParamsSize)
		return false;
	TArray<BYTE> Block;
	Block.AddZeroed(F->ParamsSize + 16);
	Receiver->CallEvent(F, &Block[0]);
	memcpy(Out, &Block[0] + Return->Offset, Size);
	return true;
}
