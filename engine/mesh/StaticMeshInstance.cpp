#include "engine/mesh/StaticMeshInstance.h"
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"
#include "engine/level/StoredArray.h"

IMPLEMENT_CLASS(UStaticMeshInstance, "Engine", "StaticMeshInstance", 0)

// The script part shows no members: it keeps the native size.
const FNativeMemberList UStaticMeshInstance::MemberList = {"StaticMeshInstance", (INT)sizeof(UStaticMeshInstance), nullptr, 0};

FArchive& operator<<(FArchive& Ar, FMeshInstanceLight& L)
{
	Ar.SerializeObjectRef(L.Light);
	return Ar << L.Values << L.Value;
}

void UStaticMeshInstance::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	if (!LinearLoadReplay)
	{
		// A replay never reads the colours: the cache holds the lists.
		const UBOOL Was = LinearLoadRecordSuppressed;
		LinearLoadRecordSuppressed = 1;
		SerializeStoredArray(Ar, ColorStream.Elements, 4);
		if (Ar.LicenseeVer < 9)
		{
			INT Pad = 0;
			Ar << Pad;
		}
		LinearLoadRecordSuppressed = Was;
	}
	else if (Ar.IsLoading)
		ColorStream.Elements.Empty();
	SerializeStoredArray(Ar, Lights, 6);
	if (Ar.IsLoading && Ar.IsError)
	{
		ColorStream.Elements.Empty();
		Lights.Empty();
	}
}
