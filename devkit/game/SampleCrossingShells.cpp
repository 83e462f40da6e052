/*
 * Builds projectile classes and a gun's firing event as script. FireMainGun spawns a shell at the
 * tank's muzzle, names the tank as its instigator and sends it toward the target; the shell's hit
 * events then use that instigator to spare the firing tank and to credit the damage. EmitShellHit
 * writes the body of both hit events, and EmitLetTankFrame writes the muzzle lookup.
 */
#include "devkit/game/SampleCrossingShells.h"
#include "devkit/script/ScriptNumbers.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleCrossing.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/GameplayActors.h"
#include "engine/pawn/Pawn.h"
#include "game/vehicles/TankGunController.h"

namespace
{
	// The speed asked of a shell (its top speed holds it back).
	constexpr FLOAT ShellSpeedPerUnit = 3.f;
	// A frame's bytes: its origin and three axes.
	constexpr BYTE FrameBytes = 64;
}

namespace
{
	// The lookups run as the struct is constructed; Complete has to be asked before any of the
	// pointers is used.
	struct FShellMembers
	{
		UProperty* Damage = FindScriptMember(AProjectile::GetClassObject(), "Damage");
		UProperty* Instigator = FindScriptMember(AActor::GetClassObject(), "Instigator");
		UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
		UProperty* Velocity = FindScriptMember(AActor::GetClassObject(), "Velocity");
		UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
		bool Complete() const { return Damage && Instigator && Location && Velocity && Vector; }
	};

	// P = Pawn(Hit); if (P != None && P != Instigator)
	// { P.TakeDamage(int(Damage), Instigator, Location, Velocity, None, 0); Destroy(); }
	// and, with bAlways, Destroy() whatever was hit.
	void EmitShellHit(FScriptAssembler& Code, const FShellMembers& M, UProperty* Hit, UProperty* P, bool bAlways)
	{
		// The cast gives None for a wall or any other actor that is no pawn, which skips the
		// damage.
		Code.Token(Tok::Let).Local(P).Token(Tok::DynamicCast).Object(APawn::GetClassObject()).Local(Hit);
		const INT Missed = IfLocalSet(Code, P);
		// The shell starts at the muzzle of its own tank, so without this test it could hit the
		// tank that fired it.
		const INT Own = Code.JumpIfNotForward();
		Code.Native(GameNative::NotEqualObjectObject).Local(P).Instance(M.Instigator).EndParms();
		Code.Token(Tok::Context).Local(P);
		const INT Call = Code.BeginMember(0);
		// Called by name, so that the struck pawn's own version of TakeDamage runs. The shell's
		// velocity is passed as the momentum.
		Code.VirtualCall("TakeDamage").Token(Tok::PrimitiveCast).Byte(CAST_FloatToInt).Instance(M.Damage);
		Code.Instance(M.Instigator).Instance(M.Location).Instance(M.Velocity).Token(Tok::NoObject).IntConst(0).EndParms();
		Code.EndMember(Call);
		// One Destroy is emitted in either case. Here it lies inside both tests, so a touch that
		// hurts nobody lets the shell fly on; with bAlways it follows the patches and runs
		// whatever was hit.
		if (!bAlways)
			Code.Native(NATIVE_Destroy).EndParms();
		Code.PatchHere(Own);
		Code.PatchHere(Missed);
		if (bAlways)
			Code.Native(NATIVE_Destroy).EndParms();
	}
}

// class SampleTankShell extends Projectile;
// event HitWall(vector HitNormal, Actor Wall) { <the hit on Wall>; Destroy(); }
// event Touch(Actor Other) { <the hit on Other> }
// (a hit: a pawn other than the instigator takes the damage and the shell
// is gone)
UClass* AddSampleTankShellClass(UObject* Package)
{
	return AddSampleShellClass(Package, "SampleTankShell", SampleShellDamage);
}

// The name alone identifies the class: a second call with the same name returns the first class
// and ignores its Damage, so another damage needs another name.
UClass* AddSampleShellClass(UObject* Package, const char* ClassName, int Damage)
{
	if (UClass* Found = FindObject<UClass>(Package, ClassName))
		return Found;
	const FShellMembers M;
	if (!M.Complete())
		return nullptr;
	UClass* Class = MakeScriptClass(Package, ClassName, AProjectile::GetClassObject());
	{
		UFunction* F = MakeFunction(Class, "HitWall", FF_Event);
		// The code does not read the normal, but the engine passes it first, so it has to be
		// declared for Wall to receive the second argument.
		AddStructProperty(F, "HitNormal", M.Vector, PF_Parm);
		UProperty* Wall = AddGameParm(F, ObjectKind(), "Wall", 0, AActor::GetClassObject());
		UProperty* P = AddGameLocal(F, ObjectKind(), "P", APawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		EmitShellHit(Code, M, Wall, P, true);
		FinishGameScript(Code, F);
	}
	{
		UFunction* F = MakeFunction(Class, "Touch", FF_Event);
		UProperty* Other = AddGameParm(F, ObjectKind(), "Other", 0, AActor::GetClassObject());
		UProperty* P = AddGameLocal(F, ObjectKind(), "P", APawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		EmitShellHit(Code, M, Other, P, false);
		FinishGameScript(Code, F);
	}
	FinishScriptClass(Class);
	auto* Defaults = (AProjectile*)Class->Defaults;
	// Holds back the velocity FireMainGun asks for, which grows with the distance.
	Defaults->MaxSpeed = SampleShellSpeed;
	Defaults->Damage = (FLOAT)Damage;
	Defaults->Physics = PM_Projectile;
	Defaults->CollisionRadius = Defaults->CollisionHeight = 6.f;
	// Colliding with actors brings Touch and colliding with the world brings HitWall; without
	// these flags the shell would pass through both.
	Defaults->ActorFlags4 |= AActor::bCollideActors | AActor::bCollideWorld;
	return Class;
}

UStruct* SampleFrameStruct()
{
	return FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Coords");
}

// bBone and NameMember are settled while the code is built. A NameMember wins over Name and is
// read from the tank in play; without one, Name is written into the code as a constant. Frame has
// to be a local of the Coords struct, whose size FrameBytes gives.
void EmitLetTankFrame(FScriptAssembler& Code, UProperty* Frame, UProperty* Tank, bool bBone, const char* Name, UProperty* NameMember)
{
	Code.Token(Tok::Let).Local(Frame);
	EmitCallOn(
		Code, [&] { Code.Instance(Tank); },
		[&] {
			Code.VirtualCall(bBone ? "GetBoneCoords" : "GetTagCoords");
			if (NameMember)
				EmitMemberOf(
					Code, [&] { Code.Instance(Tank); }, NameMember);
			else
				Code.NameConst(Name);
		},
		FrameBytes);
}

// event FireMainGun(int Unused)
// {
//     local Actor S;
//     local Coords Muzzle;
//     if (CurrentTarget == None) return;
//     Muzzle = GunTank.GetTagCoords('GunMuzzle');
//     S = Spawn(class'SampleTankShell',,, Muzzle.Origin, rotator(Muzzle.XAxis));
//     if (S != None)
//     {
//         S.Instigator = GunTank;
//         S.Velocity = (CurrentTarget.Location - S.Location) * 3.0;
//     }
// }
bool AddSampleMainGunShot(UObject* Package, UClass* Gun)
{
	UClass* Shell = AddSampleTankShellClass(Package);
	UProperty* Target = FindScriptMember(ATankGunController::GetClassObject(), "CurrentTarget");
	UProperty* Tank = FindScriptMember(Gun, "GunTank");
	UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
	UProperty* Instigator = FindScriptMember(AActor::GetClassObject(), "Instigator");
	UProperty* Velocity = FindScriptMember(AActor::GetClassObject(), "Velocity");
	UStruct* Coords = SampleFrameStruct();
	UProperty* Origin = Coords ? FindScriptMember(Coords, "Origin") : nullptr;
	UProperty* XAxis = Coords ? FindScriptMember(Coords, "XAxis") : nullptr;
	if (!Shell || !Target || !Tank || !Location || !Instigator || !Velocity || !Origin || !XAxis)
		return false;
	// A gun that already has the event keeps it, so a second call adds nothing.
	if (FindObject<UFunction>(Gun, "FireMainGun"))
		return true;
	UFunction* F = MakeFunction(Gun, "FireMainGun", FF_Event);
	AddGameParm(F, IntKind(), "Unused");
	UProperty* S = AddGameLocal(F, ObjectKind(), "S", AActor::GetClassObject());
	UProperty* Muzzle = AddStructProperty(F, "Muzzle", Coords, 0);
	LinkFunction(F);
	FScriptAssembler Code;
	const INT NoTarget = IfSet(Code, [&] { Code.Instance(Target); });
	EmitLetTankFrame(Code, Muzzle, Tank, false, SampleGunMuzzleTag);
	// The two Nothing tokens leave out Spawn's optional owner and tag, so that the next arguments
	// land as location and rotation.
	Code.Token(Tok::Let).Local(S).Native(GameNative::Spawn).ObjectConst(Shell).Token(Tok::Nothing).Token(Tok::Nothing);
	Code.Token(Tok::StructMember).Object(Origin).Local(Muzzle);
	Code.Token(Tok::PrimitiveCast).Byte(CAST_VectorToRotator).Token(Tok::StructMember).Object(XAxis).Local(Muzzle);
	Code.EndParms();
	// Spawn can return None, for instance where the shell does not fit, and the assignments below
	// need an actor.
	const INT NoShell = IfLocalSet(Code, S);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, S, Instigator);
	Code.Instance(Tank);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, S, Velocity);
	// The velocity points from the shell to the target, not along the muzzle; the muzzle's axis
	// sets just the shell's rotation. A target 100 units away asks for a speed of 300, a flight of
	// a third of a second at any distance until MaxSpeed holds it back.
	Code.Native(GameNative::MultiplyVectorFloat).Native(GameNative::SubtractVectorVector);
	EmitMemberOf(
		Code, [&] { Code.Instance(Target); }, Location);
	EmitLocalMember(Code, S, Location);
	// The first EndParms closes the subtraction, the second the multiplication by
	// ShellSpeedPerUnit.
	Code.EndParms().FloatConst(ShellSpeedPerUnit).EndParms();
	Code.PatchHere(NoShell);
	Code.PatchHere(NoTarget);
	FinishGameScript(Code, F);
	return true;
}
