#pragma once
// A script member's value read by its name from an object of a script class
// (the test probes' counters and records): what a missing member reads as
// is the caller's sign that the class lacks it.
#include "devkit/script/ScriptBuilder.h"

namespace ScriptMemberValues
{
	inline INT IntOf(UObject* Object, const TCHAR* Name)
	{
		UProperty* P = FindScriptMember(Object->GetClass(), Name);
		return P ? *(INT*)((BYTE*)Object + P->Offset) : -1;
	}
	inline UObject* ObjectOf(UObject* Object, const TCHAR* Name)
	{
		UProperty* P = FindScriptMember(Object->GetClass(), Name);
		return P ? *(UObject**)((BYTE*)Object + P->Offset) : nullptr;
	}
	inline BYTE ByteOf(UObject* Object, const TCHAR* Name)
	{
		UProperty* P = FindScriptMember(Object->GetClass(), Name);
		return P ? *((BYTE*)Object + P->Offset) : 255;
	}
}
