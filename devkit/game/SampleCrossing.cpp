#include "devkit/game/SampleCrossing.h"
#include "core/object/ObjectFlags.h"
#include "devkit/bsp/MapWriter.h"
#include "devkit/game/SampleCrossingBazooka.h"
#include "devkit/game/SampleCrossingAI.h"
#include "devkit/game/SampleCrossingGuns.h"
#include "devkit/game/SampleCrossingSoldiers.h"
#include "devkit/game/SampleCrossingPak36.h"
#include "devkit/game/SampleCrossingMission.h"
#include "devkit/game/SampleCrossingScript.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SightScript.h"
#include "devkit/level/MapActors.h"
#include "devkit/level/PathBuilder.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/mesh/StaticMeshBuilder.h"
#include "devkit/render/TerrainBuilder.h"
#include "devkit/render/TextureBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/SpriteEmitter.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/render/TexModifiers.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "game/pawns/JexPawnList.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankCommander.h"

#include <cmath>
#include <iterator>
#include <tuple>

const TCHAR SampleCrossingName[] = "M02_CROSSING";
const TCHAR SampleCrossingFile[] = "M02_CROSSING.jexmap";

namespace
{
	// The room: 2560 square, 1536 high.
	constexpr FVector CrossingMin(0.f, 0.f, 0.f);
	constexpr FVector CrossingMax(2560.f, 2560.f, 1536.f);
	// The terrain: 64 x 64 heights 38 apart centred in the room, from
	// CrossingGroundLow at its first column to CrossingGroundHigh at its last.
	constexpr INT CrossingTerrainSize = 64;
	constexpr FVector CrossingTerrainAt(1280.f, 1280.f, 0.f);
	constexpr FVector CrossingTerrainScale(38.f, 38.f, 64.f);
	constexpr FLOAT CrossingGroundLow = 16.f;
	constexpr FLOAT CrossingGroundHigh = 112.f;

	// Tanks walk: the engine runs their physics step each tick.
	constexpr BYTE PhysWalking = 1;

	// The Sherman's members naming its two wheel actors (track 0, track 1).
	constexpr const TCHAR* SampleShermanTrackMembers[2] = {"LeftTrack", "RightTrack"};

	constexpr FLOAT CrossingNodeRadius = 40.f;
	constexpr FLOAT CrossingNodeHeight = 44.f;
	enum ECrossingPoint
	{
		CP_PlayerStart,
		// A path node for tanks (bTankFriendly).
		CP_TankNode,
		// A plain path node: the soldiers' cover beside the route, and the
		// triggered script's path.
		CP_CoverNode,
	};
	struct FCrossingPoint
	{
		const TCHAR* Name;
		FLOAT X, Y;
		ECrossingPoint Kind;
	};
	// The Sherman's route runs along y 1500 from C5 ahead of it through C6
	// and C2 to the goal; the cover node lies beside it.
	constexpr FCrossingPoint CrossingPoints[] = {
		{"PlayerStart0", 300.f, 1000.f, CP_PlayerStart},
		{"PathNodeC0", 700.f, 800.f, CP_TankNode},
		{"PathNodeC1", 1200.f, 700.f, CP_TankNode},
		{"PathNodeC2", 1500.f, 1500.f, CP_TankNode},
		{"PathNodeC3", 900.f, 1900.f, CP_TankNode},
		{"PathNodeC5", 600.f, 1500.f, CP_TankNode},
		{"PathNodeC6", 1000.f, 1500.f, CP_TankNode},
		{"PathNodeGoal", SampleCrossingGoalAt.X, SampleCrossingGoalAt.Y, CP_TankNode},
		{"CoverNodeC0", SampleCoverNodeAt.X, SampleCoverNodeAt.Y, CP_CoverNode},
	};

	// The ground's height above the floor at world X (the terrain rises
	// along +X only).
	FLOAT CrossingGroundAt(FLOAT X)
	{
		const FLOAT Half = CrossingTerrainScale.X * (FLOAT)(CrossingTerrainSize - 1) * 0.5f;
		FLOAT T = (X - (CrossingTerrainAt.X - Half)) / (2.f * Half);
		T = T < 0.f ? 0.f : (T > 1.f ? 1.f : T);
		return CrossingGroundLow + (CrossingGroundHigh - CrossingGroundLow) * T;
	}

	void PlaceCrossingTerrain(UObject* Package, ULevel* Level, ALevelInfo* Info)
	{
		auto* Zone = (AZoneInfo*)PlaceMapActor(AZoneInfo::GetClassObject(), Package, Level, Info, "ZoneInfoC", FVector(1280.f, 1280.f, 768.f));
		Zone->ZoneFlags |= AZoneInfo::bTerrainZone;
		Zone->KillHeight = -10000.f;
		Zone->AmbientHue = 24;
		Zone->AmbientSaturation = 32;
		Zone->AmbientBrightness = 200;
		Level->Model->ZoneTable[1].ZoneInfoActor = Zone;
		Zone->SetZone(0, 1);
		UTexture* Heightmap = BuildG16Heightmap(Package, "CrossingHeight", CrossingTerrainSize, CrossingTerrainSize, [](INT x, INT) {
			const FLOAT H = CrossingGroundLow + (CrossingGroundHigh - CrossingGroundLow) * (FLOAT)x / (FLOAT)(CrossingTerrainSize - 1);
			return 32767 + (INT)(H * 256.f / CrossingTerrainScale.Z);
		});
		UTexture* Ground = BuildP8Texture(
			Package, "CrossingGround", 32, 32, [](INT x, INT y) { return (BYTE)(((x / 4) ^ (y / 4)) & 7); },
			[](INT i) { return 0xFF000000u | (DWORD)(90 + i * 6) << 16 | (DWORD)(80 + i * 5) << 8 | (DWORD)(50 + i * 3); });
		UTexture* Alpha = BuildByteTexture(Package, "CrossingGroundAlpha", TF_AL8, 32, 32, [](INT, INT) { return (BYTE)255; });
		const FTerrainLayerSpec Layer{Ground, Alpha, 16.f, 16.f};
		ATerrainInfo* Terrain = PlaceTerrain(Package, Level, Info, "TerrainInfo0", CrossingTerrainAt, CrossingTerrainScale, Heightmap, &Layer, 1);
		if (Terrain->Region.Zone == Zone)
			Zone->Terrains.AddItem(Terrain);
	}

	ANavigationPoint* PlaceCrossingPoint(UObject* Package, ULevel* Level, ALevelInfo* Info, const FCrossingPoint& P)
	{
		UClass* Class = P.Kind == CP_PlayerStart ? APlayerStart::GetClassObject() : APathNode::GetClassObject();
		auto* Point = (ANavigationPoint*)UObject::ConstructObject(Class, Package, FName(P.Name, FNAME_Add), OF_Importable);
		Point->OwningLevel = Level;
		Point->Level = Info;
		Point->Location = FVector(P.X, P.Y, CrossingGroundAt(P.X) + CrossingNodeHeight + 1.f);
		Point->CollisionRadius = CrossingNodeRadius;
		Point->CollisionHeight = CrossingNodeHeight;
		Point->Base = Info;
		if (P.Kind == CP_TankNode)
			Point->NavFlags |= ANavigationPoint::bTankFriendly;
		Level->Actors.AddItem(Point);
		Point->SetZone(0, 1);
		return Point;
	}

	void PlaceCrossingPoints(UObject* Package, ULevel* Level, ALevelInfo* Info)
	{
		for (const FCrossingPoint& P : CrossingPoints)
			PlaceCrossingPoint(Package, Level, Info, P);
		// The triggered script's path (devkit/game/SampleCrossingScript.h):
		// plain nodes, which the tank's own route search passes over.
		for (int i = 0; i < SampleCrossingPathNodes; i++)
		{
			const FCrossingPoint P{SampleCrossingPathNodeName(i), SampleCrossingPathAt[i].X, SampleCrossingPathAt[i].Y, CP_CoverNode};
			PlaceCrossingPoint(Package, Level, Info, P)->Tag = FName(SampleCrossingPathTag(i), FNAME_Add);
		}
		LinkNavigationList(Level, Info);
		BuildLevelPaths(Level, Info);
	}

	// class SampleSherman extends TankSherman;
	// var Actor LeftTrack, RightTrack;
	// event PostBeginPlay()
	// {
	//     (the level's see-and-suppress cache made: devkit/game/SightScript.h)
	//     CheckAddToWheels(LeftTrack, true);
	//     CheckAddToWheels(RightTrack, false);
	//     (its two gun controllers spawned, devkit/game/SampleCrossingGuns.h)
	// }
	// event Tick(float DeltaTime)
	// {
	//     TankTickJob(DeltaTime);
	//     ApproachVector = Velocity;
	// }
	// (and the claims' two events, SampleCrossingAI.h)
	UClass* AddSampleShermanClass(UObject* Package)
	{
		UProperty* Velocity = FindScriptMember(AActor::GetClassObject(), "Velocity");
		UProperty* Approach = FindScriptMember(AjexVehicle::GetClassObject(), "ApproachVector");
		UFunction* TickJob = FindObject<UFunction>(ATank::GetClassObject(), "TankTickJob");
		UFunction* AddToWheels = FindObject<UFunction>(ATank::GetClassObject(), "CheckAddToWheels");
		if (!Velocity || !Approach || !TickJob || !AddToWheels)
			return nullptr;
		UClass* Class = MakeScriptClass(Package, "SampleSherman", ATankSherman::GetClassObject());
		UProperty* Tracks[2] = {};
		for (INT Track = 0; Track < 2; Track++)
		{
			Tracks[Track] = AddScriptProperty(Class, ObjectKind(), SampleShermanTrackMembers[Track]);
			((UObjectProperty*)Tracks[Track])->ObjectClass = AActor::GetClassObject();
		}
		UFunction* Begin = MakeFunction(Class, "PostBeginPlay", FF_Event);
		UProperty* SightCache = AddSightCacheLocal(Begin);
		LinkFunction(Begin);
		FScriptAssembler Register;
		// The plain game info makes no sight cache; the guns' tick jobs see
		// through one.
		if (!EmitMakeLevelSightCache(Register, SightCache))
			return nullptr;
		for (INT Track = 0; Track < 2; Track++)
			Register.FinalCall(AddToWheels).Instance(Tracks[Track]).Token(Track == 0 ? Tok::True : Tok::False).EndParms();
		if (!EmitSampleTankGunSpawns(Package, Class, Register))
			return nullptr;
		FinishGameScript(Register, Begin);
		UFunction* F = MakeFunction(Class, "Tick", FF_Event);
		UProperty* DeltaTime = AddGameParm(F, FloatKind(), "DeltaTime");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.FinalCall(TickJob).Local(DeltaTime).EndParms();
		Code.Token(Tok::Let).Instance(Approach).Instance(Velocity);
		FinishGameScript(Code, F);
		if (!AddSampleShermanClaimEvents(Class))
			return nullptr;
		FinishScriptClass(Class);
		return Class;
	}

	// class SampleShermanCommander extends TankCommanderPawn;
	// var bool bHatchClosed;   (true: the hatch is shut from the start)
	// event Tick(float DeltaTime) { bClearToFire = bHatchClosed; }
	// The tank's main gun fires only while he is clear to, or dead.
	UClass* AddSampleCommanderClass(UObject* Package)
	{
		auto* ClearToFire = Cast<UBoolProperty>(FindScriptMember(ATankCommanderPawn::GetClassObject(), "bClearToFire"));
		if (!ClearToFire)
			return ATankCommanderPawn::GetClassObject();
		UClass* Class = MakeScriptClass(Package, "SampleShermanCommander", ATankCommanderPawn::GetClassObject());
		auto* Closed = (UBoolProperty*)AddScriptProperty(Class, BoolKind(), "bHatchClosed");
		UFunction* F = MakeFunction(Class, "Tick", FF_Event);
		AddGameParm(F, FloatKind(), "DeltaTime");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::LetBool).BoolInstance(ClearToFire).BoolInstance(Closed);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		*(DWORD*)((BYTE*)Class->Defaults + Closed->Offset) |= Closed->ValueBit;
		return Class;
	}

	// class SampleTankDust extends Emitter; the moving tank's dust, which
	// it spawns behind it while it drives: one sprite emitter of a few
	// brown puffs that rise, spread and fade, spawned once (nothing
	// recycled), the actor gone when they have played out.
	UClass* AddSampleTankDustClass(UObject* Package)
	{
		if (!FindScriptMember(AEmitter::GetClassObject(), "Emitters") || !FindScriptMember(AEmitter::GetClassObject(), "bAutoDestroy"))
			return nullptr;
		UClass* Class = MakeScriptClass(Package, "SampleTankDust", AEmitter::GetClassObject());
		FinishScriptClass(Class);
		UTexture* Puff = BuildP8Texture(
			Package, "SampleTankDustPuff", 16, 16,
			[](INT X, INT Y) {
				const FLOAT DX = (FLOAT)X - 7.5f, DY = (FLOAT)Y - 7.5f;
				const FLOAT Fall = 1.f - sqrtf(DX * DX + DY * DY) / 8.f;
				return (BYTE)(Fall > 0.f ? (INT)(Fall * 200.f) : 0);
			},
			[](INT i) { return ((DWORD)i << 24) | 0x9C8660u; });
		auto* Puffs = (USpriteEmitter*)UObject::ConstructObject(USpriteEmitter::GetClassObject(), Package, FName("SampleTankDustPuffs", FNAME_Add), OF_Importable);
		Puffs->MaxParticles = 6;
		// Twelve a second until all six are out, then none.
		Puffs->InitialSpawnRate = 12.f;
		Puffs->SpawnRate = 0.f;
		Puffs->LifetimeRange = {1.2f, 1.6f};
		Puffs->StartLocationRange = {{-100.f, -80.f}, {-60.f, 60.f}, {-50.f, -40.f}};
		Puffs->StartVelocityRange = {{-20.f, 20.f}, {-20.f, 20.f}, {15.f, 30.f}};
		Puffs->StartSizeRange = {{18.f, 26.f}, {18.f, 26.f}, {18.f, 26.f}};
		Puffs->EmitterFlags |= UParticleEmitter::bFadeOut;
		Puffs->FadeOutStart = 0.5f;
		Puffs->Opacity = 1.f;
		Puffs->ColorMultiplierRange = {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}};
		Puffs->CollisionSpawnEmitter = Puffs->LocationSourceEmitter = Puffs->VelocitySourceEmitter = -1;
		Puffs->CoordinateSystem = 1;
		Puffs->FacingMode = SF_Camera;
		Puffs->DrawStyle = 1;
		Puffs->Texture = Puff;
		auto* Defaults = (AEmitter*)Class->Defaults;
		Defaults->Emitters.AddItem(Puffs);
		Defaults->EmitterActorFlags |= AEmitter::bAutoDestroy;
		return Class;
	}

	// The tanks' skeleton: the hull, the turret on it, the main gun on the
	// turret and the bow gun (its bones chained as the skeleton builder
	// chains them).
	constexpr INT TankBoneCount = 5;
	constexpr const TCHAR* TankBones[TankBoneCount] = {"Hull", "Turret", "Gun", "BowGun", "Coax"};
	// Each bone's parent and its joint in the parent's frame: the turret
	// on the deck, the main gun at the turret's front, the bow gun low at
	// the hull's front right, the coaxial gun's muzzle beside the main gun.
	struct FTankJoint
	{
		INT Parent;
		FVector At;
	};
	constexpr FTankJoint TankJoints[TankBoneCount] = {
		{0, FVector(0.f, 0.f, 0.f)},
		{0, FVector(0.f, 0.f, 20.f)},
		{1, FVector(50.f, 0.f, 20.f)},
		{0, FVector(110.f, 25.f, 5.f)},
		{1, FVector(70.f, 14.f, 20.f)},
	};
	// The Sherman's turret takes its yaw in the pitch slot and its gun the
	// pitch in the yaw slot: its turret's frame is turned a quarter about
	// the hull's length (its Y axis down, its Z axis to the left), and the
	// turret's children sit in that frame.
	constexpr FLOAT QuarterTurnHalfSin = 0.70710678f;
	constexpr FVector ShermanGunAt(50.f, -20.f, 0.f);
	constexpr FVector ShermanCoaxAt(70.f, -20.f, 14.f);
	// The muzzles' tags: the main gun's barrel and the bow gun's end this
	// far ahead of their bones (along their X axes, in both models).
	constexpr FLOAT GunBarrelLength = 100.f;
	constexpr FLOAT BowGunBarrelLength = 25.f;

	// A tank's skeletal hull: a box of one painted texture on each bone (the
	// hull about the tank's centre, the turret on its deck, the gun ahead
	// of the turret, the bow gun low at the hull's front right) and the tag
	// "Eye" on the turret.
	USkeletalMesh* BuildTankMesh(UObject* Package, const TCHAR* Name, DWORD Colour, bool bTurretYawInPitch)
	{
		USkeletalMesh* Skeleton = BuildSkeletalMesh(Package, *(FString(Name) + "Skeleton"), TankBoneCount, 1, 8);
		if (!Skeleton)
			return nullptr;
		NameSkeletonBones(Skeleton, nullptr, TankBones, TankBoneCount);
		for (INT i = 0; i < TankBoneCount; i++)
		{
			Skeleton->SkeletonBones[i].ParentIndex = TankJoints[i].Parent;
			Skeleton->SkeletonBones[i].Joint.Position = TankJoints[i].At;
		}
		if (bTurretYawInPitch)
		{
			Skeleton->SkeletonBones[1].Joint.Orientation = FQuat(QuarterTurnHalfSin, 0.f, 0.f, QuarterTurnHalfSin);
			Skeleton->SkeletonBones[2].Joint.Position = ShermanGunAt;
			Skeleton->SkeletonBones[4].Joint.Position = ShermanCoaxAt;
		}
		const FBoneBox Boxes[] = {
			{0, FVector(-110.f, -65.f, -40.f), FVector(110.f, 65.f, 20.f)},
			{1, FVector(-40.f, -40.f, 20.f), FVector(50.f, 40.f, 60.f)},
			{2, FVector(50.f, -6.f, 34.f), FVector(150.f, 6.f, 46.f)},
			{3, FVector(110.f, 22.f, 2.f), FVector(135.f, 28.f, 8.f)},
			{4, FVector(50.f, 12.f, 38.f), FVector(70.f, 16.f, 42.f)},
		};
		UExtendedSkeletalMesh* Mesh = BuildBoneBoxesMesh(Package, Name, Skeleton, Boxes, (INT)std::size(Boxes));
		if (!Mesh)
			return nullptr;
		Mesh->AttachAliases.AddItem(FName("Eye", FNAME_Add));
		Mesh->AttachBoneNames.AddItem(FName(TankBones[1], FNAME_Add));
		// In the turret's frame (the Sherman's turned a quarter).
		const FVector Eye = SampleTankEyeAt - TankJoints[1].At;
		Mesh->AttachCoords.AddItem(FCoords(bTurretYawInPitch ? FVector(Eye.X, -Eye.Z, Eye.Y) : Eye));
		// The muzzles, each in its bone's frame.
		for (auto [Tag, Bone, Length] : {std::tuple{SampleGunMuzzleTag, 2, GunBarrelLength}, std::tuple{SampleBowGunMuzzleTag, 3, BowGunBarrelLength}})
		{
			Mesh->AttachAliases.AddItem(FName(Tag, FNAME_Add));
			Mesh->AttachBoneNames.AddItem(FName(TankBones[Bone], FNAME_Add));
			Mesh->AttachCoords.AddItem(FCoords(FVector(Length, 0.f, 0.f)));
		}
		Mesh->MaterialList.AddItem((UMaterial*)BuildP8Texture(
			Package, *(FString(Name) + "Paint"), 16, 16, [](INT x, INT y) { return (BYTE)((x == 0 || y == 0) ? 1 : 0); },
			[Colour](INT i) { return i ? 0xFF202018u : Colour; }));
		return Mesh;
	}

	// A tank of Class at At facing Yaw: drawn as its mesh, colliding as a
	// cylinder, with the sample tanks' drive, raising Dust as it moves.
	ATank* PlaceTank(UClass* Class, UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& At, INT Yaw,
		USkeletalMesh* Mesh, UClass* Dust)
	{
		auto* T = (ATank*)PlaceMapActor(Class, Package, Level, Info, Name, At);
		T->Rotation = FRotator(0, Yaw, 0);
		T->Mesh = Mesh;
		T->StaticMesh = nullptr;
		T->DrawType = 2;
		T->ActorFlags4 |= AActor::bUseCylinderCollision;
		T->CollisionRadius = 100.f;
		T->CollisionHeight = 60.f;
		T->Physics = PhysWalking;
		T->Health = SampleTankHealth;
		SetSampleTankDrive(T);
		T->MovingEffectClass = Dust;
		T->EyeBoneName = FName("Eye", FNAME_Add);
		T->BowGunBoneName = FName(TankBones[3], FNAME_Add);
		T->BowGunMuzzleTag = FName(SampleBowGunMuzzleTag, FNAME_Add);
		T->SetZone(0, 1);
		return T;
	}

	// Each track: a wheel actor riding on the tank beside its hull, drawn
	// as a wheel box skinned with a variable texture rotator (the wheels'
	// spin) and a tread box skinned with a variable panner (the tread's
	// run) over one wheel texture. The tank takes both from the actor's
	// skins when its script hands it the actor (CheckAddToWheels).
	void PlaceTankTracks(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* T, AActor* Tracks[2])
	{
		const FString Name(T->GetName());
		UTexture* Wheel = BuildP8Texture(
			Package, *(Name + "WheelTexture"), 16, 16, [](INT x, INT y) { return (BYTE)((x == 7 || y == 7) ? 1 : 0); },
			[](INT i) { return i ? 0xFF101010u : 0xFF505040u; });
		for (INT Track = 0; Track < 2; Track++)
		{
			auto* Rotator = (UVariableTexRotator*)UObject::ConstructObject(UVariableTexRotator::GetClassObject(), Package,
				FName(*FString::Printf("%sWheelSpin%d", *Name, Track), FNAME_Add), OF_Importable);
			Rotator->Material = Wheel;
			Rotator->UCenter = Rotator->VCenter = 8.f;
			auto* Panner = (UVariableTexPanner*)UObject::ConstructObject(UVariableTexPanner::GetClassObject(), Package,
				FName(*FString::Printf("%sTread%d", *Name, Track), FNAME_Add), OF_Importable);
			Panner->Material = Wheel;
			// Along the hull's side (left track at -Y), below its deck.
			const FLOAT Side = Track == 0 ? -1.f : 1.f;
			FStaticMeshBuilder Mesh;
			Mesh.AddBox(FVector(-90.f, -4.f, -25.f), FVector(90.f, 4.f, 25.f), 0);
			Mesh.AddBox(FVector(-110.f, -8.f, -30.f), FVector(110.f, 8.f, -25.f), 1);
			AActor* A = PlaceMapActor(AActor::GetClassObject(), Package, Level, Info, *FString::Printf("%sTrack%d", *Name, Track),
				T->Location + FVector(0.f, Side * 69.f, -70.f));
			A->StaticMesh = Mesh.Build(Package, *FString::Printf("%sTrackMesh%d", *Name, Track), {Wheel, Wheel});
			A->DrawType = 8;
			A->Rotation = T->Rotation;
			A->ActorFlags3 |= AActor::bMovable;
			A->ActorFlags4 &= ~(AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bCollideWorld);
			A->Skins.AddItem(Rotator);
			A->Skins.AddItem(Panner);
			A->Base = T;
			A->RelativeLocation = A->Location - T->Location;
			T->Attached.AddItem(A);
			A->SetZone(0, 1);
			Tracks[Track] = A;
		}
	}

	void PlaceCrossingTanks(UObject* Package, ULevel* Level, ALevelInfo* Info)
	{
		UClass* Sherman = AddSampleShermanClass(Package);
		if (!Sherman || !AjexPawnList::PrivateStaticClass)
			return;
		auto* List = (AjexPawnList*)PlaceMapActor(AjexPawnList::GetClassObject(), Package, Level, Info, "PawnList0", FVector(0.f, 0.f, 0.f));
		Info->PawnList = List;
		List->AmericanClass = ATank::GetClassObject();
		List->SetZone(0, 1);
		UClass* Dust = AddSampleTankDustClass(Package);
		ATank* Ours = PlaceTank(Sherman, Package, Level, Info, "Sherman0", SampleShermanAt, SampleShermanYaw, BuildTankMesh(Package, "ShermanMesh", 0xFF4A5A30u, true), Dust);
		Ours->Health = SampleShermanHealth;
		Ours->MaxSpeed = SampleShermanMaxSpeed;
		AActor* Tracks[2] = {};
		PlaceTankTracks(Package, Level, Info, Ours, Tracks);
		for (INT Track = 0; Track < 2; Track++)
			if (auto* Member = Cast<UObjectProperty>(FindScriptMember(Sherman, SampleShermanTrackMembers[Track])))
				*(AActor**)((BYTE*)Ours + Member->Offset) = Tracks[Track];
		UClass* Panzer = AddSamplePanzerClass(Package);
		ATank* Parked = PlaceTank(Panzer ? Panzer : ATankPanzerIV::GetClassObject(), Package, Level, Info, "PanzerIV0", SamplePanzerAt, SamplePanzerYaw,
			BuildTankMesh(Package, "PanzerMesh", 0xFF606058u, false), Dust);
		// Parked: its script runs no wheel job, and nothing hands it its
		// tracks.
		PlaceTankTracks(Package, Level, Info, Parked, Tracks);
		// The commander stands in the hatch, carried with the hull; his
		// script clears the gun to fire while the hatch is shut.
		auto* Commander = (APawn*)PlaceMapActor(
			AddSampleCommanderClass(Package), Package, Level, Info, "Commander0", SampleShermanAt + FVector(0.f, 0.f, 60.f + 40.f));
		Commander->Rotation = Ours->Rotation;
		Commander->CollisionRadius = 12.f;
		Commander->CollisionHeight = 40.f;
		Commander->ActorFlags4 &= ~(AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bCollideWorld);
		Commander->Physics = 0;
		Commander->Health = 100;
		Commander->Base = Ours;
		Commander->RelativeLocation = Commander->Location - Ours->Location;
		Ours->Attached.AddItem(Commander);
		Ours->CommanderPawn = Commander;
		Commander->SetZone(0, 1);
		PlaceCrossingCrew(Package, Level, Info, Ours, Parked, &CrossingGroundAt);
		PlaceSampleCrossingPak36(Package, Level, Info, Ours, &CrossingGroundAt);
		PlaceSampleCrossingSoldiers(Package, Level, Info, Commander, Ours, &CrossingGroundAt);
		PlaceSampleCrossingBazooka(Package, Level, Info, &CrossingGroundAt);
		PlaceSampleCrossingScript(Package, Level, Info, Ours, Parked);
		PlaceSampleCrossingMission(Package, Level, Info, Parked);
	}
}

void SetSampleTankDrive(ATank* T)
{
	constexpr FLOAT Along[4] = {90.f, 30.f, -30.f, -90.f};
	for (INT i = 0; i < 8; i++)
	{
		// Records alternate by track: even ones the left track's.
		const FVector Offset(Along[i / 2], (i & 1) ? 55.f : -55.f, -60.f);
		const INT W = T->Wheels.Add();
		T->Wheels[W] = FTankWheel{20.f, T->Location + Offset, FRotator(0, 0, 0), Offset};
	}
	T->TrackWheelCount[0] = T->TrackWheelCount[1] = 4;
	T->MaxSpeed = 150.f;
	T->DriveAcceleration = 600.f;
	T->TurnRate = 8000.f;
	T->TreadPanRateDivisor = 50.f;
	T->FootprintHalfLength = 110.f;
	T->FootprintHalfWidth = 65.f;
}

ULevel* BuildSampleCrossingLevel(UObject* Package)
{
	ULevel* Level = MakeRoomsLevel(Package, {MakeBoxRoom(CrossingMin, CrossingMax, 1)});
	auto* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Package, FName("LevelInfo0", FNAME_Add), OF_Importable);
	Info->ActorFlags2 |= AActor::bWorldGeometry;
	Info->OwningLevel = Level;
	Info->Level = Info;
	Info->AmbientHue = 24;
	Info->AmbientSaturation = 32;
	Info->AmbientBrightness = 200;
	Level->Actors.AddItem(Info);
	Level->SwitchActorCollision(1, 0);
	if (APhysicsVolume* Volume = Info->GetDefaultPhysicsVolume())
		Volume->Gravity = FVector(0.f, 0.f, -950.f);
	PlaceCrossingPoints(Package, Level, Info);
	PlaceMapLight(Package, Level, Info, "Light0", FVector(1280.f, 1280.f, 1400.f), 32);
	BuildLeafLightLists(Level);
	PlaceCrossingTerrain(Package, Level, Info);
	PlaceCrossingTanks(Package, Level, Info);
	KeepMapActorsOnClients(Level);
	Level->SwitchActorCollision(0, 0);
	return Level;
}

bool WriteSampleCrossingMap(const TCHAR* Filename)
{
	UPackage* Package = UObject::CreatePackage(nullptr, SampleCrossingName);
	BuildSampleCrossingLevel(Package);
	return UObject::SavePackage(Package, nullptr, OF_Importable, Filename);
}
