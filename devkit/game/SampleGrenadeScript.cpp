/*
 * Builds a grenade's script class in memory by emitting its bytecode token by token. The members
 * that the code refers to are looked up first, then one event that starts the fuse timer and one
 * that deals the blast are added to a new class. The class is made once, while its default values
 * are applied on each successful lookup.
 */
#include "devkit/game/SampleGrenadeScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/Grenades.h"

const TCHAR SampleGrenadeClassName[] = "SampleGrenade";

namespace
{

	// FuseTime repeats SampleGrenadeFuse as text, and nothing here reads that constant, so the two
	// must be changed together.
	const FScriptDefault SampleGrenadeDefaults[] = {
		{SampleGrenadeClassName, "FuseTime", "2.5"},
		{SampleGrenadeClassName, "LobHeight", "300"},
		{SampleGrenadeClassName, "LobDistance", "1500"},
		{SampleGrenadeClassName, "GravityScale", "1"},
		{SampleGrenadeClassName, "CeilingClearance", "20"},
		{SampleGrenadeClassName, "ThrowPitchRange", "8192"},
		{SampleGrenadeClassName, "MinThrowSpeed", "400"},
		{SampleGrenadeClassName, "MaxThrowSpeed", "1000"},
		{SampleGrenadeClassName, "MinUpSpeed", "100"},
		{SampleGrenadeClassName, "CollisionRadius", "4"},
		{SampleGrenadeClassName, "CollisionHeight", "4"},
	};

	// The emitters use these pointers unchecked, so Find must have answered true before either
	// event is built.
	struct FGrenadeMembers
	{
		UProperty* Location = nullptr;
		UProperty* FuseTime = nullptr;
		UProperty* Thrower = nullptr;
		UProperty* Role = nullptr;

		bool Find()
		{
			Location = FindScriptMember(AActor::GetClassObject(), "Location");
			FuseTime = FindScriptMember(AjexGrenade::GetClassObject(), "FuseTime");
			Thrower = FindScriptMember(AjexGrenade::GetClassObject(), "Thrower");
			Role = FindScriptMember(AActor::GetClassObject(), "Role");
			return Location && FuseTime && Thrower && Role;
		}
	};

	// event BeginPlay() { if (Role == ROLE_Authority) SetTimer(FuseTime, false); }
	// A client's copy of a grenade the server threw lights no fuse of its
	// own: the server's blast hurts, and the server takes the grenade away.
	void AddFuse(UClass* Grenade, const FGrenadeMembers& M)
	{
		UFunction* F = MakeFunction(Grenade, "BeginPlay", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		// The jump's target is not known yet. PatchHere sets it after the SetTimer call, so a copy
		// without authority skips the timer.
		const INT Remote = Code.JumpIfNotForward();
		// Role is a byte and the comparison takes ints, hence the cast in front of it.
		Code.Native(NATIVE_EqualEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Instance(M.Role);
		Code.IntConst(AActor::ROLE_Authority).EndParms();
		Code.Native(GameNative::SetTimer).Instance(M.FuseTime).Token(Tok::False).EndParms();
		Code.PatchHere(Remote);
		FinishGameScript(Code, F);
	}

	// event Timer()
	// {
	//     local Pawn Other;
	//     foreach VisibleCollidingActors(class'Pawn', Other, 400, Location, false)
	//         Other.TakeDamage(int(100 - VSize(Other.Location - Location) * 0.25), Thrower,
	//             Other.Location, vect(0,0,0), None, 0);
	//     Destroy();
	// }
	void AddBlast(UClass* Grenade, const FGrenadeMembers& M)
	{
		UFunction* F = MakeFunction(Grenade, "Timer", FF_Event);
		// Locals are added before LinkFunction, and the code that uses them is assembled after it.
		UProperty* Other = AddGameLocal(F, ObjectKind(), "Other", APawn::GetClassObject());
		LinkFunction(F);
		// 100 / 400 = 0.25 damage lost per unit: a pawn 200 units away takes 100 - 50 = 50, one at
		// 400 takes 0.
		constexpr FLOAT Falloff = (FLOAT)SampleGrenadeBlastDamage / SampleGrenadeBlastRadius;
		FScriptAssembler Code;
		Code.ForEach(
			[&] {
				Code.Native(NATIVE_VisibleCollidingActors).ObjectConst(APawn::GetClassObject()).Local(Other).FloatConst(SampleGrenadeBlastRadius);
				Code.Instance(M.Location).Token(Tok::False).EndParms();
			},
			[&] {
				Code.Token(Tok::Context).Local(Other);
				const INT Call = Code.BeginMember(0);
				Code.VirtualCall("TakeDamage").Token(Tok::PrimitiveCast).Byte(CAST_FloatToInt);
				// Operators come before their operands here, and each native call needs its own
				// EndParms. The four that follow close, in order, the vector subtraction, VSize,
				// the multiplication and the float subtraction; TakeDamage's own comes after its
				// last argument.
				Code.Native(GameNative::SubtractFloatFloat).FloatConst((FLOAT)SampleGrenadeBlastDamage);
				Code.Native(GameNative::MultiplyFloatFloat).Native(NATIVE_VSize).Native(GameNative::SubtractVectorVector);
				EmitLocalMember(Code, Other, M.Location);
				Code.Instance(M.Location).EndParms().EndParms().FloatConst(Falloff).EndParms().EndParms();
				Code.Instance(M.Thrower);
				EmitLocalMember(Code, Other, M.Location);
				Code.VectorConst(0.f, 0.f, 0.f).Token(Tok::NoObject).IntConst(0).EndParms();
				Code.EndMember(Call);
			});
		// This stands outside the loop, so the grenade goes only after the iteration has ended.
		Code.Native(NATIVE_Destroy).EndParms();
		FinishGameScript(Code, F);
	}
}

bool AddSampleGrenadeScript(UObject* Package)
{
	FGrenadeMembers M;
	// Tested before the class is made, so a missing member leaves no half-built class behind.
	if (!M.Find())
	{
		GlobalWarn->Logf("The sample grenade's script lacks a member of the game's");
		return false;
	}
	if (!FindObject<UClass>(Package, SampleGrenadeClassName))
	{
		UClass* Grenade = MakeScriptClass(Package, SampleGrenadeClassName, AjexGrenade::GetClassObject());
		AddFuse(Grenade, M);
		AddBlast(Grenade, M);
		FinishScriptClass(Grenade);
		Grenade->Flags |= OF_Importable;
	}
	return ApplyScriptDefaults(Package, SampleGrenadeDefaults, (INT)(sizeof(SampleGrenadeDefaults) / sizeof(SampleGrenadeDefaults[0])));
}
