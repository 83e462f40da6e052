/*
 * Writes script bytecode that compares a hit's place with the soldier's facing and starts one of
 * four HUD bands. AddLocals must have returned true before Emit is called, because it fills in the
 * properties that Emit's operands refer to, and Emit's code belongs in the same function that
 * received the locals.
 */
#include "devkit/game/SampleDamageFlash.h"
#include "devkit/script/ScriptNumbers.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/Actor.h"
#include "game/hud/WargameHUD.h"

namespace
{
	// Script calls these natives by number, so the values must agree with the engine's own
	// numbering.
	constexpr INT NATIVE_Abs = 186;
	constexpr INT NATIVE_DotVectorVector = 219;
	constexpr INT NATIVE_GetAxes = 229;
	constexpr BYTE BandLeft = 0, BandRight = 1, BandTop = 2, BandBottom = 3;

	// "if (Value > 0) B = Above; else B = Below;"
	void EmitPickBand(FScriptAssembler& Code, UProperty* Value, UProperty* B, BYTE Above, BYTE Below)
	{
		// The jump goes out before its condition, with a target that PatchHere fills in later. A
		// Value of exactly 0 is not greater than 0 and so picks Below.
		const INT Else = Code.JumpIfNotForward();
		Code.Native(NATIVE_GreaterFloatFloat).Local(Value).FloatConst(0.f).EndParms();
		Code.Token(Tok::Let).Local(B).IntConst(Above);
		const INT End = Code.JumpForward();
		Code.PatchHere(Else);
		Code.Token(Tok::Let).Local(B).IntConst(Below);
		Code.PatchHere(End);
	}
}

bool FSampleDamageFlash::AddLocals(UFunction* Function, UStruct* Vector)
{
	Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
	Location = FindScriptMember(AActor::GetClassObject(), "Location");
	FlashTime = FindScriptMember(AWargameHUD::GetClassObject(), "DamageFlashTime");
	FlashDuration = FindScriptMember(AWargameHUD::GetClassObject(), "DamageFlashDuration");
	// Checked before any local is added, so a false result leaves Function as it was.
	if (!Rotation || !Location || !FlashTime || !FlashDuration || !Vector)
		return false;
	W = AddGameLocal(Function, ObjectKind(), "W", AWargameHUD::GetClassObject());
	X = AddStructProperty(Function, "X", Vector, 0);
	Y = AddStructProperty(Function, "Y", Vector, 0);
	Z = AddStructProperty(Function, "Z", Vector, 0);
	D = AddStructProperty(Function, "D", Vector, 0);
	F = AddGameLocal(Function, FloatKind(), "F");
	R = AddGameLocal(Function, FloatKind(), "R");
	B = AddGameLocal(Function, IntKind(), "B");
	return true;
}

void FSampleDamageFlash::Emit(FScriptAssembler& Code, UProperty* HUD, UProperty* HitLocation) const
{
	// The cast gives None for a HUD of another class, and the test after it then skips the whole
	// block.
	Code.Token(Tok::Let).Local(W).Byte(Tok::DynamicCast).Object(AWargameHUD::GetClassObject()).Local(HUD);
	const INT NoHUD = IfLocalSet(Code, W);
	Code.Native(NATIVE_GetAxes).Instance(Rotation).Local(X).Local(Y).Local(Z).EndParms();
	Code.Token(Tok::Let).Local(D).Native(NATIVE_SubtractVectorVector).Local(HitLocation).Instance(Location).EndParms();
	Code.Token(Tok::Let).Local(F).Native(NATIVE_DotVectorVector).Local(D).Local(X).EndParms();
	Code.Token(Tok::Let).Local(R).Native(NATIVE_DotVectorVector).Local(D).Local(Y).EndParms();
	// With F = -50 and R = 20, 50 > 20 keeps the front and back pair, and the negative F picks
	// band 3. Equal sizes, such as 30 and 30, go to the sideways pair.
	const INT Sideways = Code.JumpIfNotForward();
	Code.Native(NATIVE_GreaterFloatFloat).Native(NATIVE_Abs).Local(F).EndParms().Native(NATIVE_Abs).Local(R).EndParms().EndParms();
	EmitPickBand(Code, F, B, BandTop, BandBottom);
	const INT Picked = Code.JumpForward();
	Code.PatchHere(Sideways);
	EmitPickBand(Code, R, B, BandRight, BandLeft);
	Code.PatchHere(Picked);
	// The assignment's target comes first: the array element takes its index B before the array,
	// and the member has to be closed with EndMember before the value to assign is emitted.
	Code.Token(Tok::Let).Token(Tok::Context).Local(W);
	const INT Hole = Code.BeginMember((BYTE)sizeof(FLOAT));
	Code.Token(Tok::ArrayElement).Local(B).Instance(FlashTime);
	Code.EndMember(Hole);
	EmitLocalMember(Code, W, FlashDuration);
	Code.PatchHere(NoHUD);
}
