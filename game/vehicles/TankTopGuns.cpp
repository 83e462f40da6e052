// The tank machine guns' classes and member lists, their fire loop, first
// person zoom and start of fire, their fire modes' flashes and the
// natives.
#include "game/vehicles/TankTopGuns.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/pawn/Controllers.h"
#include "game/effects/MuzzleFlash.h"
#include "game/pawns/JexPawn.h"
#include "game/rules/PlayerPawn.h"
#include "game/weapons/MountedGuns.h"
#include "game/weapons/WeaponClasses.h"

#include <type_traits>

IMPLEMENT_CLASS_ADDING(AWeapUSM10_50cal, "jexInventory", "WeapUSM10_50cal", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapUSSherman50cal, "jexInventory", "WeapUSSherman50cal", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapUSStuart30cal, "jexInventory", "WeapUSStuart30cal", CF_Config)
IMPLEMENT_CLASS(AFireUSM10_50cal, "jexInventory", "FireUSM10_50cal", CF_Config)
IMPLEMENT_CLASS(AFireUSSherman50cal, "jexInventory", "FireUSSherman50cal", CF_Config)
IMPLEMENT_CLASS(AFireUSStuart30cal, "jexInventory", "FireUSStuart30cal", CF_Config)

#define NATIVE_MEMBER_CLASS AWeapUSM10_50cal
#define NATIVE_MEMBER_NAME "WeapUSM10_50cal"
#define NATIVE_MEMBER_FILE "game/vehicles/TankM10TopGunMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWeapUSSherman50cal
#define NATIVE_MEMBER_NAME "WeapUSSherman50cal"
#define NATIVE_MEMBER_FILE "game/vehicles/TankTopGunMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWeapUSStuart30cal
#define NATIVE_MEMBER_NAME "WeapUSStuart30cal"
#define NATIVE_MEMBER_FILE "game/vehicles/TankTopGunMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(AFireUSM10_50cal, "FireUSM10_50cal")
NATIVE_EMPTY_MEMBER_LIST(AFireUSSherman50cal, "FireUSSherman50cal")
NATIVE_EMPTY_MEMBER_LIST(AFireUSStuart30cal, "FireUSStuart30cal")

namespace
{
	// The slot of the guns' loop sound and its tail.
	constexpr BYTE TopGunSoundSlot = 7;

	// Firing releases the flash emitter and stopping holds it; the emitter itself stays with the
	// mode. One of another class is left alone.
	template<class TMode> void StartTopGunFlash(TMode* Mode)
	{
		if (auto* Flash = Cast<AjexMuzzleFlash>(Mode->FlashEmitter))
			Flash->ReleaseFlash();
	}
	template<class TMode> void StopTopGunFlash(TMode* Mode)
	{
		if (auto* Flash = Cast<AjexMuzzleFlash>(Mode->FlashEmitter))
			Flash->HoldFlash();
	}
}

void AFireUSM10_50cal::StartMuzzleFlash()
{
	StartTopGunFlash(this);
}
void AFireUSM10_50cal::StopMuzzleFlash()
{
	StopTopGunFlash(this);
}
void AFireUSSherman50cal::StartMuzzleFlash()
{
	StartTopGunFlash(this);
}
void AFireUSSherman50cal::StopMuzzleFlash()
{
	StopTopGunFlash(this);
}
void AFireUSStuart30cal::StartMuzzleFlash()
{
	StartTopGunFlash(this);
}
void AFireUSStuart30cal::StopMuzzleFlash()
{
	StopTopGunFlash(this);
}

namespace
{
	// What tells the three guns apart here: their fire mode and their
	// fire and idle animations.
	template<class TGun> struct TTopGunKind;
	// The general template has no body, so a gun class without an entry of its own here fails to
	// compile instead of playing another gun's animations.
	template<> struct TTopGunKind<AWeapUSM10_50cal>
	{
		using TMode = AFireUSM10_50cal;
		static constexpr const TCHAR* FireAnim = "50cal_Fire";
		static constexpr const TCHAR* IdleAnim = "50cal_Idle";
	};
	template<> struct TTopGunKind<AWeapUSSherman50cal>
	{
		using TMode = AFireUSSherman50cal;
		static constexpr const TCHAR* FireAnim = "50cal_Fire";
		static constexpr const TCHAR* IdleAnim = "50cal_Idle";
	};
	template<> struct TTopGunKind<AWeapUSStuart30cal>
	{
		using TMode = AFireUSStuart30cal;
		static constexpr const TCHAR* FireAnim = "30cal_Fire";
		static constexpr const TCHAR* IdleAnim = "30cal_Idle";
	};

	// The gun's first fire mode when it is of the gun's own mode class.
	template<class TGun> typename TTopGunKind<TGun>::TMode* OwnMode(TGun* Gun)
	{
		using TMode = typename TTopGunKind<TGun>::TMode;
		AWeaponFire* First = Gun->FireModes[0];
		// The class test is what makes the plain cast valid. On null the callers skip the flash
		// and carry on with the sound and the shot.
		return First && First->IsA(TMode::GetClassObject()) ? (TMode*)First : nullptr;
	}

	void PlayTopGunAnim(AActor* Gun, const TCHAR* Anim, bool bLoop)
	{
		Gun->PlayAnim(0, FName(Anim, FNAME_Add), bLoop ? 1 : 0, 0, 0, 1.f, 0.f);
	}

	// The loop sound stopped at once and its tail played, when it runs.
	template<class TGun> void EndTopGunLoopSound(TGun* Gun)
	{
		if (!Gun->FireLoopSoundHandle)
			return;
		Gun->StopSoundsOfActor(Gun->FireLoopSoundHandle, 0.f);
		// Zero means no loop is running. Clearing the handle here lets stop and reset both call
		// this function in one sequence while the tail plays only once.
		Gun->FireLoopSoundHandle = 0;
		RaisePlaySoundEvt(Gun, Gun->FireStopSound, TopGunSoundSlot, Gun->SoundVolumeScale);
	}

	// Starts sound, flash and, in the first person zoom, the looping animation before asking the
	// base to fire. A call while the loop is active answers false and starts no second sound,
	// whose handle would overwrite the first.
	template<class TGun> bool TopGunTryStartFire(TGun* Gun)
	{
		if (Gun->TopGunFlags & TGun::bFireLoopActive)
			return false;
		Gun->FireLoopSoundHandle = RaisePlaySoundEvt(Gun, Gun->FireLoopSound, TopGunSoundSlot, Gun->SoundVolumeScale);
		if (auto* Mode = OwnMode(Gun))
			Mode->StartMuzzleFlash();
		if (Gun->TopGunZoomFlags & TGun::bFirstPersonZoom)
			PlayTopGunAnim(Gun, TTopGunKind<TGun>::FireAnim, true);
		// Named with its class to bypass the guns' own override, which would lead straight back
		// here.
		const bool bStarted = Gun->ATurretWeapon::TryStartFire();
		// Set whatever the base answered: sound and flash are already running, and the reset ends
		// the loop only when it finds this bit.
		Gun->TopGunFlags |= TGun::bFireLoopActive;
		return bStarted;
	}

	// The flash is stopped on each call, but the rest needs an active loop. That test also ends
	// the nesting between reset and stop: the inner reset finds the bit cleared and returns early.
	template<class TGun> void TopGunResetFireState(TGun* Gun)
	{
		if (auto* Mode = OwnMode(Gun))
			Mode->StopMuzzleFlash();
		if (!(Gun->TopGunFlags & TGun::bFireLoopActive))
			return;
		EndTopGunLoopSound(Gun);
		if (Gun->TopGunZoomFlags & TGun::bFirstPersonZoom)
			PlayTopGunAnim(Gun, TTopGunKind<TGun>::IdleAnim, false);
		// The game weapon's reset runs StopFire, which clears the loop
		// before its own reset, so that one only stops the flash again.
		Gun->AjexWeapon::ResetFireState();
		Gun->TopGunFlags &= ~TGun::bFireLoopActive;
	}

	// Clearing the bit must come before the reset. With it still set, the reset would run the game
	// weapon's reset, which calls StopFire again, and the two would keep calling each other.
	template<class TGun> void TopGunStopFire(TGun* Gun, INT Mode)
	{
		EndTopGunLoopSound(Gun);
		// With the loop over first, the reset only stops the flash: no idle
		// animation and no game weapon's reset on this path.
		Gun->TopGunFlags &= ~TGun::bFireLoopActive;
		Gun->ResetFireState();
		Gun->AjexWeapon::StopFire(Mode);
	}

	// The zoom bit is kept for any user, since the fire and idle animations depend on it, but the
	// view changes are for a player's pawn only. Zoom out while UserPawn is still the pawn that
	// zoomed in; once it has changed, this function no longer reaches the hidden one.
	template<class TGun> void TopGunSetFirstPersonZoom(TGun* Gun, bool bZoom)
	{
		if (bZoom)
			Gun->TopGunZoomFlags |= TGun::bFirstPersonZoom;
		else
			Gun->TopGunZoomFlags &= ~TGun::bFirstPersonZoom;
		APawn* User = Gun->UserPawn;
		if (!Cast<AjexPlayerPawn>(User))
			return;
		// The cover disappears by losing its mesh, so ZoomCoverMesh has to hold the mesh to put
		// back on zooming out.
		if (Gun->ZoomCoverActor)
			Gun->ZoomCoverActor->Mesh = bZoom ? nullptr : Gun->ZoomCoverMesh;
		if (bZoom)
			User->ActorFlags2 |= AActor::bHidden;
		else
			User->ActorFlags2 &= ~AActor::bHidden;
		SetMountedGunViewAngle(User, Gun, bZoom);
	}

	// The zoom, then the tank's bGunZoomView.
	template<class TGun> UBOOL TopGunZoom(TGun* Gun, bool bZoom)
	{
		// Goes through the gun's member, the same one the script native calls, so both routes
		// change the same state.
		Gun->SetFirstPersonZoom(bZoom);
		if (auto* Tank = Cast<AjexPawn>(Gun->GunMount))
		{
			if (bZoom)
				Tank->PawnFlags |= AjexPawn::bGunZoomView;
			else
				Tank->PawnFlags &= ~AjexPawn::bGunZoomView;
		}
		return 1;
	}

	// Only a user whose weapon use is blocked gives false. A gun with no user, or with one of
	// another pawn class, answers true.
	template<class TGun> bool TopGunHasAttachment(TGun* Gun)
	{
		const auto* User = Cast<AjexPawn>(Gun->UserPawn);
		return !(User && (User->PawnFlags & AjexPawn::bWeaponUseBlocked));
	}

	template<class TGun> DWORD TopGunZoomNative(UObject* Context, FFrame& Stack)
	{
		// The parameter has to be read before the end of the list is skipped, because both advance
		// the same script stream.
		const bool bZoom = Stack.ReadBoolParm() != 0;
		Stack.SkipEndOfParms();
		((TGun*)Context)->SetFirstPersonZoom(bZoom);
		return NR_NoValue;
	}

	// Calls Fn with the gun as its real class. When none of the three fits, Fn gets a null Stuart
	// pointer, so it must test its argument. Fn must also return the same type for all three
	// classes, as the return type is deduced from every branch.
	template<class TFn> auto WithTopGun(AActor* Gun, TFn Fn)
	{
		if (auto* M10 = Cast<AWeapUSM10_50cal>(Gun))
			return Fn(M10);
		if (auto* Sherman = Cast<AWeapUSSherman50cal>(Gun))
			return Fn(Sherman);
		return Fn(Cast<AWeapUSStuart30cal>(Gun));
	}
}

// Writes the same member bodies for each gun, forwarding to the templates above. SetAimRotation
// passes a copy because AimAt writes the limited angles back into its argument. A line comment
// inside the macro would swallow the lines joined after it.
#define TANK_TOP_GUN_DEFINITIONS(TGun) \
	void TGun::StopFire(INT Mode) { TopGunStopFire(this, Mode); } \
	UBOOL TGun::PlayZoomIn() { return TopGunZoom(this, true); } \
	UBOOL TGun::PlayZoomOut() { return TopGunZoom(this, false); } \
	void TGun::ServerStartFire(INT Mode) { StartMountedGunFire(this, UserPawn, Mode); } \
	bool TGun::HasAttachment() { return TopGunHasAttachment(this); } \
	bool TGun::TryStartFire() { return TopGunTryStartFire(this); } \
	void TGun::ResetFireState() { TopGunResetFireState(this); } \
	void TGun::SetFirstPersonZoom(bool bZoom) { TopGunSetFirstPersonZoom(this, bZoom); } \
	void TGun::SetAimRotation(const FRotator& Rotation) \
	{ \
		FRotator Aim = Rotation; \
		AimAt(Aim); \
	} \
	DWORD TGun::execSetFirstPersonZoom(UObject* Context, FFrame& Stack, void* Result) \
	{ \
		(void)Result; \
		return TopGunZoomNative<TGun>(Context, Stack); \
	}
TANK_TOP_GUN_DEFINITIONS(AWeapUSM10_50cal)
TANK_TOP_GUN_DEFINITIONS(AWeapUSSherman50cal)
TANK_TOP_GUN_DEFINITIONS(AWeapUSStuart30cal)
#undef TANK_TOP_GUN_DEFINITIONS

APawn* TankTopGunUser(AActor* Gun)
{
	// Null stands both for a gun without a user and for an actor that is none of these guns.
	return WithTopGun(Gun, [](auto* G) -> APawn* { return G ? G->UserPawn : nullptr; });
}

// Ends a wait for the turret and moves the deadline on by the time spent waiting. With a wait
// begun at 10, a deadline of 12 and Now at 13.5, the deadline becomes 15.5, leaving the same 2
// seconds as at the start. The bit is cleared first, so a second call answers false and does not
// extend the deadline again.
bool ReleaseTankTopGunWait(AActor* Gun, FLOAT Now)
{
	return WithTopGun(Gun, [Now](auto* G) {
		using TGun = std::remove_pointer_t<decltype(G)>;
		if (!G || !(G->TopGunFlags & TGun::bWaitingForTurret))
			return false;
		G->TopGunFlags &= ~TGun::bWaitingForTurret;
		G->WaitDeadline += Now - G->WaitStartTime;
		return true;
	});
}

namespace
{
	// Each key joins the class name and the function name, and must match the text looked up
	// exactly. The null row closes the table, so new rows go before it.
	FNativeRow TankTopGunNatives[] = {
		{"intAWeapUSM10_50calexecSetFirstPersonZoom", &AWeapUSM10_50cal::execSetFirstPersonZoom, nullptr},
		{"intAWeapUSSherman50calexecSetFirstPersonZoom", &AWeapUSSherman50cal::execSetFirstPersonZoom, nullptr},
		{"intAWeapUSStuart30calexecSetFirstPersonZoom", &AWeapUSStuart30cal::execSetFirstPersonZoom, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForTankTopGuns(const TCHAR* Key)
{
	return FindNativeRow(TankTopGunNatives, Key);
}
