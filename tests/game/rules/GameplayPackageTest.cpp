// The gameplay package's glue: its lookup answers its four rows by their
// exact text and nothing else, its natives are registered without a fixed
// number, and its names are made once, marked native.
#include "game/rules/GameplayPackage.h"
#include "tests/game/RegistrationFixture.h"

namespace
{
	using GameplayPackage = FRegistrationTest;
}

TEST_F(GameplayPackage, TheLookupAnswersItsRowsExactlyAndTheNamesAreMadeOnce)
{
	for (const char* Key : {"intAWargamePlayerControllerexecToggleWeapon", "intAWargamePlayerControllerexecClientChangeView",
			 "intAWargamePlayerControllerexecControllerRestoreView", "intAWargamePlayerControllerexecAssignTickRate"})
	{
		FNativeRow* Row = FindJexGameplayNative(Key);
		ASSERT_NE(Row, nullptr) << Key;
		EXPECT_STREQ(Row->Name, Key);
		EXPECT_NE(Row->Routine, nullptr);
	}
	for (const char* Key : {"intAWargamePlayerControllerexecTogglWeapon", "intawargameplayercontrollerexectoggleweapon", "", "int"})
		EXPECT_EQ(FindJexGameplayNative(Key), nullptr) << Key;
	EXPECT_EQ(RegisterJexGameplayNatives(), 0);

	EXPECT_EQ(RegisterJexGameplayNames(), 4);
	const FName Made[] = {GAMEPLAY_CalcAimSpot, GAMEPLAY_ServerChangeView, GAMEPLAY_ShowMortarTargetIcon, GAMEPLAY_UpdateGrenadeTargetLocation};
	const char* Texts[] = {"CalcAimSpot", "ServerChangeView", "ShowMortarTargetIcon", "UpdateGrenadeTargetLocation"};
	for (INT i = 0; i < 4; i++)
		EXPECT_STREQ(Made[i].ToText(), Texts[i]);
	EXPECT_EQ(RegisterJexGameplayNames(), 0);
	EXPECT_EQ(GAMEPLAY_ServerChangeView, Made[1]);
}
