#include "devkit/game/SampleSquadOrders.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "devkit/script/ReplicationScript.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/framework/HUD.h"
#include "game/hud/JexHUD.h"
#include "game/icons/OrderIcons.h"
#include "game/icons/UnitIcon.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"

const char SampleServerSquadOrderName[] = "ServerSquadOrder";

namespace
{
	// The shared command's kind for a place to reach, and its open and
	// fulfilled states.
	constexpr BYTE SharedPlaceToReach = 1;
	constexpr BYTE SharedOpen = 1;
	constexpr BYTE SharedDone = 3;
	constexpr INT ListenServer = 2;

	const TCHAR ServerCommandDoneName[] = "ServerSampleSharedCmdDone";

	// The order icons: the unit icon's sheet, a bar as wide as the unit
	// icon's, green at the ordered place and pale green riding on the
	// unit icon, raised above the unit icon's own marker.
	const FScriptDefault OrderIconDefaults[] = {
		{"InWorldOrderIconB", "Icon",
			"(Texture=jexBase.UnitIconSheet,U=0,V=0,UL=16,VL=8,Color=(R=96,G=255,B=96,A=255),ScaleX=0.5,ScaleY=0.5,PivotX=0.5,PivotY=0.5)"},
		{"InWorldOrderIconB", "FreeColor", "(R=96,G=255,B=96,A=255)"},
		{"InWorldOrderIconB", "AttachedColor", "(R=176,G=255,B=176,A=255)"},
		{"InWorldOrderIconB", "TargetColor", "(R=255,G=96,B=96,A=255)"},
		{"InWorldOrderIconB", "AttachedPivotOffset", "1.5"},
		// Wanted shown from its spawn: drawn once an order names its owner.
		{"InWorldOrderIconB", "bShouldShow", "True"},
	};

	// The members the order's script reads and writes.
	struct FOrderMembers
	{
		UProperty* Pawn = nullptr;
		UProperty* Rotation = nullptr;
		UProperty* Location = nullptr;
		UProperty* Level = nullptr;
		UProperty* NetMode = nullptr;
		UProperty* NavigationList = nullptr;
		UProperty* NextNavPoint = nullptr;
		UProperty* LiteLocation = nullptr;
		UProperty* PawnUnit = nullptr;
		UProperty* UnitController = nullptr;
		UProperty* UnitIcon = nullptr;
		UProperty* Waypoints = nullptr;
		UProperty* OwnerController = nullptr;
		UProperty* GameState = nullptr;
		UProperty* HUD = nullptr;
		UProperty* InWorldIcons = nullptr;
		UStructProperty* ForClient = nullptr;
		UStructProperty* ForServer = nullptr;
		UProperty* Kind = nullptr;
		UProperty* State = nullptr;
		UProperty* CommandLocation = nullptr;
		UProperty* CommandTarget = nullptr;
		UFunction* ExecuteMove = nullptr;
		UFunction* Update = nullptr;
		UFunction* SetOrderMode = nullptr;
		UStruct* Vector = nullptr;

		bool Find()
		{
			UClass* Actor = AActor::GetClassObject();
			UClass* Game = AGameReplicationInfo::GetClassObject();
			Pawn = FindScriptMember(AController::GetClassObject(), "Pawn");
			Rotation = FindScriptMember(Actor, "Rotation");
			Location = FindScriptMember(Actor, "Location");
			Level = FindScriptMember(Actor, "Level");
			NetMode = FindScriptMember(ALevelInfo::GetClassObject(), "NetMode");
			NavigationList = FindScriptMember(ALevelInfo::GetClassObject(), "NavigationPointList");
			NextNavPoint = FindScriptMember(UActorLite::GetClassObject(), "NextNavPoint");
			LiteLocation = FindScriptMember(UActorLite::GetClassObject(), "Location");
			PawnUnit = FindScriptMember(AjexPawn::GetClassObject(), "Unit");
			UnitController = FindScriptMember(AUnit::GetClassObject(), "UnitController");
			UnitIcon = FindScriptMember(AUnit::GetClassObject(), "UnitIcon");
			Waypoints = FindScriptMember(AUnitController::GetClassObject(), "WaypointQueue");
			OwnerController = FindScriptMember(AInWorldOrderIconBase::GetClassObject(), "OwnerController");
			GameState = FindScriptMember(APlayerController::GetClassObject(), "GameReplicationInfo");
			HUD = FindScriptMember(APlayerController::GetClassObject(), "HUD");
			InWorldIcons = FindScriptMember(AjexHUD::GetClassObject(), "InWorldIcons");
			ForClient = dynamic_cast<UStructProperty*>(FindScriptMember(Game, "SharedCmdForClient"));
			ForServer = dynamic_cast<UStructProperty*>(FindScriptMember(Game, "SharedCmdForServer"));
			UStruct* Command = ForClient ? ForClient->StructType : nullptr;
			Kind = FindScriptMember(Command, "Kind");
			State = FindScriptMember(Command, "State");
			CommandLocation = FindScriptMember(Command, "Location");
			CommandTarget = FindScriptMember(Command, "Target");
			ExecuteMove = FindObject<UFunction>(AUnitController::GetClassObject(), "ExecuteMove");
			Update = FindObject<UFunction>(AInWorldOrderIconBase::GetClassObject(), "Update");
			SetOrderMode = FindObject<UFunction>(AInWorldUnitIcon::GetClassObject(), "SetOrderMode");
			Vector = FindObject<UStruct>(Actor->GetOuter(), "Vector");
			return Pawn && Rotation && Location && Level && NetMode && NavigationList && NextNavPoint && LiteLocation && PawnUnit && UnitController &&
				UnitIcon && Waypoints && OwnerController && GameState && HUD && InWorldIcons && ForClient && ForServer && Kind && State && CommandLocation &&
				CommandTarget && ExecuteMove && Update && SetOrderMode && Vector;
		}
	};

	// "Level.NetMode == N" as a byte compared through its int.
	void EmitNetModeIs(FScriptAssembler& Code, const FOrderMembers& M, INT Mode)
	{
		Code.Native(NATIVE_EqualEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt);
		EmitMemberOf(
			Code, [&] { Code.Instance(M.Level); }, M.NetMode);
		Code.IntConst(Mode).EndParms();
	}

	// Command.Field = Value for a local struct Command (Value emitted).
	template<class FValue> void EmitLetField(FScriptAssembler& Code, UProperty* Command, UProperty* Field, FValue&& Value)
	{
		Code.Token(Tok::Let).Token(Tok::StructMember).Object(Field).Local(Command);
		Value();
	}

	// function ServerSquadOrder(vector Aim)
	// {
	//     local jexPawn P; local Unit U; local UnitController C;
	//     local ActorLite N, Best; local float D, BestD;
	//     local InWorldOrderIconBase I, A; local InWorldUnitIcon UI; local jexHUD H;
	//     local GameReplicationInfo G; local SharedCommand Cmd;
	//     P = jexPawn(Pawn);
	//     if (P == None) return;
	//     U = P.Unit;
	//     if (U == None) return;
	//     for (N = Level.NavigationPointList; N != None; N = N.NextNavPoint)
	//     {
	//         D = VSize(N.Location - Aim);
	//         if (Best == None || D < BestD) { Best = N; BestD = D; }
	//     }
	//     if (Best == None) return;
	//     C = U.UnitController;
	//     if (C != None)
	//     {
	//         C.WaypointQueue.Remove(0, C.WaypointQueue.Length);
	//         C.ExecuteMove(Best);
	//     }
	//     UI = InWorldUnitIcon(U.UnitIcon);
	//     H = jexHUD(HUD);
	//     (for the marker, Parent None, and the rider, Parent UI, each of its tag:)
	//     I = None;
	//     foreach AllActors(class'InWorldOrderIconBase', A, Tag) { I = A; break; }
	//     if (I == None)
	//     {
	//         I = InWorldOrderIconBase(Spawn(class'InWorldOrderIconB', self, Tag, Best.Location));
	//         if (I != None && H != None) H.InWorldIcons[H.InWorldIcons.Length] = I;
	//     }
	//     if (I != None) { I.OwnerController = self; I.Update(0, 0, true, Best.Location, Parent, None, vect(0,0,0)); }
	//     if (UI != None) UI.SetOrderMode(true);
	//     G = GameReplicationInfo;
	//     if (Level.NetMode == 2 && G != None)
	//     {
	//         Cmd.Kind = 1; Cmd.State = 1; Cmd.Location = Best.Location; Cmd.Target = None;
	//         if (Level.GetLocalPlayerController() == self) G.SharedCmdForClient = Cmd;
	//         else G.SharedCmdForServer = Cmd;
	//     }
	// }
	UFunction* AddServerSquadOrder(UClass* Controller, const FOrderMembers& M)
	{
		if (UFunction* Found = FindObject<UFunction>(Controller, SampleServerSquadOrderName))
			return Found;
		const INT ToServer = AddReplicationCondition(Controller, {"Remote"});
		if (ToServer == INDEX_NONE)
			return nullptr;
		UFunction* F = MakeFunction(Controller, SampleServerSquadOrderName, FF_Net | FF_NetReliable);
		UProperty* Aim = AddStructProperty(F, "Aim", M.Vector, PF_Parm);
		UProperty* P = AddGameLocal(F, ObjectKind(), "P", AjexPawn::GetClassObject());
		UProperty* U = AddGameLocal(F, ObjectKind(), "U", AUnit::GetClassObject());
		UProperty* C = AddGameLocal(F, ObjectKind(), "C", AUnitController::GetClassObject());
		UProperty* N = AddGameLocal(F, ObjectKind(), "N", UActorLite::GetClassObject());
		UProperty* Best = AddGameLocal(F, ObjectKind(), "Best", UActorLite::GetClassObject());
		UProperty* D = AddGameLocal(F, FloatKind(), "D");
		UProperty* BestD = AddGameLocal(F, FloatKind(), "BestD");
		UProperty* I = AddGameLocal(F, ObjectKind(), "I", AInWorldOrderIconBase::GetClassObject());
		UProperty* A = AddGameLocal(F, ObjectKind(), "A", AInWorldOrderIconBase::GetClassObject());
		UProperty* H = AddGameLocal(F, ObjectKind(), "H", AjexHUD::GetClassObject());
		UProperty* UI = AddGameLocal(F, ObjectKind(), "UI", AInWorldUnitIcon::GetClassObject());
		UProperty* G = AddGameLocal(F, ObjectKind(), "G", AGameReplicationInfo::GetClassObject());
		UProperty* Cmd = AddStructProperty(F, "Cmd", M.ForClient->StructType);
		LinkFunction(F);
		F->ReplicationOffset = (_WORD)ToServer;

		FScriptAssembler Code;
		Code.Token(Tok::Let).Local(P).Byte(Tok::DynamicCast).Object(AjexPawn::GetClassObject()).Instance(M.Pawn);
		const INT NoPawn = IfLocalSet(Code, P);
		Code.Token(Tok::Let).Local(U);
		EmitLocalMember(Code, P, M.PawnUnit);
		const INT NoUnit = IfLocalSet(Code, U);

		// The nearest point of the level's navigation list.
		Code.Token(Tok::Let).Local(N);
		EmitMemberOf(
			Code, [&] { Code.Instance(M.Level); }, M.NavigationList);
		const INT Top = Code.Here();
		const INT Walked = IfLocalSet(Code, N);
		Code.Token(Tok::Let).Local(D).Native(NATIVE_VSize).Native(GameNative::SubtractVectorVector);
		EmitLocalMember(Code, N, M.LiteLocation);
		Code.Local(Aim).EndParms().EndParms();
		const INT NoBestYet = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualObjectObject).Local(Best).Token(Tok::NoObject).EndParms();
		const INT Take = Code.JumpForward();
		Code.PatchHere(NoBestYet);
		const INT Farther = Code.JumpIfNotForward();
		Code.Native(GameNative::LessFloatFloat).Local(D).Local(BestD).EndParms();
		Code.PatchHere(Take);
		Code.Token(Tok::Let).Local(Best).Local(N);
		Code.Token(Tok::Let).Local(BestD).Local(D);
		Code.PatchHere(Farther);
		Code.Token(Tok::Let).Local(N);
		EmitLocalMember(Code, N, M.NextNavPoint);
		Code.Jump(Top);
		Code.PatchHere(Walked);
		const INT NoBest = IfLocalSet(Code, Best);

		// The unit's move: the player's order takes the place of its route.
		Code.Token(Tok::Let).Local(C);
		EmitLocalMember(Code, U, M.UnitController);
		const INT NoController = IfLocalSet(Code, C);
		Code.Token(Tok::DynArrayRemove);
		EmitLocalMember(Code, C, M.Waypoints);
		Code.Token(Tok::IntZero);
		EmitLocalArrayLength(Code, C, M.Waypoints);
		Code.Token(Tok::Context).Local(C);
		const INT Move = Code.BeginMember(0);
		Code.FinalCall(M.ExecuteMove).Local(Best).EndParms();
		Code.EndMember(Move);
		Code.PatchHere(NoController);

		// The order icons: the marker at the point, the rider on the unit's
		// icon; each spawned by the first order (the order icons are not
		// saved with a map) and listed by the player's HUD.
		Code.Token(Tok::Let).Local(UI).Byte(Tok::DynamicCast).Object(AInWorldUnitIcon::GetClassObject());
		EmitLocalMember(Code, U, M.UnitIcon);
		Code.Token(Tok::Let).Local(H).Byte(Tok::DynamicCast).Object(AjexHUD::GetClassObject()).Instance(M.HUD);
		for (const TCHAR* Tag : {SampleOrderMarkerTag, SampleOrderRiderTag})
		{
			Code.Token(Tok::Let).Local(I).Token(Tok::NoObject);
			Code.ForEach([&] { Code.Native(GameNative::AllActors).ObjectConst(AInWorldOrderIconBase::GetClassObject()).Local(A).NameConst(Tag).EndParms(); },
				[&] {
					Code.Token(Tok::Let).Local(I).Local(A);
					Code.BreakForEach();
				});
			const INT Found = Code.JumpIfNotForward();
			Code.Native(GameNative::EqualEqualObjectObject).Local(I).Token(Tok::NoObject).EndParms();
			Code.Token(Tok::Let).Local(I).Byte(Tok::DynamicCast).Object(AInWorldOrderIconBase::GetClassObject());
			Code.Native(GameNative::Spawn).ObjectConst(AInWorldOrderIconB::GetClassObject()).Token(Tok::Self).NameConst(Tag);
			EmitLocalMember(Code, Best, M.LiteLocation);
			Code.EndParms();
			const INT NoSpawn = IfLocalSet(Code, I);
			const INT NoHUD = IfLocalSet(Code, H);
			Code.Token(Tok::Let).Token(Tok::DynArrayElement);
			EmitLocalArrayLength(Code, H, M.InWorldIcons);
			EmitLocalMember(Code, H, M.InWorldIcons);
			Code.Local(I);
			Code.PatchHere(NoHUD);
			Code.PatchHere(NoSpawn);
			Code.PatchHere(Found);
			const INT NoOrderIcon = IfLocalSet(Code, I);
			Code.Token(Tok::Let);
			EmitLocalMember(Code, I, M.OwnerController);
			Code.Token(Tok::Self);
			Code.Token(Tok::Context).Local(I);
			const INT Call = Code.BeginMember(0);
			Code.FinalCall(M.Update).Token(Tok::IntZero).ByteConst(0).Token(Tok::True);
			EmitLocalMember(Code, Best, M.LiteLocation);
			if (Tag == SampleOrderRiderTag)
				Code.Local(UI);
			else
				Code.Token(Tok::NoObject);
			Code.Token(Tok::NoObject).VectorConst(0.f, 0.f, 0.f).EndParms();
			Code.EndMember(Call);
			Code.PatchHere(NoOrderIcon);
		}
		const INT NoIcon = IfLocalSet(Code, UI);
		Code.Token(Tok::Context).Local(UI);
		const INT Mode = Code.BeginMember(0);
		Code.FinalCall(M.SetOrderMode).Token(Tok::True).EndParms();
		Code.EndMember(Mode);
		Code.PatchHere(NoIcon);

		// The other player's shared command, on a listening host.
		Code.Token(Tok::Let).Local(G).Instance(M.GameState);
		const INT NotHosting = Code.JumpIfNotForward();
		EmitNetModeIs(Code, M, ListenServer);
		const INT NoGame = IfLocalSet(Code, G);
		EmitLetField(Code, Cmd, M.Kind, [&] { Code.ByteConst(SharedPlaceToReach); });
		EmitLetField(Code, Cmd, M.State, [&] { Code.ByteConst(SharedOpen); });
		EmitLetField(Code, Cmd, M.CommandLocation, [&] { EmitLocalMember(Code, Best, M.LiteLocation); });
		EmitLetField(Code, Cmd, M.CommandTarget, [&] { Code.Token(Tok::NoObject); });
		const INT Remote = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualObjectObject);
		Code.Token(Tok::Context).Instance(M.Level);
		const INT Local = Code.BeginMember((BYTE)sizeof(UObject*));
		Code.VirtualCall("GetLocalPlayerController").EndParms();
		Code.EndMember(Local);
		Code.Token(Tok::Self).EndParms();
		Code.Token(Tok::Let);
		EmitLocalMember(Code, G, M.ForClient);
		Code.Local(Cmd);
		const INT Written = Code.JumpForward();
		Code.PatchHere(Remote);
		Code.Token(Tok::Let);
		EmitLocalMember(Code, G, M.ForServer);
		Code.Local(Cmd);
		Code.PatchHere(Written);
		Code.PatchHere(NoGame);
		Code.PatchHere(NotHosting);

		Code.PatchHere(NoBest);
		Code.PatchHere(NoUnit);
		Code.PatchHere(NoPawn);
		FinishGameScript(Code, F);
		return F;
	}

	// function ServerSampleSharedCmdDone()
	// {
	//     local GameReplicationInfo G; local SharedCommand Cmd;
	//     G = GameReplicationInfo;
	//     if (G != None) { Cmd = G.SharedCmdForClient; Cmd.State = 3; G.SharedCmdForClient = Cmd; }
	// }
	// The client's command is the host's record for the client: the server
	// marks it fulfilled, and the record's replication brings that back.
	UFunction* AddServerCommandDone(UClass* Controller, const FOrderMembers& M)
	{
		if (UFunction* Found = FindObject<UFunction>(Controller, ServerCommandDoneName))
			return Found;
		const INT ToServer = AddReplicationCondition(Controller, {"Remote"});
		if (ToServer == INDEX_NONE)
			return nullptr;
		UFunction* F = MakeFunction(Controller, ServerCommandDoneName, FF_Net | FF_NetReliable);
		UProperty* G = AddGameLocal(F, ObjectKind(), "G", AGameReplicationInfo::GetClassObject());
		UProperty* Cmd = AddStructProperty(F, "Cmd", M.ForClient->StructType);
		LinkFunction(F);
		F->ReplicationOffset = (_WORD)ToServer;
		FScriptAssembler Code;
		Code.Token(Tok::Let).Local(G).Instance(M.GameState);
		const INT NoGame = IfLocalSet(Code, G);
		Code.Token(Tok::Let).Local(Cmd);
		EmitLocalMember(Code, G, M.ForClient);
		EmitLetField(Code, Cmd, M.State, [&] { Code.ByteConst(SharedDone); });
		Code.Token(Tok::Let);
		EmitLocalMember(Code, G, M.ForClient);
		Code.Local(Cmd);
		Code.PatchHere(NoGame);
		FinishGameScript(Code, F);
		return F;
	}
}

bool AddSampleOrderIconDefaults(UObject* Package)
{
	return ApplyScriptDefaults(Package, OrderIconDefaults, (INT)(sizeof(OrderIconDefaults) / sizeof(OrderIconDefaults[0])));
}

bool AddSampleSquadOrders(UClass* Controller)
{
	FOrderMembers M;
	if (!M.Find())
	{
		GlobalWarn->Logf("The sample's squad orders lack a member or a native");
		return false;
	}
	UFunction* Server = AddServerSquadOrder(Controller, M);
	UFunction* Done = AddServerCommandDone(Controller, M);
	if (!Server || !Done)
		return false;

	// function SquadCommand()
	// { if (Pawn != None) ServerSquadOrder(Pawn.Location + vector(Rotation) * SampleOrderReach); }
	UFunction* Command = FindObject<UFunction>(Controller, "SquadCommand");
	if (!Command)
	{
		Command = MakeFunction(Controller, "SquadCommand", 0);
		LinkFunction(Command);
		FScriptAssembler Code;
		const auto OwnPawn = [&] { Code.Instance(M.Pawn); };
		const INT NoPawn = IfSet(Code, OwnPawn);
		Code.FinalCall(Server).Native(GameNative::AddVectorVector);
		EmitMemberOf(Code, OwnPawn, M.Location);
		Code.Native(GameNative::MultiplyVectorFloat).Token(Tok::PrimitiveCast).Byte(CAST_RotatorToVector).Instance(M.Rotation);
		Code.FloatConst(SampleOrderReach).EndParms();
		Code.EndParms();
		Code.EndParms();
		Code.PatchHere(NoPawn);
		FinishGameScript(Code, Command);
	}
	// Square's command: exec function CommandPressd() { SquadCommand(); }
	if (!FindObject<UFunction>(Controller, "CommandPressd"))
	{
		UFunction* F = MakeFunction(Controller, "CommandPressd", FF_Exec);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.VirtualCall("SquadCommand").EndParms();
		FinishGameScript(Code, F);
	}
	// event bool CanSendASharedCmd() { return true; }
	if (!FindObject<UFunction>(Controller, "CanSendASharedCmd"))
	{
		UFunction* F = MakeFunction(Controller, "CanSendASharedCmd", FF_Event);
		AddGameReturn(F, BoolKind());
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Return().Token(Tok::True);
		EndGameScript(Code, F);
	}
	// event DeactivateSharedCmdInworldIcon(bool bHide) {}: the sample shows
	// a shared command by the HUD's beacon alone.
	if (!FindObject<UFunction>(Controller, "DeactivateSharedCmdInworldIcon"))
	{
		UFunction* F = MakeFunction(Controller, "DeactivateSharedCmdInworldIcon", FF_Event);
		AddGameParm(F, BoolKind(), "bHide");
		LinkFunction(F);
		FScriptAssembler Code;
		FinishGameScript(Code, F);
	}
	// event ServerSharedCmdCompleted() { ServerSampleSharedCmdDone(); }
	if (!FindObject<UFunction>(Controller, "ServerSharedCmdCompleted"))
	{
		UFunction* F = MakeFunction(Controller, "ServerSharedCmdCompleted", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.FinalCall(Done).EndParms();
		FinishGameScript(Code, F);
	}
	return true;
}

bool EmitLinkSampleGameState(FScriptAssembler& Code, UProperty* NewPlayer, UProperty* G)
{
	UProperty* GameState = FindScriptMember(APlayerController::GetClassObject(), "GameReplicationInfo");
	if (!GameState)
		return false;
	UClass* Class = AGameReplicationInfo::GetClassObject();
	Code.ForEach([&] { Code.Native(GameNative::DynamicActors).ObjectConst(Class).Local(G).EndParms(); }, [&] { Code.BreakForEach(); });
	const INT Found = Code.JumpIfNotForward();
	Code.Native(GameNative::EqualEqualObjectObject).Local(G).Token(Tok::NoObject).EndParms();
	Code.Token(Tok::Let).Local(G).Byte(Tok::DynamicCast).Object(Class);
	Code.Native(GameNative::Spawn).ObjectConst(Class).EndParms();
	Code.PatchHere(Found);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, NewPlayer, GameState);
	Code.Local(G);
	return true;
}

// simulated event PostNetBeginPlay()
// {
//     local jexHUD H;
//     Super.PostNetBeginPlay();
//     if (Level.NetMode != 3) return;
//     Level.TitleCardState = 0;
//     if (HUD != None) return;
//     H = jexHUD(Spawn(class'WargameHUD', self));
//     if (H != None) { H.PlayerOwner = self; HUD = H; H.InWorldIcons.Remove(0, H.InWorldIcons.Length); }
// }
// The controller arriving on a client's console: the game's HUD
// (GivePlayerHUD) is made where the game runs, so the client makes its own.
bool AddSampleClientHUD(UClass* Controller, UClass* HUDClass)
{
	if (FindObject<UFunction>(Controller, "PostNetBeginPlay"))
		return true;
	UProperty* HUD = FindScriptMember(APlayerController::GetClassObject(), "HUD");
	UProperty* PlayerOwner = FindScriptMember(AHUD::GetClassObject(), "PlayerOwner");
	FOrderMembers M;
	UFunction* Above = FindParentFunction(Controller, "PostNetBeginPlay");
	UProperty* TitleCard = FindScriptMember(ALevelInfo::GetClassObject(), "TitleCardState");
	if (!HUD || !PlayerOwner || !HUDClass || !TitleCard || !M.Find())
		return false;
	UFunction* F = MakeFunction(Controller, "PostNetBeginPlay", FF_Event | FF_Simulated);
	UProperty* H = AddGameLocal(F, ObjectKind(), "H", AjexHUD::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	if (Above)
		Code.FinalCall(Above).EndParms();
	constexpr INT NetClient = 3;
	const INT NotClient = Code.JumpIfNotForward();
	EmitNetModeIs(Code, M, NetClient);
	// A console that joins a game under way shows no opening title card:
	// the rules that end it run on the host.
	Code.Token(Tok::Let);
	EmitMemberOf(
		Code, [&] { Code.Instance(M.Level); }, TitleCard);
	Code.ByteConst(0);
	const INT HasHUD = Code.JumpIfNotForward();
	Code.Native(GameNative::EqualEqualObjectObject).Instance(HUD).Token(Tok::NoObject).EndParms();
	Code.Token(Tok::Let).Local(H).Byte(Tok::DynamicCast).Object(AjexHUD::GetClassObject());
	Code.Native(GameNative::Spawn).ObjectConst(HUDClass).Token(Tok::Self).EndParms();
	const INT NoHUD = IfLocalSet(Code, H);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, H, PlayerOwner);
	Code.Token(Tok::Self);
	Code.Token(Tok::Let).Instance(HUD).Local(H);
	// The map's in-world icons are moved, shown and hidden by the host's
	// game (the unit AI, the icons' states), which a client does not run:
	// its HUD lists none of them.
	Code.Token(Tok::DynArrayRemove);
	EmitLocalMember(Code, H, M.InWorldIcons);
	Code.Token(Tok::IntZero);
	EmitLocalArrayLength(Code, H, M.InWorldIcons);
	Code.PatchHere(NoHUD);
	Code.PatchHere(HasHUD);
	Code.PatchHere(NotClient);
	FinishGameScript(Code, F);
	return true;
}
