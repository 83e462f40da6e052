#include "devkit/script/PlayerKeyBytesScript.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"

namespace
{
	constexpr INT KeyByteCount = 256;
	// The native member the reserve of script-only values follows, and
	// the one after the reserve.
	const TCHAR ReserveAfter[] = "SceneHUDEffect";
	const TCHAR KeyBytesReserveEnd[] = "AimTarget";
}

bool AddPlayerKeyBytesScript(UClass* PlayerController)
{
	if (FindScriptMember(PlayerController, "KeySeen") && FindScriptMember(PlayerController, "KeyBlocked"))
		return true;
	// Inserted after the reserve's first member in turn: KeySeen, then
	// KeyBlocked, follow it.
	for (const TCHAR* Name : {"KeyBlocked", "KeySeen"})
	{
		UProperty* P = InsertScriptProperty(PlayerController, ReserveAfter, UByteProperty::GetClassObject(), Name, 0);
		if (!P)
			return false;
		P->ArrayCount = KeyByteCount;
	}
	FPlainTestArchive Plain;
	PlayerController->Link(Plain, 1);
	// Every script-only value must stay within the reserve.
	UProperty* End = FindScriptMember(PlayerController, KeyBytesReserveEnd);
	INT Reach = 0;
	for (UField* F = PlayerController->FirstChild; F; F = F->Next)
		if (auto* P = Cast<UProperty>(F))
			if (P->Offset < (End ? End->Offset : 0))
				Reach = P->Offset + P->GetSize() > Reach ? P->Offset + P->GetSize() : Reach;
	return !Plain.IsError && End && Reach <= End->Offset;
}
