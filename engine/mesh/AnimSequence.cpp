/*
 * Serializes sequence records and their notifies, and converts notifies that name a script
 * function into notify objects.
 */
#include "engine/mesh/AnimSequence.h"
#include "core/object/ObjectFlags.h"
#include "engine/mesh/AnimNotify.h"

FArchive& operator<<(FArchive& Ar, FAnimNotifyEntry& E)
{
	Ar << E.Time << E.Function;
	UObject* Object = (UObject*)E.Notify;
	Ar.SerializeObjectRef(Object);
	E.Notify = Cast<UAnimNotify>(Object);
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FAnimSequenceRecord& S)
{
	Ar << S.SeqValueB << S.SeqByte << S.SeqValueA << S.Name << S.Groups;
	Ar << S.SeqStart << S.NumFrames << S.Notifys << S.Rate;
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FAnimNamedRecord& R)
{
	Ar << R.Name;
	for (DWORD& V : R.Values)
		Ar << V;
	return Ar;
}

void ConvertSequenceNotifies(FAnimSequenceRecord& Sequence, UObject* Outer)
{
	for (FAnimNotifyEntry& Entry : Sequence.Notifys)
	{
		if (Entry.Function == FName())
			continue;
		auto* Notify = (UAnimNotify_Script*)UObject::ConstructObject(UAnimNotify_Script::GetClassObject(), Outer, FName(), OF_Importable);
		if (!Notify)
			continue;
		Notify->FunctionName = Entry.Function;
		Entry.Notify = Notify;
		// The name is cleared last, so an entry whose object could not be made keeps it for a
		// later run. A notify object the entry already held is replaced.
		Entry.Function = FName();
	}
}
