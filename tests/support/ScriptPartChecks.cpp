/*
 * Compares a linked class with its native member list, so that script properties and C++ fields
 * share one layout. A failed ASSERT leaves only this function; the calling test goes on.
 */
#include "tests/support/ScriptPartChecks.h"
#include "core/object/CoreClasses.h"

#include <gtest/gtest.h>

void ExpectLinkedAtNativeOffsets(UClass* Class)
{
	ASSERT_NE(Class, nullptr);
	SCOPED_TRACE(Class->GetName());
	const FNativeMemberList* List = Class->NativeMembers;
	ASSERT_NE(List, nullptr);
	EXPECT_EQ(Class->GetDataSize(), List->NativeSize);
	for (INT m = 0; m < List->Count; m++)
	{
		const FNativeMember& M = List->Members[m];
		// These kinds are skipped before the lookup, so they need no property of their name.
		if (M.Kind == NMK_Reserve || M.Kind == NMK_FlagWord || M.Kind == NMK_Native)
			continue;
		UProperty* P = FindField<UProperty>(Class, M.Name);
		ASSERT_NE(P, nullptr) << M.Name;
		EXPECT_EQ(P->Offset, M.Offset) << M.Name;
		EXPECT_EQ(P->GetSize(), M.Size) << M.Name;
		// Bools can share one word, where offset and size alone would not tell them apart.
		if (M.Kind == NMK_Bool)
		{
			EXPECT_EQ(((UBoolProperty*)P)->ValueBit, M.Bit) << M.Name;
		}
	}
}
