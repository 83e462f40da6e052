// The HUD effects as script drives them (Initialize, CreateParticles,
// IsActive through the disc's ENGINE.U) and as the render interface sees
// their draw: the blood preset, the particles' draws in their order, the
// live list, the six vertices of a particle and the draw's set-up.
#include "core/base/CoreGlobals.h"
#include "core/base/Random.h"
#include "engine/framework/HudEffectLink.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderInterface.h"
#include "engine/render/RenderInterface.h"
#include "game/hud/HudEffects.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/hud/HudFixture.h"

#include <cmath>
#include <cstring>

namespace
{
	// What a HUD effect's draw hands the render interface.
	class FHudEffectRecorder : public FNullRenderInterface
	{
	public:
		std::vector<std::string> Calls;
		std::vector<FHudEffectVertex> Vertices;
		std::vector<QWORD> CacheIds;
		void PushState() override { Calls.push_back("push"); }
		void PopState() override { Calls.push_back("pop"); }
		void SetTransform(INT Kind, const FMatrix& M) override
		{
			Calls.push_back("transform " + std::to_string(Kind) + (memcmp(&M, &IdentityMatrix, sizeof(M)) == 0 ? " identity" : ""));
		}
		void SetLighting(UBOOL On, INT Value, INT Colour, UBOOL Extra) override
		{
			char Text[64];
			snprintf(Text, sizeof(Text), "lighting %d %d %08x %d", On, Value, (unsigned)Colour, Extra);
			Calls.push_back(Text);
		}
		INT SetDynamicStream(FVertexStream* Stream) override
		{
			Calls.push_back("stream " + std::to_string(Stream->GetStride()) + " " + std::to_string(Stream->GetSize()));
			Vertices.resize((size_t)Stream->GetSize() / sizeof(FHudEffectVertex));
			Stream->GetStreamData(Vertices.data());
			CacheIds.push_back(Stream->GetCacheId());
			return 0;
		}
		INT SetIndexBuffer(FIndexBuffer* Buffer, INT) override
		{
			Calls.push_back(Buffer ? "indices" : "no indices");
			return 0;
		}
		void SetMaterial(UMaterial* Material) override { Calls.push_back(Material ? "material" : "no material"); }
		void DrawPrimitive(INT Type, INT First, INT Count, INT Min, INT Max) override
		{
			Calls.push_back("draw " + std::to_string(Type) + " " + std::to_string(First) + " " + std::to_string(Count) + " " + std::to_string(Min) +
				" " + std::to_string(Max));
		}
	};

	struct HudEffects : public FHudTest
	{
		UHudEffectBlood* Blood()
		{
			auto* E = (UHudEffectBlood*)UObject::ConstructObject(UHudEffectBlood::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			E->Owner = World.Info;
			return E;
		}
		// A native of HudEffect as script calls it.
		INT Call(UHudEffect* E, const TCHAR* Name, INT Count = -1)
		{
			UFunction* F = FindObject<UFunction>(UHudEffect::GetClassObject(), Name);
			EXPECT_TRUE(F && F->NativeEntry) << Name;
			FScriptAssembler Code;
			Code.FinalCall(F);
			if (Count >= 0)
				Code.IntConst(Count);
			Code.EndParms();
			return RunScriptCall<INT>(E, Code);
		}
	};
} // namespace

TEST_F(HudEffects, AFreshBloodEffectMakesThreeLiveParticlesOfItsPreset)
{
	UHudEffectBlood* E = Blood();
	Call(E, "Initialize");
	EXPECT_EQ(E->MaxParticles, 5);
	EXPECT_FLOAT_EQ(E->MaxAge, 5.f);
	ASSERT_EQ(E->Particles.Num, 5);
	EXPECT_EQ(Call(E, "IsActive"), 0);
	E->UVColumns = E->UVRows = 2;
	E->DirectionA = FPlane(1.f, 0.f, 0.f, 0.f);
	E->DirectionB = FPlane(0.f, 2.f, 0.f, 0.f);
	ResetFastRandomSeed();
	Call(E, "CreateParticles", 3);
	EXPECT_EQ(E->LiveParticles.Num, 3);
	EXPECT_NE(Call(E, "IsActive"), 0);
	// A quarter turn to the left: the slide runs along -x.
	EXPECT_NEAR(E->SlideDirection.X, -1.f, 1e-6f);
	EXPECT_NEAR(E->SlideDirection.Y, 0.f, 1e-6f);
	for (INT i = 0; i < 3; i++)
	{
		const FHudEffectParticle& P = E->Particles[i];
		EXPECT_TRUE(P.Size >= 0.01f && P.Size <= 0.25f);
		EXPECT_NEAR(P.Rotation, -1.5707963f, 1e-5f);
		EXPECT_FLOAT_EQ(P.Stretch, 2.f) << "a full stretch across a right angle";
		EXPECT_TRUE(P.U2 - P.U1 == 0.5f && P.V2 - P.V1 == 0.5f);
	}
	EXPECT_LT(E->Particles[3].SpawnTime, 0.f) << "the other two stay free";

	// The same seed gives the same records.
	UHudEffectBlood* Again = Blood();
	Call(Again, "Initialize");
	Again->UVColumns = Again->UVRows = 2;
	Again->DirectionA = FPlane(1.f, 0.f, 0.f, 0.f);
	Again->DirectionB = FPlane(0.f, 2.f, 0.f, 0.f);
	ResetFastRandomSeed();
	Call(Again, "CreateParticles", 3);
	EXPECT_EQ(memcmp(E->Particles.GetData(), Again->Particles.GetData(), 5 * sizeof(FHudEffectParticle)), 0);

	// Live particles are skipped; a count above the free ones fills them.
	Call(E, "CreateParticles", 100);
	EXPECT_EQ(E->LiveParticles.Num, 3) << "the live list is rebuilt when drawn";
	E->RebuildLiveParticles();
	EXPECT_EQ(E->LiveParticles.Num, 5);
	At(16.f);
	E->RebuildLiveParticles();
	EXPECT_EQ(E->LiveParticles.Num, 0) << "gone five seconds after their spawn";
}

TEST_F(HudEffects, AGridOfNoCellsGivesOneAndNoOwnerNoParticles)
{
	// On the menu map the preset takes no material and stays unseen.
	const BYTE MenuBefore = MenuMapMode;
	MenuMapMode = 1;
	UHudEffectBlood* Menu = Blood();
	Menu->Initialize();
	MenuMapMode = MenuBefore;
	EXPECT_EQ(Menu->Material, nullptr);
	EXPECT_EQ(Menu->MaxParticles, 5);

	UHudEffectBlood* E = Blood();
	E->Initialize();
	E->UVColumns = 0;
	E->UVRows = -3;
	E->CreateParticles(1);
	ASSERT_EQ(E->LiveParticles.Num, 1);
	EXPECT_TRUE(E->Particles[0].U1 == 0.f && E->Particles[0].U2 == 1.f && E->Particles[0].V1 == 0.f && E->Particles[0].V2 == 1.f);
	UHudEffectBlood* Ownerless = Blood();
	Ownerless->Owner = nullptr;
	Ownerless->Initialize();
	Ownerless->CreateParticles(2);
	EXPECT_EQ(Ownerless->LiveParticles.Num, 0);
}

TEST_F(HudEffects, AParticlesSixVerticesFollowItsPhases)
{
	UHudEffectBlood* E = Blood();
	E->MaxAge = 5.f;
	E->SlideDirection = FPlane(0.f, 1.f, 0.f, 0.f);
	FHudEffectParticle P{};
	P.SpawnTime = 10.f;
	P.SlideTime = 0.5f; // at age 1: slid fully, dripping for one slide time
	P.GrowTime = 2.f;   // half grown
	P.SlideDistance = 0.2f;
	P.DripDistance = 0.1f;
	P.FadeInTime = 0.5f;
	P.FadeOutStart = 3.f;
	P.Size = 0.4f;
	P.Stretch = 2.f;
	P.Opacity = 0.5f;
	P.Brightness = 0.5f;
	P.Rotation = 0.5f;
	P.Position = FPlane(0.3f, -0.2f, 0.f, 0.f);
	P.U1 = 0.25f, P.V1 = 0.5f, P.U2 = 0.5f, P.V2 = 0.75f;
	FHudEffectVertex V[6];
	E->ParticleVertices(P, 11.f, V);
	// Centre: (0.3, -0.2) - 0.2 x (0, 1) + 1 x 0.1 x (0, -1) = (0.3, -0.5);
	// half sizes 0.5 x 0.4 x 0.5 = 0.1 and 0.2; corners turned by -0.5.
	const FLOAT C = std::cos(0.5f), S = std::sin(0.5f);
	const FLOAT Corner[6][4] = {{-0.1f, -0.2f, 0.25f, 0.5f}, {0.1f, 0.2f, 0.5f, 0.75f}, {-0.1f, 0.2f, 0.25f, 0.75f}, {-0.1f, -0.2f, 0.25f, 0.5f},
		{0.1f, -0.2f, 0.5f, 0.5f}, {0.1f, 0.2f, 0.5f, 0.75f}};
	for (INT i = 0; i < 6; i++)
	{
		SCOPED_TRACE(i);
		EXPECT_NEAR(V[i].X, 0.3f + Corner[i][0] * C + Corner[i][1] * S, 1e-5f);
		EXPECT_NEAR(V[i].Y, -0.5f - Corner[i][0] * S + Corner[i][1] * C, 1e-5f);
		EXPECT_EQ(V[i].Z, 0.f);
		EXPECT_EQ(V[i].U, Corner[i][2]);
		EXPECT_EQ(V[i].V, Corner[i][3]);
		EXPECT_EQ(V[i].Colour[0], 127);
		EXPECT_EQ(V[i].Colour[2], 127);
		EXPECT_EQ(V[i].Colour[3], 127) << "faded in, not yet out, at half opacity";
	}
	// Half way through the fade-out; a negative fade-in shows nothing once
	// the particle is older than 0.
	E->ParticleVertices(P, 14.f, V);
	EXPECT_EQ(V[0].Colour[3], 63);
	P.FadeInTime = -0.2f;
	E->ParticleVertices(P, 11.f, V);
	EXPECT_EQ(V[0].Colour[3], 0);
}

TEST_F(HudEffects, TheDrawUsesIdentityTransformsAndAFreshStreamEachTime)
{
	UHudEffectBlood* E = Blood();
	E->Initialize();
	EXPECT_NE(E->Material, nullptr) << "the preset's material from the interface package";
	E->Material = nullptr;
	FHudEffectRecorder RI;
	E->CreateParticles(2);
	E->RenderEffect(&RI);
	EXPECT_TRUE(RI.Calls.empty()) << "no material, no draw";
	E->Material = FindObject<UMaterial>(ANY_PACKAGE, "HUDFont_PageA");
	ASSERT_NE(E->Material, nullptr);
	E->RenderEffect(&RI);
	EXPECT_EQ(RI.Calls, (std::vector<std::string>{"push", "transform 0 identity", "transform 1 identity", "transform 2 identity", "lighting 0 1 ff000000 0", "stream 32 384", "no indices", "material", "draw 0 0 4 0 11", "pop"}));
	EXPECT_EQ(RI.Vertices.size(), 12u);
	RI.Calls.clear();
	// The HUD reaches it through its link, with the canvas's interface.
	Client.Interface = &RI;
	Canvas->Update();
	HudEffectLink->DrawToCanvas(E, Canvas);
	ASSERT_EQ(RI.CacheIds.size(), 2u);
	EXPECT_NE(RI.CacheIds[0], RI.CacheIds[1]);
	Client.Interface = &Recorder;
}
