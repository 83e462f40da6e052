#include "devkit/script/EngineScriptPackage.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/containers/CString.h"
#include "core/object/ObjectFlags.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "devkit/script/PlayerInputScript.h"
#include "devkit/script/PlayerMoveScript.h"
#include "devkit/script/CameraEffectScript.h"
#include "devkit/script/ControllerFireScript.h"
#include "devkit/script/PawnDeathScript.h"
#include "devkit/script/SaveGameScript.h"
#include "devkit/script/WeaponScript.h"
#include "devkit/script/SceneManagerScript.h"
#include "devkit/script/PlayerKeyBytesScript.h"
#include "devkit/script/GameReplicationScript.h"
#include "devkit/script/TriggerScript.h"
#include "engine/matinee/SceneManager.h"
#include "devkit/script/ScriptBuilder.h"
#include "devkit/script/ScriptPartWriter.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/LevelRecords.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/audio/Cue.h"
#include "engine/audio/Sound.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/GameInfos.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/pawn/AnimPawn.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PlayerInput.h"

#include <utility>
#include <vector>

namespace
{
	constexpr INT NATIVE_LessFloatFloat = 176;
	// A player start with a pawn nearer than this is taken (two soldiers'
	// collision radii and some room).
	constexpr FLOAT TakenStartRoom = 72.f;

	UObject* EnginePackage() { return AActor::GetClassObject()->GetOuter(); }

	UProperty* AddParmOf(UFunction* F, UClass* Kind, const TCHAR* Name, DWORD Flags = 0, UClass* ObjectClass = nullptr)
	{
		UProperty* P = AddScriptProperty(F, Kind, Name, PF_Parm | Flags);
		if (ObjectClass)
			((UObjectProperty*)P)->ObjectClass = ObjectClass;
		return P;
	}

	// Object.Member as an expression or a variable to assign.
	void MemberOf(FScriptAssembler& Code, UProperty* LocalObject, UProperty* M)
	{
		Code.Token(Tok::Context).Local(LocalObject);
		const INT Hole = Code.BeginMember((BYTE)M->ElementBytes);
		Code.Instance(M);
		Code.EndMember(Hole);
	}

	// The body of "AddInteraction".
	bool AddInteractionScript(UClass* Master, UFunction* DynamicLoad)
	{
		UClass* InteractionClass = UInteraction::GetClassObject();
		UProperty* Shared = FindScriptMember(Master, "SharedInteractions");
		UProperty* OwnerMaster = FindScriptMember(InteractionClass, "OwnerMaster");
		UProperty* OwnerViewport = FindScriptMember(InteractionClass, "OwnerViewport");
		if (!Shared || !OwnerMaster || !OwnerViewport)
			return false;
		// The viewport's own list, once the engine's viewport class
		// declares it.
		UClass* Viewport = FindObject<UClass>(EnginePackage(), "Viewport");
		UProperty* ViewportList = Viewport ? FindScriptMember(Viewport, "ViewportInteractions") : nullptr;

		UClass* Str = UStrProperty::GetClassObject();
		UClass* Object = UObjectProperty::GetClassObject();
		UClass* Int = UIntProperty::GetClassObject();
		UFunction* F = MakeFunction(Master, "AddInteraction", FF_Event);
		UProperty* ClassName = AddParmOf(F, Str, "ClassName");
		UProperty* Player = AddParmOf(F, Object, "Player", PF_OptionalParm, UObject::GetClassObject());
		AddParmOf(F, Object, "ReturnValue", PF_OutParm | PF_ReturnParm, InteractionClass);
		UProperty* NewClass = AddScriptProperty(F, Object, "NewInteractionClass");
		((UObjectProperty*)NewClass)->ObjectClass = UClass::GetClassObject();
		UProperty* Made = AddScriptProperty(F, Object, "NewInteraction");
		((UObjectProperty*)Made)->ObjectClass = InteractionClass;
		UProperty* Count = AddScriptProperty(F, Int, "Count");
		UProperty* ViewportLocal = AddScriptProperty(F, Object, "PlayerViewport");
		((UObjectProperty*)ViewportLocal)->ObjectClass = Viewport ? Viewport : UObject::GetClassObject();
		LinkFunction(F);

		FScriptAssembler Code;
		// NewInteractionClass = class<Interaction>(DynamicLoadObject(ClassName, class'Class', true));
		Code.Token(Tok::Let).Local(NewClass).Token(Tok::MetaCast).Object(InteractionClass);
		Code.FinalCall(DynamicLoad).Local(ClassName).ObjectConst(UClass::GetClassObject()).Token(Tok::True).EndParms();
		// if (NewInteractionClass == None) return None;
		INT Skip = Code.JumpIfNotForward();
		Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Local(NewClass);
		// NewInteraction = new NewInteractionClass;
		Code.Token(Tok::Let).Local(Made).Token(Tok::New).Token(Tok::NoObject).StringConst("").Token(Tok::IntZero).Local(NewClass);
		INT NothingMade = Code.JumpIfNotForward();
		Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Local(Made);
		// NewInteraction.OwnerMaster = self;
		Code.Token(Tok::Let);
		MemberOf(Code, Made, OwnerMaster);
		Code.Token(Tok::Self);
		// if (Player != None) { the player's own list } else { the shared list }
		INT NoPlayer = Code.JumpIfNotForward();
		Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Local(Player);
		Code.Token(Tok::Let);
		MemberOf(Code, Made, OwnerViewport);
		Code.Local(Player);
		if (ViewportList)
		{
			// PlayerViewport = Viewport(Player);
			Code.Token(Tok::Let).Local(ViewportLocal).Token(Tok::DynamicCast).Object(Viewport).Local(Player);
			INT NotViewport = Code.JumpIfNotForward();
			Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Local(ViewportLocal);
			// Count = PlayerViewport.ViewportInteractions.Length;
			Code.Token(Tok::Let).Local(Count).Token(Tok::Context).Local(ViewportLocal);
			INT Hole = Code.BeginMember(4);
			Code.Token(Tok::DynArrayLength).Instance(ViewportList);
			Code.EndMember(Hole);
			// PlayerViewport.ViewportInteractions[Count] = NewInteraction;
			Code.Token(Tok::Let).Token(Tok::Context).Local(ViewportLocal);
			Hole = Code.BeginMember((BYTE)((UArrayProperty*)ViewportList)->ElementProperty->ElementBytes);
			Code.Token(Tok::DynArrayElement).Local(Count).Instance(ViewportList);
			Code.EndMember(Hole);
			Code.Local(Made);
			Code.PatchHere(NotViewport);
		}
		INT Listed = Code.JumpForward();
		Code.PatchHere(NoPlayer);
		// SharedInteractions[SharedInteractions.Length] = NewInteraction;
		Code.Token(Tok::Let).Token(Tok::DynArrayElement).Token(Tok::DynArrayLength).Instance(Shared).Instance(Shared).Local(Made);
		Code.PatchHere(Listed);
		// NewInteraction.Initialized();
		Code.Token(Tok::Context).Local(Made);
		INT Call = Code.BeginMember(0);
		Code.VirtualCall("Initialized").EndParms();
		Code.EndMember(Call);
		Code.PatchHere(NothingMade);
		Code.Return().Local(Made);
		Code.PatchHere(Skip);
		Code.Return().Token(Tok::NoObject);
		Code.Byte(EndOfScript);
		Code.InstallInto(F);
		return true;
	}

	bool GameInfoScript(UClass* Game)
	{
		UClass* Str = UStrProperty::GetClassObject();
		UClass* Controller = APlayerController::GetClassObject();
		{
			UFunction* F = MakeFunction(Game, "InitGame", FF_Event);
			AddParmOf(F, Str, "Options");
			AddParmOf(F, Str, "Error", PF_OutParm);
			LinkFunction(F);
			FScriptAssembler Code;
			FinishFunction(Code, F);
		}
		{
			// A network player's admission: the sample game lets every
			// player in (no Error, no FailCode).
			UFunction* F = MakeFunction(Game, "PreLogin", FF_Event);
			AddParmOf(F, Str, "Options");
			AddParmOf(F, Str, "Address");
			AddParmOf(F, Str, "Error", PF_OutParm);
			AddParmOf(F, Str, "FailCode", PF_OutParm);
			LinkFunction(F);
			FScriptAssembler Code;
			FinishFunction(Code, F);
		}
		if (!AddControllerLogin(Game, Controller))
			return false;
		return AddPlayerPawnLogin(Game, APawn::GetClassObject());
	}

	// The objects of a function, importable by other packages.
	void MakeImportable(UFunction* F)
	{
		F->Flags |= OF_Importable;
		for (UField* Field = F->FirstChild; Field; Field = Field->Next)
			Field->Flags |= OF_Importable;
	}
}

namespace
{
	// The actor's sound natives that script calls by name: "LoadSound"
	// (string SoundName) returning Cue.
	void AddActorSoundScript(UClass* Actor)
	{
		if (FindObject<UFunction>(Actor, "LoadSound"))
			return;
		UFunction* F = MakeFunction(Actor, "LoadSound", FF_Native);
		AddParmOf(F, UStrProperty::GetClassObject(), "SoundName");
		AddParmOf(F, UObjectProperty::GetClassObject(), "ReturnValue", PF_OutParm | PF_ReturnParm, UCue::GetClassObject());
		LinkFunction(F);
	}

	// native function AnimBlendParams(int Stage, optional float BlendAlpha, optional float InTime,
	//     optional float OutTime, optional name BoneName, optional bool bGlobalPose);
	// Other packages' script calls it.
	void AddActorAnimScript(UClass* Actor)
	{
		if (FindObject<UFunction>(Actor, "AnimBlendParams"))
			return;
		UFunction* F = MakeFunction(Actor, "AnimBlendParams", FF_Native);
		F->SetFlags(OF_Importable);
		AddParmOf(F, UIntProperty::GetClassObject(), "Stage");
		for (const TCHAR* Name : {"BlendAlpha", "InTime", "OutTime"})
			AddParmOf(F, UFloatProperty::GetClassObject(), Name, PF_OptionalParm);
		AddParmOf(F, UNameProperty::GetClassObject(), "BoneName", PF_OptionalParm);
		AddParmOf(F, UBoolProperty::GetClassObject(), "bGlobalPose", PF_OptionalParm);
		LinkFunction(F);
	}

	// native function Coords GetBoneCoords(name BoneName);
	// native function Coords GetTagCoords(name Tag);
	// The world frame of a bone or a tag of the actor's skeletal mesh.
	// Other packages' script calls them.
	void AddActorFrameScript(UClass* Actor)
	{
		UStruct* Coords = AddScriptPartStruct(EnginePackage(), "Coords");
		for (auto [Name, Parm] : {std::pair{"GetBoneCoords", "BoneName"}, std::pair{"GetTagCoords", "Tag"}})
		{
			if (FindObject<UFunction>(Actor, Name))
				continue;
			UFunction* F = MakeFunction(Actor, Name, FF_Native);
			F->SetFlags(OF_Importable);
			AddParmOf(F, UNameProperty::GetClassObject(), Parm);
			AddStructProperty(F, "ReturnValue", Coords, PF_Parm | PF_OutParm | PF_ReturnParm);
			LinkFunction(F);
		}
	}

	// A native event of Class whose code hands the parameters block on to
	// the native when native code sends the event: AddParms declares the
	// parameters in order and answers them.
	template<class FAddParms> void AddNativeEventScript(UClass* Class, const TCHAR* Name, FAddParms&& AddParms)
	{
		if (FindObject<UFunction>(Class, Name))
			return;
		UFunction* F = MakeFunction(Class, Name, FF_Native | FF_Event);
		const std::vector<UProperty*> Parms = AddParms(F);
		LinkFunction(F);
		FScriptAssembler Code;
		for (UProperty* P : Parms)
			Code.Local(P);
		Code.EndParms();
		FinishFunction(Code, F);
	}

	// The player controller's native event "ClientTravel" (URL, TravelType,
	// bItems), which the mission list sends to start a mission.
	void AddClientTravelScript(UClass* PC)
	{
		AddNativeEventScript(PC, "ClientTravel", [](UFunction* F) {
			return std::vector<UProperty*>{AddParmOf(F, UStrProperty::GetClassObject(), "URL"),
				AddParmOf(F, UByteProperty::GetClassObject(), "TravelType"), AddParmOf(F, UBoolProperty::GetClassObject(), "bItems")};
		});
	}

	// The player controller's native event "ClientHearSound" (Maker, Slot,
	// Id, Sound, SoundLocation, Parameters, bAttenuate, bLipSync,
	// SequenceNumber).
	void AddClientHearSoundScript(UClass* PC, UObject* StructOuter)
	{
		UStruct* Vector = FindObject<UStruct>(StructOuter, "Vector");
		if (!Vector)
			return;
		AddNativeEventScript(PC, "ClientHearSound", [Vector](UFunction* F) {
			return std::vector<UProperty*>{
				AddParmOf(F, UObjectProperty::GetClassObject(), "Maker", 0, AActor::GetClassObject()),
				AddParmOf(F, UByteProperty::GetClassObject(), "Slot"),
				AddParmOf(F, UIntProperty::GetClassObject(), "Id"),
				AddParmOf(F, UObjectProperty::GetClassObject(), "S", 0, USound::GetClassObject()),
				AddStructProperty(F, "SoundLocation", Vector, PF_Parm),
				AddStructProperty(F, "Parameters", Vector, PF_Parm),
				AddParmOf(F, UBoolProperty::GetClassObject(), "bAttenuate"),
				AddParmOf(F, UBoolProperty::GetClassObject(), "bLipSync"),
				AddParmOf(F, UIntProperty::GetClassObject(), "SequenceNumber"),
			};
		});
	}
}

bool AddControllerLogin(UClass* Game, UClass* Controller)
{
	UClass* Str = UStrProperty::GetClassObject();
	UClass* Object = UObjectProperty::GetClassObject();
	// A new player controller at the level's first player start (at
	// the origin when the level has none).
	UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
	if (!Location)
		return false;
	UFunction* F = MakeFunction(Game, "Login", FF_Event);
	AddParmOf(F, Str, "Portal");
	AddParmOf(F, Str, "Options");
	AddParmOf(F, Str, "Error", PF_OutParm);
	AddParmOf(F, Object, "ReturnValue", PF_OutParm | PF_ReturnParm, Controller);
	UProperty* StartSpot = AddScriptProperty(F, Object, "StartSpot");
	((UObjectProperty*)StartSpot)->ObjectClass = APlayerStart::GetClassObject();
	LinkFunction(F);
	FScriptAssembler Code;
	// foreach AllActors(class'PlayerStart', StartSpot) break;
	Code.ForEach([&] { Code.Native(NATIVE_AllActors).ObjectConst(APlayerStart::GetClassObject()).Local(StartSpot).EndParms(); },
		[&] { Code.BreakForEach(); });
	// if (StartSpot != None) return Spawn(class'PlayerController',,, StartSpot.Location);
	const INT NoStart = Code.JumpIfNotForward();
	Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Local(StartSpot);
	Code.Return().Native(NATIVE_Spawn).ObjectConst(Controller).Token(Tok::Nothing).Token(Tok::Nothing);
	MemberOf(Code, StartSpot, Location);
	Code.EndParms();
	// return Spawn(class'PlayerController');
	Code.PatchHere(NoStart);
	Code.Return().Native(NATIVE_Spawn).ObjectConst(Controller).EndParms();
	Code.Byte(EndOfScript);
	Code.InstallInto(F);
	return true;
}

bool AddPlayerPawnLogin(UClass* Game, UClass* PawnClass, UFunction* AfterPossess)
{
	UClass* Object = UObjectProperty::GetClassObject();
	UClass* Controller = APlayerController::GetClassObject();
	UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
	UProperty* Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
	UProperty* Team = FindScriptMember(APawn::GetClassObject(), "PawnTeam");
	if (!Location || !Rotation || !Team || !PawnClass)
		return false;
	UFunction* F = MakeFunction(Game, "PostLogin", FF_Event);
	UProperty* NewPlayer = AddParmOf(F, Object, "NewPlayer", 0, Controller);
	UProperty* StartSpot = AddScriptProperty(F, Object, "StartSpot");
	((UObjectProperty*)StartSpot)->ObjectClass = APlayerStart::GetClassObject();
	UProperty* NewPawn = AddScriptProperty(F, Object, "NewPawn");
	((UObjectProperty*)NewPawn)->ObjectClass = APawn::GetClassObject();
	UProperty* Spot = AddScriptProperty(F, Object, "Spot");
	((UObjectProperty*)Spot)->ObjectClass = APlayerStart::GetClassObject();
	UProperty* Other = AddScriptProperty(F, Object, "Other");
	((UObjectProperty*)Other)->ObjectClass = APawn::GetClassObject();
	UProperty* Taken = AddScriptProperty(F, UBoolProperty::GetClassObject(), "bTaken");
	LinkFunction(F);
	FScriptAssembler Code;
	// if (NewPlayer == None) return;
	const INT HasPlayer = Code.JumpIfNotForward();
	Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Local(NewPlayer);
	// The first player start that no pawn stands on (a joining player's
	// pawn spawned on another's could not walk out of it), else the
	// level's first:
	// foreach AllActors(class'PlayerStart', Spot)
	// {
	//     if (StartSpot == None) StartSpot = Spot;
	//     bTaken = false;
	//     foreach AllActors(class'Pawn', Other)
	//         if (VSize(Other.Location - Spot.Location) < TakenRoom) { bTaken = true; break; }
	//     if (!bTaken) { StartSpot = Spot; break; }
	// }
	Code.ForEach([&] { Code.Native(NATIVE_AllActors).ObjectConst(APlayerStart::GetClassObject()).Local(Spot).EndParms(); },
		[&] {
			const INT HasFirst = Code.JumpIfNotForward();
			Code.Native(NATIVE_NotBool).Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Local(StartSpot).EndParms();
			Code.Token(Tok::Let).Local(StartSpot).Local(Spot);
			Code.PatchHere(HasFirst);
			Code.Token(Tok::LetBool).BoolLocal(Taken).Token(Tok::False);
			Code.ForEach([&] { Code.Native(NATIVE_AllActors).ObjectConst(APawn::GetClassObject()).Local(Other).EndParms(); },
				[&] {
					const INT Far = Code.JumpIfNotForward();
					Code.Native(NATIVE_LessFloatFloat).Native(NATIVE_VSize).Native(NATIVE_SubtractVectorVector);
					MemberOf(Code, Other, Location);
					MemberOf(Code, Spot, Location);
					Code.EndParms().EndParms();
					Code.FloatConst(TakenStartRoom).EndParms();
					Code.Token(Tok::LetBool).BoolLocal(Taken).Token(Tok::True);
					Code.BreakForEach();
					Code.PatchHere(Far);
				});
			const INT IsTaken = Code.JumpIfNotForward();
			Code.Native(NATIVE_NotBool).BoolLocal(Taken).EndParms();
			Code.Token(Tok::Let).Local(StartSpot).Local(Spot);
			Code.BreakForEach();
			Code.PatchHere(IsTaken);
		});
	// if (StartSpot != None)
	const INT NoStart = Code.JumpIfNotForward();
	Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Local(StartSpot);
	// NewPawn = Spawn(class'Pawn',,, StartSpot.Location, StartSpot.Rotation);
	Code.Token(Tok::Let).Local(NewPawn).Native(NATIVE_Spawn).ObjectConst(PawnClass).Token(Tok::Nothing).Token(Tok::Nothing);
	MemberOf(Code, StartSpot, Location);
	MemberOf(Code, StartSpot, Rotation);
	Code.EndParms();
	// if (NewPawn != None) { NewPawn.PawnTeam = 1; NewPlayer.Possess(NewPawn); }
	const INT NoPawn = Code.JumpIfNotForward();
	Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Local(NewPawn);
	Code.Token(Tok::Let);
	MemberOf(Code, NewPawn, Team);
	Code.ByteConst(1);
	Code.Token(Tok::Context).Local(NewPlayer);
	const INT Call = Code.BeginMember(0);
	Code.VirtualCall("Possess").Local(NewPawn).EndParms();
	Code.EndMember(Call);
	if (AfterPossess)
		Code.FinalCall(AfterPossess).Local(NewPawn).EndParms();
	Code.PatchHere(NoPawn);
	Code.PatchHere(NoStart);
	// The game's HUD for the player, where the rules give one:
	// GivePlayerHUD(NewPlayer);
	if (FindObject<UFunction>(Game, "GivePlayerHUD"))
		Code.VirtualCall("GivePlayerHUD").Local(NewPlayer).EndParms();
	// The game's links of its player controller, where the rules make
	// them: LinkPlayerController(NewPlayer);
	if (FindObject<UFunction>(Game, "LinkPlayerController"))
		Code.VirtualCall("LinkPlayerController").Local(NewPlayer).EndParms();
	Code.PatchHere(HasPlayer);
	FinishFunction(Code, F);
	return true;
}

namespace
{
	// The particle emitter's natives that script calls by name: "Trigger",
	// "SuspendSpawning" and "UnSuspendSpawning", none with parameters.
	// Other packages' script calls them.
	void AddParticleEmitterScript(UClass* Emitter)
	{
		for (const TCHAR* Name : {"Trigger", "SuspendSpawning", "UnSuspendSpawning"})
		{
			if (FindObject<UFunction>(Emitter, Name))
				continue;
			UFunction* F = MakeFunction(Emitter, Name, FF_Native);
			F->SetFlags(OF_Importable);
			LinkFunction(F);
		}
	}

	// native function AOpenMenu(int MenuCode): the in-game pages by the
	// mission kind and the code. The game's script calls it.
	void AddPlayerMenuScript(UClass* PC)
	{
		if (FindObject<UFunction>(PC, "AOpenMenu"))
			return;
		UFunction* F = MakeFunction(PC, "AOpenMenu", FF_Native);
		F->SetFlags(OF_Importable);
		AddParmOf(F, UIntProperty::GetClassObject(), "MenuCode");
		LinkFunction(F);
	}

	// native function string ConsoleCommand(string Command): a command run
	// as the player typed it. The game's script calls it.
	void AddPlayerConsoleScript(UClass* PC)
	{
		if (FindObject<UFunction>(PC, "ConsoleCommand"))
			return;
		UClass* Str = UStrProperty::GetClassObject();
		UFunction* F = MakeFunction(PC, "ConsoleCommand", FF_Native);
		F->SetFlags(OF_Importable);
		AddParmOf(F, Str, "Command");
		AddParmOf(F, Str, "ReturnValue", PF_OutParm | PF_ReturnParm);
		LinkFunction(F);
	}

	// native final function SetLookAtPoint(vector Point, optional bool
	// bEyes, optional bool bHead): the animated pawn's look at a point
	// (both channels when left out). Other packages' script calls it.
	void AddAnimPawnLookScript(UClass* AnimPawn)
	{
		UStruct* Vector = FindObject<UStruct>(EnginePackage(), "Vector");
		if (!Vector || FindObject<UFunction>(AnimPawn, "SetLookAtPoint"))
			return;
		UFunction* F = MakeFunction(AnimPawn, "SetLookAtPoint", FF_Native);
		F->SetFlags(OF_Importable);
		AddStructProperty(F, "Point", Vector, PF_Parm);
		for (const TCHAR* Name : {"bEyes", "bHead"})
			AddParmOf(F, UBoolProperty::GetClassObject(), Name, PF_OptionalParm);
		LinkFunction(F);
	}
}

bool AddEngineScriptParts()
{
	UObject* Engine = EnginePackage();
	bool Ok = true;
	for (INT i = 0; i < EngineClassCount; i++)
		Ok = AddScriptPart(EngineClassAccessors[i](), Engine) && Ok;
	AddActorSoundScript(AActor::GetClassObject());
	AddActorAnimScript(AActor::GetClassObject());
	AddActorFrameScript(AActor::GetClassObject());
	AddParticleEmitterScript(UParticleEmitter::GetClassObject());
	AddAnimPawnLookScript(AAnimPawn::GetClassObject());
	AddClientHearSoundScript(APlayerController::GetClassObject(), Engine);
	AddClientTravelScript(APlayerController::GetClassObject());
	AddPlayerMenuScript(APlayerController::GetClassObject());
	AddPlayerConsoleScript(APlayerController::GetClassObject());
	Ok = AddPlayerMoveScript(APlayerController::GetClassObject(), ASavedMove::GetClassObject(), Engine) && Ok;
	Ok = AddPlayerInputScript(APlayerController::GetClassObject(), UPlayerInput::GetClassObject()) && Ok;
	Ok = AddCameraEffectScript(APlayerController::GetClassObject()) && Ok;
	Ok = AddPawnDeathScript(APawn::GetClassObject(), AGameInfo::GetClassObject()) && Ok;
	AddControllerFireScript(AController::GetClassObject());
	Ok = AddWeaponScript(AWeapon::GetClassObject(), AWeaponFire::GetClassObject()) && Ok;
	Ok = AddTriggerScript() && Ok;
	Ok = AddPlayerKeyBytesScript(APlayerController::GetClassObject()) && Ok;
	Ok = AddGameReplicationScript(AGameReplicationInfo::GetClassObject()) && Ok;
	MarkProbeEvents(Engine);
	return AddEngineScriptDefaults() && Ok;
}

bool AddCoreScript()
{
	UClass* Object = UObject::GetClassObject();
	if (FindObject<UFunction>(Object, "DynamicLoadObject"))
		return true;
	UFunction* F = MakeFunction(Object, "DynamicLoadObject", FF_Native);
	AddParmOf(F, UStrProperty::GetClassObject(), "ObjectName");
	AddParmOf(F, UObjectProperty::GetClassObject(), "ObjectClass", 0, UClass::GetClassObject());
	AddParmOf(F, UBoolProperty::GetClassObject(), "MayFail", PF_OptionalParm);
	AddParmOf(F, UObjectProperty::GetClassObject(), "ReturnValue", PF_OutParm | PF_ReturnParm, Object);
	LinkFunction(F);
	F->Bind();
	MakeImportable(F);
	return F->NativeEntry != nullptr;
}

bool AddBootScript()
{
	UFunction* DynamicLoad = FindObject<UFunction>(UObject::GetClassObject(), "DynamicLoadObject");
	UClass* Master = UInteractionMaster::GetClassObject();
	UClass* Game = AGameInfo::GetClassObject();
	if (!DynamicLoad || !AddInteractionScript(Master, DynamicLoad) || !GameInfoScript(Game) ||
		!AddPlayerStartScript(APlayerController::GetClassObject(), UPlayerInput::GetClassObject(), DynamicLoad) ||
		!AddSceneManagerScript(ASceneManager::GetClassObject(), ALevelInfo::GetClassObject()) ||
		!AddSaveGameScript(ALevelInfo::GetClassObject(), APlayerController::GetClassObject(), UManifest::GetClassObject(), EnginePackage()))
		return false;
	MarkProbeEvents(EnginePackage());
	FPlainTestArchive Plain;
	Master->Link(Plain, 1);
	Game->Link(Plain, 1);
	return !Plain.IsError;
}

bool WriteEngineScriptPackages(const TCHAR* CoreFile, const TCHAR* EngineFile)
{
	if (!AddEngineScriptParts() || !AddCoreScript() || !AddBootScript())
		return false;
	return SaveCoreObjectPackage(CoreFile) && SaveScriptPackage(EnginePackage(), EngineFile);
}
