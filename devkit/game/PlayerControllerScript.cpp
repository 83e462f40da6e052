/*
 * Gives the player controller its script side in two independent parts. AddPlayerControllerScript
 * declares natives, relinks the class, builds the aiming arc's texture and then applies the
 * defaults, the last of which names that texture. AddStoryControllerLogin works on the story rules
 * instead: it assembles LinkPlayerController, which ties a controller to its pawn, viewport and
 * game state, and then adds the login that chooses the controller's class.
 */
#include "devkit/game/PlayerControllerScript.h"
#include "core/containers/String.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleSquadOrders.h"
#include "devkit/render/TextureBuilder.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "devkit/script/EngineScriptPackage.h"
#include "game/rules/GameInfos.h"
#include "engine/framework/Interactions.h"
#include "engine/actor/ReplicationInfos.h"
#include "game/pawns/JexPawn.h"
#include "game/rules/JexPlayerController.h"
#include "game/rules/WargamePlayerController.h"

namespace
{
	const FScriptDefault PlayerControllerDefaults[] = {
		{"jexPlayerController", "bSoftLockEnabled", "True"},
		{"jexPlayerController", "bAimAssistEnabled", "True"},
		{"jexPlayerController", "SoftLockPullArea", "400.0"},
		{"jexPlayerController", "SoftLockCrosshairSpeed", "120.0"},
		{"jexPlayerController", "SoftLockZoneWidth", "120.0"},
		{"jexPlayerController", "SoftLockZoneHeight", "80.0"},
		{"jexPlayerController", "SoftLockMinSpeedWeight", "0.5"},
		{"jexPlayerController", "SoftLockInnerFraction", "0.5"},
		{"jexPlayerController", "AimAssistDelay", "0.4"},
		{"jexPlayerController", "AimAssistTurnRate", "40.0"},
		{"jexPlayerController", "AimAssistRampTime", "0.5"},
		{"jexPlayerController", "AimTraceRange", "8000.0"},
		{"jexPlayerController", "AutoPitchRate", "30.0"},
		{"jexPlayerController", "AutoPitchDelay", "1.0"},
		{"jexPlayerController", "AutoPitchMaxRate", "20.0"},
		{"jexPlayerController", "AutoPitchHold", "0.2"},
		{"jexPlayerController", "LookSpeedScaleYaw", "1.0"},
		{"jexPlayerController", "LookSpeedScalePitch", "1.0"},
		// The aiming arc: the whole of its texture, in a warm white.
		{"jexPlayerController", "TargetArcU", "0"},
		{"jexPlayerController", "TargetArcV", "0"},
		{"jexPlayerController", "TargetArcUL", "16"},
		{"jexPlayerController", "TargetArcVL", "16"},
		{"jexPlayerController", "TargetArcColor", "(R=255,G=224,B=160,A=255)"},
	};

	// The aiming arc's texture: 16 x 16 texels, a band across the middle
	// rows, solid at its centre and half clear at its edges, clear beyond.
	constexpr INT ArcTexels = 16;
	// Returns a palette index, 0 clear, 1 half clear or 2 solid, from the row alone, as the band
	// runs the texture's whole width.
	BYTE ArcTexel(INT X, INT Y)
	{
		(void)X;
		// Rows are counted outwards from the middle pair, so the halves mirror each other: rows 7
		// and 8 both give 0. Rows 6 to 9 come out solid, 4, 5, 10 and 11 half clear, and the rest
		// clear.
		const INT FromCentre = Y < ArcTexels / 2 ? ArcTexels / 2 - 1 - Y : Y - ArcTexels / 2;
		return (BYTE)(FromCentre < 2 ? 2 : (FromCentre < 4 ? 1 : 0));
	}
}

const TCHAR SampleTargetArcTextureName[] = "SampleTargetArc";

bool AddPlayerControllerScript(UObject* Package)
{
	UClass* PC = AjexPlayerController::GetClassObject();
	UClass* Actor = AActor::GetClassObject();
	AddGameNative(PC, "SoftLock_ComputeSpeedWeight", [&](UFunction* F) { AddGameParm(F, ObjectKind(), "Target", 0, Actor); });
	AddGameNative(PC, "ToggleNewNav", [](UFunction*) {});
	UStruct* Vector = FindObject<UStruct>(Actor->GetOuter(), "Vector");
	if (!Vector)
		return false;
	// ShowTargetArc (vector Origin, vector AxisA, vector AxisB, float
	// StartAngle, float EndAngle, vector Unused, float Radius, int Segments).
	AddGameNative(PC, "ShowTargetArc", [&](UFunction* F) {
		// Parameters are added in the order of the signature above, the three vectors first; a
		// caller's arguments are matched to them by position.
		for (const TCHAR* Name : {"Origin", "AxisA", "AxisB"})
			AddStructProperty(F, Name, Vector, PF_Parm);
		AddGameParm(F, FloatKind(), "StartAngle");
		AddGameParm(F, FloatKind(), "EndAngle");
		AddStructProperty(F, "Unused", Vector, PF_Parm);
		AddGameParm(F, FloatKind(), "Radius");
		AddGameParm(F, IntKind(), "Segments");
	});
	FPlainTestArchive Plain;
	PC->Link(Plain, 1);
	// The shades stand in the order of ArcTexel's indices, with alpha in the top byte: 0, 0x80,
	// then 0xFF. The palette repeats them by i % 3, so entries 0 to 2 are the ones the texels use.
	const DWORD ArcShades[3] = {0x00000000u, 0x80FFFFFFu, 0xFFFFFFFFu};
	if (Plain.IsError || !BuildP8Texture(Package, SampleTargetArcTextureName, ArcTexels, ArcTexels, ArcTexel, [&](INT i) { return ArcShades[i % 3]; }))
		return false;
	// Arc keeps a pointer into this string's characters, so ArcPath has to live until the defaults
	// are applied. For a package named jexBase the path is "jexBase.SampleTargetArc".
	const FString ArcPath = FString::Printf("%s.%s", Package->GetName(), SampleTargetArcTextureName);
	const FScriptDefault Arc = {"jexPlayerController", "TargetArcMaterial", *ArcPath};
	return ApplyScriptDefaults(Package, PlayerControllerDefaults, (INT)(sizeof(PlayerControllerDefaults) / sizeof(PlayerControllerDefaults[0]))) &&
		ApplyScriptDefaults(Package, &Arc, 1);
}

bool AddStoryControllerLogin()
{
	UClass* Game = AWargameGameInfo::GetClassObject();
	UClass* PC = AjexPlayerController::GetClassObject();
	UProperty* Pawn = FindScriptMember(AController::GetClassObject(), "Pawn");
	UProperty* Player = FindScriptMember(APlayerController::GetClassObject(), "Player");
	UProperty* JexPawn = FindScriptMember(PC, "JexPawn");
	UProperty* Projection = FindScriptMember(APlayerController::GetClassObject(), "ProjectionInteraction");
	UProperty* OwnerViewport = FindScriptMember(UInteraction::GetClassObject(), "OwnerViewport");
	if (!Pawn || !Player || !JexPawn || !Projection || !OwnerViewport)
		return false;
	// An existing LinkPlayerController is kept as it is, and the login below is still added.
	if (!FindObject<UFunction>(Game, "LinkPlayerController"))
	{
		// function LinkPlayerController(PlayerController NewPlayer)
		// {
		//     local jexPlayerController J; local Interaction I;
		//     J = jexPlayerController(NewPlayer);
		//     if (J != None)
		//     {
		//         J.JexPawn = jexPawn(J.Pawn);
		//         I = new(J) class'Interaction';
		//         if (I != None) { I.OwnerViewport = J.Player; J.ProjectionInteraction = I; }
		//     }
		//     (the game state, devkit/game/SampleSquadOrders.h)
		// }
		UFunction* F = MakeFunction(Game, "LinkPlayerController", 0);
		UProperty* NewPlayer = AddGameParm(F, ObjectKind(), "NewPlayer", 0, APlayerController::GetClassObject());
		UProperty* J = AddGameLocal(F, ObjectKind(), "J", PC);
		UProperty* I = AddGameLocal(F, ObjectKind(), "I", UInteraction::GetClassObject());
		// This local is for the game state's code at the end, but it has to be declared here,
		// before the function is linked.
		UProperty* State = AddGameLocal(F, ObjectKind(), "G", AGameReplicationInfo::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		// A controller of another class casts to None, and the jump that follows then skips the
		// pawn and the interaction.
		Code.Token(Tok::Let).Local(J).Byte(Tok::DynamicCast).Object(PC).Local(NewPlayer);
		const INT NoController = IfLocalSet(Code, J);
		Code.Token(Tok::Let);
		EmitLocalMember(Code, J, JexPawn);
		// The pawn is read when the function runs, so the controller must possess it by then;
		// otherwise, or with a pawn of another class, JexPawn becomes None.
		Code.Byte(Tok::DynamicCast).Object(AjexPawn::GetClassObject());
		EmitLocalMember(Code, J, Pawn);
		Code.Token(Tok::Let).Local(I);
		// Made in the controller (its level's package), so that a saved game
		// keeps it.
		Code.Byte(Tok::New).Local(J).StringConst("").IntConst(0).ObjectConst(UInteraction::GetClassObject());
		const INT NoInteraction = IfLocalSet(Code, I);
		// An assignment is written target first, then value: here I.OwnerViewport, then J.Player.
		Code.Token(Tok::Let);
		EmitLocalMember(Code, I, OwnerViewport);
		EmitLocalMember(Code, J, Player);
		Code.Token(Tok::Let);
		EmitLocalMember(Code, J, Projection);
		Code.Local(I);
		// Both skips end here, so the game state's code runs even when the cast or the new
		// interaction gave None. That is why it is handed NewPlayer and not J.
		Code.PatchHere(NoInteraction);
		Code.PatchHere(NoController);
		if (!EmitLinkSampleGameState(Code, NewPlayer, State))
			return false;
		FinishGameScript(Code, F);
	}
	// The class named here decides what LinkPlayerController receives; its cast succeeds because
	// this controller derives from jexPlayerController.
	return AddControllerLogin(Game, AWargamePlayerController::GetClassObject());
}
