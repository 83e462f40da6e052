#include "engine/render/LightRenderInfo.h"
#include "core/base/PoolAllocator.h"
#include "core/base/Random.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/render/Texture.h"
#include "platform/ImageSection.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
	// LightType: how a light's strength moves.
	enum ELightAnimation : BYTE
	{
		LIGHT_Steady = 1,
		LIGHT_Pulse = 2,
		LIGHT_Blink = 3,
		LIGHT_Flicker = 4,
		LIGHT_Strobe = 5,
		LIGHT_SubtlePulse = 7,
		LIGHT_PaletteByLife = 8,
		LIGHT_PaletteByTime = 9,
		LIGHT_FadeOut = 10,
	};

	// LightEffect: sunlight shines along its direction at any distance;
	// spot lights have a place, a direction and a radius.
	constexpr BYTE LIGHTEFFECT_Spot = 8;
	constexpr BYTE LIGHTEFFECT_StaticSpot = 12;
	constexpr BYTE LIGHTEFFECT_Sunlight = 19;

	constexpr FLOAT TWO_PI = 6.2831853f;
	constexpr FLOAT LIGHT_TICKS_PER_SECOND = 35.f;

	// The process-wide strobe: it flips whenever a strobe light is updated
	// at a level time it has not seen last, so that every strobe light of
	// one frame shows the same phase.
	ENGINE_IMAGE_DATA UBOOL LightStrobeOn = 0;
	ENGINE_IMAGE_DATA FLOAT LightStrobeTime = 0.f;

	FLOAT LevelTime(const AActor* Light) { return Light->Level ? Light->Level->TimeSeconds : 0.f; }

	// The phase count of the pulsing types: level time in 1/35 s ticks
	// over the period, as 65536ths of a turn, plus the phase.
	INT PulseCount(FLOAT Time, FLOAT Divisor, BYTE Phase)
	{
		return FloatToIntTruncate(Time * LIGHT_TICKS_PER_SECOND * 65536.f / Divisor + (FLOAT)Phase * 256.f);
	}

	FLOAT Sine(INT Count) { return sinf(TWO_PI * (FLOAT)Count / 65536.f); }

	// The light's remaining life over its class's: 0 when the class gives
	// it no life at all.
	FLOAT LifeFraction(const AActor* Light)
	{
		const AActor* Default = Cast<AActor>(Light->GetClass()->GetDefaultObject());
		if (!Default || Default->RemainingLifetime == 0.f)
			return 0.f;
		const FLOAT R = Light->RemainingLifetime / Default->RemainingLifetime;
		return std::isnan(R) ? 0.f : R;
	}

	// The palette colour Index of the light's first skin, when that is a
	// texture with a palette that holds it.
	const FColor* PaletteColour(AActor* Light, INT Index)
	{
		UTexture* Skin = Light->Skins.Num > 0 ? Cast<UTexture>(Light->Skins[0]) : nullptr;
		UPalette* Palette = Skin ? Skin->GetPalette() : nullptr;
		if (!Palette || Index < 0 || Index >= Palette->Colors.Num)
			return nullptr;
		return &Palette->Colors[Index];
	}

	// A palette-driven light: the entry's colour (as a unit vector)
	// replaces RGB, and its brightness (0.299, 0.587, 0.114 of the three
	// channels, each 0 to 1) times 2.8 is the strength. No entry: no light.
	FLOAT PaletteStrength(AActor* Light, INT Index, FVector& RGB)
	{
		const FColor* C = PaletteColour(Light, Index);
		if (!C)
			return 0.f;
		RGB = FVector((FLOAT)C->R, (FLOAT)C->G, (FLOAT)C->B).NormalOrZero();
		return (0.299f * C->R + 0.587f * C->G + 0.114f * C->B) / 255.f * 2.8f;
	}

	// The strength of the light's animation type at the level's time; a
	// palette-driven type may change RGB.
	FLOAT AnimationStrength(AActor* L, FVector& RGB)
	{
		const FLOAT T = LevelTime(L);
		const FLOAT Period = std::max((FLOAT)L->LightPeriod, 1.f);
		switch (L->LightType)
		{
		case LIGHT_Steady:
			return 1.f;
		case LIGHT_Pulse:
			return 0.6f + 0.39f * Sine(PulseCount(T, Period, L->LightPhase));
		case LIGHT_Blink:
			return (PulseCount(T, (FLOAT)L->LightPeriod + 1.f, L->LightPhase) & 1) ? 0.f : 1.f;
		case LIGHT_Flicker:
		{
			const FLOAT R = RandomFloat();
			return R < 0.5f ? 0.f : R;
		}
		case LIGHT_Strobe:
			if (T != LightStrobeTime)
			{
				LightStrobeOn = !LightStrobeOn;
				LightStrobeTime = T;
			}
			return LightStrobeOn ? 0.f : 1.f;
		case LIGHT_SubtlePulse:
			return 0.9f + 0.09f * Sine(PulseCount(T, Period, L->LightPhase));
		case LIGHT_PaletteByLife:
			return PaletteStrength(L, FloatToIntTruncate(std::clamp(1.f - LifeFraction(L), 0.f, 1.f) * 255.f), RGB);
		case LIGHT_PaletteByTime:
		{
			const INT Index = (FloatToIntTruncate((T * LIGHT_TICKS_PER_SECOND / Period + (FLOAT)L->LightPhase) * 256.f) & 255) % 255;
			return PaletteStrength(L, Index, RGB);
		}
		case LIGHT_FadeOut:
			return std::min(1.5f * std::clamp(LifeFraction(L), 0.f, 1.f), 1.f);
		default:
			return 0.f;
		}
	}
}

FLightRenderInfo::FLightRenderInfo(AActor* InLight)
	: Colour{},
	  Radius(0.f),
	  IntensityScale(1.f),
	  Score(0),
	  Reserved(0),
	  LightActor(InLight),
	  Revision(NEVER_UPDATED),
	  bMovable(0),
	  bAffectsStatic(0)
{
	Update();
}

void FLightRenderInfo::Update()
{
	AActor* L = LightActor;
	if (!L)
		return;
	// The level's colour scales; a light outside a level keeps its colours.
	const FHSVScale NeutralHSV;
	const FRGBScale NeutralRGB;
	const ULevel* X = L->OwningLevel;
	FVector RGB = ScaledZoneColor(L->LightHue, L->LightSaturation, 255, X ? (const FColorScale&)X->LightHSVScale : NeutralHSV,
		X ? (const FColorScale&)X->LightRGBScale : NeutralRGB);
	const FLOAT Strength = AnimationStrength(L, RGB);
	const FLOAT Factor = L->LightBrightness / 255.f * Strength * (L->Level ? L->Level->Brightness : 1.f);
	Colour[0] = RGB.X * Factor;
	Colour[1] = RGB.Y * Factor;
	Colour[2] = RGB.Z * Factor;

	Position = L->Location;
	switch (L->LightEffect)
	{
	case LIGHTEFFECT_Sunlight:
		Direction = (GlobalMath.UnitCoords / L->Rotation).XAxis;
		break;
	case LIGHTEFFECT_Spot:
	case LIGHTEFFECT_StaticSpot:
		Direction = (GlobalMath.UnitCoords / L->Rotation).XAxis;
		Radius = L->GetWorldLightRadius();
		break;
	default:
		Radius = L->GetWorldLightRadius();
		break;
	}
	IntensityScale = 1.f;
	bMovable = (L->ActorFlags3 & AActor::bMovable) != 0;
	bAffectsStatic = !bMovable && (L->ActorFlags1 & (AActor::bForceDynamicLight | AActor::bDynamicLight)) != 0;
	Revision = L->RenderRevision;
}

FLightRenderInfo* GetCurrentLightRenderInfo(AActor* Light)
{
	if (!Light)
		return nullptr;
	if (!Light->LightRenderInfo)
	{
		void* Memory = ObjectPool.Malloc(sizeof(FLightRenderInfo));
		if (!Memory)
			return nullptr;
		Light->LightRenderInfo = new (Memory) FLightRenderInfo(Light);
	}
	else if (Light->LightRenderInfo->Revision != Light->RenderRevision)
		Light->LightRenderInfo->Update();
	return Light->LightRenderInfo;
}

void FreeLightRenderInfo(AActor* Light)
{
	if (!Light || !Light->LightRenderInfo)
		return;
	Light->LightRenderInfo->~FLightRenderInfo();
	ObjectPool.Free(Light->LightRenderInfo, sizeof(FLightRenderInfo));
	Light->LightRenderInfo = nullptr;
}
