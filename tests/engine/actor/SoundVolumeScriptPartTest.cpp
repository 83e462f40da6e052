// The game base package's sound volume links against the script part
// written from its member list, over the engine's loaded script package:
// its two sound lists sit at their native offsets, and the class keeps its
// native size.
#include "devkit/script/ScriptPartWriter.h"
#include "engine/actor/SoundVolume.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstddef>

TEST(SoundVolumeScriptPart, TheTwoListsLinkAtTheirNativeOffsets)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UClass* Class = RegisterSoundVolumeClass();
	EXPECT_STREQ(Class->GetOuter()->GetName(), "jexBase");
	EXPECT_EQ(Class->GetSuperClass(), AVolume::GetClassObject());
	ASSERT_TRUE(AddScriptPart(Class, AVolume::GetClassObject()->GetOuter()));
	const struct
	{
		const TCHAR* Name;
		size_t Offset;
	} Lists[] = {{"Sounds", offsetof(ASoundVolume, Sounds)}, {"AltSounds", offsetof(ASoundVolume, AltSounds)}};
	for (const auto& L : Lists)
	{
		UProperty* P = FindField<UProperty>(Class, L.Name);
		ASSERT_NE(P, nullptr) << L.Name;
		EXPECT_EQ((size_t)P->Offset, L.Offset) << L.Name;
	}
	EXPECT_EQ(Class->GetDataSize(), (INT)sizeof(ASoundVolume));
	StopPackageSystem();
}
