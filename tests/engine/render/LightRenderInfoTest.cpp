// Light render records of lights spawned in the box room with their class
// defaults: the colour through the level's scales and every animation type,
// the place, direction and radius by effect, the flags, the record's life
// with its light and its revision.
#include "core/base/PoolAllocator.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Lights.h"
#include "engine/level/Level.h"
#include "engine/render/LightRenderInfo.h"
#include "engine/render/Texture.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <cmath>

namespace
{
	struct LightRecordRoom : public PhysicsRoom
	{
		void StartObjects() override { ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr); }

		// A light as the game spawns one: full brightness, pure red unless
		// told otherwise.
		ALight* Spawn(UClass* Class = nullptr, const FVector& Where = FVector(100.f, 100.f, 100.f))
		{
			auto* L = (ALight*)Level->SpawnActor(Class ? Class : ALight::GetClassObject(), FName(), Where, FRotator(), nullptr, 1);
			EXPECT_NE(L, nullptr);
			if (!L)
				return nullptr;
			L->LightType = 1;
			L->LightBrightness = 255.f;
			L->LightHue = 0;
			L->LightSaturation = 255;
			L->LightRadius = 15.f;
			return L;
		}

		// A fresh record of the light at level time Time.
		FLightRenderInfo* Record(AActor* L, FLOAT Time)
		{
			Info->TimeSeconds = Time;
			FreeLightRenderInfo(L);
			return GetCurrentLightRenderInfo(L);
		}

		// A script light class whose lights live Life seconds.
		UClass* LivingLightClass(FLOAT Life)
		{
			UClass* Class = MakeScriptClass(Map, "TorchLight", ALight::GetClassObject());
			FinishScriptClass(Class);
			((AActor*)Class->GetDefaultObject())->RemainingLifetime = Life;
			return Class;
		}

		// A 256-colour palette texture for the palette-driven types: entry
		// i is (i, 0, 0) except where Set puts another colour.
		UTexture* PaletteSkin(std::initializer_list<std::pair<INT, FColor>> Set, INT Colours = 256)
		{
			UPalette* P = ConstructObject<UPalette>(UPalette::GetClassObject(), Map, FName(), 0);
			for (INT i = 0; i < Colours; i++)
				P->Colors.AddItem(FColor((BYTE)i, 0, 0, 255));
			for (const auto& [Index, C] : Set)
				P->Colors[Index] = C;
			UTexture* T = ConstructObject<UTexture>(UTexture::GetClassObject(), Map, FName(), 0);
			T->Palette = P;
			return T;
		}
	};
}

TEST_F(LightRecordRoom, ColourFollowsHueSaturationAndTheLevelsScales)
{
	ALight* L = Spawn();
	ASSERT_NE(L, nullptr);
	EXPECT_FLOAT_EQ(Info->Brightness, 1.f) << "the level info's class default";
	struct FCase
	{
		BYTE Hue, Saturation;
		FLOAT HueScale, SaturationScale, ValueScale, RedScale, Brightness, LevelBrightness;
		FLOAT R, G, B;
	} const Cases[] = {
		{0, 255, 1.f, 1.f, 1.f, 1.f, 255.f, 1.f, 1.f, 0.f, 0.f},
		{85, 255, 1.f, 1.f, 1.f, 1.f, 255.f, 1.f, 0.f, 1.f, 0.f},  // 120 degrees: green
		{255, 255, 2.f, 1.f, 1.f, 1.f, 255.f, 1.f, 1.f, 0.f, 0.f}, // 720 degrees stays at 360: red again
		{0, 0, 1.f, 1.f, 1.f, 1.f, 255.f, 1.f, 1.f, 1.f, 1.f},     // no saturation: white
		{0, 0, 1.f, 0.f, 1.f, 1.f, 255.f, 1.f, 1.f, 0.f, 0.f},     // a saturation scale of 0 saturates fully
		{0, 255, 1.f, 1.f, 3.f, 1.f, 255.f, 1.f, 1.f, 0.f, 0.f},   // value at most 1
		{0, 255, 1.f, 1.f, 0.5f, 1.f, 255.f, 1.f, 0.5f, 0.f, 0.f},
		{0, 255, 1.f, 1.f, 1.f, 4.f, 255.f, 1.f, 1.f, 0.f, 0.f},     // red scaled, then clamped to 1
		{0, 255, 1.f, 1.f, 1.f, 1.f, 51.f, 1.f, 0.2f, 0.f, 0.f},     // the light's brightness over 255
		{0, 255, 1.f, 1.f, 1.f, 1.f, 255.f, 0.25f, 0.25f, 0.f, 0.f}, // the level info's factor
		{0, 255, 1.f, 1.f, 1.f, 1.f, 510.f, 1.f, 2.f, 0.f, 0.f},     // not clamped afterwards
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << (int)C.Hue << " " << (int)C.Saturation << " " << C.HueScale << " " << C.SaturationScale << " "
										<< C.ValueScale << " " << C.RedScale << " " << C.Brightness << " " << C.LevelBrightness);
		L->LightHue = C.Hue;
		L->LightSaturation = C.Saturation;
		L->LightBrightness = C.Brightness;
		Level->LightHSVScale.X = C.HueScale;
		Level->LightHSVScale.Y = C.SaturationScale;
		Level->LightHSVScale.Z = C.ValueScale;
		Level->LightRGBScale.X = C.RedScale;
		Info->Brightness = C.LevelBrightness;
		const FLightRenderInfo* R = Record(L, 0.f);
		ASSERT_NE(R, nullptr);
		EXPECT_NEAR(R->Colour[0], C.R, 1e-5f);
		EXPECT_NEAR(R->Colour[1], C.G, 1e-5f);
		EXPECT_NEAR(R->Colour[2], C.B, 1e-5f);
		EXPECT_FLOAT_EQ(R->IntensityScale, 1.f);
	}
}

// A full-strength red light's red is the animation's strength.
TEST_F(LightRecordRoom, EveryAnimationTypeGivesItsStrength)
{
	ALight* L = Spawn();
	ASSERT_NE(L, nullptr);
	const FLOAT Pulse = 0.6f + 0.39f * 0.9238795f;  // 2.1875 turns
	const FLOAT Pulse2 = 0.6f + 0.39f * 0.5555702f; // 1.09375 turns
	struct FCase
	{
		BYTE Type, Period, Phase;
		FLOAT Time, Strength;
	} const Cases[] = {
		{0, 0, 0, 0.f, 0.f},
		{1, 9, 9, 3.f, 1.f},
		{2, 0, 0, 0.0625f, Pulse}, // a period of 0 counts as 1
		{2, 1, 0, 0.0625f, Pulse},
		{2, 2, 0, 0.0625f, Pulse2},
		{2, 1, 64, 0.f, 0.99f},          // a quarter turn of phase
		{3, 0, 0, 1.f / 65536.f, 0.f},   // count 35: odd, dark (divisor 1)
		{3, 0, 5, 2.f / 65536.f, 1.f},   // count 70 plus the phase: even
		{3, 255, 0, 1.f / 256.f, 0.f},   // divisor 256: count 35 again
		{3, 255, 0, 1.f / 65536.f, 1.f}, // count 0
		{6, 0, 0, 0.f, 0.f},
		{7, 0, 0, 0.0625f, 0.9f + 0.09f * 0.9238795f},
		{7, 1, 64, 0.f, 0.99f},
		{11, 0, 0, 0.f, 0.f},
		{255, 0, 0, 0.f, 0.f},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << "type " << (int)C.Type << " period " << (int)C.Period << " phase " << (int)C.Phase << " time "
										<< C.Time);
		L->LightType = C.Type;
		L->LightPeriod = C.Period;
		L->LightPhase = C.Phase;
		const FLightRenderInfo* R = Record(L, C.Time);
		ASSERT_NE(R, nullptr);
		EXPECT_NEAR(R->Colour[0], C.Strength, 1e-4f);
	}

	// Flicker: dark or at least half strength, and not always the same.
	L->LightType = 4;
	std::set<FLOAT> Seen;
	for (INT i = 0; i < 64; i++)
	{
		const FLOAT U = Record(L, 0.f)->Colour[0];
		EXPECT_TRUE(U == 0.f || (U >= 0.5f && U < 1.f)) << U;
		Seen.insert(U);
	}
	EXPECT_GT(Seen.size(), 2u);
}

TEST_F(LightRecordRoom, StrobeLightsShareOneToggleThatFlipsWithTheLevelTime)
{
	ALight* A = Spawn();
	ALight* B = Spawn();
	ASSERT_TRUE(A && B);
	A->LightType = B->LightType = 5;
	FLOAT Previous = -1.f;
	for (INT Frame = 1; Frame <= 4; Frame++)
	{
		SCOPED_TRACE(Frame);
		const FLOAT First = Record(A, Frame * 0.1f)->Colour[0];
		EXPECT_EQ(Record(B, Frame * 0.1f)->Colour[0], First) << "the same frame, the same phase";
		EXPECT_EQ(Record(A, Frame * 0.1f)->Colour[0], First) << "updated again in the frame";
		EXPECT_TRUE(First == 0.f || First == 1.f);
		if (Previous >= 0.f)
		{
			EXPECT_NE(First, Previous) << "a new level time flips it";
		}
		Previous = First;
	}
}

TEST_F(LightRecordRoom, PaletteTypesTakeTheirColourFromTheFirstSkin)
{
	UClass* Torch = LivingLightClass(4.f);
	ALight* L = Spawn(Torch);
	ASSERT_NE(L, nullptr);
	EXPECT_FLOAT_EQ(L->RemainingLifetime, 4.f) << "spawned with its class's life";
	const FColor Grey(51, 51, 51), Green(0, 255, 0);
	const FLOAT GreyStrength = 0.2f * 2.8f, GreenStrength = 0.587f * 2.8f;
	const FLOAT Unit = 1.f / sqrtf(3.f);
	struct FCase
	{
		const char* What;
		BYTE Type, Period, Phase;
		FLOAT Time, Life;
		FLOAT R, G, B;
	} const Cases[] = {
		// Life 1 of 4: entry trunc(0.75 x 255) = 191.
		{"a quarter of its life left", 8, 0, 0, 0.f, 1.f, Unit * GreyStrength, Unit * GreyStrength, Unit * GreyStrength},
		{"all its life left: entry 0", 8, 0, 0, 0.f, 4.f, 0.f, 0.f, 0.f},
		{"no life left: entry 255", 8, 0, 0, 0.f, 0.f, 0.f, GreenStrength, 0.f},
		{"more life than its class: entry 0", 8, 0, 0, 0.f, 8.f, 0.f, 0.f, 0.f},
		// (1/32 x 35 + 0) x 256 = 280: entry 24.
		{"by time", 9, 0, 0, 0.03125f, 4.f, 0.f, GreenStrength, 0.f},
		{"by time, period 1", 9, 1, 0, 0.03125f, 4.f, 0.f, GreenStrength, 0.f},
		// (1/32 x 35 / 2 + 1) x 256 = 396: entry 140.
		{"by time, period 2 and a phase", 9, 2, 1, 0.03125f, 4.f, 140.f / 255.f * 0.299f * 2.8f, 0.f, 0.f},
		{"fading, a quarter left", 10, 0, 0, 0.f, 1.f, 0.375f, 0.f, 0.f},
		{"fading, all left", 10, 0, 0, 0.f, 4.f, 1.f, 0.f, 0.f},
	};
	L->Skins.AddItem(PaletteSkin({{191, Grey}, {255, Green}, {24, Green}}));
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		L->LightType = C.Type;
		L->LightPeriod = C.Period;
		L->LightPhase = C.Phase;
		L->RemainingLifetime = C.Life;
		const FLightRenderInfo* R = Record(L, C.Time);
		ASSERT_NE(R, nullptr);
		EXPECT_NEAR(R->Colour[0], C.R, 1e-4f);
		EXPECT_NEAR(R->Colour[1], C.G, 1e-4f);
		EXPECT_NEAR(R->Colour[2], C.B, 1e-4f);
	}

	// Without a palette that holds the entry there is no light, and a
	// class that gives no life at all counts as none left.
	L->LightType = 8;
	L->RemainingLifetime = 1.f;
	L->Skins[0] = PaletteSkin({}, 16);
	EXPECT_EQ(Record(L, 0.f)->Colour[0], 0.f) << "entry 191 of 16";
	L->Skins[0] = ConstructObject<UTexture>(UTexture::GetClassObject(), Map, FName(), 0);
	EXPECT_EQ(Record(L, 0.f)->Colour[0], 0.f) << "a texture without a palette";
	L->Skins.Empty();
	EXPECT_EQ(Record(L, 0.f)->Colour[0], 0.f) << "no skin";
	ALight* Plain = Spawn();
	ASSERT_NE(Plain, nullptr);
	Plain->Skins.AddItem(PaletteSkin({{255, Green}}));
	Plain->RemainingLifetime = 3.f;
	Plain->LightType = 8;
	EXPECT_NEAR(Record(Plain, 0.f)->Colour[1], GreenStrength, 1e-4f) << "a class life of 0: entry 255";
	Plain->LightType = 10;
	EXPECT_EQ(Record(Plain, 0.f)->Colour[0], 0.f) << "and nothing left to fade";
}

TEST_F(LightRecordRoom, EffectsPlaceAndAimTheRecord)
{
	ALight* L = Spawn(nullptr, FVector(10.f, 20.f, 30.f));
	ASSERT_NE(L, nullptr);
	L->Rotation = FRotator(0, 16384, 0); // facing +Y
	struct FCase
	{
		BYTE Effect;
		bool bAimed, bRadius;
	} const Cases[] = {{0, false, true}, {19, true, false}, {8, true, true}, {12, true, true}, {7, false, true}};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE((int)C.Effect);
		L->LightEffect = C.Effect;
		const FLightRenderInfo* R = Record(L, 0.f);
		ASSERT_NE(R, nullptr);
		EXPECT_EQ(R->Position, L->Location);
		EXPECT_NEAR(R->Direction.Y, C.bAimed ? 1.f : 0.f, 1e-5f);
		EXPECT_NEAR(R->Direction.X, 0.f, 1e-5f);
		EXPECT_FLOAT_EQ(R->Radius, C.bRadius ? 25.f * 16.f : 0.f);
		EXPECT_EQ(R->LightActor, L);
	}
}

TEST_F(LightRecordRoom, MovableAndStaticReachFollowTheLightsFlags)
{
	ALight* L = Spawn();
	ASSERT_NE(L, nullptr);
	EXPECT_TRUE(L->ActorFlags3 & AActor::bMovable) << "the actor class's default";
	struct FCase
	{
		bool bMovable;
		DWORD Flags;
		UBOOL bRecordMovable, bAffectsStatic;
	} const Cases[] = {
		{true, AActor::bDynamicLight, 1, 0},
		{false, 0, 0, 0},
		{false, AActor::bDynamicLight, 0, 1},
		{false, AActor::bForceDynamicLight, 0, 1},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.bMovable << " " << C.Flags);
		L->ActorFlags3 = C.bMovable ? (L->ActorFlags3 | AActor::bMovable) : (L->ActorFlags3 & ~AActor::bMovable);
		L->ActorFlags1 = (L->ActorFlags1 & ~(AActor::bDynamicLight | AActor::bForceDynamicLight)) | C.Flags;
		const FLightRenderInfo* R = Record(L, 0.f);
		ASSERT_NE(R, nullptr);
		EXPECT_EQ(R->bMovable, C.bRecordMovable);
		EXPECT_EQ(R->bAffectsStatic, C.bAffectsStatic);
	}
}

TEST_F(LightRecordRoom, RecordComesFromThePoolFollowsTheRevisionAndGoesWithItsLight)
{
	EXPECT_EQ(GetCurrentLightRenderInfo(nullptr), nullptr);
	ALight* L = Spawn();
	ASSERT_NE(L, nullptr);
	EXPECT_EQ(L->LightRenderInfo, nullptr) << "made on first use only";
	FLightRenderInfo* R = GetCurrentLightRenderInfo(L);
	ASSERT_NE(R, nullptr);
	EXPECT_EQ(L->LightRenderInfo, R);
	EXPECT_TRUE(ObjectPool.OwnsBlock(R));
	EXPECT_EQ(R->Revision, L->RenderRevision);
	EXPECT_FLOAT_EQ(R->Colour[0], 1.f);

	// A change shows once the light marks its render data dirty.
	L->LightBrightness = 0.f;
	EXPECT_EQ(GetCurrentLightRenderInfo(L), R);
	EXPECT_FLOAT_EQ(R->Colour[0], 1.f) << "the revision has not moved";
	L->MarkRenderDataDirty();
	EXPECT_EQ(GetCurrentLightRenderInfo(L), R);
	EXPECT_FLOAT_EQ(R->Colour[0], 0.f);
	EXPECT_EQ(R->Revision, L->RenderRevision);

	// A record of no light keeps its values.
	FLightRenderInfo Lone{};
	Lone.Colour[0] = 7.f;
	Lone.Update();
	EXPECT_EQ(Lone.Colour[0], 7.f);

	// Destroying the light gives the block back to the pool.
	const DWORD Class = ObjectPool.ClassOf(sizeof(FLightRenderInfo));
	ASSERT_TRUE(Level->DestroyActor(L, 0));
	EXPECT_EQ(L->LightRenderInfo, nullptr);
	EXPECT_EQ(ObjectPool.FreeListHead((INT)Class), (DWORD)(uintptr_t)R);
}
