#pragma once
#include "core/math/Geometry.h"
#include "core/object/CoreClasses.h"
#include "engine/render/RenderResource.h"

class AActor;
class FRenderInterface;
class UCanvas;
class UMaterial;

// One emitter of a HUD effect: while bit 0 of EmitterFlags is set it
// fills particles with values drawn from its ranges (a range field R
// spreads its value by (random - 0.5) x 2 x R).
struct FHudEffectEmitter
{
	DWORD EmitterFlags;
	FLOAT OpacityMax, OpacityMin;
	FLOAT BrightnessMax, BrightnessMin;
	FLOAT UserValueB, UserValueA;
	FLOAT FadeInTime, FadeInRange;
	FLOAT FadeOutStart, FadeOutRange;
	FLOAT SlideTime, SlideTimeRange;
	FLOAT SizeMax, SizeMin;
	FLOAT DripSpeed;
	FLOAT SlideDistance;
	FLOAT DelayPerDistance;
	FLOAT SpawnTimeRange;
	FLOAT GrowTime, GrowTimeRange;
	FLOAT Unused;
	FLOAT Stretch, StretchRandom;
	FLOAT DripSpeedRandom, DripSpeedPerSize;
	FLOAT AttenConstant, AttenLinear, AttenQuadratic;
	FLOAT SizeClampMax, SizeClampMin;

	static constexpr DWORD bEnabled = 1u << 0;
};
constexpr INT HudEffectEmitterCount = 3;
typedef FHudEffectEmitter FHudEffectEmitters[HudEffectEmitterCount];

// One particle of a HUD effect, in normalised screen space (-1..1), with
// its phases (slide, grow, drip, fade in and out) timed from SpawnTime and
// its cell of the material as U1, V1 to U2, V2 (0..1).
struct FHudEffectParticle
{
	FLOAT SpawnTime, SlideTime, GrowTime, SlideDistance, DripDistance, FadeInTime, FadeOutStart;
	FLOAT UserValueA, UserValueB;
	FLOAT Size, Opacity, Brightness, Rotation, Stretch;
	FLOAT Unused[2];
	FPlane Position;
	FLOAT U1, V1, U2, V2;
};

// One vertex of a HUD effect's stream: position (the fourth value
// ignored), colour bytes grey, grey, grey, alpha, texture coordinates and
// four bytes of no meaning; 32 bytes.
struct FHudEffectVertex
{
	FLOAT X, Y, Z, W;
	BYTE Colour[4];
	FLOAT U, V;
	DWORD Unused;
};
static_assert(sizeof(FHudEffectVertex) == 32, "a HUD effect vertex is 32 bytes");

// A plain stream over an array of HUD effect vertices.
class FHudEffectVertexStream : public FVertexStream
{
public:
	FHudEffectVertexStream() : CacheId(MakeRenderResourceCacheId(HudEffectStreamKind)) {}
	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return 1; }
	INT GetStride() override { return (INT)sizeof(FHudEffectVertex); }
	INT GetSize() override { return Vertices.Num * (INT)sizeof(FHudEffectVertex); }
	// Position, colour and texture coordinates as the render interface's
	// component codes.
	INT GetComponents(FVertexComponent* Out) override;
	void GetStreamData(void* Dest) override;

	static constexpr BYTE HudEffectStreamKind = 0xE4;
	TArray<FHudEffectVertex> Vertices;
	QWORD CacheId;
};

class UHudEffectBlood;

// The live particles of one effect at Now, six vertices each (two
// triangles), made for one draw.
class FHudEffectParticleStream : public FHudEffectVertexStream
{
public:
	FHudEffectParticleStream(UHudEffectBlood& Effect, FLOAT Now);
	~FHudEffectParticleStream() override;
};

// A HUD effect ("HudEffect" of "Engine"): a small particle system drawn
// straight over the view. The base draws nothing.
class UHudEffect : public UObject
{
	DECLARE_CLASS(UHudEffect, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "game/hud/HudEffectMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UHudEffect()
	{}

	// RenderEffect with the render interface of the canvas's viewport.
	virtual void Render(UCanvas* Canvas);
	virtual void RenderEffect(FRenderInterface* RI) { (void)RI; }
	virtual void CreateParticles(INT Count) { (void)Count; }
	virtual void Initialize() {}
	virtual bool IsActive() { return false; }

	// The owner's level clock (0 without an owner).
	FLOAT Now() const;

	DECLARE_NATIVE(execIsActive)
	DECLARE_NATIVE(execCreateParticles)
	DECLARE_NATIVE(execInitialize)
};

// Blood running down the screen ("HudEffectBlood" of "Engine").
class UHudEffectBlood : public UHudEffect
{
	DECLARE_CLASS(UHudEffectBlood, UHudEffect, UObject)
public:
#define NATIVE_MEMBER_FILE "game/hud/HudEffectBloodMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UHudEffectBlood()
	{}
	void Destroy() override;

	// The particles as triangles in normalised screen space, with
	// identity transforms.
	void RenderEffect(FRenderInterface* RI) override;
	// Up to Count dead particles filled from the enabled emitters, about
	// the slide point that DirectionA and DirectionB give.
	void CreateParticles(INT Count) override;
	// The blood preset: its material (none on the menu map), five
	// particles living five seconds, emitter 0.
	void Initialize() override;
	bool IsActive() override { return LiveParticles.Num > 0; }
	// The pool's particles that are live at the owner's clock (spawned
	// less than MaxAge ago, or in the future), in pool order.
	virtual void RebuildLiveParticles();

	// The material the preset loads.
	static const TCHAR PresetMaterial[];
	// The six vertices of Particle at Now.
	void ParticleVertices(const FHudEffectParticle& Particle, FLOAT Now, FHudEffectVertex* Out) const;
};

// Dirt on the screen ("HudEffectDirt" of "Engine"): the blood's particles
// with all of their settings from script.
class UHudEffectDirt : public UHudEffectBlood
{
	DECLARE_CLASS(UHudEffectDirt, UHudEffectBlood, UObject)
public:
	static const FNativeMemberList MemberList;
	UHudEffectDirt()
	{}
	void Initialize() override {}
};

// Puts the effects behind the HUD's and the scene drawing's link
// (engine/framework/HudEffectLink.h); the engine package's game classes'
// registration runs it (game/glue/GamePackages.h).
void InstallHudEffectLink();
// The effects' natives by name ("intUHudEffectexec" and the function).
FNativeRow* FindNativeForUHudEffect(const TCHAR* Key);
