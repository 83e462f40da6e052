#include "core/containers/LazyArray.h"
#include "core/base/CoreGlobals.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA UBOOL DeferLazyLoads = 0;

void FLazyArrayBase::Detach()
{
	if (SavedAr)
		SavedAr->DetachLazyArray(this);
	SavedAr = nullptr;
	SavedPos = 0;
}

void FLazyArrayBase::SuspendAttachment(FArchive*& Ar, INT& Pos)
{
	Ar = SavedAr;
	Pos = SavedPos;
	Detach();
}

void FLazyArrayBase::ResumeAttachment(FArchive* Ar, INT Pos)
{
	if (Ar)
		Ar->AttachLazyArray(this);
	SavedAr = Ar;
	SavedPos = Ar ? Pos : 0;
}

void SerializeLazyArrayFrame(FArchive& Ar, FLazyArrayBase& Lazy, void (*Serialize)(void*), void* SerializeContext, void (*Empty)(void*),
	void* EmptyContext)
{
	if (Ar.IsLoading)
	{
		INT EndPos = 0;
		Ar << EndPos;
		// Where the array's data begins; once its elements were read where
		// they stand, where they end.
		INT DataEnd = Ar.Tell();
		if (GSerializeFlags & SERIALIZE_InlineLoad)
		{
			Serialize(SerializeContext);
			DataEnd = Ar.Tell();
		}
		else
		{
			Ar.AttachLazyArray(&Lazy);
			if (!Lazy.SavedAr)
			{
				Serialize(SerializeContext); // an archive that keeps no lazy arrays: read now
				DataEnd = Ar.Tell();
			}
			else if (!DeferLazyLoads)
				Lazy.Load();
		}
		// The end position comes from the file: a value that does not lie
		// past the array's data (so that the reader would go back over
		// it), or past the archive's end, leaves the archive failed instead
		// of seeking to it.
		const INT Total = Ar.TotalSize();
		if (Ar.IsError || EndPos < 0 || EndPos < DataEnd || (Total >= 0 && EndPos > Total))
		{
			Ar.IsError = 1;
			Empty(EmptyContext);
			return;
		}
		Ar.Seek(EndPos);
	}
	else if (Ar.IsSaving)
	{
		const INT StartPos = Ar.Tell();
		INT EndPos = 0;
		Ar << EndPos;
		Serialize(SerializeContext);
		EndPos = Ar.Tell();
		Ar.Seek(StartPos);
		Ar << EndPos;
		Ar.Seek(EndPos);
	}
	else
		Serialize(SerializeContext);
}
