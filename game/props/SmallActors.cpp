// The small game actor classes.
#include "game/props/SmallActors.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/pawn/Pawn.h"

// Registers six small actor classes under "jexBase" and describes the fields of five of them
// through member list files. The header expands the same lists inside the class bodies, so a field
// is changed in its .inc file and both sides follow. AjexDummyGrenade has no fields and uses the
// empty list.
IMPLEMENT_CLASS(AAIActionTarget, "jexBase", "AIActionTarget", 0)
IMPLEMENT_CLASS(ABulletListener, "jexBase", "BulletListener", 0)
IMPLEMENT_CLASS(AjexDummyGrenade, "jexBase", "jexDummyGrenade", 0)
IMPLEMENT_CLASS(AAISpeechManager, "jexBase", "AISpeechManager", CF_Transient)
IMPLEMENT_CLASS_ADDING(AjexAmmo, "jexBase", "jexAmmo", 0)
IMPLEMENT_CLASS(AjexUsableItem, "jexBase", "jexUsableItem", 0)

NATIVE_EMPTY_MEMBER_LIST(AjexDummyGrenade, "jexDummyGrenade")

#define NATIVE_MEMBER_CLASS AAIActionTarget
#define NATIVE_MEMBER_NAME "AIActionTarget"
#define NATIVE_MEMBER_FILE "game/props/AIActionTargetMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS ABulletListener
#define NATIVE_MEMBER_NAME "BulletListener"
#define NATIVE_MEMBER_FILE "game/props/BulletListenerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AAISpeechManager
#define NATIVE_MEMBER_NAME "AISpeechManager"
#define NATIVE_MEMBER_FILE "game/props/AISpeechManagerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AjexAmmo
#define NATIVE_MEMBER_NAME "jexAmmo"
#define NATIVE_MEMBER_FILE "game/props/JexAmmoMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AjexUsableItem
#define NATIVE_MEMBER_NAME "jexUsableItem"
#define NATIVE_MEMBER_FILE "game/props/JexUsableItemMembers.inc"
#include "core/object/NativeMemberRows.inc"

FName AjexUsableItem::GetUseAnim(UBOOL bBackward)
{
	(void)bBackward;
	// The direction is ignored and a default-constructed name comes back either way, so a class
	// with a use animation of its own has to override this virtual.
	return FName();
}
