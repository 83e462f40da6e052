/*
 * Keeps the natives' lookup texts beside their routines in one table, which serves both the search
 * by text and the registration in row order. Apart from that it fills four global name variables
 * from a matching list of texts. The two registrations share no state and can run in either order.
 */
#include "game/rules/GameplayPackage.h"
#include "core/object/Object.h"
#include "game/rules/WargamePlayerController.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA FName GAMEPLAY_CalcAimSpot;
ENGINE_IMAGE_DATA FName GAMEPLAY_ServerChangeView;
ENGINE_IMAGE_DATA FName GAMEPLAY_ShowMortarTargetIcon;
ENGINE_IMAGE_DATA FName GAMEPLAY_UpdateGrenadeTargetLocation;

namespace
{
	// The extra row of nulls ends the table for the lookup, which is given no count; registration
	// goes by JexGameplayNativeCount and stops before it.
	FNativeRow JexGameplayNatives[JexGameplayNativeCount + 1] = {
		{"intAWargamePlayerControllerexecToggleWeapon", &AWargamePlayerController::execToggleWeapon, nullptr},
		{"intAWargamePlayerControllerexecClientChangeView", &AWargamePlayerController::execClientChangeView, nullptr},
		{"intAWargamePlayerControllerexecControllerRestoreView", &AWargamePlayerController::execControllerRestoreView, nullptr},
		{"intAWargamePlayerControllerexecAssignTickRate", &AWargamePlayerController::execAssignTickRate, nullptr},
		{nullptr, nullptr, nullptr},
	};

	// Texts and variables pair up by position, so a new name goes at the same place in both
	// arrays.
	const TCHAR* const GameplayNameTexts[] = {"CalcAimSpot", "ServerChangeView", "ShowMortarTargetIcon", "UpdateGrenadeTargetLocation"};
	FName* const GameplayNameVariables[] = {
		&GAMEPLAY_CalcAimSpot, &GAMEPLAY_ServerChangeView, &GAMEPLAY_ShowMortarTargetIcon, &GAMEPLAY_UpdateGrenadeTargetLocation};
	constexpr INT GameplayNameCount = (INT)(sizeof(GameplayNameTexts) / sizeof(GameplayNameTexts[0]));
	// The name table the names were made in (0 before the first time).
	ENGINE_IMAGE_DATA DWORD GameplayNamesTable = 0;
}

FNativeRow* FindJexGameplayNative(const TCHAR* Key)
{
	return FindNativeRow(JexGameplayNatives, Key);
}

INT RegisterJexGameplayNatives()
{
	INT Last = 0;
	for (INT i = 0; i < JexGameplayNativeCount; i++)
		Last = RegisterNative(-1, JexGameplayNatives[i].Routine);
	return Last;
}

INT RegisterJexGameplayNames()
{
	return FName::InternNativeNames(GameplayNameTexts, GameplayNameVariables, GameplayNameCount, GameplayNamesTable);
}
