#include "devkit/game/JexAIScript.h"
#include "devkit/game/MindScript.h"
#include "devkit/game/NavigationScript.h"
#include "devkit/game/UnitControllerAIScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/Actor.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"

#include <cctype>
#include <string>
#include <vector>

namespace
{
	// The native functions of the package's classes, as script declares
	// them: the class, then "result Name(parameters)" with "void" for no
	// result and "out", "optional" and "array<...>" as script writes them.
	// The class's natives are bound by their names; the rows of a class
	// follow its native table.
	struct FNativeDeclaration
	{
		const TCHAR* Class;
		const TCHAR* Text;
	};
	const FNativeDeclaration JexAINatives[] = {
		{"FiringControllerBase", "bool FriendlyInTheWayFromLocation(vector FromLocation, out Pawn Friend)"},
		{"FiringControllerBase", "bool DoDeadLock(float Distance)"},
		{"FiringControllerBase", "rotator AdjustAimNew(int Unused, vector FireStart, rotator DefaultAim, out int UnusedOut)"},
		{"FiringControllerBase", "void NativeTick(float DeltaTime)"},
		{"FiringControllerInfantry", "int GetCurrentPosture()"},
		{"FiringControllerInfantry", "bool CanFireWeapon()"},
		{"FiringControllerMG", "void StopWaiting()"},
		{"GrenadeFiringController", "bool CalculateLobVector(vector TargetLocation, out vector LobVelocity, out float FlightTime)"},
		{"Mind", "void StopAssault()"},
		{"Mind", "bool NativeTick(float DeltaTime)"},
		{"Mind", "void NativeGlobalTimer()"},
		{"Mind", "float GetTargetExposure(Pawn Target)"},
		{"Mind", "bool DecideDestBetterCover(bool bFirst, bool bSecond)"},
		{"Mind", "bool DecideDestAnywhere(bool bFirst)"},
		// The target record's struct comes with the target queue; until
		// then the record is declared as an int.
		{"Mind", "void InitTargetInfo(out TargetInfo Info)"},
		{"Mind", "void UpdateFatigue(float DeltaTime)"},
		{"Mind", "void BuildGrenadeExcludeList(out array<NavigationPoint> List, vector Center, float Radius)"},
		{"Mind", "NavigationPoint FindFarthestDestinationFromVector(vector FromLocation, float MaxDistance, bool bNeedClearPath, float MinAwayDot)"},
		{"Mind",
			"bool CanSeeOrSuppressFromPoint(Pawn Target, vector FromPoint, out vector SeePoint, out bool bCanSee, out vector SuppressPoint, "
			"out vector BlockedPoint, optional int Posture)"},
		{"Mind",
			"bool CanSeeOrSuppress(Pawn Target, out vector SeePoint, out bool bCanSee, out vector SuppressPoint, out vector BlockedPoint, "
			"optional int Posture)"},
		{"Mind", "void SetContactedTarget(int Index)"},
		{"Mind", "bool CoverNoLongerValid()"},
		{"Mind", "int FindTargetInQueue(Pawn Target)"},
		{"Mind", "void PrioritizeTargets()"},
		{"Mind",
			"void FindBestDestination(out NavigationPoint Destination, bool bIgnoreCover, bool bRequireLineOfFire, bool bAllowFallBack, "
			"out array<vector> ThreatLocations, Pawn SearchEnemy, bool bUseUnitCache, vector SearchOrigin, float SearchRadius, "
			"out array<NavigationPoint> ExcludeList, out bool bFoundCover, out bool bSecondFlag, out vector DummyThreat)"},
		{"NavigationController", "bool ManeuverToActorWithCover(Actor Goal, vector ThreatLocation, bool bStayInUnitArea, float ExposureWeight)"},
		{"NavigationController", "bool ManeuverToActor(Actor Goal, bool bStayInUnitArea, bool bHint)"},
		{"PathExclusionTracker", "void ClearList()"},
		{"PathExclusionTracker", "void GetList(out array<Object> List)"},
		{"PathExclusionTracker", "void AddToList(Object Excluded)"},
		{"StaticMind", "void NativeTickSM(float DeltaTime)"},
		{"UnitControllerAI", "void StopAssault()"},
		{"UnitControllerAI", "void TickSuppression(float DeltaTime)"},
		{"UnitControllerAI", "void TickNative2(float DeltaTime)"},
		{"UnitControllerAI", "void Timer()"},
		{"UnitControllerAI", "int FormationDirection(NavigationPoint Dest)"},
		{"UnitControllerAI", "void ExpandFormationNavPointCache()"},
		{"UnitControllerAI", "void BuildFormationNavPointCache(int MinPoints)"},
		{"UnitControllerAIInfantry", "void StopAssault()"},
		// The offline build's tank controller and tank unit controller.
		{"TankController", "bool RotateTowardLocation(vector Point)"},
		{"TankController", "bool RotateTowardTarget(Actor Target)"},
		{"TankController", "void TankFinishRotation()"},
		{"TankController", "void TankMoveToward(Actor Target, Actor Unused)"},
		{"TankController", "NavigationPoint TankFindPathToward(Actor Goal, Actor Extra)"},
		{"TankController", "NavigationPoint GetNearestTankFriendlyNavpoint(Actor A)"},
		{"TankController", "NavigationPoint GetBestTankDestination(vector Point, float PreferredDistance)"},
		{"UnitControllerAITank", "NavigationPoint GetAssaultDestination()"},
		// The offline build's tank gun controllers: the natives the sample's
		// guns call (the others are bound by name when a disc's script
		// declares them).
		{"TankGunController", "void AddTarget(Actor A)"},
		{"TankGunController", "void TankGunControllerTimerNative()"},
		{"TankPanzerIVMainGunController", "void TankPanzerIVMainGunTickJob(float DeltaTime)"},
		{"TankShermanMainGunController", "void TankShermanMainGunTickJob(float DeltaTime)"},
		{"TankPanzerIVMainGunController", "void TrackMainGunTarget(float DeltaTime, vector TargetLocation)"},
		{"TankShermanMainGunController", "void TrackMainGunTarget(float DeltaTime, vector TargetLocation, bool bCoaxial)"},
		{"TankPanzerIVBowGunController", "void TankPanzerIVBowGunTickJob(float DeltaTime)"},
		{"TankShermanBowGunController", "void TankShermanBowGunTickJob(float DeltaTime)"},
		// The offline build's launcher soldier's controller.
		{"FiringControllerPanzerfaust", "bool CanFireWeapon()"},
	};

	const FScriptDefault JexAIDefaults[] = {
		// The controllers and the tracker are never drawn.
		{"FiringControllerBase", "bHidden", "True"},
		{"GrenadeFiringController", "bHidden", "True"},
		{"NavigationController", "bHidden", "True"},
		{"PathExclusionTracker", "bHidden", "True"},
		// A tank halts for a target within 3000 in view; a destination
		// rates about 1 at its preferred distance, falling off over 2000
		// beyond it, with 0.5 for a point seen low and 0.25 for one seen
		// only high; a target in cover 5 s is a deadlock.
		{"TankController", "bHidden", "True"},
		{"TankController", "EngageRange", "3000"},
		{"TankController", "DestFalloffDistance", "2000"},
		{"TankController", "DestDistanceWeight", "1"},
		{"TankController", "DestLowSightBonus", "0.5"},
		{"TankController", "DestHighSightBonus", "0.25"},
		{"TankController", "DeadlockTime", "5"},
		// A tank gun sees 60 degrees to each side and all round within 300;
		// it ranks its queue every 2 s, a record staying ranked 10 s alone
		// and 5 s against others; a target within 1.5 times the nearest
		// distance is always scored again; the range is 5000 and the
		// weights favour nearness, exposure and the current target.
		{"TankGunController", "bHidden", "True"},
		{"TankGunController", "CurrentTargetIndex", "-1"},
		{"TankGunController", "ViewCos", "0.5"},
		{"TankGunController", "NearSightRadius", "300"},
		{"TankGunController", "AimDriftTolerance", "500"},
		{"TankGunController", "LoneTargetMemory", "10"},
		{"TankGunController", "SeeEnemyWindow", "5"},
		{"TankGunController", "PoorExposureAging", "0.5"},
		{"TankGunController", "FriendlyConeCos", "0.98"},
		{"TankGunController", "FriendlyNearDistance", "200"},
		{"TankGunController", "FriendlyBeyondDistance", "300"},
		{"TankGunController", "PrioritizeInterval", "2"},
		{"TankGunController", "RecentTimeWindow", "1"},
		{"TankGunController", "ExposureRecheckInterval", "1"},
		{"TankGunController", "ExposureNearFactor", "1.2"},
		{"TankGunController", "RescoreNearFactor", "1.5"},
		{"TankGunController", "MaxTargetRange", "5000"},
		{"TankGunController", "ProximityWeight", "1"},
		{"TankGunController", "LevelWeight", "0.5"},
		{"TankGunController", "WeaponThreatWeight", "0.5"},
		{"TankGunController", "CurrentTargetWeight", "0.5"},
		{"TankGunController", "ExposureToMeWeight", "1"},
		{"TankGunController", "ExposureToTargetWeight", "0.5"},
		{"TankGunController", "EngagedUnitWeight", "0.5"},
		{"TankGunController", "PlayerTargetWeight", "0.5"},
		{"TankGunController", "Level1Decay", "0.05"},
		{"TankGunController", "Level2Decay", "0.05"},
		{"TankGunController", "CoverNearDistance", "100"},
		{"TankGunController", "ReactionDelayMin", "1"},
		{"TankGunController", "ReactionDelayMax", "2"},
		{"TankGunController", "AntiTankThreatWindow", "5"},
		// A tank unit attacks armour from 2500 and anything else from 1500.
		{"UnitControllerAITank", "ArmourAssaultRange", "2500"},
		{"UnitControllerAITank", "InfantryAssaultRange", "1500"},
	};

	// The words of a declaration: names, and the marks ( ) , < >.
	std::vector<std::string> Words(const TCHAR* Text)
	{
		std::vector<std::string> Out;
		for (const TCHAR* P = Text; *P;)
		{
			if (isspace((unsigned char)*P))
				P++;
			else if (isalnum((unsigned char)*P) || *P == '_')
			{
				const TCHAR* Start = P;
				while (isalnum((unsigned char)*P) || *P == '_')
					P++;
				Out.emplace_back(Start, P);
			}
			else
				Out.emplace_back(1, *P++);
		}
		return Out;
	}

	// A script type: its property class, and for objects the class, for
	// structs the struct, for arrays the element's.
	struct FScriptType
	{
		UClass* Kind = nullptr;
		UClass* ObjectClass = nullptr;
		UStruct* Struct = nullptr;
	};

	// The package's own structs ("TargetInfo") are found in it.
	UObject* DeclaringPackage = nullptr;

	bool TypeOf(const std::string& Name, FScriptType& Out)
	{
		UObject* Engine = AActor::GetClassObject()->GetOuter();
		UStruct* Own = DeclaringPackage ? FindObject<UStruct>(DeclaringPackage, Name.c_str()) : nullptr;
		if (Own && Own->GetClass() == UStruct::GetClassObject())
		{
			Out = {UStructProperty::GetClassObject(), nullptr, Own};
			return true;
		}
		const struct
		{
			const char* Name;
			UClass* Kind;
		} Plain[] = {{"int", UIntProperty::GetClassObject()}, {"float", UFloatProperty::GetClassObject()},
			{"bool", UBoolProperty::GetClassObject()}, {"byte", UByteProperty::GetClassObject()}, {"name", UNameProperty::GetClassObject()}};
		for (const auto& P : Plain)
			if (Name == P.Name)
			{
				Out = {P.Kind, nullptr, nullptr};
				return true;
			}
		if (Name == "vector" || Name == "rotator")
		{
			Out = {UStructProperty::GetClassObject(), nullptr, FindObject<UStruct>(Engine, Name == "vector" ? "Vector" : "Rotator")};
			return Out.Struct != nullptr;
		}
		UClass* Class = Name == "Object" ? UObject::GetClassObject() : FindObject<UClass>(Engine, Name.c_str());
		// A game class (the unit of "jexBase") where the engine has none.
		if (!Class)
			Class = FindObject<UClass>(ANY_PACKAGE, Name.c_str());
		Out = {UObjectProperty::GetClassObject(), Class, nullptr};
		return Class != nullptr;
	}

	UProperty* AddTyped(UFunction* F, const FScriptType& Type, const TCHAR* Name, DWORD Flags)
	{
		if (Type.Struct)
			return AddStructProperty(F, Name, Type.Struct, PF_Parm | Flags);
		return AddGameParm(F, Type.Kind, Name, Flags, Type.ObjectClass);
	}
}

bool DeclareGameNative(UClass* Class, const TCHAR* Text)
{
	// A class of the engine's package takes no game package's structs.
	struct FEngineTypes
	{
		UObject* Saved;
		explicit FEngineTypes(UClass* Class) : Saved(DeclaringPackage)
		{
			if (Class->GetOuter() == AActor::GetClassObject()->GetOuter())
				DeclaringPackage = nullptr;
		}
		~FEngineTypes() { DeclaringPackage = Saved; }
	} const EngineTypes(Class);
	const std::vector<std::string> W = Words(Text);
	if (W.size() < 4 || W[2] != "(" || W.back() != ")")
		return false;
	FScriptType Result;
	if (W[0] != "void" && !TypeOf(W[0], Result))
		return false;
	bool Ok = true;
	AddGameNative(Class, W[1].c_str(), [&](UFunction* F) {
		size_t i = 3;
		while (Ok && W[i] != ")")
		{
			DWORD Flags = 0;
			for (; W[i] == "optional" || W[i] == "out"; i++)
				Flags |= W[i] == "out" ? PF_OutParm : PF_OptionalParm;
			if (W[i] == "array" && i + 5 < W.size() && W[i + 1] == "<" && W[i + 3] == ">")
			{
				FScriptType Element;
				Ok = TypeOf(W[i + 2], Element);
				if (!Ok)
					break;
				UArrayProperty* Array = AddArrayProperty(F, W[i + 4].c_str(), Element.Kind, PF_Parm | Flags);
				if (Element.Struct)
					((UStructProperty*)Array->ElementProperty)->StructType = Element.Struct;
				if (Element.ObjectClass)
					((UObjectProperty*)Array->ElementProperty)->ObjectClass = Element.ObjectClass;
				i += 5;
			}
			else
			{
				FScriptType Type;
				Ok = i + 1 < W.size() && TypeOf(W[i], Type);
				if (!Ok)
					break;
				AddTyped(F, Type, W[i + 1].c_str(), Flags);
				i += 2;
			}
			if (W[i] == ",")
				i++;
			else
				Ok = Ok && W[i] == ")";
		}
		if (Ok && Result.Kind)
			AddTyped(F, Result, "ReturnValue", PF_OutParm | PF_ReturnParm);
	});
	return Ok;
}

bool AddJexAIScript(UObject* Package)
{
	DeclaringPackage = Package;
	for (const FNativeDeclaration& D : JexAINatives)
	{
		UClass* Class = FindObject<UClass>(Package, D.Class);
		if (!Class || !DeclareGameNative(Class, D.Text))
		{
			GlobalWarn->Logf("The AI package's native %s.%s does not declare", D.Class, D.Text);
			return false;
		}
	}
	// The soldiers' moves come before the mind's script, whose "SetEnemy"
	// calls into them.
	return ApplyScriptDefaults(Package, JexAIDefaults, (INT)(sizeof(JexAIDefaults) / sizeof(JexAIDefaults[0]))) && AddNavigationScript(Package) &&
		AddMindScript(Package) && AddUnitControllerAIScript(Package);
}
