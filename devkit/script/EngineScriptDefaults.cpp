#include "devkit/script/EngineScriptDefaults.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/Actor.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
	// Roles: 0 none, 1 dumb proxy, 3 autonomous proxy, 4 authority.
	// Physics: 0 none, 6 projectile, 8 moving brush.
	const FScriptDefault EngineDefaults[] = {
		// Every actor: the authority here, a dumb proxy elsewhere; drawn at
		// its size; a light cylinder that blocks traces once it collides.
		{"Actor", "Role", "4"},
		{"Actor", "RemoteRole", "1"},
		{"Actor", "DrawScale", "1.0"},
		{"Actor", "DrawScale3D", "(X=1.0,Y=1.0,Z=1.0)"},
		{"Actor", "CollisionRadius", "22.0"},
		{"Actor", "CollisionHeight", "22.0"},
		{"Actor", "Mass", "100.0"},
		{"Actor", "NetPriority", "1.0"},
		// A server brings a changed actor up to date at most this often a
		// second.
		{"Actor", "NetUpdateRate", "100.0"},
		{"Actor", "bMovable", "True"},
		// Lighting channel 0, dynamic lights accepted.
		{"Actor", "LightingFlags", "65537"},
		{"Actor", "bReplicateMovement", "True"},
		{"Actor", "bBlockRayTraces", "True"},
		{"Actor", "bBlockExtentTraces", "True"},
		// A play that gives no volume plays at full volume.
		{"Actor", "DefaultPlayVolume", "1.0"},
		// Own sound broadcasts at their full volume.
		{"Actor", "SoundVolumeScale", "1.0"},
		// Zones kill what falls far below the world.
		{"ZoneInfo", "KillHeight", "-10000.0"},
		// The level's clock runs at real time.
		{"LevelInfo", "TimeDilation", "1.0"},
		// The canvas starts each frame drawing its tiles plainly (style 0
		// would draw none): the HUD's in-world icons are drawn before any
		// layer sets a style.
		{"Canvas", "DrawStyle", "1"},
		// A weapon's render style is the plain one: the crosshair gives the
		// canvas back the weapon's style when it is drawn, and the HUD's
		// later tiles (the ammunition panel's digits) draw in it.
		{"Weapon", "Style", "1"},
		// Lights are drawn with the colours they give.
		{"LevelInfo", "Brightness", "1.0"},
		// Team 2's squads keep the threat radii their classes give.
		{"LevelInfo", "Team2ThreatRadiusScale", "1.0"},
		// Volumes touch what enters them; blocking volumes are walls.
		{"Volume", "bCollideActors", "True"},
		{"BlockingVolume", "bWorldGeometry", "True"},
		{"BlockingVolume", "bBlockActors", "True"},
		{"BlockingVolume", "bBlockPlayers", "True"},
		{"PhysicsVolume", "Gravity", "(X=0.0,Y=0.0,Z=-950.0)"},
		{"PhysicsVolume", "TerminalVelocity", "2500.0"},
		{"PhysicsVolume", "WalkingFriction", "8.0"},
		{"PhysicsVolume", "FluidFriction", "0.3"},
		// The level's own volume fills the level and has no shape.
		{"DefaultPhysicsVolume", "bCollideActors", "False"},
		// Props and doors stand in the way.
		{"Decoration", "bCollideActors", "True"},
		{"Decoration", "bCollideWorld", "True"},
		{"Decoration", "bBlockActors", "True"},
		{"Decoration", "bBlockPlayers", "True"},
		{"Mover", "Physics", "8"},
		{"Mover", "RemoteRole", "2"},
		{"Mover", "bCollideActors", "True"},
		{"Mover", "bBlockActors", "True"},
		{"Mover", "bBlockPlayers", "True"},
		// Shots fly until they hit something.
		{"Projectile", "Physics", "6"},
		{"Projectile", "bCollideActors", "True"},
		{"Projectile", "bCollideWorld", "True"},
		{"Projectile", "RemoteRole", "2"},
		// A shot's top speed (the physics caps its velocity at it).
		{"Projectile", "MaxSpeed", "2000"},
		// Things to pick up and triggers are touched.
		{"Pickup", "bCollideActors", "True"},
		{"Triggers", "bCollideActors", "True"},
		// The walking soldier: the size of a player start, the speeds and
		// abilities of a walker, standing and falling collision.
		{"Pawn", "bIsPawn", "True"},
		// The pawn's own sounds are not damped.
		{"Pawn", "SoundDampening", "1.0"},
		{"Pawn", "RemoteRole", "2"},
		// Other consoles follow a pawn they only simulate.
		{"Pawn", "bUpdateSimulatedPosition", "True"},
		{"Pawn", "bCollideActors", "True"},
		{"Pawn", "bCollideWorld", "True"},
		{"Pawn", "bBlockActors", "True"},
		{"Pawn", "bBlockPlayers", "True"},
		{"Pawn", "bProjTarget", "True"},
		{"Pawn", "bCanWalk", "True"},
		{"Pawn", "bCanJump", "True"},
		{"Pawn", "bCanCrouch", "True"},
		{"Pawn", "CollisionRadius", "34.0"},
		{"Pawn", "CollisionHeight", "44.0"},
		{"Pawn", "CrouchRadius", "34.0"},
		{"Pawn", "CrouchHeight", "29.0"},
		{"Pawn", "BaseEyeHeight", "38.0"},
		{"Pawn", "EyeHeight", "38.0"},
		{"Pawn", "Health", "100"},
		{"Pawn", "GroundSpeed", "400.0"},
		{"Pawn", "WaterSpeed", "200.0"},
		{"Pawn", "AirSpeed", "400.0"},
		{"Pawn", "AccelRate", "2048.0"},
		{"Pawn", "BrakeRate", "256.0"},
		{"Pawn", "JumpZ", "420.0"},
		{"Pawn", "MaxFallSpeed", "1200.0"},
		{"Pawn", "SpeedScale", "1.0"},
		{"Pawn", "SpeedPenalty", "1.0"},
		{"Pawn", "m_flEncumberance", "1.0"},
		{"Pawn", "BackSpeedScale", "0.6"},
		{"Pawn", "SideSpeedScale", "0.8"},
		{"Pawn", "CrouchedSpeedScale", "0.5"},
		{"Pawn", "WalkSpeedFraction", "0.5"},
		{"Pawn", "CrouchedSpeedFraction", "0.5"},
		{"Pawn", "DesiredSpeed", "1.0"},
		{"Pawn", "FullDesiredSpeed", "1.0"},
		{"Pawn", "SightRange", "4000.0"},
		{"Pawn", "ProcessedMoveTimeLimit", "0.2"},
		{"Pawn", "RotationRate", "(Pitch=4096,Yaw=20000,Roll=3072)"},
		// An animated pawn starts with no caption or marker stamped, and
		// fully recovered.
		{"AnimPawn", "CaptionTime", "-1.0"},
		{"AnimPawn", "MarkerTime", "-1.0"},
		{"AnimPawn", "Recovery", "1.0"},
		// The aim bones turn the body 10000 either side, 14336 up and 8192
		// down.
		{"AnimPawn", "AimYawLimitA", "10000"},
		{"AnimPawn", "AimYawLimitB", "10000"},
		{"AnimPawn", "AimPitchUpLimit", "14336"},
		{"AnimPawn", "AimPitchDownLimit", "8192"},
		// The game's rules run on the server alone; the game's shared state
		// goes to every client, wherever its players look.
		{"GameInfo", "RemoteRole", "0"},
		{"GameReplicationInfo", "bScaleNetPriority", "True"},
		// Controllers stay on the machine that runs them.
		{"Controller", "RemoteRole", "0"},
		{"Controller", "bHidden", "True"},
		{"Controller", "CurrentFOV", "90.0"},
		// The player's view: a field of view of 85 degrees, the view flags
		// and render mode of a logged-in player (a viewport's camera has
		// its own); the move and crouch timing of the server's checks.
		{"PlayerController", "CurrentFOV", "85.0"},
		{"PlayerController", "TargetFOV", "85.0"},
		{"PlayerController", "DefaultFOV", "85.0"},
		// A field of view changed from outside (a scene) eases back to the
		// target at a quarter of a degree a frame or faster.
		{"PlayerController", "FovRate", "0.25"},
		{"PlayerController", "ShowFlags", "860669964"},
		{"PlayerController", "RendMap", "5"},
		{"PlayerController", "MaxMoveDelta", "0.2"},
		{"PlayerController", "MaxMoveTimeMargin", "0.5"},
		{"PlayerController", "CrouchHoldLimit", "0.3"},
		// The player's view draws its HUD and the zones' distance fog, which
		// fades from zone to zone.
		{"PlayerController", "bDrawHUD", "True"},
		{"PlayerController", "bDistanceFog", "True"},
		{"PlayerController", "bFogTransition", "True"},
		// It shows the weapon's crosshair.
		{"PlayerController", "bShowCrosshair", "1"},
		// A HUD draws its layout at the screen's own scale until a game HUD
		// sets its scales.
		{"HUD", "HUDScaleX", "1.0"},
		{"HUD", "HUDScaleY", "1.0"},
		{"HUD", "SpriteScaleX", "1.0"},
		{"HUD", "SpriteScaleY", "1.0"},
		{"Camera", "ShowFlags", "868648013"},
		// A scene faces along its path, its blend standing finished.
		{"SceneManager", "ViewOrientation", "(Mode=2)"},
		{"SceneManager", "LastOrientation", "(Mode=2)"},
		{"SceneManager", "OrientationEase", "(bFinished=1,Alpha=1.0)"},
		{"SubActionOrientation", "Orientation", "(Mode=2)"},
		// A full stick turns at 512 units of turn input; a turn or look from
		// rest takes a quarter of a second to reach it.
		{"PlayerInput", "AxisFullScale", "512.0"},
		{"PlayerInput", "InputRampTime", "0.25"},
		// Emitter actors stay on the machine that runs them and draw their
		// particles from the level draw's sorted actors. An emitter
		// holds 10 particles of 4 seconds at full opacity and colour; its
		// source and collision-spawn emitters are off, its fades and
		// scales are whole.
		{"Emitter", "RemoteRole", "0"},
		{"Emitter", "DrawType", "10"},
		{"Emitter", "bDrawSortedEmitter", "True"},
		{"ParticleEmitter", "MaxParticles", "10"},
		{"ParticleEmitter", "LifetimeRange", "(Min=4.0,Max=4.0)"},
		{"ParticleEmitter", "Opacity", "1.0"},
		{"ParticleEmitter", "StartSizeRange", "(X=(Min=10.0,Max=10.0),Y=(Min=10.0,Max=10.0),Z=(Min=10.0,Max=10.0))"},
		{"ParticleEmitter", "ColorMultiplierRange", "(X=(Min=1.0,Max=1.0),Y=(Min=1.0,Max=1.0),Z=(Min=1.0,Max=1.0))"},
		{"ParticleEmitter", "MeshScaleRange", "(X=(Min=1.0,Max=1.0),Y=(Min=1.0,Max=1.0),Z=(Min=1.0,Max=1.0))"},
		{"ParticleEmitter", "SkeletalScale", "(X=1.0,Y=1.0,Z=1.0)"},
		{"ParticleEmitter", "FadeOutFactor", "(X=1.0,Y=1.0,Z=1.0,W=1.0)"},
		{"ParticleEmitter", "FadeInFactor", "(X=1.0,Y=1.0,Z=1.0,W=1.0)"},
		{"ParticleEmitter", "CollisionSpawnEmitter", "-1"},
		{"ParticleEmitter", "LocationSourceEmitter", "-1"},
		{"ParticleEmitter", "VelocitySourceEmitter", "-1"},
	};

	// How many classes lie above Class.
	INT Depth(UClass* Class)
	{
		INT D = 0;
		for (UClass* C = Class->GetSuperClass(); C; C = C->GetSuperClass())
			D++;
		return D;
	}
}

bool ApplyScriptDefaults(UObject* Package, const FScriptDefault* Rows, INT Count)
{
	struct FRow
	{
		UClass* Class;
		UProperty* Property;
		INT Element;
		const TCHAR* Value;
		INT Depth;
	};
	std::vector<FRow> Found;
	bool Ok = true;
	for (INT i = 0; i < Count; i++)
	{
		// "Name[i]" names element i of a fixed array.
		std::string Name = Rows[i].PropertyName;
		INT Element = 0;
		if (const size_t Open = Name.find('['); Open != std::string::npos)
		{
			Element = std::atoi(Name.c_str() + Open + 1);
			Name.resize(Open);
		}
		UClass* Class = FindObject<UClass>(Package, Rows[i].ClassName);
		UProperty* Property = Class ? FindField<UProperty>(Class, Name.c_str()) : nullptr;
		if (!Property || !Class->Defaults || Element < 0 || Element >= Property->ArrayCount)
		{
			GlobalWarn->Logf("No default %s.%s: no such class or property", Rows[i].ClassName, Rows[i].PropertyName);
			Ok = false;
			continue;
		}
		Found.push_back({Class, Property, Element, Rows[i].Value, Depth(Class)});
	}
	// Base classes first: a subclass's own row comes after its parent's.
	std::stable_sort(Found.begin(), Found.end(), [](const FRow& A, const FRow& B) { return A.Depth < B.Depth; });
	for (const FRow& Row : Found)
		for (INT i = 0; i < ObjectTable.Num; i++)
		{
			UClass* Class = Cast<UClass>(ObjectTable[i]);
			if (!Class || !Class->IsChildOf(Row.Class) || !Class->Defaults)
				continue;
			const INT At = Row.Property->Offset + Row.Element * Row.Property->ElementBytes;
			if (Row.Property->Offset + Row.Property->GetSize() > Class->DefaultsSize || !Row.Property->ImportText(Row.Value, Class->Defaults + At, 0))
			{
				GlobalWarn->Logf("The default %s.%s does not take \"%s\"", Row.Class->GetName(), Row.Property->GetName(), Row.Value);
				Ok = false;
			}
		}
	return Ok;
}

bool AddEngineScriptDefaults()
{
	return ApplyScriptDefaults(AActor::GetClassObject()->GetOuter(), EngineDefaults, (INT)(sizeof(EngineDefaults) / sizeof(EngineDefaults[0])));
}
