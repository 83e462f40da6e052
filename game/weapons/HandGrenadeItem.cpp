#include "game/weapons/HandGrenadeItem.h"
#include "platform/ImageSection.h"

IMPLEMENT_CLASS(AUsableHandGrenade, "jexInventory", "UsableHandGrenade", 0)

NATIVE_EMPTY_MEMBER_LIST(AUsableHandGrenade, "UsableHandGrenade")

namespace
{
	// The two throw animations' names, entered once per name table (a core
	// started again enters them again) and kept with it in the image.
	const TCHAR* const ThrowAnimTexts[2] = {"grenade_throw", "grenade_throw_back"};
	ENGINE_IMAGE_DATA FName ThrowAnim;
	ENGINE_IMAGE_DATA FName ThrowBackAnim;
	FName* const ThrowAnimNames[2] = {&ThrowAnim, &ThrowBackAnim};
	ENGINE_IMAGE_DATA DWORD ThrowAnimTable = 0;
}

FName AUsableHandGrenade::GetUseAnim(UBOOL bBackward)
{
	FName::InternNativeNames(ThrowAnimTexts, ThrowAnimNames, 2, ThrowAnimTable);
	return bBackward ? ThrowBackAnim : ThrowAnim;
}
