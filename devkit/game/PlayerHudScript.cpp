#include "devkit/game/PlayerHudScript.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleDamageFlash.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/framework/HUD.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/hud/HudEffects.h"
#include "game/hud/JexHUD.h"
#include "game/hud/WargameHUD.h"

namespace
{
	constexpr INT SplatsPerHit = 3;

	// Class(Expression), Expression written by Emit.
	template<class FEmit> void EmitCast(FScriptAssembler& Code, UClass* Class, FEmit&& Emit)
	{
		Code.Byte(Tok::DynamicCast).Object(Class);
		Emit();
	}
	// Local.Call(...): Args writes the operands.
	template<class FArgs> void CallOnLocal(FScriptAssembler& Code, UProperty* Local, UFunction* Call, FArgs&& Args)
	{
		Code.Token(Tok::Context).Local(Local);
		const INT Hole = Code.BeginMember(0);
		Code.FinalCall(Call);
		Args();
		Code.EndParms();
		Code.EndMember(Hole);
	}
	// "if (Local != None) {": the hole of its end.
	INT IfLocal(FScriptAssembler& Code, UProperty* Local)
	{
		return IfLocalSet(Code, Local);
	}
}

bool AddGivePlayerHUD(UClass* Game)
{
	UProperty* HUD = FindScriptMember(APlayerController::GetClassObject(), "HUD");
	UProperty* Effects = FindScriptMember(APlayerController::GetClassObject(), "HudEffects");
	UProperty* PlayerOwner = FindScriptMember(AHUD::GetClassObject(), "PlayerOwner");
	UProperty* Owner = FindScriptMember(UHudEffect::GetClassObject(), "Owner");
	UFunction* Initialize = FindObject<UFunction>(UHudEffect::GetClassObject(), "Initialize");
	UProperty* ControllerInfo = FindScriptMember(AController::GetClassObject(), "PlayerReplicationInfo");
	UProperty* ControllerPawn = FindScriptMember(AController::GetClassObject(), "Pawn");
	UProperty* PawnInfo = FindScriptMember(APawn::GetClassObject(), "PlayerReplicationInfo");
	if (!HUD || !Effects || !PlayerOwner || !Owner || !Initialize || !ControllerInfo || !ControllerPawn || !PawnInfo)
		return false;
	if (FindObject<UFunction>(Game, "GivePlayerHUD"))
		return true;
	// function GivePlayerHUD(PlayerController NewPlayer)
	// {
	//     local jexHUD H; local HudEffectBlood E; local PlayerReplicationInfo R; local Pawn P;
	//     // The player's replication info, on the player and its soldier: the
	//     // HUD's gameplay layers are drawn for a viewed pawn that has one.
	//     R = PlayerReplicationInfo(Spawn(class'PlayerReplicationInfo', NewPlayer));
	//     if (R != None) { NewPlayer.PlayerReplicationInfo = R; P = NewPlayer.Pawn; if (P != None) P.PlayerReplicationInfo = R; }
	//     H = jexHUD(Spawn(class'WargameHUD', NewPlayer));
	//     if (H != None) { H.PlayerOwner = NewPlayer; NewPlayer.HUD = H; }
	//     E = new(NewPlayer) class'HudEffectBlood';
	//     if (E != None) { E.Owner = NewPlayer; E.Initialize(); NewPlayer.HudEffects[0] = E; }
	// }
	UFunction* F = MakeFunction(Game, "GivePlayerHUD", 0);
	UProperty* NewPlayer = AddGameParm(F, ObjectKind(), "NewPlayer", 0, APlayerController::GetClassObject());
	UProperty* H = AddGameLocal(F, ObjectKind(), "H", AjexHUD::GetClassObject());
	UProperty* E = AddGameLocal(F, ObjectKind(), "E", UHudEffectBlood::GetClassObject());
	UProperty* R = AddGameLocal(F, ObjectKind(), "R", APlayerReplicationInfo::GetClassObject());
	UProperty* P = AddGameLocal(F, ObjectKind(), "P", APawn::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	Code.Token(Tok::Let).Local(R);
	EmitCast(Code, APlayerReplicationInfo::GetClassObject(), [&] {
		Code.Native(GameNative::Spawn).ObjectConst(APlayerReplicationInfo::GetClassObject()).Local(NewPlayer);
		Code.Token(Tok::Nothing).Token(Tok::Nothing).Token(Tok::Nothing).EndParms();
	});
	const INT NoInfo = IfLocal(Code, R);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, NewPlayer, ControllerInfo);
	Code.Local(R);
	Code.Token(Tok::Let).Local(P);
	EmitLocalMember(Code, NewPlayer, ControllerPawn);
	const INT NoPawn = IfLocal(Code, P);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, P, PawnInfo);
	Code.Local(R);
	Code.PatchHere(NoPawn);
	Code.PatchHere(NoInfo);
	Code.Token(Tok::Let).Local(H);
	EmitCast(Code, AjexHUD::GetClassObject(), [&] {
		Code.Native(GameNative::Spawn).ObjectConst(AWargameHUD::GetClassObject()).Local(NewPlayer);
		Code.Token(Tok::Nothing).Token(Tok::Nothing).Token(Tok::Nothing).EndParms();
	});
	const INT NoHUD = IfLocal(Code, H);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, H, PlayerOwner);
	Code.Local(NewPlayer);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, NewPlayer, HUD);
	Code.Local(H);
	Code.PatchHere(NoHUD);
	Code.Token(Tok::Let).Local(E);
	// Made in the player (its level's package), so that a saved game keeps it.
	Code.Byte(Tok::New).Local(NewPlayer).StringConst("").IntConst(0).ObjectConst(UHudEffectBlood::GetClassObject());
	const INT NoEffect = IfLocal(Code, E);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, E, Owner);
	Code.Local(NewPlayer);
	CallOnLocal(Code, E, Initialize, [] {});
	Code.Token(Tok::Let);
	EmitLocalMember(Code, NewPlayer, Effects);
	Code.Local(E);
	Code.PatchHere(NoEffect);
	FinishGameScript(Code, F);
	return true;
}

bool AddPlayerPawnDamage(UClass* PlayerPawn)
{
	UProperty* Controller = FindScriptMember(APawn::GetClassObject(), "Controller");
	UProperty* HUD = FindScriptMember(APlayerController::GetClassObject(), "HUD");
	UProperty* Effects = FindScriptMember(APlayerController::GetClassObject(), "HudEffects");
	UProperty* Player = FindScriptMember(APlayerController::GetClassObject(), "Player");
	UFunction* SpawnBloods = FindObject<UFunction>(AjexHUD::GetClassObject(), "SpawnBloods");
	UFunction* CreateParticles = FindObject<UFunction>(UHudEffect::GetClassObject(), "CreateParticles");
	UObject* Engine = AActor::GetClassObject()->GetOuter();
	UStruct* Vector = FindObject<UStruct>(Engine, "Vector");
	if (!Controller || !HUD || !Effects || !Player || !SpawnBloods || !CreateParticles || !Vector)
		return false;
	if (FindObject<UFunction>(PlayerPawn, "TakeDamage"))
		return true;
	// event TakeDamage(int Damage, Pawn EventInstigator, vector HitLocation,
	//     vector Momentum, class DamageType, int HitWord)
	// {
	//     local PlayerController P; local jexHUD H; local HudEffect E;
	//     P = PlayerController(Controller);
	//     if (P != None)
	//     {
	//         H = jexHUD(P.HUD);
	//         if (H != None)
	//         {
	//             H.SpawnBloods(3, Viewport(P.Player));
	//             (the damage flash, devkit/game/SampleDamageFlash.h)
	//         }
	//         E = HudEffect(P.HudEffects[0]);
	//         if (E != None) E.CreateParticles(3);
	//     }
	//     (Super.TakeDamage(...) where the parent declares it alike)
	// }
	UFunction* F = MakeFunction(PlayerPawn, "TakeDamage", FF_Event);
	UProperty* Parms[TakeDamageParmCount];
	AddTakeDamageParms(F, Vector, Parms);
	UProperty* P = AddGameLocal(F, ObjectKind(), "P", APlayerController::GetClassObject());
	UProperty* H = AddGameLocal(F, ObjectKind(), "H", AjexHUD::GetClassObject());
	UProperty* E = AddGameLocal(F, ObjectKind(), "E", UHudEffect::GetClassObject());
	FSampleDamageFlash Flash;
	if (!Flash.AddLocals(F, Vector))
		return false;
	LinkFunction(F);
	FScriptAssembler Code;
	Code.Token(Tok::Let).Local(P);
	EmitCast(Code, APlayerController::GetClassObject(), [&] { Code.Instance(Controller); });
	const INT NoPlayer = IfLocal(Code, P);
	Code.Token(Tok::Let).Local(H);
	EmitCast(Code, AjexHUD::GetClassObject(), [&] { EmitLocalMember(Code, P, HUD); });
	const INT NoHUD = IfLocal(Code, H);
	CallOnLocal(Code, H, SpawnBloods, [&] {
		Code.IntConst(SplatsPerHit);
		EmitCast(Code, UViewport::GetClassObject(), [&] { EmitLocalMember(Code, P, Player); });
	});
	Flash.Emit(Code, H, Parms[2]);
	Code.PatchHere(NoHUD);
	Code.Token(Tok::Let).Local(E);
	EmitCast(Code, UHudEffect::GetClassObject(), [&] { EmitLocalMember(Code, P, Effects); });
	const INT NoEffect = IfLocal(Code, E);
	CallOnLocal(Code, E, CreateParticles, [&] { Code.IntConst(SplatsPerHit); });
	Code.PatchHere(NoEffect);
	Code.PatchHere(NoPlayer);
	UFunction* Above = FindParentFunction(PlayerPawn, "TakeDamage");
	if (Above && Above->ParamsSize == F->ParamsSize)
		EmitCallWithParms(Code, Above, Parms, TakeDamageParmCount);
	FinishGameScript(Code, F);
	return true;
}
