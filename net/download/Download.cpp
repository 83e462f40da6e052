#include "net/download/Download.h"
#include "core/object/Class.h"
#include <cstring>

IMPLEMENT_CLASS(UDownload, "Engine", "Download", CF_Abstract | CF_Transient)

UClass* FindRegisteredDownloadClass(const TCHAR* Name)
{
	if (!Name)
		return nullptr;
	const TCHAR* Dot = strchr(Name, '.');
	if (!Dot || Dot == Name || !Dot[1] || strchr(Dot + 1, '.'))
		return nullptr;
	const FString PackageName = FString(Name).Mid(0, (INT)(Dot - Name));
	UObject* Package = UObject::FindObjectByName(UPackage::GetClassObject(), nullptr, *PackageName);
	if (!Package)
		return nullptr;
	UClass* Class = (UClass*)UObject::FindObjectByName(UClass::GetClassObject(), Package, Dot + 1, 1);
	if (!Class || Class == UDownload::GetClassObject() || !Class->IsChildOf(UDownload::GetClassObject()))
		return nullptr;
	return Class;
}
