/*
 * Builds script classes at run time by emitting their bytecode, then places the tank map's crew
 * with them and ties the actors together. PlaceCrossingCrew drives the work: it makes a class,
 * places an actor of it, and sets the pointers between controller, pawn, unit and cover node. The
 * goal and the cover node are found by name in the package, so they have to be placed before it
 * runs. The classes and functions follow one order: make, add members or code, then finish.
 * AddSampleShermanClaimEvents works on a class its caller hands in, and its events lead by name
 * into functions such as the cover controller's CoverPointStolen.
 */
#include "devkit/game/SampleCrossingAI.h"
#include "devkit/script/ScriptNumbers.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleCrossingGuns.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/NavigationPoints.h"
#include "game/ai/sight/JexAIController.h"
#include "game/pawns/InfantrySides.h"
#include "game/squads/Unit.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/UnitControllerAITank.h"

namespace
{

	// The struct is looked up in the package that holds the Actor class, and the result is null
	// when it isn't there.
	UStruct* VectorStruct() { return FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector"); }

	// class SampleShermanController extends TankShermanController; and
	// class SamplePanzerController extends TankPanzerIVController;
	UClass* AddSampleTankControllerClass(UObject* Package, const TCHAR* Name, UClass* Model)
	{
		UClass* Class = MakeScriptClass(Package, Name, Model);
		// The event has to go in between MakeScriptClass and FinishScriptClass, as the members of
		// the other classes here do.
		AddSampleJoinControllers(Class);
		FinishScriptClass(Class);
		return Class;
	}

	// class SampleCoverController extends jexAIController;
	// event CoverPointStolen(NavigationPoint Point)
	// {
	//     Warn("CoverPointStolen");
	//     Pawn.SetLocation(Pawn.Location + SampleCoverStepAside);
	// }
	UClass* AddSampleCoverControllerClass(UObject* Package)
	{
		// Both members are looked up before the class is made, so a missing one returns null
		// without leaving a half-built class in Package.
		UProperty* Pawn = FindScriptMember(AController::GetClassObject(), "Pawn");
		UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
		if (!Pawn || !Location)
			return nullptr;
		UClass* Class = MakeScriptClass(Package, "SampleCoverController", AjexAIController::GetClassObject());
		AddSampleJoinControllers(Class);
		// The name has to stay the one ControllerCoverPointStolen calls, since that call finds its
		// function by name.
		UFunction* F = MakeFunction(Class, "CoverPointStolen", FF_Event);
		AddGameParm(F, ObjectKind(), "Point", 0, ANavigationPoint::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(WarnNative).StringConst("CoverPointStolen").EndParms();
		// A context expression names the object first and the member call after it. BeginMember
		// takes the size of the call's result, here a bool, and EndMember closes what it opened.
		Code.Token(Tok::Context).Instance(Pawn);
		const INT Call = Code.BeginMember(BoolResultBytes);
		// Calls are emitted in prefix order: SetLocation opens, then the addition with its two
		// operands. The first EndParms closes the addition and the second closes SetLocation. A
		// pawn at Y 1660 ends up at Y 1860.
		Code.Native(GameNative::SetLocation).Native(GameNative::AddVectorVector);
		EmitMemberOf(
			Code, [&] { Code.Instance(Pawn); }, Location);
		Code.VectorConst(SampleCoverStepAside.X, SampleCoverStepAside.Y, SampleCoverStepAside.Z).EndParms().EndParms();
		Code.EndMember(Call);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}

	// class SampleCrossingSoldier extends InfantryUSA;
	// var bool bHeardTank;
	// var vector StepAside;
	// event Approaching(vector Direction, Pawn Tank)
	// {
	//     if (!bHeardTank) { Warn("Approaching"); bHeardTank = true; }
	// }
	// event Timer() { SetLocation(Location + StepAside); }
	UClass* AddSampleCrossingSoldierClass(UObject* Package)
	{
		// A missing member, struct or native base class ends the build here, before anything is
		// added to Package.
		UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
		UStruct* Vector = VectorStruct();
		if (!Location || !Vector || !AInfantryUSA::PrivateStaticClass)
			return nullptr;
		UClass* Class = MakeScriptClass(Package, "SampleCrossingSoldier", AInfantryUSA::GetClassObject());
		UProperty* Heard = AddScriptProperty(Class, BoolKind(), "bHeardTank");
		UProperty* StepAside = AddStructProperty(Class, "StepAside", Vector);
		{
			UFunction* F = MakeFunction(Class, "Approaching", FF_Event);
			// PF_Parm makes this a parameter; without the flag it would be a local. Parameters are
			// laid out in the order they are added, so Direction has to come before Tank.
			AddStructProperty(F, "Direction", Vector, PF_Parm);
			AddGameParm(F, ObjectKind(), "Tank", 0, APawn::GetClassObject());
			LinkFunction(F);
			FScriptAssembler Code;
			// The jump is emitted before its condition, with its target left open until PatchHere.
			// The first call finds bHeardTank false, warns and sets it; a second call finds it
			// true and jumps to the end.
			const INT Heard0 = Code.JumpIfNotForward();
			Code.Native(GameNative::NotBool).BoolInstance(Heard).EndParms();
			Code.Native(WarnNative).StringConst("Approaching").EndParms();
			// Script bools are bits that share a word, so they need LetBool and BoolInstance
			// instead of the plain assignment.
			Code.Token(Tok::LetBool).BoolInstance(Heard).Token(Tok::True);
			Code.PatchHere(Heard0);
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "Timer", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			// StepAside is zero unless set on the placed actor, and a zero step leaves the soldier
			// where he stands.
			Code.Native(GameNative::SetLocation).Native(GameNative::AddVectorVector).Instance(Location).Instance(StepAside).EndParms().EndParms();
			FinishGameScript(Code, F);
		}
		FinishScriptClass(Class);
		return Class;
	}

	// A pawn's location is the centre of its collision cylinder, so it is raised by its half
	// height plus 1 to start clear of the floor. Ground at 10 and a height of 44 give Z 55. The Z
	// of At is ignored.
	FVector OnGround(const FVector& At, FLOAT Height, FLOAT (*GroundAt)(FLOAT X)) { return FVector(At.X, At.Y, GroundAt(At.X) + Height + 1.f); }

	APawn* PlaceSoldier(UClass* Class, UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& At, FLOAT (*GroundAt)(FLOAT X))
	{
		// The height comes from the class defaults because it is needed before the actor exists;
		// 44 stands in when there are none.
		const APawn* Defaults = (const APawn*)Class->GetDefaultObject();
		auto* Soldier = (APawn*)PlaceMapActor(Class, Package, Level, Info, Name, OnGround(At, Defaults ? Defaults->CollisionHeight : 44.f, GroundAt));
		Soldier->PawnTeam = 1;
		Soldier->Health = 100;
		Soldier->SetZone(0, 1);
		return Soldier;
	}
}

void AddSampleJoinControllers(UClass* Class)
{
	// The event's body is this one native call; it doesn't go on to a parent's PostBeginPlay.
	UFunction* F = MakeFunction(Class, "PostBeginPlay", FF_Event);
	LinkFunction(F);
	FScriptAssembler Code;
	Code.Native(GameNative::AddController).EndParms();
	FinishGameScript(Code, F);
}

bool AddSampleShermanClaimEvents(UClass* Sherman)
{
	// Called by name: the game pawn's function stays its package's own.
	if (!FindObject<UFunction>(AjexPawn::GetClassObject(), "UnClaimNavPoint"))
		return false;
	// event PawnUnClaimNavPoint(jexPawn P) { P.UnClaimNavPoint(); }
	{
		UFunction* F = MakeFunction(Sherman, "PawnUnClaimNavPoint", FF_Event);
		UProperty* P = AddGameParm(F, ObjectKind(), "P", 0, AjexPawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		// IfLocalSet opens a test that skips the call when P is None, and PatchHere below gives
		// the skip its target.
		const INT None = IfLocalSet(Code, P);
		Code.Token(Tok::Context).Local(P);
		// The size is 0 because UnClaimNavPoint's result isn't used, unlike the bool result of
		// SetLocation above.
		const INT Call = Code.BeginMember(0);
		Code.VirtualCall("UnClaimNavPoint").EndParms();
		Code.EndMember(Call);
		Code.PatchHere(None);
		FinishGameScript(Code, F);
	}
	// event ControllerCoverPointStolen(Controller C, NavigationPoint Point)
	// { C.CoverPointStolen(Point); }
	{
		UFunction* F = MakeFunction(Sherman, "ControllerCoverPointStolen", FF_Event);
		UProperty* C = AddGameParm(F, ObjectKind(), "C", 0, AController::GetClassObject());
		UProperty* Point = AddGameParm(F, ObjectKind(), "Point", 0, ANavigationPoint::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		const INT None = IfLocalSet(Code, C);
		Code.Token(Tok::Context).Local(C);
		const INT Call = Code.BeginMember(0);
		// The name is resolved on C's own class at run time, so a SampleCoverController runs the
		// body made in AddSampleCoverControllerClass although C is declared as a plain Controller.
		Code.VirtualCall("CoverPointStolen").Local(Point).EndParms();
		Code.EndMember(Call);
		Code.PatchHere(None);
		FinishGameScript(Code, F);
	}
	return true;
}

void PlaceCrossingCrew(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Sherman, ATank* Panzer, FLOAT (*GroundAt)(FLOAT X))
{
	// Without the tank controller class or its TankMoveToward function nothing at all is placed,
	// and both tanks stay without a controller from here.
	if (!ATankController::PrivateStaticClass || !FindObject<UFunction>(ATankController::GetClassObject(), "TankMoveToward"))
		return;
	// Null when the map has no such node; the driver's goal and the unit's destination then both
	// stay null.
	auto* Goal = FindObject<AActor>(Package, "PathNodeGoal");
	UClass* DriverClass = AddSampleTankControllerClass(Package, "SampleShermanController", ATankShermanController::GetClassObject());
	auto* Driver = (ATankController*)PlaceMapActor(DriverClass, Package, Level, Info, "ShermanController0", Sherman->Location);
	Driver->Rotation = Sherman->Rotation;
	// The link is kept on both sides: the controller holds the tank as Pawn and as Tank, and the
	// tank holds its Controller. Changing one means changing the others.
	Driver->Pawn = Sherman;
	Driver->Tank = Sherman;
	Sherman->Controller = Driver;
	Driver->DriveGoal = Goal;
	Driver->FaceTarget = Panzer;
	Driver->EngageRange = SampleShermanEngageRange;
	// A plain assignment, so these three flags replace whatever the class defaults had set.
	Driver->TankFlags = ATankController::bMoving | ATankController::bCheckBlockers | ATankController::bFaceTarget;
	Driver->SetZone(0, 1);
	Sherman->PawnTeam = 1;
	Sherman->LookAheadDistance = SampleShermanLookAhead;
	// The range is compared squared: 800 gives 640000. From the start at (400, 1500) the cover
	// node at (1300, 1660) is 900 and 160 away, 835600 squared, so it is out of range until the
	// tank passes about X 516. The cosine 0.7 is a half angle of about 45 degrees.
	Sherman->ClaimRangeSq = SampleShermanClaimRangeSq;
	Sherman->ClaimConeCos = SampleShermanClaimConeCos;

	// The Sherman's own unit.
	auto* Unit = (AUnit*)PlaceMapActor(AUnit::GetClassObject(), Package, Level, Info, "UnitSherman0", Sherman->Location);
	Unit->SetZone(0, 1);
	auto* UnitDriver = (AUnitController*)PlaceMapActor(AUnitControllerAITank::GetClassObject(), Package, Level, Info, "UnitCtrlSherman0", Unit->Location);
	UnitDriver->SetZone(0, 1);
	UnitDriver->Unit = Unit;
	Unit->UnitController = UnitDriver;
	Unit->Destination = Goal;
	// The Sherman goes into the next free slot and the count grows with it. The starting count of
	// 1 matches because this is the one member added to a newly placed unit.
	Unit->Members[Unit->MemberCount++] = Sherman;
	Unit->StartingMemberCount = 1;
	Unit->Leader = Sherman;
	Sherman->Unit = Unit;

	// The friend on the route and the soldier at the cover node.
	UClass* Soldiers = AddSampleCrossingSoldierClass(Package);
	UClass* CoverClass = AddSampleCoverControllerClass(Package);
	// The Sherman's driver and unit stay placed on this return; the soldiers, the Panzer's
	// controller and the guns are left out.
	if (!Soldiers || !CoverClass)
		return;
	UProperty* StepAside = FindScriptMember(Soldiers, "StepAside");
	APawn* Friend = PlaceSoldier(Soldiers, Package, Level, Info, "Friend0", SampleFriendAt, GroundAt);
	// A full turn is 65536, so 32768 faces him along -X, toward the Sherman coming from X 400.
	Friend->Rotation = FRotator(0, 32768, 0);
	Friend->TimerInterval = SampleFriendStandsSeconds;
	// StepAside exists only in the script class, so there is no C++ field for it and it is written
	// at the property's offset from the start of the actor. His timer then takes him from Y 1500
	// to Y 1720.
	if (StepAside)
		*(FVector*)((BYTE*)Friend + StepAside->Offset) = SampleFriendStepAside;
	auto* Node = FindObject<ANavigationPoint>(Package, "CoverNodeC0");
	// Only X and Y of the node count, since PlaceSoldier works out the height from the ground
	// again.
	auto* Cover = (AjexPawn*)PlaceSoldier(Soldiers, Package, Level, Info, "Cover0", Node ? Node->Location : SampleCoverNodeAt, GroundAt);
	auto* Guard = (AController*)PlaceMapActor(CoverClass, Package, Level, Info, "CoverController0", Cover->Location);
	Guard->SetZone(0, 1);
	Guard->Pawn = Cover;
	Cover->Controller = Guard;
	if (Node)
	{
		// The claim is held on both sides, the node naming its pawn and the pawn its node, so that
		// either can be reached from the other.
		Node->ClaimedBy = Cover;
		Cover->ClaimedNavPoint = Node;
	}

	// The parked Panzer's controller, which only watches for its guns. Its
	// enemy is the Sherman: the hull turns toward it when a gun asks for a
	// turn (the main gun facing it, the bow gun pinned at its limit).
	UClass* PanzerDriverClass = AddSampleTankControllerClass(Package, "SamplePanzerController", ATankPanzerIVController::GetClassObject());
	auto* PanzerDriver = (ATankController*)PlaceMapActor(PanzerDriverClass, Package, Level, Info, "PanzerController0", Panzer->Location);
	PanzerDriver->Rotation = Panzer->Rotation;
	PanzerDriver->Pawn = Panzer;
	PanzerDriver->Tank = Panzer;
	PanzerDriver->Enemy = Sherman;
	Panzer->Controller = PanzerDriver;
	PanzerDriver->SetZone(0, 1);
	// The guns come last because they are handed both controllers and the friend, which have to
	// exist by then.
	PlaceCrossingGuns(Package, Level, Info, Sherman, Panzer, Driver, PanzerDriver, Friend);
}
