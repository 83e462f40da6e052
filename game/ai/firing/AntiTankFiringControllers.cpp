// The anti-tank crews' firing controllers: the gun bound once, and the
// launcher's wait for its ready time.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "game/ai/AIEvents.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/pawns/JexPawn.h"
#include "game/vehicles/AntiTankGuns.h"

IMPLEMENT_CLASS(AFiringControllerPak36_, "jexAI", "FiringControllerPak36_", CF_Config)
IMPLEMENT_CLASS(AFiringControllerPAK88_, "jexAI", "FiringControllerPAK88_", CF_Config)
IMPLEMENT_CLASS(AFiringControllerPanzerfaust, "jexAI", "FiringControllerPanzerfaust", CF_Config)

NATIVE_EMPTY_MEMBER_LIST(AFiringControllerPak36_, "FiringControllerPak36_")
NATIVE_EMPTY_MEMBER_LIST(AFiringControllerPAK88_, "FiringControllerPAK88_")
#define NATIVE_MEMBER_CLASS AFiringControllerPanzerfaust
#define NATIVE_MEMBER_NAME "FiringControllerPanzerfaust"
#define NATIVE_MEMBER_FILE "game/ai/firing/FiringControllerPanzerfaustMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// A ready time this small means the launcher does not wait.
	constexpr FLOAT NoReadyTime = 1e-5f;
}

// The job's tick does nothing but ask for the gun of this class to be bound; the 88's controller
// below differs just in the gun class.
void AFiringControllerPak36_::TickJob()
{
	BindMountedGun(AWeapDEPak36_::GetClassObject());
}

void AFiringControllerPAK88_::TickJob()
{
	BindMountedGun(AWeapDEPAK88_::GetClassObject());
}

// The infantry conditions come first, and the ready time can only hold back a shot they allow.
bool AFiringControllerPanzerfaust::CanFireWeapon()
{
	if (!AFiringControllerInfantry::CanFireWeapon())
		return false;
	// With a ready time of 12.5 the launcher still waits at 12.5 seconds of level time and may
	// fire just after it; with 0 it may fire at once. Without a level to read the time from, a set
	// ready time holds the shot back.
	return PanzerfaustReadyTime <= NoReadyTime || (Level && PanzerfaustReadyTime < Level->TimeSeconds);
}

// CanFireWeapon () -> bool.
DWORD AFiringControllerPanzerfaust::execCanFireWeapon(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((AFiringControllerPanzerfaust*)Context)->CanFireWeapon());
}

namespace
{
	// This table is separate from those of the AI package, so its row is not part of
	// AIPackageNativeCount.
	FNativeRow AntiTankFiringNatives[] = {
		{"intAFiringControllerPanzerfaustexecCanFireWeapon", &AFiringControllerPanzerfaust::execCanFireWeapon, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

// Answers null for any key but the one row above.
FNativeRow* FindNativeForAntiTankFiring(const TCHAR* Key)
{
	return FindNativeRow(AntiTankFiringNatives, Key);
}
