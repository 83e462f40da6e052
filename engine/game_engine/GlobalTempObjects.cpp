/*
 * Keeps the addresses of global object pointers and writes null through them, so each address must
 * stay writable while it is listed.
 */
#include "engine/game_engine/GlobalTempObjects.h"
#include "platform/ImageSection.h"

IMPLEMENT_CLASS(UGlobalTempObjects, "Engine", "GlobalTempObjects", CF_Transient)

ENGINE_IMAGE_DATA UGlobalTempObjects* GlobalTempObjects = nullptr;

void UGlobalTempObjects::ClearGlobalObjects()
{
	for (INT i = 0; i < GlobalObjects.Num; i++)
		*GlobalObjects[i] = nullptr;
	GlobalObjects.Empty();
}

void UGlobalTempObjects::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	// A load or save leaves the globals alone; after any other archive the list is empty, so
	// owners must register again.
	if (!Ar.IsLoading && !Ar.IsSaving)
		ClearGlobalObjects();
}

void UGlobalTempObjects::Destroy()
{
	UObject::Destroy();
	ClearGlobalObjects();
	// Destroying another instance leaves the engine's list in place.
	if (GlobalTempObjects == this)
		GlobalTempObjects = nullptr;
}

// The validity test comes first, so IsA never runs on a dropped list.
void AddGlobalTempObject(UObject** Address)
{
	// A list left from an object system that has since been dropped is
	// not in the object table any more.
	if (!UObject::IsValidObject(GlobalTempObjects) || !GlobalTempObjects->IsA(UGlobalTempObjects::GetClassObject()))
	{
		GlobalTempObjects = (UGlobalTempObjects*)UObject::ConstructObject(UGlobalTempObjects::GetClassObject(), UObject::GetTransientPackage(), FName());
		UObject::AddToRoot(GlobalTempObjects);
	}
	GlobalTempObjects->AddGlobalObject(Address);
}
