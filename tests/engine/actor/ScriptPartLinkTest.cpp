// Every native class of the engine library links against the script part
// that devkit writes from its member list, after a save and a load into a
// fresh object system: named properties sit at the native offsets and the
// classes keep their native sizes.
#include "core/object/ObjectLoading.h"
#include "devkit/script/ScriptPartWriter.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/ScriptPartChecks.h"

#include <gtest/gtest.h>
#include <cstddef>
#include <string>

TEST(EngineScriptParts, EveryNativeClassLinksAtItsNativeOffsets)
{
	const std::string& Bytes = EngineScriptPackageBytes();
	ASSERT_FALSE(Bytes.empty());
	ASSERT_NE(LoadEngineScriptPackage(Bytes), nullptr);
	for (INT i = 0; i < EngineClassCount; i++)
	{
		UClass* Class = EngineClassAccessors[i]();
		SCOPED_TRACE(Class->GetName());
		const FNativeMemberList* List = Class->NativeMembers;
		ASSERT_NE(List, nullptr);
		ExpectLinkedAtNativeOffsets(Class);
		// The events the native code sends come back as event functions
		// with their one parameter.
		for (INT e = 0; e < List->EventCount; e++)
		{
			const FNativeEvent& E = List->Events[e];
			UFunction* F = FindField<UFunction>(Class, E.Name);
			ASSERT_NE(F, nullptr) << E.Name;
			EXPECT_TRUE(F->FunctionFlags & FF_Event) << E.Name;
			EXPECT_EQ(F->ParamCount, E.ParmName ? 1 : 0) << E.Name;
			if (E.ParmName)
			{
				ASSERT_NE(F->FirstChild, nullptr) << E.Name;
				EXPECT_STREQ(F->FirstChild->GetName(), E.ParmName);
				EXPECT_EQ(NativeMemberKindOf((UProperty*)F->FirstChild), E.ParmKind) << E.Name;
			}
		}
	}
	EXPECT_GE(AActor::MemberList.EventCount, 6) << "the actor sends its touch, owner, bump and animation events";
	// The lists themselves against the compiler's layout, for members of
	// each kind.
	UClass* Actor = AActor::GetClassObject();
	EXPECT_EQ(Actor->InPlaceConstructor, &AActor::ConstructInPlace) << "a reloaded native class builds native objects";
	const struct
	{
		const TCHAR* Name;
		size_t Offset;
	} Spots[] = {
		{"Physics", offsetof(AActor, Physics)},
		{"Location", offsetof(AActor, Location)},
		{"Rotation", offsetof(AActor, Rotation)},
		{"LightType", offsetof(AActor, LightType)},
		{"Owner", offsetof(AActor, Owner)},
		{"Touching", offsetof(AActor, Touching)},
		{"Region", offsetof(AActor, Region)},
		{"OctreeBox", offsetof(AActor, OctreeBox)},
		{"SimAnim", offsetof(AActor, SimAnim)},
		{"bDeleted", offsetof(AActor, ActorFlags2)},
	};
	for (const auto& S : Spots)
		EXPECT_EQ(FindField<UProperty>(Actor, S.Name)->Offset, (INT)S.Offset) << S.Name;
	EXPECT_EQ(((UBoolProperty*)FindField<UProperty>(Actor, "bDeleted"))->ValueBit, AActor::bDeleted);
	EXPECT_EQ(FindField<UProperty>(Actor, "Location")->GetSize(), 16) << "vectors are 16 bytes in memory";
	StopPackageSystem();
}
